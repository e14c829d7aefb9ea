/*
 * Maps the failure kind of a finished GET to one line of text, adding the status or the
 * transport's message where that tells more.
 */
#include "HttpResult.h"

QString HttpResult::reason() const
{
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::InvalidUrl:
        return QStringLiteral("invalid address");
    case Failure::HttpStatus:
        // The number is part of the text because this one kind covers every status outside 2xx.
        return QStringLiteral("HTTP status %1").arg(status);
    case Failure::ConnectTimeout:
        return QStringLiteral("no connection within the time limit");
    case Failure::Timeout:
        return QStringLiteral("timed out");
    case Failure::TooLarge:
        return QStringLiteral("response too large");
    case Failure::ConnectionRefused:
        return QStringLiteral("connection refused");
    case Failure::HostNotFound:
        return QStringLiteral("host not found");
    case Failure::ConnectionClosed:
        return QStringLiteral("connection closed before the response was complete");
    case Failure::TooManyRedirects:
        return QStringLiteral("too many redirects");
    case Failure::InsecureRedirect:
        return QStringLiteral("redirect from https to http refused");
    case Failure::Tls:
        // The transport does not always give a message; testing for that avoids a line ending in a
        // bare colon.
        return detail.isEmpty() ? QStringLiteral("TLS handshake failed")
                                : QStringLiteral("TLS handshake failed: %1").arg(detail);
    case Failure::Network:
        return detail.isEmpty() ? QStringLiteral("network error") : QStringLiteral("network error: %1").arg(detail);
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return {};
}
