#pragma once

#include <QString>

// Where the browser's DevTools protocol answers: the setting DevToolsAddress
// in section "Services", a whole base URL on this computer (the browser is
// started with --remote-debugging-port).
namespace DevToolsAddress
{

QString defaultAddress(); // "http://127.0.0.1:9222"

// The setting's value, or the default when the setting is missing or empty.
// A settings store that cannot be read raises its AppError.
QString address();

} // namespace DevToolsAddress
