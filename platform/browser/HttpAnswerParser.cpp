/*
 * Reads one HTTP/1.x answer piece by piece as a state machine. feed() appends to a buffer, and
 * parse() moves from the status line through the headers to a body that is counted, chunked or
 * ended by the close, taking from the buffer what each state can use. Both feed() and closed()
 * return true once the answer is whole or broken, and error() tells which. A parser serves one
 * answer, as nothing leads back from Done or Broken.
 */
#include "HttpAnswerParser.h"

namespace
{
constexpr qsizetype kMaxLine = 64 * 1024;
constexpr int kMaxHeaders = 200;
} // namespace

HttpAnswerParser::HttpAnswerParser(qint64 maxBodyBytes, bool bodyless)
    : m_maxBodyBytes(maxBodyBytes)
    , m_bodyless(bodyless)
{
}

// The name is compared without regard to case; the first of several equal headers wins, and a
// missing one gives an empty value.
QByteArray HttpAnswerParser::header(const QByteArray& name) const
{
    for (const Header& header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            return header.second;
        }
    }
    return {};
}

QList<QByteArray> HttpAnswerParser::headerValues(const QByteArray& name) const
{
    QList<QByteArray> values;
    for (const Header& header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            values.append(header.second);
        }
    }
    return values;
}

bool HttpAnswerParser::feed(const QByteArray& bytes)
{
    // Bytes that arrive after the end are dropped.
    if (m_state == State::Done || m_state == State::Broken) {
        return true;
    }
    m_buffer += bytes;
    return parse();
}

bool HttpAnswerParser::closed()
{
    if (m_state == State::Done || m_state == State::Broken) {
        return true;
    }
    // A counted body or a chunk still has m_remaining above zero here, so a close in the middle of
    // it is an error.
    if (m_state == State::Body && m_remaining < 0) {
        // No length given: the close ends the body.
        m_state = State::Done;
        return true;
    }
    return fail(isUntouched() ? QStringLiteral("the connection closed before any answer")
                              : QStringLiteral("the connection closed in the middle of the answer"));
}

// Returns true, meaning "the answer is over", so that feed(), closed() and parse() can return its
// result directly.
bool HttpAnswerParser::fail(const QString& error)
{
    m_error = error;
    m_state = State::Broken;
    m_buffer.clear();
    return true;
}

// False means either that the line is not complete yet or that it was too long; callers tell the
// two apart by whether the state is Broken.
bool HttpAnswerParser::takeLine(QByteArray& line)
{
    const qsizetype end = m_buffer.indexOf("\r\n");
    // However the bytes arrive, the same lines are too long.
    if ((end < 0 && m_buffer.size() > kMaxLine) || end > kMaxLine) {
        fail(QStringLiteral("an answer line is too long"));
        return false;
    }
    if (end < 0) {
        return false;
    }
    line = m_buffer.left(end);
    m_buffer.remove(0, end + 2);
    return true;
}

// Chooses how the body is read. The order of the cases matters: an answer that has no body ends
// here whatever its headers say, and chunked coding goes before Content-Length.
void HttpAnswerParser::headersDone()
{
    // An interim answer (100 Continue) is followed by the real one.
    if (m_status >= 100 && m_status < 200) {
        // Otherwise the interim answer's headers would be found by header() and count towards
        // kMaxHeaders.
        m_headers.clear();
        m_status = 0;
        m_state = State::StatusLine;
        return;
    }
    const QByteArray encoding = header("Transfer-Encoding").trimmed().toLower();
    bool known = false;
    const qint64 length = header("Content-Length").trimmed().toLongLong(&known);
    if (m_bodyless || m_status == 204 || m_status == 304) {
        m_state = State::Done;
    } else if (encoding.endsWith("chunked")) {
        m_chunked = true;
        m_state = State::ChunkSize;
    } else if (known && length >= 0) {
        // Refused on the announced length, before any of the body is kept.
        if (length > m_maxBodyBytes) {
            fail(QStringLiteral("page too large"));
            return;
        }
        m_remaining = length;
        m_state = length == 0 ? State::Done : State::Body;
    } else if (known) {
        fail(QStringLiteral("a negative length"));
    } else {
        // -1 marks a body without a usable length: it grows until closed() ends it.
        m_remaining = -1;
        m_state = State::Body;
    }
}

// Reads what the buffer holds as far as it goes; true once the answer is whole or broken.
bool HttpAnswerParser::parse()
{
    QByteArray line;
    for (;;) {
        switch (m_state) {
        case State::Done:
        case State::Broken:
            return true;
        case State::StatusLine: {
            if (!takeLine(line)) {
                return m_state == State::Broken;
            }
            // "HTTP/1.1 200 OK" gives "200" as the second part; a line without a blank gives an
            // empty one, which fails as a number.
            const QList<QByteArray> parts = line.split(' ');
            bool number = false;
            const int status = parts.value(1).toInt(&number);
            if (!line.startsWith("HTTP/1.") || !number || status < 100 || status > 999) {
                return fail(QStringLiteral("not an HTTP answer"));
            }
            m_status = status;
            m_state = State::Headers;
            break;
        }
        case State::Headers: {
            if (!takeLine(line)) {
                return m_state == State::Broken;
            }
            if (line.isEmpty()) {
                // Sets the next state, Broken included, and the next turn of the loop acts on it.
                headersDone();
                break;
            }
            if (m_headers.size() >= kMaxHeaders) {
                return fail(QStringLiteral("too many answer headers"));
            }
            const qsizetype colon = line.indexOf(':');
            // A line with no colon, or with nothing before it, is skipped and not counted as a
            // header.
            if (colon > 0) {
                m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
            break;
        }
        case State::Body: {
            // With 10 bytes remaining and 15 in the buffer, 10 are taken and 5 stay for the next
            // state.
            const qint64 take = m_remaining < 0 ? m_buffer.size() : qMin<qint64>(m_remaining, m_buffer.size());
            // Checked before appending, so the body never grows past the limit, even when no
            // length was given.
            if (m_body.size() + take > m_maxBodyBytes) {
                return fail(QStringLiteral("page too large"));
            }
            m_body += m_buffer.left(take);
            m_buffer.remove(0, take);
            if (m_remaining < 0) {
                return false; // until the connection closes
            }
            m_remaining -= take;
            if (m_remaining > 0) {
                return false;
            }
            m_state = m_chunked ? State::ChunkEnd : State::Done;
            break;
        }
        case State::ChunkSize: {
            if (!takeLine(line)) {
                return m_state == State::Broken;
            }
            bool number = false;
            // The size is hexadecimal and anything after a semicolon is ignored: "1a;x=1" gives
            // 26.
            const qint64 size = line.split(';').value(0).trimmed().toLongLong(&number, 16);
            if (!number || size < 0) {
                return fail(QStringLiteral("a chunk of the answer has no size"));
            }
            if (m_body.size() + size > m_maxBodyBytes) {
                return fail(QStringLiteral("page too large"));
            }
            m_remaining = size;
            // A chunk of size 0 is the last one; trailer lines may follow it up to an empty line.
            m_state = size == 0 ? State::Trailers : State::Body;
            break;
        }
        case State::ChunkEnd:
            if (!takeLine(line)) {
                return m_state == State::Broken;
            }
            // The line break after a chunk's data reads as an empty line. For size 5 and "helloX",
            // the X is left over and the answer is refused.
            if (!line.isEmpty()) {
                return fail(QStringLiteral("a chunk of the answer is longer than its size"));
            }
            m_state = State::ChunkSize;
            break;
        case State::Trailers:
            if (!takeLine(line)) {
                return m_state == State::Broken;
            }
            // Trailer lines before the empty one are read and dropped, not added to the headers.
            if (line.isEmpty()) {
                m_state = State::Done;
            }
            break;
        }
    }
}
