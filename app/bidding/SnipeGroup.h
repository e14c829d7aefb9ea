#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class IniDocument;

// Snipe groups: auctions of one named group of which at most one may be won.
// An auction's group is the key "Group" of its section, written after the
// twelve fixed keys (empty or missing: no group); "Outcome" records, once
// known, whether its auction was "won" or "lost", or "group-won" when it was
// not bid on because another auction of its group was won. A program that
// does not know these keys reads the file as before.
//
// The rule that keeps a group to one win: an auction of a group is bid on
// only while no other auction of its group is won and none that was bid on
// ("BidPlaced") is still without a known outcome. So the group's auctions are
// bid on one at a time, in the order their bid times come, and each waits
// for the outcomes of those bid on before it.
namespace SnipeGroup
{

QString groupKey(); // "Group"
QString outcomeKey(); // "Outcome"
QString won(); // "won"
QString lost(); // "lost"
QString groupWon(); // "group-won"

// How long after an auction's end its outcome can be relied on to be read:
// the end's own second, a read of its page and a margin for a slow answer.
constexpr qint64 kOutcomeReadSecs = 10;

// One auction as far as groups care.
struct Member {
    QString item;
    QString group; // trimmed; empty: none
    QString bidTime; // the stored texts
    QString close;
    bool placed = false; // "BidPlaced" is "True"
    QString outcome; // "", "won", "lost" or "group-won"
};

// Every auction of the index, in index order.
QList<Member> members(const IniDocument& document);
// The same from the auction file.
QList<Member> readMembers();

// Whether an auction may be bid on now.
struct Decision {
    enum class Kind {
        Bid, // not in a group, or nothing of its group stands in the way
        GroupWon, // another auction of its group was won
        Pending, // another auction of its group was bid on and its outcome is not known yet
    };
    Kind kind = Kind::Bid;
    QString group;
    QString otherItem; // GroupWon: the auction won; Pending: the one whose outcome is missing
};
// extraPlaced: auctions marked in the same change, not yet in the members.
Decision decide(const QList<Member>& members, const QString& item, const QStringList& extraPlaced = {});

// Two auctions of a group so close that the earlier one's outcome cannot be
// read before the later one's bid time: the later one will not be bid on
// unless the earlier one was not bid on.
struct CloseCall {
    QString first;
    QString second;
    qint64 endsApartSecs = 0;
};
// The close calls of a group, in the order of the bid times.
QList<CloseCall> closeCalls(const QList<Member>& members, const QString& group);
// "the auctions X and Y end 4 s apart; only the first can be bid on"
QString closeCallText(const CloseCall& call);

// The close calls that concern the auction in its group, as read from the
// auction file, as texts; none when it is in no group.
QStringList closeCallTextsFor(const QString& item);
// The group names in use, sorted, each once.
QStringList namesInUse();

// What the user is told.
QString wonText(const QString& item, const QString& group, const QStringList& cancelled);
QString lostText(const QString& item, const QString& group, const QString& bidder);
QString decisionText(const Decision& decision);

} // namespace SnipeGroup
