/*
 * Streams an HTTP body without end to one client at a time, using plain sockets on a separate
 * thread. The constructor binds and starts the thread, which accepts a client, reads its request
 * head and sends the same chunk until the client goes or the stop flag is set. Waiting is done in
 * short polls so that the flag is looked at in between. The flag and the byte count are atomics
 * shared with the owner's thread.
 */
#include "EndlessChunkedServer.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace
{
constexpr int kPollMs = 50;

// Waits until fd is ready for events or the server stops; false when it stopped.
bool waitFor(int fd, short events, const std::atomic<bool>& stop)
{
    while (!stop.load()) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, kPollMs);
        // Also reached on a hang-up or error, which the caller's next recv or send then reports.
        if (n > 0) {
            return true;
        }
        if (n < 0 && errno != EINTR) {
            return false;
        }
    }
    return false;
}

bool sendAll(int fd, const QByteArray& bytes, const std::atomic<bool>& stop)
{
    qint64 offset = 0;
    while (offset < bytes.size()) {
        if (!waitFor(fd, POLLOUT, stop)) {
            return false;
        }
        // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would end the
        // test process.
        const ssize_t n = ::send(fd, bytes.constData() + offset, size_t(bytes.size() - offset), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return false;
        }
        offset += n;
    }
    return true;
}
} // namespace

EndlessChunkedServer::EndlessChunkedServer(int pauseMs, int chunkBytes)
    : m_pauseMs(pauseMs)
    , m_chunkBytes(chunkBytes)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // The port is left 0, so bind picks a free one and getsockname reads it back.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // m_port stays 0, so isListening() is false and no thread is started.
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

EndlessChunkedServer::~EndlessChunkedServer()
{
    m_stop = true;
    // The listener is closed after the join because the thread polls it until then.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_listener >= 0) {
        ::close(m_listener);
    }
}

QString EndlessChunkedServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void EndlessChunkedServer::serve()
{
    while (waitFor(m_listener, POLLIN, m_stop)) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            stream(client);
            ::close(client);
        }
    }
}

void EndlessChunkedServer::stream(int client)
{
    // Read the request head; its content does not matter.
    QByteArray head;
    char buffer[4096];
    while (!head.contains("\r\n\r\n")) {
        if (!waitFor(client, POLLIN, m_stop)) {
            return;
        }
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return;
        }
        head.append(buffer, n);
    }
    if (!sendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n", m_stop)) {
        return;
    }
    // 65536 bytes become "10000\r\n", the data and "\r\n". No zero-size chunk is ever sent, so the
    // body has no end.
    QByteArray chunk = QByteArray::number(m_chunkBytes, 16) + "\r\n";
    chunk += QByteArray(m_chunkBytes, 'x');
    chunk += "\r\n";
    while (sendAll(client, chunk, m_stop)) {
        // Counts a chunk once it is fully sent, without its size line and line breaks.
        m_sent += m_chunkBytes;
        if (m_pauseMs > 0) {
            ::usleep(useconds_t(m_pauseMs) * 1000);
        }
    }
}
