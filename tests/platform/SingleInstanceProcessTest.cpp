// The single instance between real processes: starts that race each other,
// and peers that run as another user (a child of a root test run switches to
// the user nobody).
#include "instance/InstanceLock.h"
#include "instance/SingleInstance.h"
#include "support/SelfRun.h"
#include "support/WaitUntil.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr char kSocketVariable[] = "BIDLARK_TEST_SOCKET";
constexpr char kFolderVariable[] = "BIDLARK_TEST_FOLDER";
constexpr char kAsNobodyVariable[] = "BIDLARK_TEST_AS_NOBODY";
constexpr char kListenAfterVariable[] = "BIDLARK_TEST_LISTEN_AFTER_MS";
const QString kKey = QStringLiteral("bidlark-test");

bool canPlayAnotherUser()
{
    return ::geteuid() == 0 && ::getpwnam("nobody");
}

// Gives up root for the user nobody, for the rest of this (child) process.
bool becomeNobodyIfAsked()
{
    if (!qEnvironmentVariableIsSet(kAsNobodyVariable)) {
        return true;
    }
    const passwd* user = ::getpwnam("nobody");
    return user && ::setgroups(0, nullptr) == 0 && ::setgid(user->pw_gid) == 0 && ::setuid(user->pw_uid) == 0;
}

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// One line from standard input, without its newline; empty at its end.
QByteArray readInputLine()
{
    QByteArray line;
    char c;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

// A child process of this test program and the lines it has printed so far.
class Child
{
public:
    Child(const QString& testName, const QProcessEnvironment& environment)
        : m_process(SelfRun::start(testName, environment))
    {
    }

    QProcess& process() { return *m_process; }
    void send(const QByteArray& line)
    {
        m_process->write(line + '\n');
        m_process->waitForBytesWritten(5000);
    }
    int count(const QByteArray& line)
    {
        m_output += m_process->readAllStandardOutput();
        return int(m_output.split('\n').count(line));
    }
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!condition()) {
            if (deadline.hasExpired() || m_process->state() == QProcess::NotRunning) {
                return condition();
            }
            m_process->waitForReadyRead(50);
        }
        return true;
    }
    bool waitForLine(const QByteArray& line)
    {
        return waitFor([&] { return count(line) > 0; });
    }
    QString errors() { return QString::fromUtf8(m_process->readAllStandardError()); }

private:
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
};
} // namespace

// Children run by the tests below; in a normal run they skip themselves.

TEST(SingleInstanceChild, SendsShow)
{
    if (!SelfRun::isChild()) {
        GTEST_SKIP() << "run in a child process by SingleInstancePeers";
    }
    ASSERT_TRUE(becomeNobodyIfAsked());
    QLocalSocket socket;
    socket.connectToServer(qEnvironmentVariable(kSocketVariable));
    ASSERT_TRUE(socket.waitForConnected(5000)) << socket.errorString().toStdString();
    socket.write("show\n");
    ASSERT_TRUE(socket.waitForBytesWritten(5000));
    socket.disconnectFromServer();
    say("sent");
}

// Listens on the socket path, as nobody when asked (bound first, while it may
// still write into the folder), after a pause when asked, and reports what one
// caller sent.
TEST(SingleInstanceChild, Listens)
{
    if (!SelfRun::isChild()) {
        GTEST_SKIP() << "run in a child process by SingleInstancePeers";
    }
    const QByteArray path = QFile::encodeName(qEnvironmentVariable(kSocketVariable));
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ::unlink(path.constData());
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(becomeNobodyIfAsked());
    say("bound");
    ::usleep(useconds_t(qEnvironmentVariableIntValue(kListenAfterVariable)) * 1000);
    ASSERT_EQ(::listen(server, 4), 0);

    pollfd waiting{server, POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 15000), 1);
    const int peer = ::accept(server, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    QByteArray received;
    pollfd reading{peer, POLLIN, 0};
    char buffer[64];
    ssize_t n = 0;
    while (::poll(&reading, 1, 5000) == 1 && (n = ::read(peer, buffer, sizeof buffer)) > 0) {
        received.append(buffer, n);
    }
    std::printf("received [%s]\n", received.trimmed().constData());
    std::fflush(stdout);
    ::close(peer);
    ::close(server);
}

// Waits for "go", claims, and when it is the instance reports every request
// to show itself until its input says "quit" or ends.
TEST(SingleInstanceChild, ClaimsOnGo)
{
    if (!SelfRun::isChild()) {
        GTEST_SKIP() << "run in a child process by SingleInstanceRace";
    }
    SingleInstance instance(kKey, qEnvironmentVariable(kFolderVariable));
    QObject::connect(&instance, &SingleInstance::activationRequested, [] { say("shown"); });
    say("ready");
    ASSERT_EQ(readInputLine(), "go");
    if (!instance.claim()) {
        say("second");
        return;
    }
    say("claimed");
    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(SingleInstancePeers, TheInstanceIgnoresRequestsFromAnotherUser)
{
    if (!canPlayAnotherUser()) {
        GTEST_SKIP() << "needs root and the user nobody to play another user";
    }
    QTemporaryDir folder;
    SingleInstance instance(kKey, folder.path());
    ASSERT_TRUE(instance.claim());
    int activations = 0;
    QObject::connect(&instance, &SingleInstance::activationRequested, [&] { ++activations; });
    // Open the way to the socket: only the check of the caller's user is left
    // to stop a stranger.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(instance.socketPath()).constData(), 0777), 0);

    QProcessEnvironment env;
    env.insert(QLatin1String(kSocketVariable), instance.socketPath());
    env.insert(QLatin1String(kAsNobodyVariable), QStringLiteral("1"));
    const SelfRun::Result stranger = SelfRun::run(QStringLiteral("SingleInstanceChild.SendsShow"), env);
    ASSERT_EQ(stranger.exitCode, 0) << stranger.output.toStdString() << stranger.errors.toStdString();
    ASSERT_TRUE(stranger.output.contains(QStringLiteral("\nsent\n")));
    EXPECT_FALSE(waitUntil([&] { return activations > 0; }, 1000));

    // The same request from this user is obeyed.
    env.remove(QLatin1String(kAsNobodyVariable));
    const SelfRun::Result same = SelfRun::run(QStringLiteral("SingleInstanceChild.SendsShow"), env);
    ASSERT_EQ(same.exitCode, 0) << same.output.toStdString() << same.errors.toStdString();
    EXPECT_TRUE(waitUntil([&] { return activations > 0; }, 5000));
    EXPECT_EQ(activations, 1);
}

TEST(SingleInstancePeers, ALaterStartReachesOnlyAnInstanceOfItsOwnUser)
{
    if (!canPlayAnotherUser()) {
        GTEST_SKIP() << "needs root and the user nobody to play another user";
    }
    QTemporaryDir folder;
    const QString socket = SingleInstance(kKey, folder.path()).socketPath();
    // This test is the running instance as far as the lock goes; the listener
    // on the socket is a child.
    InstanceLock running(folder.filePath(kKey + QStringLiteral(".lock")));
    ASSERT_EQ(running.tryLock(), InstanceLock::State::Held);

    const struct {
        const char* listener;
        bool asNobody;
        int listenAfterMs;
        QByteArray received;
    } cases[] = {
        {"another user", true, 0, "received []"},
        {"the same user", false, 0, "received [show]"},
        // The instance has the lock but is not listening yet.
        {"the same user, listening a moment later", false, 300, "received [show]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listener);
        QProcessEnvironment env;
        env.insert(QLatin1String(kSocketVariable), socket);
        if (c.asNobody) {
            env.insert(QLatin1String(kAsNobodyVariable), QStringLiteral("1"));
        }
        env.insert(QLatin1String(kListenAfterVariable), QString::number(c.listenAfterMs));
        Child listener(QStringLiteral("SingleInstanceChild.Listens"), env);
        ASSERT_TRUE(listener.waitForLine("bound")) << listener.errors().toStdString();

        SingleInstance later(kKey, folder.path());
        EXPECT_FALSE(later.claim());
        ASSERT_TRUE(listener.process().waitForFinished(15000));
        EXPECT_EQ(listener.count(c.received), 1) << listener.errors().toStdString();
    }
}

// Starts at the same moment: in every round exactly one becomes the instance
// and keeps running, and every other one reaches it and ends. Every other
// round the instance is killed, leaving its socket and lock file behind for the
// next round to get past.
TEST(SingleInstanceRace, ExactlyOneOfSimultaneousStartsRuns)
{
    constexpr int kStarts = 3;
    constexpr int kRounds = 30;
    QTemporaryDir folder;
    QProcessEnvironment env;
    env.insert(QLatin1String(kFolderVariable), folder.path());

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<Child>> starts;
        for (int i = 0; i < kStarts; ++i) {
            starts.push_back(std::make_unique<Child>(QStringLiteral("SingleInstanceChild.ClaimsOnGo"), env));
        }
        for (auto& start : starts) {
            ASSERT_TRUE(start->waitForLine("ready")) << start->errors().toStdString();
        }
        for (auto& start : starts) {
            start->send("go");
        }
        std::vector<Child*> instances;
        for (auto& start : starts) {
            ASSERT_TRUE(start->waitFor([&] { return start->count("claimed") + start->count("second") > 0; }))
                << start->errors().toStdString();
            if (start->count("claimed") > 0) {
                instances.push_back(start.get());
            }
        }
        ASSERT_EQ(instances.size(), 1u);
        Child& instance = *instances.front();
        for (auto& start : starts) {
            if (start.get() != &instance) {
                ASSERT_TRUE(start->process().waitForFinished(15000));
                EXPECT_EQ(start->process().exitCode(), 0) << start->errors().toStdString();
            }
        }
        EXPECT_EQ(instance.process().state(), QProcess::Running);
        EXPECT_TRUE(instance.waitFor([&] { return instance.count("shown") == kStarts - 1; }));

        if (round % 2 == 0) {
            instance.send("quit");
        } else {
            instance.process().kill();
        }
        ASSERT_TRUE(instance.process().waitForFinished(15000));
    }
}
