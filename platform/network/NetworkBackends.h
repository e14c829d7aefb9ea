#pragma once

#include "browser/OnceRequest.h"
#include "browserpages/BrowserPages.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class BrowserSession;
class Calendar;
class HttpClient;

// Makes the backends that reach the network (QtNetwork, QtWebSockets) or read
// iCalendar text (libical): the HTTP client, browser sessions, requests sent
// once, the browser's open pages and the calendars. The program asks for them
// only through here, so that these libraries need not be mapped until a
// backend is first wanted.
//
// The registration point holds the function that gives the backends in use:
// bidlark-cli and the tests register the ones linked into them, the desktop
// program registers its loader of the network library (NetworkLibrary), which
// gives the library's backends, or ones that fail every call with the reason
// the library could not be had.
//
// The interface crosses the boundary of that library: Qt types and std types
// go both ways, but no exception, no type identity (dynamic_cast) and no
// static state of either side. Every change to this class, to the interfaces
// it returns or to the types they pass bumps InterfaceVersion.
class NetworkBackends
{
public:
    static constexpr int InterfaceVersion = 1;

    using Header = QPair<QByteArray, QByteArray>;
    using PageSkipped = std::function<void(const QString& pageUrl, const QString& reason)>;

    virtual ~NetworkBackends() = default;

    // A new HTTP client, for the calling thread only (see HttpClient::current()).
    virtual std::unique_ptr<HttpClient> newHttpClient() = 0;
    // A new browsing session (see BrowserSession).
    virtual std::unique_ptr<BrowserSession> newBrowserSession() = 0;
    // A request written once at most (see OnceRequest).
    virtual std::unique_ptr<OnceRequest> newOnceRequest(const QByteArray& method, const QUrl& url,
                                                        const QList<Header>& headers, const QByteArray& body,
                                                        qint64 maxBytes)
        = 0;

    // The pages the browser extension lists through its host's socket in the
    // private instance folder.
    virtual std::unique_ptr<BrowserPages> newExtensionPages(const QString& folder) = 0;
    // Whether an extension is connected now (its host answers in folder
    // within two seconds); browser, when given, gets the browser's name.
    virtual bool isExtensionConnected(const QString& folder, QString* browser) = 0;
    // The pages of a browser's DevTools address, or the text that refuses the
    // address (then pages is null).
    struct DevToolsPages {
        std::unique_ptr<BrowserPages> pages;
        QString refusal;
    };
    virtual DevToolsPages newDevToolsPages(const QString& address, PageSkipped skipped) = 0;

    // The calendar in one iCalendar file at path.
    virtual std::unique_ptr<Calendar> newFileCalendar(const QString& path) = 0;
    // A calendar collection on a CalDAV server.
    virtual std::unique_ptr<Calendar> newCalDavCalendar(const QUrl& collection, const QString& user,
                                                        const QString& password)
        = 0;

    // The backends in use: what the registered provider gives; without one,
    // backends whose every call fails and says that none are registered.
    // Safe from any thread once a provider is registered.
    static NetworkBackends& current();
    using Provider = NetworkBackends& (*)();
    // Registers the provider, before any thread but the main one runs; null
    // takes it away.
    static void setProvider(Provider provider);
};
