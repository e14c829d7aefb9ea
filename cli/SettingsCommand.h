#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli settings: read and write the settings store (application
// "Bidlark", section "Settings" unless --section is given).
namespace SettingsCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace SettingsCommand
