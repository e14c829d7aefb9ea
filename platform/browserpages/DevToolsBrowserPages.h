#pragma once

#include "BrowserPages.h"

#include <QString>
#include <QUrl>

#include <functional>

// Every network step of a DevTools read has a time limit and a size cap.
struct DevToolsLimits {
    int listTimeoutMs = 5000; // for /json/list, from the request to the last byte
    int pageTimeoutMs = 5000; // for one page, from opening its socket to the answer
    int pagesAtOnce = 4; // pages read at the same time
    qint64 maxListBytes = 4 * 1024 * 1024;
    qint64 maxPageBytes = 16 * 1024 * 1024; // one page's answer
};

// The pages open in a Chromium-family browser, read through its DevTools
// protocol: GET {address}/json/list gives the open targets, and each one of
// type "page" is asked over its WebSocket for its title, address, link
// addresses and whether it has a table cell (Runtime.evaluate, returned by
// value). The protocol gives full control of the browser, so only an address
// on this computer is ever contacted, and a page's socket must be on that same
// host and port.
class DevToolsBrowserPages : public BrowserPages
{
public:
    using Limits = DevToolsLimits;
    // Told about every page that is left out of a result, and why.
    using PageSkipped = std::function<void(const QString& pageUrl, const QString& reason)>;

    explicit DevToolsBrowserPages(const QString& address, const Limits& limits = {});

    void list(QObject* context, Done done) override;

    void setPageSkippedHandler(PageSkipped handler) { m_pageSkipped = std::move(handler); }
    const QString& address() const { return m_address; }

    // The /json/list address of a DevTools address ("http://127.0.0.1:9222",
    // "localhost:9222", "http://[::1]:9222/"), or the text that refuses it:
    // anything that is not http on a loopback host.
    struct Endpoint {
        QUrl listUrl;
        QString refusal; // empty when listUrl is usable
    };
    static Endpoint endpoint(const QString& address);
    // Whether a page's webSocketDebuggerUrl is a ws:// address on the host
    // and port of listUrl (the only kind that is ever opened).
    static bool isSameEndpoint(const QUrl& socketUrl, const QUrl& listUrl);

private:
    QString m_address;
    Limits m_limits;
    PageSkipped m_pageSkipped;
};
