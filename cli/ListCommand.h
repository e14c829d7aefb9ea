#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli list [--json]: the bid list with fresh page data, in the list's
// order (the newest index entry first), as text lines or one JSON array.
namespace ListCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace ListCommand
