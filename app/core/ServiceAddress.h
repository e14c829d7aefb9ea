#pragma once

#include <QString>

// The outside services' addresses are whole base URLs (scheme, host, optional
// port) kept in the settings; paths and queries go after them.
namespace ServiceAddress
{
// The base without blanks around it and without trailing slashes, so a path
// can follow.
QString trimmedBase(const QString& base);
} // namespace ServiceAddress
