#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli bid ITEM [--yes]: "Bid Now" for a stored auction, with its
// stored maximum bid, after the confirmation and the high-bidder check.
namespace BidCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace BidCommand
