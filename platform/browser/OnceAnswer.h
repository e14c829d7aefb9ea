#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// What came back for a request written to the server once at most (see
// OnceRequest), or why nothing whole did.
struct OnceAnswer {
    using Header = QPair<QByteArray, QByteArray>;

    int status = 0; // 0 when no status line came
    QList<Header> headers;
    QByteArray body;
    QString error; // empty when a whole answer came
    bool written = false; // the request went out on the connection (some of it, at least)
    qint64 writtenAtMs = 0; // when it was written (ms since the epoch)
    qint64 answeredAtMs = 0; // when the first of the answer came

    bool ok() const { return error.isEmpty(); }
    // The first header of that name (any letter case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    // Every header of that name, in order.
    QList<QByteArray> headerValues(const QByteArray& name) const;
};
