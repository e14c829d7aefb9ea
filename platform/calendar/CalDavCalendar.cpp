#include "CalDavCalendar.h"

#include "CalendarLater.h"
#include "IcalEvent.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QXmlStreamReader>

#include <libical/ical.h>

namespace
{
const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

const QByteArray kPropfindBody = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/></d:prop></d:propfind>\n";

QString noItemText()
{
    return QStringLiteral("the appointment is no longer in the calendar");
}

QByteArray reportBody(const QDateTime& from)
{
    QByteArray range;
    if (from.isValid()) {
        // A second early: the server's rule for an event whose end is its start
        // (start < DTEND) leaves out one that starts exactly at from.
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

// Whether a PROPFIND answer names a calendar among the resource types.
bool isCalendar(const QByteArray& xml, QString& error)
{
    QXmlStreamReader reader(xml);
    int resourceTypeDepth = 0;
    bool calendar = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.namespaceUri() == kDav && reader.name() == QLatin1String("resourcetype")) {
                ++resourceTypeDepth;
            } else if (resourceTypeDepth > 0 && reader.namespaceUri() == kCalDav
                       && reader.name() == QLatin1String("calendar")) {
                calendar = true;
            }
        } else if (reader.isEndElement() && reader.namespaceUri() == kDav
                   && reader.name() == QLatin1String("resourcetype")) {
            --resourceTypeDepth;
        }
    }
    if (reader.hasError()) {
        error = reader.errorString();
    }
    return calendar;
}

// The calendar-data texts of a REPORT answer.
QList<QByteArray> calendarData(const QByteArray& xml, QString& error)
{
    QXmlStreamReader reader(xml);
    QList<QByteArray> found;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.namespaceUri() == kCalDav
            && reader.name() == QLatin1String("calendar-data")) {
            found << reader.readElementText().toUtf8();
        }
    }
    if (reader.hasError()) {
        error = reader.errorString();
    }
    return found;
}

// The events of one calendar text. A server holds what clients gave it, so
// reading is lenient: what libical can read is taken.
QList<CalendarItem> eventsOf(const QByteArray& text)
{
    const IcalEvent::Parsed parsed = IcalEvent::parse(text);
    QList<CalendarItem> items;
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
    CalDavRequest(QNetworkAccessManager* manager, const QNetworkRequest& request, const QByteArray& method,
                  const QByteArray& body, int timeLimitMs, QObject* context, CalDavCalendar::AnswerHandler handler)
        : QObject(manager)
        , m_context(context)
        , m_hasContext(context != nullptr)
        , m_timeLimitMs(timeLimitMs)
        , m_handler(std::move(handler))
    {
        if (m_hasContext) {
            connect(context, &QObject::destroyed, this, [this] {
                m_handler = nullptr;
                deleteLater();
            });
        }
        m_reply = manager->sendCustomRequest(request, method, body);
        connect(m_reply, &QNetworkReply::finished, this, &CalDavRequest::finish);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_timedOut = true;
            m_reply->abort(); // finishes the reply at once
        });
        m_timer.start(timeLimitMs);
    }

    ~CalDavRequest() override
    {
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

private:
    void finish()
    {
        m_timer.stop();
        CalDavCalendar::Answer answer;
        if (m_timedOut) {
            answer.failure = CalendarResult::failure(
                CalDavCalendar::ErrorNoAnswer,
                QStringLiteral("the calendar server did not answer within %1 s").arg(m_timeLimitMs / 1000.0));
        } else {
            answer.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (answer.status == 0) {
                answer.failure = CalendarResult::failure(CalDavCalendar::ErrorNetwork,
                                                         QStringLiteral("the calendar server cannot be reached: ")
                                                             + m_reply->errorString());
            } else {
                answer.body = m_reply->readAll();
            }
        }
        m_reply->deleteLater();
        m_reply = nullptr;
        deleteLater();
        if (m_hasContext && !m_context) {
            return;
        }
        const CalDavCalendar::AnswerHandler handler = std::move(m_handler);
        m_handler = nullptr;
        if (handler) {
            handler(answer);
        }
    }

    QPointer<QObject> m_context;
    bool m_hasContext;
    int m_timeLimitMs;
    CalDavCalendar::AnswerHandler m_handler;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    bool m_timedOut = false;
};
} // namespace

CalDavCalendar::CalDavCalendar(const QUrl& collection, QString user, QString password, int timeLimitMs)
    : m_collection(collection)
    , m_user(std::move(user))
    , m_password(std::move(password))
    , m_timeLimitMs(timeLimitMs)
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    if (!m_collection.path().endsWith(QLatin1Char('/'))) {
        m_collection.setPath(m_collection.path() + QLatin1Char('/'));
    }
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setCache(nullptr);
}

CalDavCalendar::~CalDavCalendar() = default;

QUrl CalDavCalendar::itemUrl(const QString& uid) const
{
    return m_collection.resolved(QUrl::fromEncoded(QUrl::toPercentEncoding(uid) + ".ics"));
}

QString CalDavCalendar::describe() const
{
    return QStringLiteral("the CalDAV calendar ") + m_collection.toString(QUrl::RemoveUserInfo);
}

void CalDavCalendar::send(const QByteArray& method, const QUrl& url,
                          const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body, QObject* context,
                          AnswerHandler handler)
{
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
             if (isCalendar(answer.body, error)) {
                 done(CalendarResult::success());
             } else if (!error.isEmpty()) {
                 done(CalendarResult::failure(ErrorBadAnswer,
                                              QStringLiteral("the calendar server's answer cannot be read: ") + error));
             } else {
                 done(CalendarResult::failure(ErrorBadAnswer, QStringLiteral("%1 is not a calendar").arg(describe())));
             }
         });
}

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
             const QList<QByteArray> texts = calendarData(answer.body, error);
             if (!error.isEmpty()) {
                 done(CalendarResult::failure(ErrorBadAnswer,
                                              QStringLiteral("the calendar server's answer cannot be read: ") + error),
                      {});
                 return;
             }
             QList<CalendarItem> found;
             for (const QByteArray& text : texts) {
                 for (CalendarItem& item : eventsOf(text)) {
                     // The server's time range also takes events that merely overlap from.
                     if (!from.isValid() || (item.Start.isValid() && item.Start >= from)) {
                         found << std::move(item);
                     }
                 }
             }
             done(CalendarResult::success(), found);
         });
}

void CalDavCalendar::save(const CalendarItem& item, QObject* context, SaveDone done)
{
    if (!item.Start.isValid()) {
        calendarLater(context, [done = std::move(done)] {
            done(CalendarResult::failure(ErrorNoStart, QStringLiteral("the appointment has no start")), QString());
        });
        return;
    }
    const QString uid = IcalEvent::newUid();
    IcalComponentPtr calendar = IcalEvent::newCalendar();
    icalcomponent_add_component(calendar.get(), IcalEvent::toVevent(item, uid).release());
    const QList<QPair<QByteArray, QByteArray>> headers
        = {{"If-None-Match", "*"}, {"Content-Type", "text/calendar; charset=utf-8"}};
    send("PUT", itemUrl(uid), headers, IcalEvent::serialize(calendar.get()), context,
         [this, uid, done = std::move(done)](const Answer& answer) {
             if (answer.status >= 200 && answer.status <= 299) {
                 done(CalendarResult::success(), uid);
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
    if (entryId.isEmpty()) {
        calendarLater(context, [done = std::move(done)] { done(CalendarResult::failure(404, noItemText()), {}); });
        return;
    }
    send("GET", itemUrl(entryId), {}, {}, context, [this, entryId, done = std::move(done)](const Answer& answer) {
        if (answer.status == 404 || answer.status == 410) {
            done(CalendarResult::failure(404, noItemText()), {});
            return;
        }
        if (answer.status != 200) {
            done(statusFailure(answer), {});
            return;
        }
        const IcalEvent::Parsed parsed = IcalEvent::parse(answer.body);
        icalcomponent* vevent = IcalEvent::findVevent(parsed.root.get(), entryId);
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
