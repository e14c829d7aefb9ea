#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli check-update: asks the product web server for the published
// version and says whether it is newer than this program.
namespace UpdateCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace UpdateCommand
