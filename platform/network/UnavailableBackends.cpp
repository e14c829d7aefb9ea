/*
 * Gives out objects that do no work and report one fixed reason. Each object gets its own copy of
 * the reason or of a failure made from it, and hands it to the caller's continuation through the
 * event loop, so a caller never sees its continuation run inside its own call. HTTP and page-list
 * answers depend only on the context, while session and request answers are also dropped when
 * their object dies. isExtensionConnected() is the exception: it answers at once.
 */
#include "UnavailableBackends.h"

#include "browser/BrowserSession.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarLater.h"
#include "calendar/CalendarPlace.h"
#include "http/HttpClient.h"

#include <QPointer>
#include <QTimer>

namespace
{
// Runs work on the event loop of context's thread once the current call has
// returned, and not at all once context is gone; a null context: this thread's.
void later(QObject* context, std::function<void()> work)
{
    // Without a context nothing can cancel the work, and it needs an event loop running in the
    // calling thread.
    if (context) {
        QTimer::singleShot(0, context, std::move(work));
    } else {
        QTimer::singleShot(0, std::move(work));
    }
}

class UnavailableHttpClient : public HttpClient
{
public:
    explicit UnavailableHttpClient(const QString& reason)
        : m_reason(reason)
    {
    }

    void get(const QUrl& url, const HttpLimits&, QObject* context, Continuation done) override
    {
        HttpResult result;
        result.failure = HttpResult::Failure::Network;
        result.finalUrl = url;
        result.detail = m_reason;
        // The lambda holds copies and not the client, so the answer still arrives if the client is
        // destroyed first.
        later(context, [result, done = std::move(done)] { done(result); });
    }

private:
    QString m_reason;
};

// Calls whose continuations run only while their object lives (and their
// context, when they have one), as a session's navigations and a request's
// answer do.
class CallsEndingWithObject
{
protected:
    void laterWhileAlive(QObject* context, std::function<void()> work)
    {
        // A null QPointer alone cannot tell a context that was never given from one since
        // destroyed, hence hasContext beside it. A context deleted before the timer fires gives
        // hasContext true and guarded null, and the work is skipped; a null context gives
        // hasContext false, and the work runs.
        const QPointer<QObject> guarded(context);
        // The timer is bound to m_alive, so destroying the object drops the pending work. The
        // context is only checked: unlike in later(), the work runs on the thread of m_alive, not
        // on that of the context.
        QTimer::singleShot(0, &m_alive, [guarded, hasContext = context != nullptr, work = std::move(work)] {
            if (!hasContext || guarded) {
                work();
            }
        });
    }

private:
    // Has no other use than its lifetime, which is that of the session or request holding it.
    QObject m_alive;
};

class UnavailableBrowserSession : public BrowserSession, private CallsEndingWithObject
{
public:
    explicit UnavailableBrowserSession(const QString& reason)
        : m_reason(reason)
    {
    }

    void navigate(const QUrl& url, const QByteArray&, const QList<Header>&, int, QObject* context,
                  Continuation done) override
    {
        fail(url, context, std::move(done));
    }
    void navigateRedirectOnce(const QUrl& url, const QByteArray&, const QList<Header>&, int, QObject* context,
                              Continuation done) override
    {
        // Nothing is sent: the page has no redirect followed.
        fail(url, context, std::move(done));
    }
    // Takes no continuation, so there is nobody to tell of a failure; the next navigation reports
    // it.
    void openConnectionAhead(const QUrl&) override { }

private:
    void fail(const QUrl& url, QObject* context, Continuation done)
    {
        BrowserPage page;
        page.failure = BrowserPage::Failure::Network;
        // The address asked for is also the final one, as no redirect can have happened.
        page.finalUrl = url;
        page.detail = m_reason;
        laterWhileAlive(context, [page, done = std::move(done)] { done(page); });
    }

    QString m_reason;
};

class UnavailableOnceRequest : public OnceRequest, private CallsEndingWithObject
{
public:
    explicit UnavailableOnceRequest(const QString& reason)
        : m_reason(reason)
    {
    }

    void start(qint64, Done done) override
    {
        Answer answer;
        answer.error = m_reason;
        // start() takes no context, so destroying the request is the only way to cancel the
        // answer.
        laterWhileAlive(nullptr, [answer, done = std::move(done)] { done(answer); });
    }

private:
    QString m_reason;
};

class UnavailableBrowserPages : public BrowserPages
{
public:
    explicit UnavailableBrowserPages(const QString& reason)
        : m_reason(reason)
    {
    }

    void list(QObject* context, Done done) override
    {
        // Captures a copy of the reason instead of this, because later() does not stop when the
        // pages object is destroyed.
        later(context, [reason = m_reason, done = std::move(done)] { done(Result{false, reason, false}, {}); });
    }

private:
    QString m_reason;
};

class UnavailableCalendar : public Calendar
{
public:
    // The failure is built once, with code 126 and the reason as its text, and each call passes on
    // a copy of it.
    UnavailableCalendar(const QString& place, const QString& reason)
        : m_place(place)
        , m_failure(CalendarResult::failure(UnavailableBackends::ErrorNoBackend, reason))
    {
    }

    QString describe() const override { return m_place; }
    void probe(QObject* context, Done done) override
    {
        calendarLater(context, [failure = m_failure, done = std::move(done)] { done(failure); });
    }
    void items(const QDateTime&, QObject* context, ItemsDone done) override
    {
        calendarLater(context, [failure = m_failure, done = std::move(done)] { done(failure, {}); });
    }
    void save(const CalendarItem&, QObject* context, SaveDone done) override
    {
        calendarLater(context, [failure = m_failure, done = std::move(done)] { done(failure, QString()); });
    }
    void saveUnlessDuplicate(const CalendarItem& item, DuplicateTest, QObject* context, SaveDone done) override
    {
        // The duplicate test is never run: there are no items to compare with, and save() fails in
        // any case.
        save(item, context, std::move(done));
    }
    void item(const QString&, QObject* context, ItemDone done) override
    {
        calendarLater(context, [failure = m_failure, done = std::move(done)] { done(failure, CalendarItem()); });
    }

private:
    QString m_place;
    CalendarResult m_failure;
};
} // namespace

UnavailableBackends::UnavailableBackends(QString reason)
    : m_reason(std::move(reason))
{
}

std::unique_ptr<HttpClient> UnavailableBackends::newHttpClient()
{
    return std::make_unique<UnavailableHttpClient>(m_reason);
}

std::unique_ptr<BrowserSession> UnavailableBackends::newBrowserSession()
{
    return std::make_unique<UnavailableBrowserSession>(m_reason);
}

std::unique_ptr<OnceRequest> UnavailableBackends::newOnceRequest(const QByteArray&, const QUrl&, const QList<Header>&,
                                                                 const QByteArray&, qint64)
{
    return std::make_unique<UnavailableOnceRequest>(m_reason);
}

std::unique_ptr<BrowserPages> UnavailableBackends::newExtensionPages(const QString&)
{
    return std::make_unique<UnavailableBrowserPages>(m_reason);
}

// A bool has no room for the reason, so this reads as no extension being connected; the browser
// name is left unwritten.
bool UnavailableBackends::isExtensionConnected(const QString&, QString*)
{
    return false;
}

NetworkBackends::DevToolsPages UnavailableBackends::newDevToolsPages(const QString&, PageSkipped)
{
    // The refusal stays empty because the address was not judged. The caller gets pages as for a
    // good address and learns the reason from list(); the skipped handler is never called.
    return {std::make_unique<UnavailableBrowserPages>(m_reason), QString()};
}

std::unique_ptr<Calendar> UnavailableBackends::newFileCalendar(const QString& path)
{
    // The place is still worked out from the path, so describe() can name the calendar that could
    // not be reached.
    return std::make_unique<UnavailableCalendar>(CalendarPlace::file(path), m_reason);
}

std::unique_ptr<Calendar> UnavailableBackends::newCalDavCalendar(const QUrl& collection, const QString&, const QString&)
{
    // The user and password are not kept, as no connection will be made.
    return std::make_unique<UnavailableCalendar>(CalendarPlace::calDav(collection), m_reason);
}
