#pragma once

#include "registry/RegistryValue.h"

#include <QString>

// The settings store: named string values under
// HKEY_LOCAL_MACHINE\SOFTWARE\<AppName>\<Section>, AppName and Section with
// their leading and trailing blanks removed, the value name exactly as given.
// Names compare without regard to letter case, so sections "settings" and
// "Settings" are one key.
//
// Failures are raised as AppError:
//   ObjectErrorBase + 1000  "AppName may not be empty"   (empty or blanks only)
//   ObjectErrorBase + 1001  "Section may not be empty"
//   ObjectErrorBase + 1002  "Key may not be empty"
//   ObjectErrorBase + 2000 + Windows code  "Could not open/create registry section",
//       "Could not set key value" (writing), "Could not open registry section" (reading)
//   ObjectErrorBase + 2000 + type code  "Registry data not a string"

void SaveSettingString(const QString& appName, const QString& section, const QString& key, const QString& value);

// The stored text; defaultValue when the section or the value does not exist.
// A stored empty text reads as "".
QString GetSettingString(const QString& appName, const QString& section, const QString& key,
                         const QString& defaultValue);

// Every value of the section in stored order; empty when the section does not
// exist. Same argument checks and errors as GetSettingString.
QList<RegistryNamedValue> GetAllSettings(const QString& appName, const QString& section);

// Removes one value. True when it was there; a missing section or value is not
// an error. Other failures raise ObjectErrorBase + 2000 + Windows code with
// "Could not open registry section" or "Could not delete key value".
bool DeleteSetting(const QString& appName, const QString& section, const QString& key);
