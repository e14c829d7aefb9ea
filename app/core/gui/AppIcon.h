#pragma once

#include <QIcon>

// The program's own icon (main window, tray, splash), drawn at the sizes the
// desktop asks for.
namespace AppIcon {
QIcon icon();
QPixmap pixmap(int size);
} // namespace AppIcon
