#pragma once

#include <QString>

// The per-user run-at-log-in entry: a value of the current user's Run key
// named after the executable, holding its quoted full path.
namespace StartupEntry
{
QString runKey();
QString valueName(); // the executable's name without extension
QString quotedProgram(); // "\"/path/to/Bidlark\""
// The Run value that starts programPath: the path in quotes, with the quotes and
// the backslashes before them escaped so that it reads back whole.
QString commandFor(const QString& programPath);

// The stored entry's text; empty when there is none.
QString current();
// Writes the entry for the running executable (traces "Added Entery to Start up registry").
void AddStartupEntry();
// Removes the entry when there is one.
void remove();
} // namespace StartupEntry
