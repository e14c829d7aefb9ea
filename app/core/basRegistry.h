#pragma once

#include "registry/RegistryValue.h"

#include <QVariant>

// Registry access on any root and key, for the few places that need more than
// the settings store (the per-user Run entry). These routines never raise:
// each keeps the Windows result code of its last registry call for
// LastResult() and reports failures only through it and its return value.
namespace basRegistry
{
// True when subKey can be opened under root.
bool KeyExists(quint32 root, const QString& subKey);
// A string value's text up to its first NUL (QString), or a REG_DWORD as a
// signed 32-bit number (qint32); "" for a missing key or value or any other type.
QVariant GetValue(quint32 root, const QString& subKey, const QString& valueName);
// Removes the value when the key exists; failures are only recorded.
void DeleteValue(quint32 root, const QString& subKey, const QString& valueName);
// Sets a string value of an existing key; failures are only recorded.
void SetStringValue(quint32 root, const QString& subKey, const QString& valueName, const QString& data);
// The Windows result code of the last registry call made by the routines above.
qint32 LastResult();
} // namespace basRegistry
