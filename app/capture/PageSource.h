#pragma once

#include <QString>

#include <functional>
#include <memory>

class BrowserPages;

// Where the capture reads the browser's open pages: the setting BrowserPages
// in section "Services". "auto" (the default) takes the browser extension when
// one is connected and the DevTools address otherwise; "extension" and
// "devtools" take that one only.
namespace PageSource
{

enum class Choice { Auto, Extension, DevTools };

struct Chosen {
    std::shared_ptr<BrowserPages> pages; // null when refused
    QString refusal; // why there is no source
    QString name; // "extension" or "devtools"
};

// Told about every page the DevTools source leaves out, and why.
using PageSkipped = std::function<void(const QString& pageUrl, const QString& reason)>;

// The setting's choice; false with the refusal text for any other value.
bool choice(Choice& chosen, QString& refusal);

// The source for one capture run. A settings store that cannot be read
// raises its AppError.
Chosen choose(const PageSkipped& skipped);

} // namespace PageSource
