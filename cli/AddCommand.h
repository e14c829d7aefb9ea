#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli add ITEM --max-bid AMOUNT [--minutes M] [--seconds S] [--increment]:
// Get Info for the item, then the "MyBid" page's Save with the stored account.
namespace AddCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace AddCommand
