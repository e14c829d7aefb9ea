/*
 * Cuts a byte stream into length-prefixed messages, whatever pieces it arrives in. feed() gathers
 * the four header bytes in m_header, then counts m_remaining down through the body. Both survive
 * between calls, so a header or body may be split anywhere.
 */
#include "NativeMessageReader.h"

#include <cstring>

namespace
{
constexpr int kHeaderBytes = 4;
} // namespace

NativeMessageReader::NativeMessageReader(quint32 maxBytes)
    : m_maxBytes(maxBytes)
{
}

QList<NativeMessageReader::Message> NativeMessageReader::feed(const QByteArray& bytes)
{
    QList<Message> messages;
    qsizetype at = 0;
    while (at < bytes.size()) {
        // With 2 header bytes in one call, take is at most 2 in the next, and the body starts
        // right after them.
        if (!m_inBody) {
            const qsizetype take = qMin<qsizetype>(kHeaderBytes - m_header.size(), bytes.size() - at);
            m_header.append(bytes.constData() + at, take);
            at += take;
            if (m_header.size() < kHeaderBytes) {
                break;
            }
            std::memcpy(&m_length, m_header.constData(), kHeaderBytes);
            m_header.clear();
            m_remaining = m_length;
            m_inBody = true;
            m_body.clear();
            if (m_length > m_maxBytes) {
                // Told at once; the body that follows is dropped unread.
                messages.append(Message{QByteArray(), true, m_length});
            } else {
                m_body.reserve(qsizetype(m_length));
            }
        }
        // Also reached when the header used up the input: a message of length 0 is then complete
        // at once, not held back until more bytes come.
        const qsizetype take = qMin<qsizetype>(qsizetype(m_remaining), bytes.size() - at);
        if (m_length <= m_maxBytes) {
            m_body.append(bytes.constData() + at, take);
        }
        at += take;
        m_remaining -= quint32(take);
        if (m_remaining == 0) {
            if (m_length <= m_maxBytes) {
                messages.append(Message{std::move(m_body), false, m_length});
            }
            m_body = QByteArray();
            m_inBody = false;
        }
    }
    return messages;
}

// The length is copied in this computer's byte order, as feed() reads it.
QByteArray NativeMessageReader::frame(const QByteArray& body)
{
    const quint32 length = quint32(body.size());
    QByteArray framed(kHeaderBytes, Qt::Uninitialized);
    std::memcpy(framed.data(), &length, kHeaderBytes);
    return framed + body;
}
