#pragma once

#include <QString>

// A folder only this user can reach: where the running instance keeps its
// socket and lock, so no other local user can put a file there first.
namespace PrivateFolder
{

// True when path is a real directory (not a symbolic link) owned by this
// process's user with no access for group or others. why, when given, says
// what is wrong otherwise.
bool isPrivate(const QString& path, QString* why = nullptr);

// Creates path with mode 0700 when it is missing, then checks it as
// isPrivate does; an existing folder is never changed.
bool make(const QString& path, QString* why = nullptr);

// The folder for this user's instance files of program key: the runtime
// folder when it is private, otherwise "<temp>/<key>-<uid>" made by make().
// Empty when neither can be had.
QString forInstance(const QString& key);

} // namespace PrivateFolder
