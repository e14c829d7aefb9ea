#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Splits the byte stream a browser writes to its native-messaging host into
// messages: each is a 32-bit length in this computer's byte order followed by
// that many bytes of UTF-8 JSON. A message longer than the limit is never kept:
// it is reported as oversized as soon as its length is read, and its bytes
// are skipped as they arrive, so the stream stays in step.
class NativeMessageReader
{
public:
    static constexpr quint32 kMaxMessageBytes = 1024 * 1024;

    struct Message {
        QByteArray body; // empty when oversized
        bool oversized = false;
        quint32 length = 0;
    };

    explicit NativeMessageReader(quint32 maxBytes = kMaxMessageBytes);

    // Adds bytes read from the stream; returns the messages they complete.
    QList<Message> feed(const QByteArray& bytes);
    // True between messages: nothing of a next message has arrived yet.
    bool atBoundary() const { return m_header.isEmpty() && !m_inBody; }

    // One message framed for the other direction.
    static QByteArray frame(const QByteArray& body);

private:
    quint32 m_maxBytes;
    QByteArray m_header;
    QByteArray m_body;
    bool m_inBody = false;
    quint32 m_length = 0;
    quint32 m_remaining = 0;
};
