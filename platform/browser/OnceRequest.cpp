/*
 * Passes the arguments on unchanged to the network backends in use, which pick the concrete
 * request the caller then owns.
 */
#include "OnceRequest.h"

#include "network/NetworkBackends.h"

std::unique_ptr<OnceRequest> OnceRequest::create(const QByteArray& method, const QUrl& url,
                                                 const QList<Header>& headers, const QByteArray& body, qint64 maxBytes)
{
    return NetworkBackends::current().newOnceRequest(method, url, headers, body, maxBytes);
}
