/*
 * Deletes one auction through AuctionStore and turns the outcome into an exit code. Success prints
 * nothing, so the output stream is left unnamed.
 */
#include "RemoveCommand.h"

#include "CliCommand.h"
#include "bidding/AuctionStore.h"

const char* const RemoveCommand::usage = "remove ITEM";

int RemoveCommand::run(const QStringList& args, QTextStream&, QTextStream& err)
{
    // An argument that begins with -- is refused as an option and never looked up as an item.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        return cliUsage(err, "remove");
    }
    const QString& item = args.first();
    const AuctionStore::Result result = AuctionStore::removeAuction(item);
    switch (result.outcome) {
    case AuctionStore::Outcome::Done:
        return 0;
    case AuctionStore::Outcome::NotFound:
        return cliFail(err, QStringLiteral("bidlark-cli: no auction %1 in %2").arg(item, AuctionStore::path()));
    case AuctionStore::Outcome::BadCount:
    case AuctionStore::Outcome::WriteFailed:
    case AuctionStore::Outcome::Duplicate:
        break;
    }
    return cliFail(err, QStringLiteral("Unable to delete Item: ") + result.reason);
}
