#include "GroupOutcomes.h"

#include "AuctionStore.h"
#include "SnipeGroup.h"
#include "capture/ItemFetch.h"
#include "core/Account.h"
#include "core/AppError.h"
#include "core/TraceLog.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
// Test seam for the restart tests: with BIDLARK_TEST_HOLD_OUTCOME set, the
// engine says so on stderr and sleeps before it reads an outcome, so that a
// test can kill the program between an auction's end and the read of its
// outcome by construction; after a minute it carries on as usual.
void holdIfAsked(const QString& itemNumber)
{
    static const bool hold = !qEnvironmentVariableIsEmpty("BIDLARK_TEST_HOLD_OUTCOME");
    if (!hold) {
        return;
    }
    std::fprintf(stderr, "bidlark: holding before the outcome of item %s is read (BIDLARK_TEST_HOLD_OUTCOME)\n",
                 qPrintable(itemNumber));
    std::fflush(stderr);
    std::this_thread::sleep_for(std::chrono::minutes(1));
}
} // namespace

GroupOutcomes::GroupOutcomes(QObject* parent)
    : QObject(parent)
{
}

void GroupOutcomes::check(const QDateTime& siteNow)
{
    for (const SnipeGroup::Member& member : SnipeGroup::readMembers()) {
        if (member.group.isEmpty() || !member.placed || !member.outcome.isEmpty() || m_reading.contains(member.item)
            || !AuctionStore::hasEnded(member.close, siteNow)
            || m_notBefore.value(member.item) > QDateTime::currentMSecsSinceEpoch()) {
            continue;
        }
        read(member.item, member.group);
    }
}

void GroupOutcomes::read(const QString& itemNumber, const QString& group)
{
    holdIfAsked(itemNumber);
    m_reading.insert(itemNumber);
    if (m_accountLoaded) {
        readWith(itemNumber, group);
        return;
    }
    try {
        Account::load(this, [this, itemNumber, group](const Account::LoadResult& loaded) {
            m_userId = loaded.account.userId;
            m_accountLoaded = !m_userId.isEmpty();
            readWith(itemNumber, group);
        });
    } catch (const AppError& error) {
        readFailed(itemNumber, group, QStringLiteral("the account could not be read: ") + error.description());
    }
}

void GroupOutcomes::readWith(const QString& itemNumber, const QString& group)
{
    if (m_userId.isEmpty()) {
        readFailed(itemNumber, group, QStringLiteral("no account is stored to compare the high bidder with"));
        return;
    }
    ItemFetch::Options options;
    options.limits.totalTimeoutMs = m_stepTimeoutMs;
    options.limits.connectTimeoutMs = qMin(options.limits.connectTimeoutMs, m_stepTimeoutMs);
    const bool started = ItemFetch::fetch(
        itemNumber, this,
        [this, itemNumber, group](const ItemFetchResult& result) {
            if (!result.ok()) {
                readFailed(itemNumber, group,
                           !result.downloadFailure.isEmpty()
                               ? result.downloadFailure
                               : (result.error ? result.error->description() : QStringLiteral("unreadable page")));
                return;
            }
            const QString bidder = result.item->bidder.trimmed();
            if (bidder.isEmpty() || bidder == QLatin1String("N/A")) {
                // Bid on, yet nobody leads: the page is not to be trusted (yet).
                readFailed(itemNumber, group, QStringLiteral("its page names no high bidder"));
                return;
            }
            m_failures.remove(itemNumber);
            m_notBefore.remove(itemNumber);
            // User IDs are told apart without regard to case: a doubtful match counts as won.
            const bool won = bidder.compare(m_userId, Qt::CaseInsensitive) == 0;
            QStringList cancelled;
            const AuctionStore::Result stored = AuctionStore::recordOutcome(itemNumber, won, &cancelled);
            m_reading.remove(itemNumber);
            if (stored.outcome == AuctionStore::Outcome::WriteFailed) {
                traceLog(QStringLiteral("The outcome of item %1 could not be stored: %2; it is read again")
                             .arg(itemNumber, stored.reason));
                return;
            }
            if (stored.outcome != AuctionStore::Outcome::Done) {
                return; // removed, taken out of its group or told by another program meanwhile
            }
            const QString text = won ? SnipeGroup::wonText(itemNumber, group, cancelled)
                                     : SnipeGroup::lostText(itemNumber, group, result.item->bidder);
            traceLog(text);
            Q_EMIT told(itemNumber, text);
        },
        options);
    if (!started) {
        readFailed(itemNumber, group, QStringLiteral("the auction has no item number"));
    }
}

void GroupOutcomes::readFailed(const QString& itemNumber, const QString& group, const QString& why)
{
    m_reading.remove(itemNumber);
    // Every second at first, while a later bid of the group may wait for it;
    // every half minute once the page has failed for a minute or so.
    const int failures = ++m_failures[itemNumber];
    m_notBefore.insert(itemNumber, QDateTime::currentMSecsSinceEpoch() + (failures < 60 ? 0 : 30000));
    const QString text = QStringLiteral("Whether item %1 of group %2 was won is not known: %3; the group's next "
                                        "auction is not bid on until it is (it is read again)")
                             .arg(itemNumber, group, why);
    if (failures % 60 == 1) {
        traceLog(text);
    }
    if (!m_failureTold.contains(itemNumber)) {
        m_failureTold.insert(itemNumber);
        Q_EMIT told(itemNumber, text);
    }
}
