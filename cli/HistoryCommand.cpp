/*
 * Prints the reminder history or empties it. The arguments are read to the end before anything is
 * done, so an unknown one stops the command with the history untouched. Both output forms start
 * from the same reversed list and take their values from fieldsOf, which keeps the text columns
 * and the JSON values alike.
 */
#include "HistoryCommand.h"

#include "CliCommand.h"
#include "TerminalText.h"
#include "capture/ReminderHistory.h"
#include "core/GeneralDate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

const char* const HistoryCommand::usage = "history [--json]   (the newest capture first)\n"
                                          "history --purge";

namespace
{
// The calendar entry without the line's closing quote.
QString entryIdOf(const ReminderRecord& record)
{
    QString id = record.EntryID;
    // At most one quote goes: abc" becomes abc, and an entry without a closing quote stays as it
    // is.
    if (id.endsWith(QLatin1Char('"'))) {
        id.chop(1);
    }
    return id;
}

QStringList fieldsOf(const ReminderRecord& record)
{
    return {record.ItemName, record.ItemNumber, GeneralDate::format(record.Expire), record.URL, entryIdOf(record)};
}
} // namespace

int HistoryCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    bool json = false;
    bool purge = false;
    for (const QString& arg : args) {
        if (arg == QLatin1String("--json")) {
            json = true;
        } else if (arg == QLatin1String("--purge")) {
            purge = true;
        } else {
            return cliUsage(err, "history");
        }
    }
    if (purge) {
        // Tested before the purge, so that a contradictory command line empties nothing.
        if (json) {
            return cliUsage(err, "history");
        }
        if (!ReminderHistory::purge()) {
            return cliFail(err, QStringLiteral("bidlark-cli: cannot empty ") + ReminderHistory::path());
        }
        return 0;
    }

    QList<ReminderRecord> records = ReminderHistory::readAll();
    std::reverse(records.begin(), records.end());
    if (json) {
        // The keys are matched to fieldsOf by index. A field added there needs its key at the same
        // place here, or the loop below reads past the end of this array.
        static const char* const keys[] = {"ItemName", "ItemNumber", "Expire", "URL", "EntryID"};
        QJsonArray array;
        for (const ReminderRecord& record : records) {
            const QStringList fields = fieldsOf(record);
            QJsonObject object;
            for (int i = 0; i < fields.size(); ++i) {
                object.insert(QLatin1String(keys[i]), fields.at(i));
            }
            array.append(object);
        }
        out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
        return 0;
    }
    // Fields come from web pages: their control characters are shown escaped.
    for (const ReminderRecord& record : records) {
        QStringList fields = fieldsOf(record);
        for (QString& field : fields) {
            // Escaped before the join, because the tabs that separate the columns must stay real
            // tabs.
            field = TerminalText::escaped(field);
        }
        out << fields.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}
