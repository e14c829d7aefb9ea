#pragma once

#include "HttpResult.h"

#include <QObject>
#include <QUrl>

#include <functional>

// Limits that every GET runs under. A transfer that breaks one fails; nothing
// waits without a limit.
// The limits count from when a request really starts, not from get(): requests
// to one host beyond the few that run at once wait for a free connection first,
// and that wait is bounded by totalTimeoutMs on its own.
struct HttpLimits {
    int connectTimeoutMs = 15000; // from when the socket starts connecting until the request is on the wire
    int totalTimeoutMs = 60000; // from the start to the last byte, redirects included
    qint64 maxBytes = 16 * 1024 * 1024; // body size past which the download fails
    int maxRedirects = 5;
};

// GET into memory, asynchronously. get() returns at once; the continuation
// runs later on the calling thread's event loop with the result, exactly once,
// unless the context object is destroyed first: then the transfer is abandoned
// and the continuation never runs. Nothing is written to disk.
class HttpClient
{
public:
    using Continuation = std::function<void(const HttpResult&)>;

    virtual ~HttpClient() = default;
    virtual void get(const QUrl& url, const HttpLimits& limits, QObject* context, Continuation done) = 0;

    // The client in use: the installed one, else one of the network backends
    // in use (NetworkBackends) for the calling thread.
    static HttpClient& current();
    // Installs client (not owned); nullptr restores the network backend.
    static void setCurrent(HttpClient* client);
    // Deletes the main thread's network backend and lets transfers that were aborted or
    // finished be deleted; called by a program's main() before its
    // application object goes, so nothing of them is left behind at exit.
    static void releaseFinished();
};
