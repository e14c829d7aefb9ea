#include "HttpClient.h"

#include "NetworkHttpClient.h"

#include <QCoreApplication>
#include <QPointer>

namespace
{
HttpClient*& installed()
{
    static HttpClient* client = nullptr;
    return client;
}

// The network backend lives as a child of the application object, so its
// network access manager goes before the application does.
QPointer<NetworkHttpClient>& networkBackend()
{
    static QPointer<NetworkHttpClient> backend;
    return backend;
}
} // namespace

HttpClient& HttpClient::current()
{
    if (installed()) {
        return *installed();
    }
    if (!networkBackend()) {
        networkBackend() = new NetworkHttpClient(QCoreApplication::instance());
    }
    return *networkBackend();
}

void HttpClient::setCurrent(HttpClient* client)
{
    installed() = client;
}
