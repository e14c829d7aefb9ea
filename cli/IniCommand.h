#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli ini: read and change any INI file with the program's INI rules.
namespace IniCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace IniCommand
