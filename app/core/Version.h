#pragma once

#include <QString>

// The program's version from the build: major.minor.revision.
namespace Version {
inline int major() { return BIDLARK_VERSION_MAJOR; }
inline int minor() { return BIDLARK_VERSION_MINOR; }
inline int revision() { return BIDLARK_VERSION_PATCH; }
inline QString text()
{
    return QStringLiteral("%1.%2.%3").arg(major()).arg(minor()).arg(revision());
}
} // namespace Version
