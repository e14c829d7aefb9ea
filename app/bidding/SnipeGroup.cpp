#include "SnipeGroup.h"

#include "AuctionStore.h"
#include "core/GeneralDate.h"
#include "core/IniDocument.h"
#include "core/IniEngine.h"

#include <algorithm>
#include <functional>

namespace
{
using Reader = std::function<QString(const QString& section, const QString& key)>;

QList<SnipeGroup::Member> membersFrom(const Reader& read)
{
    QList<SnipeGroup::Member> list;
    const AuctionStore::Count count
        = AuctionStore::countOf(read(QStringLiteral("General"), QStringLiteral("AuctionCount")));
    for (int i = 0; count.valid && i < count.value; ++i) {
        SnipeGroup::Member member;
        member.item = read(QStringLiteral("Auctions"), QString::number(i));
        if (member.item.isEmpty()) {
            continue;
        }
        member.group = read(member.item, SnipeGroup::groupKey()).trimmed();
        member.bidTime = read(member.item, QStringLiteral("BidTime"));
        member.close = read(member.item, QStringLiteral("Close"));
        member.placed = read(member.item, QStringLiteral("BidPlaced")) == QLatin1String("True");
        member.outcome = read(member.item, SnipeGroup::outcomeKey()).trimmed();
        list.append(member);
    }
    return list;
}

// The group's auctions in the order of their bid times (index order for equal ones).
QList<SnipeGroup::Member> ordered(const QList<SnipeGroup::Member>& members, const QString& group)
{
    QList<SnipeGroup::Member> list;
    for (const SnipeGroup::Member& member : members) {
        if (!group.isEmpty() && member.group == group) {
            list.append(member);
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const SnipeGroup::Member& a, const SnipeGroup::Member& b) {
        const auto ta = GeneralDate::parse(a.bidTime);
        const auto tb = GeneralDate::parse(b.bidTime);
        if (ta && tb) {
            return *ta < *tb;
        }
        return ta.has_value() && !tb.has_value();
    });
    return list;
}
} // namespace

QString SnipeGroup::groupKey()
{
    return QStringLiteral("Group");
}

QString SnipeGroup::outcomeKey()
{
    return QStringLiteral("Outcome");
}

QString SnipeGroup::won()
{
    return QStringLiteral("won");
}

QString SnipeGroup::lost()
{
    return QStringLiteral("lost");
}

QString SnipeGroup::groupWon()
{
    return QStringLiteral("group-won");
}

QList<SnipeGroup::Member> SnipeGroup::members(const IniDocument& document)
{
    return membersFrom([&document](const QString& section, const QString& key) {
        return document.value(section, key).value_or(QString());
    });
}

QList<SnipeGroup::Member> SnipeGroup::readMembers()
{
    const QString path = AuctionStore::path();
    return membersFrom([&path](const QString& section, const QString& key) {
        return IniEngine::value(path, section, key, QString());
    });
}

SnipeGroup::Decision SnipeGroup::decide(const QList<Member>& members, const QString& item,
                                        const QStringList& extraPlaced)
{
    Decision decision;
    for (const Member& member : members) {
        if (member.item == item) {
            decision.group = member.group;
        }
    }
    if (decision.group.isEmpty()) {
        return decision;
    }
    // A win rules out every other bid of the group; it is looked for first.
    for (const Member& member : members) {
        if (member.item != item && member.group == decision.group && member.outcome == won()) {
            decision.kind = Decision::Kind::GroupWon;
            decision.otherItem = member.item;
            return decision;
        }
    }
    for (const Member& member : members) {
        if (member.item == item || member.group != decision.group) {
            continue;
        }
        const bool placed = member.placed || extraPlaced.contains(member.item);
        if (placed && member.outcome != lost()) {
            decision.kind = Decision::Kind::Pending;
            decision.otherItem = member.item;
            return decision;
        }
    }
    return decision;
}

QList<SnipeGroup::CloseCall> SnipeGroup::closeCalls(const QList<Member>& members, const QString& group)
{
    QList<CloseCall> calls;
    const QList<Member> list = ordered(members, group.trimmed());
    for (qsizetype i = 0; i + 1 < list.size(); ++i) {
        const Member& first = list.at(i);
        const Member& second = list.at(i + 1);
        const auto firstClose = GeneralDate::parse(first.close);
        const auto secondClose = GeneralDate::parse(second.close);
        const auto secondBid = GeneralDate::parse(second.bidTime);
        if (!firstClose || !secondClose || !secondBid) {
            continue;
        }
        if (firstClose->secsTo(*secondBid) < kOutcomeReadSecs) {
            calls.append({first.item, second.item, firstClose->secsTo(*secondClose)});
        }
    }
    return calls;
}

QString SnipeGroup::closeCallText(const CloseCall& call)
{
    return QStringLiteral("the auctions %1 and %2 end %3 s apart; only the first can be bid on")
        .arg(call.first, call.second)
        .arg(call.endsApartSecs);
}

QStringList SnipeGroup::closeCallTextsFor(const QString& item)
{
    const QList<Member> list = readMembers();
    QString group;
    for (const Member& member : list) {
        if (member.item == item) {
            group = member.group;
        }
    }
    QStringList texts;
    if (group.isEmpty()) {
        return texts;
    }
    for (const CloseCall& call : closeCalls(list, group)) {
        if (call.first == item || call.second == item) {
            texts.append(closeCallText(call));
        }
    }
    return texts;
}

QStringList SnipeGroup::namesInUse()
{
    QStringList names;
    for (const Member& member : readMembers()) {
        if (!member.group.isEmpty() && !names.contains(member.group)) {
            names.append(member.group);
        }
    }
    names.sort();
    return names;
}

QString SnipeGroup::wonText(const QString& item, const QString& group, const QStringList& cancelled)
{
    QString text = QStringLiteral("Item %1 of group %2 was won").arg(item, group);
    if (!cancelled.isEmpty()) {
        text += QStringLiteral("; the group's other auctions (%1) will not be bid on")
                    .arg(cancelled.join(QStringLiteral(", ")));
    }
    return text;
}

QString SnipeGroup::lostText(const QString& item, const QString& group, const QString& bidder)
{
    return QStringLiteral("Item %1 of group %2 was lost (high bidder: %3); the group's next auction may be bid on")
        .arg(item, group, bidder);
}

QString SnipeGroup::decisionText(const Decision& decision)
{
    switch (decision.kind) {
    case Decision::Kind::GroupWon:
        return QStringLiteral("the group %1 was won with item %2").arg(decision.group, decision.otherItem);
    case Decision::Kind::Pending:
        return QStringLiteral("whether item %1 of the group %2 was won is not known yet, and a second win must not "
                              "be risked")
            .arg(decision.otherItem, decision.group);
    case Decision::Kind::Bid:
        break;
    }
    return {};
}
