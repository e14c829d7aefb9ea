#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli remove ITEM: deletes a stored auction, as the "Bids" page's Delete.
namespace RemoveCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace RemoveCommand
