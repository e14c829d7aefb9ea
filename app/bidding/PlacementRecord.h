#pragma once

#include "PlacementOutcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the server answered to each placement, kept in the program folder's
// "bids" folder (readable by its owner only): the final page of each
// placement as ITEM-YYYYMMDD-HHMMSS.html, and one line per placement in
// placements.log: time of the bid request, item, result.
namespace PlacementRecord
{
QString folder();
// Keeps markup as the item's page for the time given; every occurrence of
// secret (the password), in any form a page can carry it, is blanked out
// first (SecretRedaction).
// Returns the file's path, or an empty text when it could not be written.
QString savePage(const QString& itemNumber, const QDateTime& time, const QString& markup, const QString& secret);
// Appends the outcome's line; false when the log could not be written.
bool append(const PlacementOutcome& outcome);
// Appends "TIME ITEM sending" just before a bid request goes out, so a
// placement that never got its answer line can be told apart.
bool appendSending(const QString& itemNumber, const QDateTime& time);
// The "sending" lines of several placements, written and flushed at once.
bool appendSending(const QList<QPair<QString, QDateTime>>& placements);
// The log's lines, oldest first.
QStringList lines();

// A "sending" line that no answer line followed: the program stopped while
// that bid request was on its way.
struct Interrupted {
    QString timeText; // as the line gives it
    QString itemNumber;
};
QList<Interrupted> interrupted();
// Completes an interrupted line: "TIME ITEM interrupted: RESULT".
bool completeInterrupted(const Interrupted& line, const QString& result);

// Holds the item's placement lock (bids/ITEM.placing) across processes while
// the object lives: one program at a time places a bid on one auction.
class ItemLock
{
public:
    explicit ItemLock(const QString& itemNumber);
    ~ItemLock();
    ItemLock(const ItemLock&) = delete;
    ItemLock& operator=(const ItemLock&) = delete;
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
} // namespace PlacementRecord
