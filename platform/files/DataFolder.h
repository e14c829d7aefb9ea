#pragma once

#include <QString>

// Where a program keeps its files (auction file, settings hive, history,
// calendar file, trace log, bids/): beside its executable when that folder
// can be written and holds them already (a build tree, a portable copy), and
// otherwise, as for a program installed in a system folder, in the user's own
// data folder $XDG_DATA_HOME/bidlark (~/.local/share/bidlark by default),
// readable by the user only. Bidlark, bidlark-cli and the alert library all
// decide it by these rules.
namespace DataFolder
{
// The user's own folder; created (0700) when create is true and it is missing.
QString userFolder(bool create = true);
// True when folder can be written and holds one of the files a program keeps
// or ships beside itself (settings.hive, bidlark.ini, the bid list's images,
// type.wav).
bool holdsProgramFiles(const QString& folder);
// The folder for a program whose executable is in executableFolder.
QString forProgramIn(const QString& executableFolder);
} // namespace DataFolder
