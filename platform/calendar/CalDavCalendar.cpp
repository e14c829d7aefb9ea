#include "CalDavCalendar.h"

#include "CalDavAnswer.h"
#include "CalendarLater.h"
#include "CalendarPlace.h"
#include "IcalEvent.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <libical/ical.h>

namespace
{
// Asks for the resource type alone, the one property CalDavAnswer::isCalendar() looks at.
const QByteArray kPropfindBody = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/></d:prop></d:propfind>\n";

constexpr qint64 kReadBufferBytes = 256 * 1024;

QString noItemText()
{
    return QStringLiteral("the appointment is no longer in the calendar");
}

// Without a valid from the range stays empty and the query matches every VEVENT. With one,
// 10:00:00 UTC is sent as a start ending in T095959Z and no end is given; items() then drops what
// the extra second lets in.
QByteArray reportBody(const QDateTime& from)
{
    QByteArray range;
    if (from.isValid()) {
        // A second early: the server's rule for an event whose end is its start
        // (start < DTEND; such events were written before) leaves out one that
        // starts exactly at from.
        range = "<c:time-range start=\""
            + from.addSecs(-1).toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1() + "\"/>";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<c:calendar-query xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
           "<d:prop><d:getetag/><c:calendar-data/></d:prop>"
           "<c:filter><c:comp-filter name=\"VCALENDAR\"><c:comp-filter name=\"VEVENT\">"
        + range
        + "</c:comp-filter></c:comp-filter></c:filter>"
          "</c:calendar-query>\n";
}

// The events of one calendar text. A server holds what clients gave it, so
// reading is lenient: what libical can read is taken. Only a text that is
// refused whole (not a calendar, or nested too deep to be read) sets error.
QList<CalendarItem> eventsOf(const QByteArray& text, QString& error)
{
    const IcalEvent::Parsed parsed = IcalEvent::parse(text);
    if (!parsed.root) {
        error = parsed.error;
    }
    QList<CalendarItem> items;
    // The components belong to the tree that parsed owns, so they have to be read while parsed is
    // still alive.
    for (icalcomponent* vevent : IcalEvent::vevents(parsed.root.get())) {
        items << IcalEvent::fromVevent(vevent);
    }
    return items;
}

// One request in flight: owns its reply and its time limit, and hands the
// answer to its handler once, unless the context has gone.
class CalDavRequest : public QObject
{
public:
    // Being a child of the manager, the request is deleted with it if no answer has come by then.
    // Otherwise it deletes itself, so nobody keeps a pointer to it.
    CalDavRequest(QNetworkAccessManager* manager, const QNetworkRequest& request, const QByteArray& method,
                  const QByteArray& body, int timeLimitMs, QObject* context, CalDavCalendar::AnswerHandler handler)
        : QObject(manager)
        , m_context(context)
        , m_hasContext(context != nullptr)
        , m_timeLimitMs(timeLimitMs)
        , m_handler(std::move(handler))
    {
        if (m_hasContext) {
            // Dropping the handler at once matters because deleteLater() only acts from the event
            // loop, and the reply may still finish before that.
            connect(context, &QObject::destroyed, this, [this] {
                m_handler = nullptr;
                deleteLater();
            });
        }
        m_reply = manager->sendCustomRequest(request, method, body);
        // Qt's network thread reads no further ahead of us than this.
        m_reply->setReadBufferSize(kReadBufferBytes);
        connect(m_reply, &QNetworkReply::finished, this, &CalDavRequest::finish);
        // The answer is taken as it arrives, and refused once it is too long
        // (or says it will be), so that it is never held whole.
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > CalDavCalendar::MaxAnswerBytes) {
                tooLarge();
            }
        });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] {
            // Reads at most one byte past the limit, which is enough to tell that the answer is
            // too long. An answer of exactly MaxAnswerBytes is accepted.
            m_body += m_reply->read(CalDavCalendar::MaxAnswerBytes + 1 - m_body.size());
            if (m_body.size() > CalDavCalendar::MaxAnswerBytes) {
                tooLarge();
            }
        });
        m_timer.setSingleShot(true);
        // The limit covers the whole request and is not restarted when data arrives, so a slow but
        // steady answer is cut off too. The flag is set before abort(), because finish() runs from
        // within it and has to know the cause.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_timedOut = true;
            m_reply->abort(); // finishes the reply at once
        });
        m_timer.start(timeLimitMs);
    }

    ~CalDavRequest() override
    {
        // Disconnected first, since abort() would otherwise call finish() on an object that is
        // being destroyed. The reply may already be gone, as the manager can delete it before this
        // request; the QPointer is null then.
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

private:
    void tooLarge()
    {
        // The headers and the data can both lead here; the flag makes only the first one abort the
        // reply.
        if (!m_tooLarge && m_reply) {
            m_tooLarge = true;
            m_reply->abort(); // finishes the reply at once
        }
    }

    void finish()
    {
        m_timer.stop();
        CalDavCalendar::Answer answer;
        // The last bytes may still be in the reply's buffer when it finishes, so they are added
        // and the length is tested once more before the answer is accepted.
        if (!m_tooLarge && !m_timedOut && m_reply->error() == QNetworkReply::NoError) {
            m_body += m_reply->readAll();
            m_tooLarge = m_body.size() > CalDavCalendar::MaxAnswerBytes;
        }
        // Our own reasons come before the reply's error, which after abort() would only say that
        // the operation was cancelled.
        if (m_tooLarge) {
            answer.failure
                = CalendarResult::failure(CalDavCalendar::ErrorTooLarge,
                                          QStringLiteral("the calendar server's answer is longer than %1 MiB")
                                              .arg(CalDavCalendar::MaxAnswerBytes / (1024 * 1024)));
        } else if (m_timedOut) {
            answer.failure = CalendarResult::failure(
                CalDavCalendar::ErrorNoAnswer,
                QStringLiteral("the calendar server did not answer within %1 s").arg(m_timeLimitMs / 1000.0));
        } else {
            // Qt reports statuses such as 404 as errors too, but here they are answers for the
            // caller to judge. Status 0 means that no HTTP answer came at all, as when the host is
            // not found.
            answer.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (answer.status == 0) {
                answer.failure = CalendarResult::failure(CalDavCalendar::ErrorNetwork,
                                                         QStringLiteral("the calendar server cannot be reached: ")
                                                             + m_reply->errorString());
            } else {
                answer.body = m_body + m_reply->readAll();
                m_body.clear();
            }
        }
        m_reply->disconnect(this);
        // This runs inside a signal of the reply, so neither the reply nor the request may be
        // deleted directly.
        m_reply->deleteLater();
        m_reply = nullptr;
        deleteLater();
        if (m_hasContext && !m_context) {
            return;
        }
        // The handler is called from a local variable and as the last step; nothing of the request
        // is used after it returns.
        const CalDavCalendar::AnswerHandler handler = std::move(m_handler);
        m_handler = nullptr;
        if (handler) {
            handler(answer);
        }
    }

    QPointer<QObject> m_context;
    // Tells a context that has gone from one that was never given: m_context is null in both
    // cases, but without a context the handler must still be called.
    bool m_hasContext;
    int m_timeLimitMs;
    CalDavCalendar::AnswerHandler m_handler;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    bool m_timedOut = false;
    bool m_tooLarge = false;
    QByteArray m_body;
};
} // namespace

CalDavCalendar::CalDavCalendar(const QUrl& collection, QString user, QString password, int timeLimitMs)
    : m_collection(collection)
    , m_user(std::move(user))
    , m_password(std::move(password))
    , m_timeLimitMs(timeLimitMs)
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    // resolved() replaces whatever follows the last slash. Without this, "a.ics" in "/cal/work"
    // would become "/cal/a.ics" instead of "/cal/work/a.ics".
    if (!m_collection.path().endsWith(QLatin1Char('/'))) {
        m_collection.setPath(m_collection.path() + QLatin1Char('/'));
    }
    // A redirect is not followed; its 3xx status comes back like any other and ends in
    // statusFailure().
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setCache(nullptr);
}

// Destroying m_manager deletes the CalDavRequest objects still in flight, which aborts their
// replies without calling the handlers.
CalDavCalendar::~CalDavCalendar() = default;

// Percent-encoding keeps the uid a single path segment: "a/b" becomes "a%2Fb.ics". A bare slash
// would point into a folder, and a colon could be read as the end of a scheme.
QUrl CalDavCalendar::itemUrl(const QString& uid) const
{
    return m_collection.resolved(QUrl::fromEncoded(QUrl::toPercentEncoding(uid) + ".ics"));
}

QString CalDavCalendar::describe() const
{
    return CalendarPlace::calDav(m_collection);
}

void CalDavCalendar::send(const QByteArray& method, const QUrl& url,
                          const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body, QObject* context,
                          AnswerHandler handler)
{
    // Tested before any request is made, so the login is not put into a request for some other
    // scheme. The failure takes the same way to the handler as a network error would.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        Answer answer;
        answer.failure
            = CalendarResult::failure(ErrorNetwork,
                                      QStringLiteral("the calendar address is not an http or https address: ")
                                          + m_collection.toString(QUrl::RemoveUserInfo));
        calendarLater(context, [answer, handler = std::move(handler)] { handler(answer); });
        return;
    }
    QNetworkRequest request(url);
    // Sent with the first request instead of waiting for the server to ask, so a 401 means that
    // this login was refused.
    request.setRawHeader("Authorization", "Basic " + (m_user + QLatin1Char(':') + m_password).toUtf8().toBase64());
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Bidlark/%1.%2.%3")
                          .arg(BIDLARK_VERSION_MAJOR)
                          .arg(BIDLARK_VERSION_MINOR)
                          .arg(BIDLARK_VERSION_PATCH));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    new CalDavRequest(m_manager.get(), request, method, body, m_timeLimitMs, context, std::move(handler));
}

// For answers whose status the caller did not expect. A failure set by the request or by send()
// comes first, because there is no HTTP status to report then; otherwise the status itself becomes
// the error code.
CalendarResult CalDavCalendar::statusFailure(const Answer& answer) const
{
    if (!answer.failure.ok()) {
        return answer.failure;
    }
    if (answer.status == 401) {
        return CalendarResult::failure(401, QStringLiteral("the calendar server refused the login"));
    }
    return CalendarResult::failure(
        answer.status,
        QStringLiteral("the calendar server answered with status %1 for %2").arg(answer.status).arg(describe()));
}

// Depth 0 asks about the collection itself and not its members. 207 is the multistatus answer that
// WebDAV gives to a PROPFIND; another status means there is nothing to read.
void CalDavCalendar::probe(QObject* context, Done done)
{
    const QList<QPair<QByteArray, QByteArray>> headers
        = {{"Depth", "0"}, {"Content-Type", "application/xml; charset=utf-8"}};
    send("PROPFIND", m_collection, headers, kPropfindBody, context,
         [this, done = std::move(done)](const Answer& answer) {
             if (answer.status != 207) {
                 done(statusFailure(answer));
                 return;
             }
             QString error;
             // A calendar type that was found counts even if the XML breaks off later, so the
             // error is looked at only when none was found.
             if (CalDavAnswer::isCalendar(answer.body, error)) {
                 done(CalendarResult::success());
             } else if (!error.isEmpty()) {
                 done(CalendarResult::failure(ErrorBadAnswer,
                                              QStringLiteral("the calendar server's answer cannot be read: ") + error));
             } else {
                 done(CalendarResult::failure(ErrorBadAnswer, QStringLiteral("%1 is not a calendar").arg(describe())));
             }
         });
}

// Depth 1 takes in the resources directly inside the collection. The result is all or nothing: one
// unreadable text fails the whole call, so that a caller never takes a partial list for the full
// one.
void CalDavCalendar::items(const QDateTime& from, QObject* context, ItemsDone done)
{
    const QList<QPair<QByteArray, QByteArray>> headers
        = {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}};
    send("REPORT", m_collection, headers, reportBody(from), context,
         [this, from, done = std::move(done)](const Answer& answer) {
             if (answer.status != 207) {
                 done(statusFailure(answer), {});
                 return;
             }
             QString error;
             const QList<QByteArray> texts = CalDavAnswer::calendarData(answer.body, error);
             if (!error.isEmpty()) {
                 done(CalendarResult::failure(ErrorBadAnswer,
                                              QStringLiteral("the calendar server's answer cannot be read: ") + error),
                      {});
                 return;
             }
             QList<CalendarItem> found;
             for (const QByteArray& text : texts) {
                 QList<CalendarItem> events = eventsOf(text, error);
                 if (!error.isEmpty()) {
                     done(CalendarResult::failure(ErrorBadAnswer,
                                                  QStringLiteral("a calendar in the calendar server's answer cannot "
                                                                 "be read: ")
                                                      + error),
                          {});
                     return;
                 }
                 for (CalendarItem& item : events) {
                     // The server's time range also takes events that merely overlap from.
                     if (!from.isValid() || (item.Start.isValid() && item.Start >= from)) {
                         found << std::move(item);
                     }
                 }
             }
             done(CalendarResult::success(), found);
         });
}

// A fresh uid is made for each call, so saving the same item twice is not recognised as a
// duplicate here.
void CalDavCalendar::save(const CalendarItem& item, QObject* context, SaveDone done)
{
    put(item, IcalEvent::newUid(), false, context, std::move(done));
}

// The test passed in is not run; the server decides by the resource name. This relies on
// IcalEvent::uidOf() giving the same uid for appointments that count as the same.
void CalDavCalendar::saveUnlessDuplicate(const CalendarItem& item, DuplicateTest, QObject* context, SaveDone done)
{
    put(item, IcalEvent::uidOf(item), true, context, std::move(done));
}

void CalDavCalendar::put(const CalendarItem& item, const QString& uid, bool existingIsDuplicate, QObject* context,
                         SaveDone done)
{
    if (!item.Start.isValid()) {
        calendarLater(context, [done = std::move(done)] {
            done(CalendarResult::failure(ErrorNoStart, QStringLiteral("the appointment has no start")), QString());
        });
        return;
    }
    IcalComponentPtr calendar = IcalEvent::newCalendar();
    // libical's parent component takes over the child and frees it with itself, hence release();
    // keeping ownership here would free it twice.
    icalcomponent_add_component(calendar.get(), IcalEvent::toVevent(item, uid).release());
    // Never over an existing resource: the server refuses it with 412.
    const QList<QPair<QByteArray, QByteArray>> headers
        = {{"If-None-Match", "*"}, {"Content-Type", "text/calendar; charset=utf-8"}};
    send("PUT", itemUrl(uid), headers, IcalEvent::serialize(calendar.get()), context,
         [this, uid, existingIsDuplicate, done = std::move(done)](const Answer& answer) {
             // The uid is handed back as the EntryID, from which item() builds the same address
             // again.
             if (answer.status >= 200 && answer.status <= 299) {
                 done(CalendarResult::success(), uid);
             } else if (answer.status == 412 && existingIsDuplicate) {
                 // The same 412 has two meanings: with a uid taken from the item, the appointment
                 // is already there; with a fresh one, the EntryID happens to be in use.
                 done(CalendarResult::failure(ErrorDuplicate,
                                              QStringLiteral("%1 already holds the appointment").arg(describe())),
                      QString());
             } else if (answer.status == 412) {
                 done(CalendarResult::failure(
                          412, QStringLiteral("the calendar already holds an appointment with the EntryID ") + uid),
                      QString());
             } else {
                 done(statusFailure(answer), QString());
             }
         });
}

void CalDavCalendar::item(const QString& entryId, QObject* context, ItemDone done)
{
    // An empty id would otherwise ask the server for a resource named just ".ics".
    if (entryId.isEmpty()) {
        calendarLater(context, [done = std::move(done)] { done(CalendarResult::failure(404, noItemText()), {}); });
        return;
    }
    send("GET", itemUrl(entryId), {}, {}, context, [this, entryId, done = std::move(done)](const Answer& answer) {
        // 410 (gone) is reported as 404 too, so callers have a single code for an appointment that
        // no longer exists.
        if (answer.status == 404 || answer.status == 410) {
            done(CalendarResult::failure(404, noItemText()), {});
            return;
        }
        if (answer.status != 200) {
            done(statusFailure(answer), {});
            return;
        }
        const IcalEvent::Parsed parsed = IcalEvent::parse(answer.body);
        if (!parsed.root && !parsed.error.isEmpty()) {
            done(CalendarResult::failure(
                     ErrorBadAnswer, QStringLiteral("the calendar server's answer cannot be read: ") + parsed.error),
                 {});
            return;
        }
        icalcomponent* vevent = IcalEvent::findVevent(parsed.root.get(), entryId);
        // The resource was found by its name, and the event in it may carry another UID. Its first
        // event is taken then.
        if (!vevent) {
            const QList<icalcomponent*> all = IcalEvent::vevents(parsed.root.get());
            vevent = all.isEmpty() ? nullptr : all.first();
        }
        if (!vevent) {
            done(CalendarResult::failure(ErrorBadAnswer,
                                         QStringLiteral("the calendar server's answer holds no appointment")),
                 {});
            return;
        }
        done(CalendarResult::success(), IcalEvent::fromVevent(vevent));
    });
}
