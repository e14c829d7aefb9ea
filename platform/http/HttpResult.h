#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// What one GET produced: the whole body of a 2xx answer, or why there is none.
struct HttpResult {
    enum class Failure {
        None,
        InvalidUrl, // not an http or https address with a host
        HttpStatus, // the server answered with a status other than 2xx
        ConnectTimeout, // no connection within the connect time limit
        Timeout, // the whole transfer took longer than its time limit
        TooLarge, // the body grew past the size cap
        ConnectionRefused, // nothing listens at the address
        HostNotFound, // the host name does not resolve
        ConnectionClosed, // the server closed the connection before the body was complete
        TooManyRedirects, // more redirects than allowed
        InsecureRedirect, // a redirect from https to http, not followed
        Tls, // the TLS handshake failed
        Network, // any other transport failure (see detail)
    };

    Failure failure = Failure::None;
    int status = 0; // HTTP status of the last answer; 0 when none arrived
    QByteArray body; // the body on success; empty on failure
    QByteArray contentType; // the Content-Type header of the answer, as sent
    QUrl finalUrl; // the address answered from, after redirects
    QString detail; // the transport's own message, when it gave one

    bool ok() const { return failure == Failure::None; }
    // One line for users and logs: "HTTP status 404", "connection refused", ...; empty on success.
    QString reason() const;
};
