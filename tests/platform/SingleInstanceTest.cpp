#include "instance/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SingleInstance, SecondClaimAsksTheFirstToShowItself)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    SingleInstance first(QStringLiteral("bidlark-test"));
    ASSERT_TRUE(first.claim());
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });

    SingleInstance second(QStringLiteral("bidlark-test"));
    EXPECT_FALSE(second.claim());
    QDeadlineTimer deadline(5000);
    while (activations == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(activations, 1);
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST(SingleInstance, ASocketLeftByADeadInstanceIsTakenOver)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    SingleInstance probe(QStringLiteral("bidlark-stale"));
    // A socket file nobody listens on.
    {
        QLocalServer dead;
        ASSERT_TRUE(dead.listen(probe.socketPath()));
        dead.setMaxPendingConnections(0);
        dead.close();
    }
    QFile stale(probe.socketPath());
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
    }
    SingleInstance instance(QStringLiteral("bidlark-stale"));
    EXPECT_TRUE(instance.claim());
    SingleInstance again(QStringLiteral("bidlark-stale"));
    EXPECT_FALSE(again.claim());
    qunsetenv("XDG_RUNTIME_DIR");
}
