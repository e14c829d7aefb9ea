#pragma once

#include <QString>

#include <atomic>
#include <thread>

// An HTTP server on 127.0.0.1 that answers every request with a chunked body
// that never ends, on a thread of its own so that it keeps sending while the
// test's event loop is busy. Sends as fast as the client takes the data, or
// one chunk per pauseMs. Ends when the client goes or the server is destroyed.
class EndlessChunkedServer
{
public:
    explicit EndlessChunkedServer(int pauseMs = 0, int chunkBytes = 64 * 1024);
    ~EndlessChunkedServer();
    EndlessChunkedServer(const EndlessChunkedServer&) = delete;
    EndlessChunkedServer& operator=(const EndlessChunkedServer&) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString baseUrl() const;
    // Body bytes sent so far, over every connection.
    qint64 bytesSent() const { return m_sent.load(); }

private:
    void serve();
    void stream(int client);

    int m_listener = -1;
    quint16 m_port = 0;
    int m_pauseMs;
    int m_chunkBytes;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};
