#pragma once

#include "Calendar.h"

#include <QUrl>

#include <memory>

class QNetworkAccessManager;

// A calendar collection on a CalDAV server, reached with basic authentication.
// probe asks the collection's resource type (PROPFIND), save puts a new
// {collection}/{uid}.ics (never over an existing one), items asks a
// calendar-query REPORT, item gets {collection}/{uid}.ics. Every request runs
// on the network without blocking and has a time limit.
//
// Failure codes: the HTTP status the server answered, ErrorNoAnswer when the
// time limit ran out, ErrorNetwork when no answer came (refused, unknown
// host, broken connection), ErrorBadAnswer for an answer that cannot be read,
// ErrorTooLarge for an answer longer than MaxAnswerBytes (its reading stops
// there), ErrorNoStart for an item without a start, ErrorDuplicate (see
// saveUnlessDuplicate).
class CalDavCalendar : public Calendar
{
public:
    static constexpr int DefaultTimeLimitMs = 15000;
    static constexpr qint32 ErrorNetwork = -1;
    static constexpr qint32 ErrorNoAnswer = -2;
    static constexpr qint32 ErrorBadAnswer = -3;
    static constexpr qint32 ErrorNoStart = -4;
    static constexpr qint32 ErrorTooLarge = -5;
    static constexpr qint64 MaxAnswerBytes = 16 * 1024 * 1024;

    // collection is the calendar's address (a final "/" is added when missing).
    // The password is kept for the requests only and never written anywhere.
    CalDavCalendar(const QUrl& collection, QString user, QString password, int timeLimitMs = DefaultTimeLimitMs);
    ~CalDavCalendar() override;

    const QUrl& collection() const { return m_collection; }
    // The address of the item of uid.
    QUrl itemUrl(const QString& uid) const;

    QString describe() const override;
    void probe(QObject* context, Done done) override;
    void items(const QDateTime& from, QObject* context, ItemsDone done) override;
    void save(const CalendarItem& item, QObject* context, SaveDone done) override;
    // The item's UID derives from its subject and start (IcalEvent::uidOf), so
    // the server itself refuses a second save of the same item, however close
    // the two come; isDuplicate is not applied here (the server cannot search
    // and save in one step: a search before the save is the caller's).
    void saveUnlessDuplicate(const CalendarItem& item, DuplicateTest isDuplicate, QObject* context,
                             SaveDone done) override;
    void item(const QString& entryId, QObject* context, ItemDone done) override;

    // What one request came to, for the handlers of the calls.
    struct Answer {
        int status = 0; // 0 when no HTTP answer came
        QByteArray body;
        CalendarResult failure; // set when no HTTP answer came
    };
    using AnswerHandler = std::function<void(const Answer&)>;

private:
    void send(const QByteArray& method, const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers,
              const QByteArray& body, QObject* context, AnswerHandler handler);
    // Puts item as {collection}/{uid}.ics unless that exists; an existing one
    // fails with ErrorDuplicate when existingIsDuplicate, else with 412.
    void put(const CalendarItem& item, const QString& uid, bool existingIsDuplicate, QObject* context, SaveDone done);
    // The failure for an HTTP status that the call did not expect.
    CalendarResult statusFailure(const Answer& answer) const;

    QUrl m_collection;
    QString m_user;
    QString m_password;
    int m_timeLimitMs;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
