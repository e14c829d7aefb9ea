/*
 * Stores a bid for one item, following the steps of the bid page: the arguments become a Request,
 * the item page is fetched, both fill a BidEntryForm, and BidEntry::save decides whether it is
 * stored. A usage error ends the command before anything is fetched, and a failed fetch ends it
 * before the account is loaded. The outcome of the save is then turned into text and an exit code
 * by report.
 */
#include "AddCommand.h"

#include "CliCommand.h"
#include "GroupCommand.h"
#include "ItemLookup.h"
#include "bidding/AuctionStore.h"
#include "bidding/BidEntry.h"
#include "core/Account.h"
#include "core/GeneralDate.h"

#include <optional>

const char* const AddCommand::usage
    = "add ITEM --max-bid AMOUNT [--minutes M] [--seconds S] [--increment] [--group NAME]";

namespace
{
// How long the secret store may take to hand out the password.
constexpr int kSecretStoreWaitMs = 30000;

// What the user asks for; the defaults are the page's initial content.
struct Request {
    QString item;
    // Empty means the option was not given. "--max-bid=" gives an empty string instead, which
    // passes the check in parse and is left to BidEntry::save.
    std::optional<QString> maxBid;
    // Minutes and seconds stay text, as in the form; text that is no number comes back from the
    // save as Step::Unreadable.
    QString minutes = QStringLiteral("0");
    QString seconds = QStringLiteral("30");
    bool increment = false;
    QString group;
    QString problem; // a usage error
};

// "--name VALUE" or "--name=VALUE" at args[i]; advances i past a separate value.
std::optional<QString> optionValue(const QStringList& args, qsizetype& i, const QString& name)
{
    const QString& arg = args.at(i);
    // Needs a following argument, and takes it whatever it looks like. An option at the end of the
    // line therefore has no match here, and parse reports it as a missing value.
    if (arg == name && i + 1 < args.size()) {
        return args.at(++i);
    }
    // The '=' is part of the comparison, so a longer option that merely begins with name does not
    // match. "--seconds=45" gives "45".
    if (arg.startsWith(name + QLatin1Char('='))) {
        return arg.mid(name.size() + 1);
    }
    return std::nullopt;
}

// Reads the arguments from left to right and stops at the first problem. A repeated option
// replaces its earlier value, while a second item number is an error.
Request parse(const QStringList& args)
{
    Request r;
    for (qsizetype i = 0; i < args.size() && r.problem.isEmpty(); ++i) {
        const QString& arg = args.at(i);
        // optionValue leaves i alone unless it takes a separate value, so the options can be tried
        // one after the other on the same argument.
        if (const auto value = optionValue(args, i, QStringLiteral("--max-bid"))) {
            r.maxBid = *value;
        } else if (const auto minutes = optionValue(args, i, QStringLiteral("--minutes"))) {
            r.minutes = *minutes;
        } else if (const auto seconds = optionValue(args, i, QStringLiteral("--seconds"))) {
            r.seconds = *seconds;
        } else if (const auto group = optionValue(args, i, QStringLiteral("--group"))) {
            r.group = *group;
        } else if (arg == QLatin1String("--increment")) {
            // Must stand before the "--" test, which would report this flag as unknown.
            r.increment = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            // Must stand after the known options and before the item number, or an unknown option
            // would be taken for the item.
            r.problem = QStringLiteral("unknown option or missing value: %1").arg(arg);
        } else if (r.item.isEmpty() && !arg.isEmpty()) {
            r.item = arg;
        } else {
            r.problem = QStringLiteral("one item number, please");
        }
    }
    // These checks need the whole line read, and each is skipped when a problem is already noted,
    // so the user sees the first one.
    if (r.problem.isEmpty() && r.item.isEmpty()) {
        r.problem = QStringLiteral("which item?");
    } else if (r.problem.isEmpty() && !r.maxBid) {
        r.problem = QStringLiteral("--max-bid is required");
    } else if (r.problem.isEmpty() && r.minutes.size() > 2) {
        // The page's minutes box holds two characters; more minutes go into --seconds.
        r.problem = QStringLiteral("--minutes takes at most two characters");
    }
    return r;
}

// The "MyBid" page after Get Info, with the user's bid settings typed in.
BidEntryForm filledForm(const Request& r, const ItemData& item)
{
    BidEntryForm form;
    form.itemNumber = r.item;
    form.auctionTitle = item.title;
    form.auctionEnds = GeneralDate::format(item.ends);
    // Dereferenced without a test: parse reports a problem when the amount is missing, and run
    // returns before it gets here.
    form.maxBid = *r.maxBid; // typed over the page's amount
    form.currentBid = item.currentBid;
    form.minutes = r.minutes;
    form.seconds = r.seconds;
    form.increment = r.increment;
    form.bidEndsRaw = item.endsRaw;
    form.bidUrl = item.url;
    form.group = r.group;
    return form;
}

// Just Step::Saved goes to out and returns 0; the other steps write to err and return what cliFail
// gives.
int report(const BidEntryOutcome& outcome, const Account::LoadResult& account, QTextStream& out, QTextStream& err)
{
    using Step = BidEntryOutcome::Step;
    switch (outcome.step) {
    case Step::Saved:
        out << outcome.message << '\n';
        return 0;
    // A secret store that fails to answer can also leave the password empty, so its failure is
    // shown here as the possible cause.
    case Step::NoAccount:
        // The page asks whether to open the account window; here that is another command.
        err << BidEntry::accountQuestion().section(QLatin1Char('\n'), 0, 0) << '\n';
        if (!account.failure.isEmpty()) {
            err << "bidlark-cli: the password could not be read from the secret store: " << account.failure << '\n';
        }
        return cliFail(err, QStringLiteral("bidlark-cli: store the eBay account with: bidlark-cli account set USER"));
    case Step::Unreadable:
        return cliFail(err,
                       QStringLiteral("bidlark-cli: nothing stored: the minutes, the seconds or the end are no "
                                      "number or date (%1)")
                           .arg(outcome.detail));
    // Two lines: the message of the save, then the file's path and the detail of the failure.
    case Step::WriteFailed:
        err << outcome.message << '\n';
        return cliFail(err,
                       QStringLiteral("bidlark-cli: could not write %1: %2").arg(AuctionStore::path(), outcome.detail));
    // The message of these steps is enough by itself. They are listed instead of using a default
    // label, so that compilers that check switches over enums can point out a new step.
    case Step::MissingInput:
    case Step::InvalidAmount:
    case Step::InvalidLead:
    case Step::Expired:
    case Step::Duplicate:
    case Step::BadCount:
        break;
    }
    return cliFail(err, outcome.message);
}
} // namespace

int AddCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const Request request = parse(args);
    if (!request.problem.isEmpty()) {
        err << "bidlark-cli add: " << request.problem << '\n';
        return cliUsage(err, "add");
    }
    // Comes before the account is loaded, so an item that cannot be fetched costs no wait for the
    // secret store.
    const ItemFetchResult fetched = ItemLookup::fetch(request.item);
    if (!fetched.ok()) {
        return ItemLookup::reportFailure(fetched, err);
    }
    BidEntryForm form = filledForm(request, *fetched.item);
    // May block for up to 30 s. A failure is not tested here: the save goes ahead with what was
    // loaded, and report explains the failure if the save finds no account.
    const Account::LoadResult account = Account::loadAndWait(kSecretStoreWaitMs);
    const BidEntryOutcome outcome = BidEntry::save(form, account.account.userId, account.account.password);
    const int code = report(outcome, account, out, err);
    // Runs once the new auction is stored. The warnings go to out and leave the exit code as it
    // is.
    if (outcome.saved()) {
        GroupCommand::warnCloseCalls(request.item, out);
    }
    return code;
}
