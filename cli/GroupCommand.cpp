/*
 * Sets or clears the snipe group of a stored auction through AuctionStore and reports by outcome.
 * After a successful change it prints the close-call notes for the item, which leave the exit code
 * at 0.
 */
#include "GroupCommand.h"

#include "CliCommand.h"
#include "bidding/AuctionStore.h"
#include "bidding/SnipeGroup.h"

const char* const GroupCommand::usage = "group ITEM NAME|--none";

void GroupCommand::warnCloseCalls(const QString& itemNumber, QTextStream& out)
{
    for (const QString& text : SnipeGroup::closeCallTextsFor(itemNumber)) {
        out << "note: " << text << '\n';
    }
    out.flush();
}

int GroupCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // A blank name is refused here because an empty group is what --none passes on.
    if (args.size() != 2 || args.first().startsWith(QLatin1String("--"))
        || (args.at(1).startsWith(QLatin1String("--")) && args.at(1) != QLatin1String("--none"))
        || args.at(1).trimmed().isEmpty()) {
        return cliUsage(err, "group");
    }
    const QString& item = args.first();
    // Outer spaces are dropped from the name: " lamps " becomes "lamps".
    const QString group = args.at(1) == QLatin1String("--none") ? QString() : args.at(1).trimmed();
    const AuctionStore::Result result = AuctionStore::setGroup(item, group);
    switch (result.outcome) {
    case AuctionStore::Outcome::Done:
        warnCloseCalls(item, out);
        return 0;
    case AuctionStore::Outcome::NotFound:
        return cliFail(err, QStringLiteral("bidlark-cli: no auction %1 in %2").arg(item, AuctionStore::path()));
    // These outcomes share one message, in which the store's reason tells them apart.
    case AuctionStore::Outcome::BadCount:
    case AuctionStore::Outcome::WriteFailed:
    case AuctionStore::Outcome::Duplicate:
        break;
    }
    return cliFail(err, QStringLiteral("bidlark-cli: could not write %1: %2").arg(AuctionStore::path(), result.reason));
}
