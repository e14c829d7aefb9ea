#pragma once

#include <QString>

// The folder that holds bidlark.ini, listings.dat, log.log, the settings hive,
// the calendar file and bids/: the folder of the running executable when it
// can be written and holds them (a build tree, a portable copy), else the
// user's data folder (see DataFolder), unless set (--folder, tests).
namespace ProgramFolder
{
QString path();
void setPath(const QString& folder);
// path() + "/" + name
QString file(const QString& name);
// A file shipped with the program (the bid list's images, type.wav, the alert
// library): from the program folder when it holds one, else from beside the
// executable, else from an installation's lib/bidlark or share/bidlark beside
// its bin; path() + "/" + name when it is nowhere.
QString resource(const QString& name);
} // namespace ProgramFolder
