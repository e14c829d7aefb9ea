#pragma once

#include "BrowserSession.h"

#include <QObject>

class QNetworkAccessManager;

// A browser session over QNetworkAccessManager: a manager and a cookie jar of
// its own, no cache, redirects followed unless they go from https to http.
class NetworkBrowserSession : public QObject, public BrowserSession
{
public:
    NetworkBrowserSession();
    ~NetworkBrowserSession() override;

    void navigate(const QUrl& url, const QByteArray& postData, const QList<Header>& headers, int timeoutMs,
                  QObject* context, Continuation done) override;
    void navigateRedirectOnce(const QUrl& url, const QByteArray& postData, const QList<Header>& headers, int timeoutMs,
                              QObject* context, Continuation done) override;

    // The page size past which a navigation fails.
    static constexpr qint64 MaxPageBytes = 16 * 1024 * 1024;

private:
    QNetworkAccessManager* m_manager;
};
