// The single instance between real processes: starts that race each other.
#include "instance/SingleInstance.h"
#include "support/SelfRun.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace
{
constexpr char kFolderVariable[] = "BIDLARK_TEST_FOLDER";
const QString kKey = QStringLiteral("bidlark-test");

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

// A child run by the test below; in a normal run it skips itself.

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
