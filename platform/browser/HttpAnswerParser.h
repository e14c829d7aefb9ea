#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Reads one HTTP/1.1 answer from the bytes of a connection as they arrive:
// the status line, the headers, and the body as its length, its chunks or
// the connection's close delimit it. Interim answers (1xx) are passed over.
// Nothing that arrives can make it hold more than the body limit plus one
// line.
class HttpAnswerParser
{
public:
    using Header = QPair<QByteArray, QByteArray>;

    // bodyless: the answer to a HEAD request (no body whatever it announces).
    explicit HttpAnswerParser(qint64 maxBodyBytes, bool bodyless = false);

    // Takes the next bytes; true once the answer is whole (or broken: see error()).
    bool feed(const QByteArray& bytes);
    // The connection closed: true when that completes the answer.
    bool closed();

    bool isComplete() const { return m_state == State::Done; }
    // Why the answer cannot be read; empty while it can.
    const QString& error() const { return m_error; }
    // Nothing of an answer has come yet.
    bool isUntouched() const { return m_state == State::StatusLine && m_buffer.isEmpty() && m_status == 0; }

    int status() const { return m_status; }
    const QList<Header>& headers() const { return m_headers; }
    const QByteArray& body() const { return m_body; }
    // The first header of that name (any letter case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    // Every header of that name, in order.
    QList<QByteArray> headerValues(const QByteArray& name) const;

private:
    enum class State { StatusLine, Headers, Body, ChunkSize, ChunkEnd, Trailers, Done, Broken };

    bool parse();
    bool takeLine(QByteArray& line);
    void headersDone();
    bool fail(const QString& error);

    qint64 m_maxBodyBytes;
    bool m_bodyless;
    State m_state = State::StatusLine;
    QByteArray m_buffer;
    int m_status = 0;
    QList<Header> m_headers;
    QByteArray m_body;
    qint64 m_remaining = -1; // body or chunk bytes still to come; -1: until the connection closes
    bool m_chunked = false;
    QString m_error;
};
