#pragma once

#include "BrowserSession.h"

#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QTcpSocket;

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
    void openConnectionAhead(const QUrl& url) override;
    // The connection opened ahead, for its new owner; null when there is none.
    QTcpSocket* takeConnectionAhead();

    // The page size past which a navigation fails.
    static constexpr qint64 MaxPageBytes = 16 * 1024 * 1024;

private:
    QNetworkAccessManager* m_manager;
    QPointer<QTcpSocket> m_ahead;
};
