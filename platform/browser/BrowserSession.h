#pragma once

#include "BrowserPage.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <functional>
#include <memory>

// One browsing session, as one browser window would be: navigations run one
// after the other in it and share its cookies (each session has a jar of its
// own, kept in memory and dropped with the session), redirects are followed
// (a POST answered with a redirect continues as a GET, as browsers do), and
// the page finally shown is handed back as text. Nothing is shown and nothing
// is written to disk.
class BrowserSession
{
public:
    using Header = QPair<QByteArray, QByteArray>;
    using Continuation = std::function<void(const BrowserPage&)>;

    virtual ~BrowserSession() = default;

    // Navigates to url: a GET, or a POST of postData when it is not null, with
    // the given extra headers. done runs once, later, on this thread, unless
    // context is destroyed first. Every navigation ends within timeoutMs.
    virtual void navigate(const QUrl& url, const QByteArray& postData, const QList<Header>& headers, int timeoutMs,
                          QObject* context, Continuation done)
        = 0;
    // As navigate(), for a navigation whose first redirect leads to a request
    // that must reach the server once at most (the one that carries a bid):
    // that request goes over a connection of its own and is never written
    // again, not even when its connection breaks before the answer (a
    // network stack sends such a request again). Later redirects are
    // followed as usual.
    virtual void navigateRedirectOnce(const QUrl& url, const QByteArray& postData, const QList<Header>& headers,
                                      int timeoutMs, QObject* context, Continuation done)
        = 0;
    // Opens a connection ahead (TLS included) to the scheme, host and port of
    // url, for the request a later navigateRedirectOnce() sends there: it
    // then leaves without waiting for a connection. One that has closed by
    // then is replaced as if there had been none.
    virtual void openConnectionAhead(const QUrl& url) = 0;

    // A new session of the network backends in use (NetworkBackends), or
    // from the installed factory (tests).
    static std::unique_ptr<BrowserSession> create();
    using Factory = std::function<std::unique_ptr<BrowserSession>()>;
    // Installs a factory; an empty one restores the network sessions.
    static void setFactory(Factory factory);
};
