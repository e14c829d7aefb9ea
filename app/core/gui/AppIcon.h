#pragma once

#include <QIcon>
#include <QImage>

// The program's own icon (main window, tray, splash), drawn at the sizes the
// desktop asks for.
namespace AppIcon
{
QIcon icon();
QPixmap pixmap(int size);
// The same drawing in an image (no display needed): the installed icons.
QImage image(int size);
} // namespace AppIcon
