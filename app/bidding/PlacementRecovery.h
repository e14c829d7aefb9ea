#pragma once

#include "PlacementRecord.h"

#include <QList>
#include <QObject>
#include <QString>

// Bid requests that were on their way when a program stopped: their
// "sending" line in bids/placements.log never got its answer. The program
// that places the folder's bids looks each such auction up on its item page
// when it starts: the account as the high bidder means the bid was placed;
// anything else means it may not have been. The user is told, and the log
// line is completed, so each one is told once. An auction that is not marked
// "BidPlaced" never had its request sent (the mark comes first): its line is
// completed without a word, and the due check places it as usual.
class PlacementRecovery : public QObject
{
    Q_OBJECT
public:
    explicit PlacementRecovery(QObject* parent = nullptr);

    void setStepTimeoutMs(int ms) { m_stepTimeoutMs = ms; }
    // Looks up every interrupted placement; finished() follows, later. The
    // object deletes itself after it.
    void start();

Q_SIGNALS:
    // What the item page showed, as the text to tell the user.
    void found(const QString& itemNumber, const QString& text);
    void finished();

private:
    void lookUpNext();
    void done();

    QList<PlacementRecord::Interrupted> m_pending;
    QString m_userId;
    int m_stepTimeoutMs = 60000;
};
