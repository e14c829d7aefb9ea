#pragma once

#include <QString>

// Removes blanks (space characters only, not tabs or line ends) at both ends,
// as names and page texts are trimmed throughout the program.
QString trimBlanks(const QString& text);
