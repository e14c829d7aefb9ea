#include "PasswordInput.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include <termios.h>
#include <unistd.h>

namespace
{
// A password line longer than this is refused rather than cut.
constexpr qsizetype kMaxLine = 4096;

const int kSignalsThatEnd[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The terminal as it was before echo went off, for the signal handler.
struct termios savedTerminal;

void restoreAndDie(int signal)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    // SA_RESETHAND put the default action back; it runs once this returns.
    raise(signal);
}

struct LineRead {
    QString text;
    QString failure;
};

// One line of standard input without its line end ("\n" or "\r\n"), read a
// byte at a time so that nothing after it is consumed. End of input ends the line.
LineRead readLine()
{
    QByteArray bytes;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            bytes.fill('\0');
            return {{}, QString::fromLocal8Bit(std::strerror(error))};
        }
        if (n == 0 || c == '\n') {
            break;
        }
        if (bytes.size() == kMaxLine) {
            bytes.fill('\0');
            return {{}, QStringLiteral("the password line is longer than %1 bytes").arg(kMaxLine)};
        }
        bytes.append(c);
    }
    if (bytes.endsWith('\r')) {
        bytes.chop(1);
    }
    LineRead line{QString::fromUtf8(bytes), {}};
    bytes.fill('\0');
    return line;
}

// Echo off (the line end still shows) until the object goes.
class QuietTerminal
{
public:
    QuietTerminal()
    {
        if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) {
            m_failure = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        struct sigaction action = {};
        action.sa_handler = restoreAndDie;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (qsizetype i = 0; i < qsizetype(std::size(kSignalsThatEnd)); ++i) {
            sigaction(kSignalsThatEnd[i], &action, &m_previous[i]);
        }
        struct termios quiet = savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) {
            m_failure = QString::fromLocal8Bit(std::strerror(errno));
        }
        m_active = true;
    }
    ~QuietTerminal()
    {
        if (!m_active) {
            return;
        }
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        for (qsizetype i = 0; i < qsizetype(std::size(kSignalsThatEnd)); ++i) {
            sigaction(kSignalsThatEnd[i], &m_previous[i], nullptr);
        }
    }
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;

    const QString& failure() const { return m_failure; }

private:
    bool m_active = false;
    QString m_failure;
    struct sigaction m_previous[std::size(kSignalsThatEnd)] = {};
};

PasswordInput::Entry askTwice(QTextStream& err)
{
    QuietTerminal quiet;
    if (!quiet.failure().isEmpty()) {
        return {{}, {}, QStringLiteral("cannot turn off the terminal's echo: ") + quiet.failure()};
    }
    // The account window's labels.
    err << "eBay Password: ";
    err.flush();
    const LineRead first = readLine();
    if (!first.failure.isEmpty()) {
        return {{}, {}, first.failure};
    }
    err << "Verify Password: ";
    err.flush();
    const LineRead second = readLine();
    return {first.text, second.text, second.failure};
}
} // namespace

PasswordInput::Entry PasswordInput::read(QTextStream& err)
{
    if (isatty(STDIN_FILENO)) {
        return askTwice(err);
    }
    const LineRead line = readLine();
    return {line.text, line.text, line.failure};
}
