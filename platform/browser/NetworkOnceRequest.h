#pragma once

#include "OnceRequest.h"

#include <QPointer>

class SingleRequest;

// A request written once at most, over SingleRequest. Deleting it ends the
// request at once; inside the continuation, the SingleRequest that called
// goes later, once its signal has returned.
class NetworkOnceRequest : public OnceRequest
{
public:
    NetworkOnceRequest(const QByteArray& method, const QUrl& url, const QList<Header>& headers, const QByteArray& body,
                       qint64 maxBytes);
    ~NetworkOnceRequest() override;

    void start(qint64 sendAtMs, Done done) override;

private:
    QPointer<SingleRequest> m_request;
    bool m_answered = false;
};
