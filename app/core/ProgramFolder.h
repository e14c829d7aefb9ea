#pragma once

#include <QString>

// The folder that holds bidlark.ini, listings.dat, log.log, the settings hive,
// the icons and type.wav: the folder of the running executable unless set
// (bidlark-cli --folder, tests).
namespace ProgramFolder {
QString path();
void setPath(const QString& folder);
// path() + "/" + name
QString file(const QString& name);
} // namespace ProgramFolder
