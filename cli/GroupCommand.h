#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli group ITEM NAME|--none: puts a stored auction into a snipe
// group, or takes it out of its group.
namespace GroupCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
// Prints a note for each auction of the item's group whose bid time comes so
// soon after the end of the one before it that it will not be bid on.
void warnCloseCalls(const QString& itemNumber, QTextStream& out);
} // namespace GroupCommand
