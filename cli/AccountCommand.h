#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli account set USER | account show: the eBay account, stored as
// the account window stores it.
namespace AccountCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace AccountCommand
