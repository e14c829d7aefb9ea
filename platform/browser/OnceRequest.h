#pragma once

#include "OnceAnswer.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

// One HTTP/1.1 request over a connection of its own, written to the server at
// most once, whose answer comes with the moments it was written and answered
// (the site's clock is read from them). It has no time limit of its own: its
// owner ends it by deleting it, which it may do inside the continuation.
class OnceRequest
{
public:
    using Answer = OnceAnswer;
    using Header = OnceAnswer::Header;
    using Done = std::function<void(const Answer&)>;

    virtual ~OnceRequest() = default;

    // Connects and sends; done runs later on this thread, exactly once, unless
    // the request is deleted first. With sendAtMs (ms since the epoch) the
    // request is written no sooner than then, the connection being open before.
    virtual void start(qint64 sendAtMs, Done done) = 0;

    // method and url (http or https); headers are sent as given after "Host",
    // with "Connection: close"; body goes with a Content-Length when not null.
    // An answer larger than maxBytes fails. From the backends in use.
    static std::unique_ptr<OnceRequest> create(const QByteArray& method, const QUrl& url, const QList<Header>& headers,
                                               const QByteArray& body, qint64 maxBytes);
};
