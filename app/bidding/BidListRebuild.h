#pragma once

#include "BidListRow.h"

#include <QList>
#include <QObject>

#include <functional>

// Rebuilds the bid list from the auction file: reads the count and the index,
// fetches every auction's item page (several at once, never blocking the
// thread) and classifies each auction. Rows are handed out in index order, as
// soon as every row before them is ready; a rebuild requested while one runs
// is coalesced into one follow-up rebuild. Item data is read without touching
// any form.
class BidListRebuild : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultConcurrency = 6;

    explicit BidListRebuild(QObject* parent = nullptr);

    // The account's user ID, asked when an auction is classified.
    void setUserIdSource(std::function<QString()> source) { m_userId = std::move(source); }
    // How many item pages are fetched at once (at least 1).
    void setConcurrency(int pages) { m_concurrency = qMax(1, pages); }
    // Base address of the item pages; empty: the ItemPageAddress setting.
    void setServiceBase(const QString& base) { m_serviceBase = base; }

    // Starts a rebuild, or, while one runs, asks for one more after it.
    void request();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // A rebuild began: the list is to be emptied; count rows will follow.
    void started(int count);
    // The auction count is not a whole number: no rows; message names the file and the value.
    void countUnreadable(const QString& message);
    // The next row in index order (index 0 first).
    void rowReady(const BidListRow& row);
    // Every row of the rebuild, in index order.
    void finished(const QList<BidListRow>& rows);

private:
    void start();
    void readAuctions(qint16 count);
    void fetchNext();
    void complete(int index);
    void emitReadyRows();
    void finish();

    std::function<QString()> m_userId;
    int m_concurrency = DefaultConcurrency;
    QString m_serviceBase;
    bool m_running = false;
    bool m_followUp = false;
    int m_generation = 0;
    QList<BidListRow> m_rows;
    QList<bool> m_done;
    int m_nextFetch = 0;
    int m_nextEmit = 0;
    int m_inFlight = 0;
};
