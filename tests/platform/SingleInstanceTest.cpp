#include "instance/SingleInstance.h"
#include "support/QtPrinters.h"
#include "support/ScopedEnv.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// What a folder must be for the socket to be safe, checked here on its own.
::testing::AssertionResult isOursAlone(const QString& folder)
{
    struct stat st;
    // lstat() does not follow a symbolic link, so a link to a private folder fails the directory
    // test below instead of passing as its target.
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0) {
        return ::testing::AssertionFailure() << folder.toStdString() << " is missing";
    }
    // The mask 077 keeps the group and other bits: 0700 leaves 0 and passes, 0755 leaves 055 and
    // fails.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        return ::testing::AssertionFailure()
            << folder.toStdString() << " mode " << std::oct << st.st_mode << std::dec << " owner " << st.st_uid;
    }
    return ::testing::AssertionSuccess();
}

// Gives a user id only when running as root, because handing a folder to another user needs that
// right. An empty result makes the callers skip the case.
std::optional<uid_t> nobody()
{
    const passwd* user = ::getpwnam("nobody");
    if (::geteuid() != 0 || !user) {
        return std::nullopt;
    }
    return user->pw_uid;
}

// The kinds of folder a private one must not be taken for.
enum class Unsafe { OpenToOthers, AnotherUsers, Symlink, File };

struct UnsafeCase {
    const char* name;
    Unsafe kind;
};
const UnsafeCase kUnsafeCases[] = {
    {"open to others", Unsafe::OpenToOthers},
    {"another user's", Unsafe::AnotherUsers},
    {"a symbolic link to a private folder", Unsafe::Symlink},
    {"a file", Unsafe::File},
};

// Makes an unsafe folder at path; false when this machine cannot (no other user).
bool makeUnsafe(Unsafe kind, const QString& path, const QString& privateTarget)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Unsafe::OpenToOthers:
        // The umask can take bits from the mode given to mkdir() but not from chmod(), so the
        // folder ends up as 0755 even under a umask of 077.
        return ::mkdir(name.constData(), 0700) == 0 && ::chmod(name.constData(), 0755) == 0;
    case Unsafe::AnotherUsers:
        // The mode stays 0700 so that the owner is the only thing wrong. nobody() is asked first,
        // so nothing is created when the case cannot be played.
        return nobody() && ::mkdir(name.constData(), 0700) == 0 && ::chown(name.constData(), *nobody(), 0) == 0;
    case Unsafe::Symlink:
        // The target is a real folder, so anything written through the link would land there,
        // where the tests look for it.
        return QDir().mkpath(privateTarget) && QFile::link(privateTarget, path);
    case Unsafe::File: {
        QFile file(path);
        // Opening for writing is enough to create the empty file.
        return file.open(QIODevice::WriteOnly);
    }
    }
    return false;
}
} // namespace

TEST(SingleInstance, SecondClaimAsksTheFirstToShowItself)
{
    QTemporaryDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    SingleInstance first(QStringLiteral("bidlark-test"));
    ASSERT_TRUE(first.claim());
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
    EXPECT_EQ(QFileInfo(first.socketPath()).absolutePath(), runtime.path());

    SingleInstance second(QStringLiteral("bidlark-test"));
    EXPECT_FALSE(second.claim());
    // The request may arrive after second.claim() has returned, so the test waits for the signal
    // before it counts.
    EXPECT_TRUE(waitUntil([&] { return activations > 0; }, 5000));
    EXPECT_EQ(activations, 1);

    // The desktop entry's "Add Gavelnote" asks for a capture instead.
    int captures = 0;
    QObject::connect(&first, &SingleInstance::captureRequested, [&] { ++captures; });
    SingleInstance third(QStringLiteral("bidlark-test"));
    third.setRequest(SingleInstance::Request::Capture);
    EXPECT_FALSE(third.claim());
    EXPECT_TRUE(waitUntil([&] { return captures > 0; }, 5000));
    // Still 1 from the second claim: a capture request must not count as a request to show as
    // well.
    EXPECT_EQ(activations, 1);
}

// What a caller sends, as the instance reads it (the caller here asks as
// bidlark-browser-host does): a request split across writes, and several on one
// connection, are each obeyed once; other lines are ignored; a caller that
// sends more than a request without its end is cut off.
TEST(SingleInstance, EachWholeRequestLineOfACallerIsObeyedOnce)
{
    QTemporaryDir folder;
    SingleInstance instance(QStringLiteral("bidlark-test"), folder.path());
    ASSERT_TRUE(instance.claim());
    int activations = 0;
    int captures = 0;
    QObject::connect(&instance, &SingleInstance::activationRequested, [&] { ++activations; });
    QObject::connect(&instance, &SingleInstance::captureRequested, [&] { ++captures; });

    QLocalSocket caller;
    caller.connectToServer(instance.socketPath());
    ASSERT_TRUE(caller.waitForConnected(5000));
    caller.write("sh");
    ASSERT_TRUE(caller.waitForBytesWritten(5000));
    EXPECT_FALSE(waitUntil([&] { return activations > 0; }, 200));
    caller.write("ow\nhello\ncapture\nshow\n");
    EXPECT_TRUE(waitUntil([&] { return activations == 2 && captures == 1; }, 5000));

    caller.write(QByteArray(100, 'x'));
    EXPECT_TRUE(waitUntil([&] { return caller.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(captures, 1);
}

TEST(SingleInstance, ASocketLeftByADeadInstanceIsTakenOver)
{
    QTemporaryDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Never claims; it only tells which path the later objects with this key will use.
    SingleInstance probe(QStringLiteral("bidlark-stale"));
    // A socket file nobody listens on.
    {
        QLocalServer dead;
        ASSERT_TRUE(dead.listen(probe.socketPath()));
        dead.setMaxPendingConnections(0);
        dead.close();
    }
    QFile stale(probe.socketPath());
    // Closing a QLocalServer can remove its socket file. A plain file then takes its place, so the
    // claim below finds something in its way in either case.
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
    }
    SingleInstance instance(QStringLiteral("bidlark-stale"));
    EXPECT_TRUE(instance.claim());
    SingleInstance again(QStringLiteral("bidlark-stale"));
    // A refused third claim shows that the takeover left an instance that can be found, not merely
    // one that ignored the stale file.
    EXPECT_FALSE(again.claim());
}

TEST(SingleInstance, AnInstanceThatEndedLeavesTheWayFree)
{
    QTemporaryDir folder;
    {
        // The inner scope destroys the first instance before the next one claims the same folder.
        SingleInstance first(QStringLiteral("bidlark-test"), folder.path());
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(QStringLiteral("bidlark-test"), folder.path());
    EXPECT_TRUE(next.claim());
}

// An unusable runtime folder sends the socket to a folder of the user's own,
// never into the shared temporary folder.
TEST(SingleInstance, AnUnusableRuntimeFolderIsNotReplacedByASharedOne)
{
    QTemporaryDir base;
    const QString temp = base.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    // Mode 01777 is that of a usual shared temporary folder: anyone may create files in it. It is
    // set by chmod() because the umask would cut it down in mkpath().
    ASSERT_EQ(::chmod(QFile::encodeName(temp).constData(), 01777), 0);
    ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temp));
    // Qt's own stand-in for an unusable runtime folder, taken by someone else
    // first: the program must find its way without it.
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    const QString taken = temp + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name);
    ASSERT_TRUE(makeUnsafe(Unsafe::OpenToOthers, taken, QString()));

    struct Case {
        const char* name;
        std::optional<Unsafe> kind; // nothing: the folder is missing
    };
    std::vector<Case> cases{{"missing", std::nullopt}};
    for (const UnsafeCase& c : kUnsafeCases) {
        cases.push_back({c.name, c.kind});
    }
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number goes up once here and is reused for the target and the key. Separate keys
        // keep the cases apart even when they fall back to the same folder.
        const QString runtime = base.filePath(QStringLiteral("runtime%1").arg(++n));
        const QString target = base.filePath(QStringLiteral("target%1").arg(n));
        if (c.kind && !makeUnsafe(*c.kind, runtime, target)) {
            std::printf("skipped \"%s\": needs root and the user nobody\n", c.name);
            continue;
        }
        ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        const QString key = QStringLiteral("bidlark-runtime%1").arg(n);

        SingleInstance first(key);
        ASSERT_FALSE(first.socketPath().isEmpty());
        const QString folder = QFileInfo(first.socketPath()).absolutePath();
        EXPECT_TRUE(isOursAlone(folder));
        // Canonical paths are compared so that a symbolic link leading to the shared folder counts
        // as that folder.
        EXPECT_NE(QFileInfo(folder).canonicalFilePath(), QFileInfo(temp).canonicalFilePath());
        EXPECT_NE(QFileInfo(folder).canonicalFilePath(), QDir(QStringLiteral("/tmp")).canonicalPath());
        // A missing runtime folder is left out, as nothing unsafe stands at its path. Only the
        // link case creates the target; for the others isEmpty() is also true of a folder that
        // does not exist.
        if (c.kind) {
            EXPECT_FALSE(folder.startsWith(runtime)) << folder.toStdString();
            EXPECT_TRUE(QDir(target).isEmpty());
        }
        EXPECT_TRUE(first.claim());
        SingleInstance second(key);
        EXPECT_FALSE(second.claim());
    }
}

// Without a private folder the program runs but cannot be found; nothing is
// written into the unsafe folder.
TEST(SingleInstance, WithoutAPrivateFolderEveryStartRuns)
{
    QTemporaryDir base;
    int n = 0;
    for (const UnsafeCase& c : kUnsafeCases) {
        SCOPED_TRACE(c.name);
        const QString folder = base.filePath(QStringLiteral("folder%1").arg(++n));
        const QString target = base.filePath(QStringLiteral("target%1").arg(n));
        if (!makeUnsafe(c.kind, folder, target)) {
            std::printf("skipped \"%s\": needs root and the user nobody\n", c.name);
            continue;
        }
        SingleInstance first(QStringLiteral("bidlark-test"), folder);
        EXPECT_TRUE(first.socketPath().isEmpty());
        EXPECT_TRUE(first.claim());
        SingleInstance second(QStringLiteral("bidlark-test"), folder);
        // The first instance is still alive here, yet the second claim succeeds too: with no
        // socket path there is nothing through which to find it.
        EXPECT_TRUE(second.claim());
        // Writes through the link would show up in its target. The plain file case has no folder
        // to look into and is passed over below.
        const QString written = c.kind == Unsafe::Symlink ? target : folder;
        if (QFileInfo(written).isDir()) {
            EXPECT_TRUE(QDir(written).isEmpty());
        }
    }
}

TEST(SingleInstance, AMissingFolderIsCreatedForTheUserAlone)
{
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("instance"));
    SingleInstance first(QStringLiteral("bidlark-test"), folder);
    // Checked before claim(), so the constructor itself has to create the folder with the right
    // mode.
    EXPECT_TRUE(isOursAlone(folder));
    EXPECT_EQ(QFileInfo(first.socketPath()).absolutePath(), folder);
    EXPECT_TRUE(first.claim());
}
