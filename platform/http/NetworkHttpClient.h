#pragma once

#include "HttpClient.h"

#include <QObject>

class QNetworkAccessManager;

// The HTTP client over QNetworkAccessManager: no disk cache, bodies collected
// in memory, redirects followed unless they go from https to http.
class NetworkHttpClient : public QObject, public HttpClient
{
public:
    explicit NetworkHttpClient(QObject* parent = nullptr);
    ~NetworkHttpClient() override;

    void get(const QUrl& url, const HttpLimits& limits, QObject* context, Continuation done) override;

private:
    QNetworkAccessManager* m_manager;
};
