#pragma once

#include <QString>

// The start-up routines of the program that need no window.
namespace Startup {
// [General] debug of bidlark.ini in the program folder, default "0".
QString readDebugSwitch();
// [General] Refresh of bidlark.ini, default "1".
QString readRefreshSetting();
// Milliseconds until the one-shot bid-list reload after start: Refresh x 10 s.
// A Refresh that is not a positive whole number, or whose product does not fit
// a signed 32-bit number, gives the 10-second default.
int refreshDelayMs(const QString& refreshSetting);

// When KeyName, ModKey or TimeExpire is missing (not stored, or stored
// empty), writes the defaults of the five preferences (KeyName "E", ModKey "1",
// TimeExpire "720", DisplayPopup "1", DisplayAppt "0") that are missing. A
// value stored as another type than text is left as it is. A settings file
// that cannot be read or written raises AppError.
void SaveDefaultSettings();

// The reminder minutes as a 16-bit number; 720 when the stored text is not a
// whole number from 0 to 32767.
qint16 timeExpireFrom(const QString& stored);

// The settings store's application and section for the preferences.
inline QString appName() { return QStringLiteral("Bidlark"); }
inline QString settingsSection() { return QStringLiteral("Settings"); }
inline QString servicesSection() { return QStringLiteral("Services"); }

// A preference from section "Settings" of application "Bidlark"; "" when it
// is missing or the store cannot be read (the failure is traced).
QString setting(const QString& name);
// Stores a preference; the store's errors are raised as AppError.
void saveSetting(const QString& name, const QString& value);
} // namespace Startup
