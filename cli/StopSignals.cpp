/*
 * Turns SIGTERM and SIGINT into bytes in a pipe and the bytes into calls of a Qt signal. The
 * notifier exists only once the pipe and both handlers are in place, so it also marks success.
 */
#include "StopSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// A signal handler gets no object pointer, so the descriptor it writes to has to be global.
int g_writeEnd = -1;
struct sigaction g_previousTerm;
struct sigaction g_previousInt;

extern "C" void onStopSignal(int signalNumber)
{
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a stop request: losing this byte is harmless.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = savedErrno;
}
} // namespace

StopSignals::StopSignals(QObject* parent)
    : QObject(parent)
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    g_writeEnd = m_pipe[1];
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &g_previousTerm) != 0 || ::sigaction(SIGINT, &action, &g_previousInt) != 0) {
        return;
    }
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPipe);
}

StopSignals::~StopSignals()
{
    if (m_notifier) {
        ::sigaction(SIGTERM, &g_previousTerm, nullptr);
        ::sigaction(SIGINT, &g_previousInt, nullptr);
    }
    // Cleared after the old handlers are back and before the descriptors are closed.
    g_writeEnd = -1;
    for (const int fd : m_pipe) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void StopSignals::readPipe()
{
    unsigned char bytes[16];
    ssize_t n = 0;
    // Empties the pipe; the read end does not block, so the last read returns at once.
    while ((n = ::read(m_pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            Q_EMIT received(int(bytes[i]));
        }
    }
}
