/*
 * Reads and changes the auction file through IniEngine. Lookups ask for one key at a time; changes
 * hand IniEngine::apply a lambda that receives the current document, decides on it and returns the
 * edits. A refusal returns an empty edit list and leaves its outcome in a captured variable, which
 * written() passes on unless the write itself failed. For a bid, a claim sets the mark before the
 * request goes out, releaseClaim can take it back, and recordOutcome later settles an auction of a
 * snipe group.
 */
#include "AuctionStore.h"

#include "SnipeGroup.h"

#include "core/AppContext.h"
#include "core/GeneralDate.h"
#include "core/IniEngine.h"
#include "core/NumberText.h"
#include "core/ProgramFolder.h"
#include "core/TraceLog.h"

#include <algorithm>
#include <cmath>

namespace
{
const QString kGeneral = QStringLiteral("General");
const QString kAuctions = QStringLiteral("Auctions");
const QString kCountKey = QStringLiteral("AuctionCount");

// A missing key reads as "0", so a file without a count is an empty store and not a bad one.
QString read(const QString& section, const QString& key)
{
    return IniEngine::value(AuctionStore::path(), section, key, QStringLiteral("0"));
}

// The same default as read(), but taken from the document a change is being planned on, so that
// the decision and the edits rest on one state of the file.
QString readIn(const IniDocument& document, const QString& section, const QString& key)
{
    return document.value(section, key).value_or(QStringLiteral("0"));
}

AuctionStore::Result refused(AuctionStore::Outcome outcome, const AuctionStore::Count& count,
                             const QString& reason = {})
{
    AuctionStore::Result result;
    result.outcome = outcome;
    result.count = count;
    result.reason = reason;
    return result;
}

// A failed write overrides whatever the plan decided, since nothing of it reached the file; only
// the count read is kept.
AuctionStore::Result written(const IniEngine::WriteResult& write, const AuctionStore::Result& planned)
{
    if (!write) {
        return refused(AuctionStore::Outcome::WriteFailed, planned.count, write.reason);
    }
    return planned;
}
} // namespace

QString AuctionStore::path()
{
    return ProgramFolder::file(QStringLiteral("bidlark.ini"));
}

const QStringList& AuctionStore::sectionKeys()
{
    static const QStringList keys = {
        QStringLiteral("Title"),    QStringLiteral("Close"),      QStringLiteral("MaxBid"),
        QStringLiteral("Currency"), QStringLiteral("Increment"),  QStringLiteral("LeadTime"),
        QStringLiteral("BidTime"),  QStringLiteral("Active"),     QStringLiteral("BidPlaced"),
        QStringLiteral("Closed"),   QStringLiteral("BidEndsRaw"), QStringLiteral("AuctionURL"),
    };
    return keys;
}

AuctionStore::Count AuctionStore::countOf(const QString& raw)
{
    Count count;
    count.raw = raw;
    const std::optional<double> number = NumberText::parseNumber(raw);
    // The range is tested before the cast below, which would be undefined for a double outside
    // qint16. "12.5" fails the floor test and "40000" the range test; both leave value at 0 with
    // valid false, and raw keeps the text for the message.
    if (!number || std::floor(*number) != *number || *number < -32768 || *number > 32767) {
        count.valid = false;
        return count;
    }
    count.value = qint16(*number);
    return count;
}

AuctionStore::Count AuctionStore::readCount()
{
    return countOf(read(kGeneral, kCountKey));
}

QString AuctionStore::badCountMessage(const Count& count)
{
    return QStringLiteral("The auction file %1 holds an AuctionCount of \"%2\", which is not a whole number; "
                          "no auction is read from it or written to it until it is corrected.")
        .arg(path(), count.raw);
}

QStringList AuctionStore::readIndex(qint16 count)
{
    QStringList items;
    // A zero or negative count gives an empty list.
    for (int i = 0; i < count; ++i) {
        items.append(read(kAuctions, QString::number(i)));
    }
    return items;
}

AuctionRecord AuctionStore::readRecord(const QString& itemNumber)
{
    // These names must stay in the order of AuctionRecord::Field, because the loop uses the field
    // number as the index. BidPlaced, Closed and Bidder are not read and stay empty. sectionKeys()
    // has neither ItemNumber nor CurrentBid, so these two give "0" unless the section holds them
    // anyway.
    static const char* const names[]
        = {"ItemNumber", "Title", "Close", "MaxBid", "CurrentBid", "Currency", "LeadTime", "BidTime", "Active"};
    AuctionRecord record;
    for (int field = AuctionRecord::ItemNumber; field <= AuctionRecord::Active; ++field) {
        record.fields[field] = read(itemNumber, QString::fromLatin1(names[field]));
    }
    return record;
}

AuctionStore::Schedule AuctionStore::buildSchedule()
{
    Schedule schedule;
    schedule.count = readCount();
    if (!schedule.count.valid) {
        traceLog(badCountMessage(schedule.count));
    }
    schedule.auctionCount = schedule.count.value;
    // One entry beyond the last auction, as the schedule always had.
    QStringList items;
    // With a count of 2 this reads index keys 0, 1 and 2. Key 2 is normally missing and gives "0",
    // which is then looked up as a section name and gives "0" again as its bid time. The int
    // counter can pass 32767, where a qint16 would overflow.
    for (int i = 0; i <= schedule.auctionCount; ++i) {
        items.append(read(kAuctions, QString::number(i)));
    }
    for (int i = 0; i <= schedule.auctionCount; ++i) {
        schedule.bidTimes.insert(QString::number(i) + QStringLiteral("DateTime"),
                                 read(items.at(i), QStringLiteral("BidTime")));
    }
    return schedule;
}

AuctionStore::Schedule AuctionStore::loadSchedule()
{
    Schedule schedule = buildSchedule();
    AppContext& context = AppContext::instance();
    // The count and the schedule are replaced together, so that readers of the context find keys
    // matching the count.
    context.gAuctionCount = schedule.auctionCount;
    context.gBidSchedule = schedule.bidTimes;
    return schedule;
}

AuctionStore::Result AuctionStore::addAuction(const QString& itemNumber, const QList<QPair<QString, QString>>& values)
{
    const QString item = itemNumber.trimmed();
    Result planned;
    const IniEngine::WriteResult write = IniEngine::apply(path(), [&](const IniDocument& current) {
        QList<IniEngine::Edit> edits;
        planned.count = countOf(readIn(current, kGeneral, kCountKey));
        if (!planned.count.valid) {
            planned = refused(Outcome::BadCount, planned.count, badCountMessage(planned.count));
            return edits;
        }
        const int n = planned.count.value;
        for (int i = 0; i < n; ++i) {
            // The stored entry is trimmed as well, so " 123 " in the file still counts as a
            // duplicate of "123".
            if (readIn(current, kAuctions, QString::number(i)).trimmed() == item) {
                planned.outcome = Outcome::Duplicate;
            }
        }
        if (planned.outcome == Outcome::Duplicate) {
            return edits;
        }
        // Index keys start at 0, so the old count is the next free key: with 3 auctions the count
        // becomes 4 and the new item goes under key "3".
        edits.append(IniEngine::Edit::set(kGeneral, kCountKey, QString::number(n + 1)));
        edits.append(IniEngine::Edit::set(kAuctions, QString::number(n), item));
        for (const auto& [key, value] : values) {
            edits.append(IniEngine::Edit::set(item, key, value));
        }
        return edits;
    });
    return written(write, planned);
}

AuctionStore::Result AuctionStore::removeAuction(const QString& itemNumber)
{
    Result planned;
    const IniEngine::WriteResult write = IniEngine::apply(path(), [&](const IniDocument& current) {
        QList<IniEngine::Edit> edits;
        // The search goes through the keys really present and not through 0 to count - 1, so an
        // entry beyond the count can be removed too.
        const QStringList keys = current.keys(kAuctions).value_or(QStringList());
        qsizetype found = -1;
        for (qsizetype k = 0; k < keys.size() && found < 0; ++k) {
            if (readIn(current, kAuctions, keys.at(k)) == itemNumber) {
                found = k;
            }
        }
        planned.count = countOf(readIn(current, kGeneral, kCountKey));
        // Tested before the count, so an unknown item answers NotFound even when the count is bad.
        if (found < 0) {
            planned.outcome = Outcome::NotFound;
            return edits;
        }
        if (!planned.count.valid) {
            planned = refused(Outcome::BadCount, planned.count, badCountMessage(planned.count));
            return edits;
        }
        // The remaining entries' values in file order; every line of the removed key goes.
        const QString removedKey = IniDocument::foldedName(keys.at(found));
        // Keys are compared in folded form, so that other spellings of the removed key go with it.
        QStringList remaining;
        for (const QString& key : keys) {
            if (IniDocument::foldedName(key) != removedKey) {
                remaining.append(readIn(current, kAuctions, key));
            }
        }
        // The new count comes from the entries left and not from the old count minus one, which
        // also mends a count that had drifted. Removing B from 0=A, 1=B, 2=C gives a count of 2
        // with 0=A and 1=C.
        edits.append(IniEngine::Edit::set(kGeneral, kCountKey, QString::number(remaining.size())));
        edits.append(IniEngine::Edit::removeSection(itemNumber));
        // The whole index goes before it is written anew; otherwise the highest old key would
        // remain behind the renumbered ones.
        edits.append(IniEngine::Edit::removeSection(kAuctions));
        for (qsizetype j = 0; j < remaining.size(); ++j) {
            edits.append(IniEngine::Edit::set(kAuctions, QString::number(j), remaining.at(j)));
        }
        return edits;
    });
    return written(write, planned);
}

AuctionStore::Result AuctionStore::markBidPlaced(const QString& itemNumber)
{
    Result planned;
    const IniEngine::WriteResult write = IniEngine::apply(path(), [&](const IniDocument& current) {
        QList<IniEngine::Edit> edits;
        // No key list at all means that the section does not exist; writing the mark anyway would
        // create a section holding nothing else.
        if (!current.keys(itemNumber)) {
            planned.outcome = Outcome::NotFound;
            return edits;
        }
        edits.append(IniEngine::Edit::set(itemNumber, QStringLiteral("BidPlaced"), QStringLiteral("True")));
        return edits;
    });
    return written(write, planned);
}

// The comparison is case-sensitive, so "true", "1" or a missing key all count as not placed.
bool AuctionStore::isBidPlaced(const QString& itemNumber)
{
    return IniEngine::value(path(), itemNumber, QStringLiteral("BidPlaced"), QString()) == QLatin1String("True");
}

QString AuctionStore::groupOf(const QString& itemNumber)
{
    return IniEngine::value(path(), itemNumber, SnipeGroup::groupKey(), QString()).trimmed();
}

QString AuctionStore::outcomeOf(const QString& itemNumber)
{
    return IniEngine::value(path(), itemNumber, SnipeGroup::outcomeKey(), QString()).trimmed();
}

bool AuctionStore::hasEnded(const QString& closeText, const QDateTime& now)
{
    const std::optional<QDateTime> close = GeneralDate::parse(closeText);
    // For an end of 12:00:00, a clock at 12:00:00.999 is still in time and one at 12:00:01.000 is
    // not.
    return close && now >= close->addSecs(1);
}

namespace
{
// Compares untrimmed, unlike addAuction, and looks at the keys present without regard to the
// count.
bool indexHolds(const IniDocument& document, const QString& itemNumber)
{
    const QStringList keys = document.keys(kAuctions).value_or(QStringList());
    for (const QString& key : keys) {
        if (document.value(kAuctions, key) == itemNumber) {
            return true;
        }
    }
    return false;
}
} // namespace

AuctionStore::Claim AuctionStore::claimForBid(const QString& itemNumber, const QString& expectedBidTime,
                                              const QDateTime& now)
{
    // One request always gives one answer, so constFirst() has an element to return.
    return claimForBids({{itemNumber, expectedBidTime, now}}).constFirst();
}

// Checks each request in a fixed order: presence, bid time, end, earlier mark, snipe group. The
// first check that fails sets the outcome; a request that passes them all keeps the default
// outcome Claimed and gets its mark.
QList<AuctionStore::Claim> AuctionStore::claimForBids(const QList<ClaimRequest>& requests)
{
    QList<Claim> claims;
    const IniEngine::WriteResult write = IniEngine::apply(path(), [&](const IniDocument& current) {
        QList<IniEngine::Edit> edits;
        // Answers are matched to requests by position, so each run of the plan has to start from
        // an empty list.
        claims.clear();
        const QList<SnipeGroup::Member> members = SnipeGroup::members(current);
        // The members were read before this change, so they do not show marks made in this loop.
        // This list tells decide() about them; without it, two auctions of one group could both be
        // claimed in a single call.
        QStringList claimedHere;
        for (const ClaimRequest& request : requests) {
            const QString& item = request.itemNumber;
            Claim claim;
            if (!current.keys(item) || !indexHolds(current, item)) {
                claim.outcome = Claim::Outcome::Removed;
                claims.append(claim);
                continue;
            }
            claim.close = current.value(item, QStringLiteral("Close")).value_or(QString());
            claim.bidTime = current.value(item, QStringLiteral("BidTime")).value_or(QString());
            claim.maxBid = current.value(item, QStringLiteral("MaxBid")).value_or(QString());
            const bool marked = current.value(item, QStringLiteral("BidPlaced")) == QLatin1String("True");
            // A different bid time means the item was removed and entered again, so the scheduled
            // bid belongs to an auction that is no longer there.
            if (!request.expectedBidTime.isEmpty() && claim.bidTime != request.expectedBidTime) {
                claim.outcome = Claim::Outcome::Removed;
            } else if (hasEnded(claim.close, request.now)) {
                claim.outcome = Claim::Outcome::Ended;
            } else if (!request.expectedBidTime.isEmpty() && marked) {
                claim.outcome = Claim::Outcome::AlreadyPlaced;
            } else if (const SnipeGroup::Decision decision = SnipeGroup::decide(members, item, claimedHere);
                       decision.kind != SnipeGroup::Decision::Kind::Bid) {
                claim.reason = SnipeGroup::decisionText(decision);
                if (decision.kind == SnipeGroup::Decision::Kind::GroupWon) {
                    claim.outcome = Claim::Outcome::GroupWon;
                    // An outcome already stored is kept; only an empty one is filled in.
                    if (current.value(item, SnipeGroup::outcomeKey()).value_or(QString()).trimmed().isEmpty()) {
                        edits.append(IniEngine::Edit::set(item, SnipeGroup::outcomeKey(), SnipeGroup::groupWon()));
                    }
                } else {
                    claim.outcome = Claim::Outcome::GroupPending;
                }
            } else {
                edits.append(IniEngine::Edit::set(item, QStringLiteral("BidPlaced"), QStringLiteral("True")));
                claimedHere.append(item);
            }
            claims.append(claim);
        }
        return edits;
    });
    // Only claims that depended on the mark turn into failures. Refusals such as Ended or Removed
    // rest on what was read and still hold.
    if (!write) {
        for (Claim& claim : claims) {
            if (claim.outcome == Claim::Outcome::Claimed) {
                claim.outcome = Claim::Outcome::WriteFailed;
                claim.reason = write.reason;
            }
        }
    }
    if (claims.size() != requests.size()) {
        // The plan never ran: nothing could be read or written.
        claims.clear();
        for (qsizetype i = 0; i < requests.size(); ++i) {
            Claim claim;
            claim.outcome = Claim::Outcome::WriteFailed;
            claim.reason = write.reason;
            claims.append(claim);
        }
    }
    return claims;
}

AuctionStore::Result AuctionStore::releaseClaim(const QString& itemNumber, const QString& claimedBidTime)
{
    Result planned;
    const IniEngine::WriteResult write = IniEngine::apply(path(), [&](const IniDocument& current) {
        QList<IniEngine::Edit> edits;
        // A missing "BidPlaced" compares unequal to "True" and so also ends here, as does a bid
        // time changed since the claim.
        if (!current.keys(itemNumber) || !indexHolds(current, itemNumber)
            || current.value(itemNumber, QStringLiteral("BidTime")).value_or(QString()) != claimedBidTime
            || current.value(itemNumber, QStringLiteral("BidPlaced")) != QLatin1String("True")) {
            planned.outcome = Outcome::NotFound;
            return edits;
        }
        edits.append(IniEngine::Edit::set(itemNumber, QStringLiteral("BidPlaced"), QStringLiteral("False")));
        return edits;
    });
    return written(write, planned);
}

AuctionStore::Result AuctionStore::setGroup(const QString& itemNumber, const QString& group)
{
    Result planned;
    const IniEngine::WriteResult write = IniEngine::apply(path(), [&](const IniDocument& current) {
        QList<IniEngine::Edit> edits;
        if (!current.keys(itemNumber) || !indexHolds(current, itemNumber)) {
            planned.outcome = Outcome::NotFound;
            return edits;
        }
        const QString name = group.trimmed();
        // A name of blanks only is empty after trimming and takes the auction out of its group.
        edits.append(name.isEmpty() ? IniEngine::Edit::removeKey(itemNumber, SnipeGroup::groupKey())
                                    : IniEngine::Edit::set(itemNumber, SnipeGroup::groupKey(), name));
        return edits;
    });
    return written(write, planned);
}

AuctionStore::Result AuctionStore::recordOutcome(const QString& itemNumber, bool won, QStringList* cancelled)
{
    Result planned;
    QStringList marked;
    const IniEngine::WriteResult write = IniEngine::apply(path(), [&](const IniDocument& current) {
        QList<IniEngine::Edit> edits;
        marked.clear();
        const QList<SnipeGroup::Member> members = SnipeGroup::members(current);
        const auto self = std::find_if(members.cbegin(), members.cend(),
                                       [&](const SnipeGroup::Member& member) { return member.item == itemNumber; });
        // An outcome is written once: a second report for the same auction finds it set and
        // changes nothing.
        if (self == members.cend() || self->group.isEmpty() || !self->outcome.isEmpty()) {
            planned.outcome = Outcome::NotFound;
            return edits;
        }
        edits.append(
            IniEngine::Edit::set(itemNumber, SnipeGroup::outcomeKey(), won ? SnipeGroup::won() : SnipeGroup::lost()));
        if (won) {
            for (const SnipeGroup::Member& member : members) {
                // Members already bid on are passed over, since their own result is still to come.
                // If A wins, an unplaced B without an outcome becomes "group-won", while a placed
                // C waits for its own report.
                if (member.item != itemNumber && member.group == self->group && !member.placed
                    && member.outcome.isEmpty()) {
                    edits.append(IniEngine::Edit::set(member.item, SnipeGroup::outcomeKey(), SnipeGroup::groupWon()));
                    marked.append(member.item);
                }
            }
        }
        return edits;
    });
    const Result result = written(write, planned);
    // The names go out only after the write succeeded; otherwise the caller's list is left
    // untouched.
    if (cancelled && result.outcome == Outcome::Done) {
        *cancelled = marked;
    }
    return result;
}
