#pragma once

#include <QString>
#include <QTextStream>

// Where the account command gets the password from: one line of standard
// input when that is not a terminal (a pipe or a file; the line is its own
// verification), else typed twice at the terminal without echo.
namespace PasswordInput
{
struct Entry {
    QString password;
    QString verification;
    QString failure; // why nothing could be read; empty when reading worked
};

// Prompts go to err. The terminal's settings are put back afterwards, also
// when a signal ends the program during the prompt.
Entry read(QTextStream& err);
} // namespace PasswordInput
