#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli info ITEM [--json] [--timeout SECONDS]: fetches an item's page
// and prints what it says about the auction.
namespace InfoCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace InfoCommand
