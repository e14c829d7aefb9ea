#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli history [--json] | history --purge: the reminder history,
// newest capture first as the "History" page shows it, as text lines or one
// JSON array; or the history emptied.
namespace HistoryCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace HistoryCommand
