#pragma once

#include <QString>
#include <QUrl>

// The page a navigation ended on, or why there is none.
struct BrowserPage {
    enum class Failure {
        None,
        InvalidUrl, // not an http or https address with a host
        Timeout, // the navigation, redirects included, took longer than its limit
        TooLarge, // the page grew past the size cap
        Network, // the connection failed (refused, reset, no host, TLS; see detail)
        Abandoned, // the session was ended while the navigation ran
    };

    Failure failure = Failure::None;
    int status = 0; // HTTP status of the page finally shown; 0 when none arrived
    QUrl finalUrl; // the address after redirects
    QString markup; // the page's text (empty on failure)
    QString detail; // the transport's own message, when it gave one
    // Redirects followed: each is a request of its own that this navigation
    // sent after its first. Counted whether or not the navigation succeeded.
    int redirects = 0;
    // From the navigation's first request leaving to its answer starting, in
    // ms; -1 when not known.
    qint64 roundTripMs = -1;

    bool ok() const { return failure == Failure::None; }
    // One line for messages and logs ("timed out", "connection refused: ..."); empty on success.
    QString reason() const;
};
