#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli browser install: writes the native-messaging host manifests for
// the browsers of this user that are found, so that the Bidlark extension can
// reach bidlark-browser-host. bidlark-cli browser status: which browsers have
// the manifest, and whether an extension is connected now.
namespace BrowserCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace BrowserCommand
