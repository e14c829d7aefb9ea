/*
 * Exercises atomic file replacement and folder locking on real files in temporary folders. The
 * helpers write, age and read files directly, so that the results do not rest on the code under
 * test; only the search for leftover temporaries uses its name check. Locks taken with flock on
 * separate descriptors play the part of other programs. The sync function is shared by the whole
 * process, so the test that replaces it has to put it back.
 */
#include "files/SafeFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace
{
// The marker keeps a missing file apart from an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void ageBy(const QString& path, int seconds)
{
    struct utimbuf times;
    times.actime = times.modtime = ::time(nullptr) - seconds;
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

QStringList temporaries(const QString& folder)
{
    QStringList found;
    // Without Hidden and System, QDir leaves out dot files and broken links, and a leftover could
    // go unseen.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (SafeFile::isTemporaryName(name)) {
            found << name;
        }
    }
    return found;
}

// Fails the way fsync does: -1 with the cause in errno.
int failingSync(int)
{
    errno = EIO;
    return -1;
}
} // namespace

TEST(SafeFile, ALinkStaysALinkAndItsTargetChanges)
{
    QTemporaryDir program;
    QTemporaryDir dotfiles;
    const QString real = dotfiles.filePath(QStringLiteral("real.ini"));
    const QString link = program.filePath(QStringLiteral("bidlark.ini"));
    writeRaw(real, "old");
    // Includes the group-read bit checked below, which a replacement created with 0600 would lose.
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    // A relative link through a second link.
    ASSERT_TRUE(QFile::link(real, program.filePath(QStringLiteral("hop"))));
    // The chain is bidlark.ini, hop, real.ini. "hop" has to be resolved against the link's own
    // folder, not the working directory.
    ASSERT_EQ(::symlink("hop", QFile::encodeName(link).constData()), 0);

    ASSERT_TRUE(SafeFile::writeAtomically(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(program.filePath(QStringLiteral("hop"))).isSymLink());
    EXPECT_EQ(readAll(real), "new");
    EXPECT_EQ(QFileInfo(real).permissions() & QFile::ReadGroup, QFile::ReadGroup); // the mode is kept
    EXPECT_TRUE(temporaries(program.path()).isEmpty());
    EXPECT_TRUE(temporaries(dotfiles.path()).isEmpty());

    // A link whose target does not exist yet creates the target.
    const QString dangling = program.filePath(QStringLiteral("settings.hive"));
    ASSERT_TRUE(QFile::link(dotfiles.filePath(QStringLiteral("hive")), dangling));
    ASSERT_TRUE(SafeFile::writeAtomically(dangling, "hive", 0600));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(readAll(dotfiles.filePath(QStringLiteral("hive"))), "hive");

    // A loop of links is an error, not a hang or a replaced link.
    const QString loopA = program.filePath(QStringLiteral("a"));
    const QString loopB = program.filePath(QStringLiteral("b"));
    ASSERT_EQ(::symlink("b", QFile::encodeName(loopA).constData()), 0);
    ASSERT_EQ(::symlink("a", QFile::encodeName(loopB).constData()), 0);
    // a leads to b and b back to a, so following them never reaches a file.
    const SafeFile::Result looped = SafeFile::writeAtomically(loopA, "x");
    EXPECT_FALSE(looped);
    EXPECT_EQ(looped.errnoValue, ELOOP);
    EXPECT_TRUE(QFileInfo(loopA).isSymLink());
}

TEST(SafeFile, StaleTemporariesGoOnTheNextWriteLiveOnesStay)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("bidlark.ini"));
    const QString stale = target + QStringLiteral(".bidlark-tmp.AbC123");
    const QString fresh = target + QStringLiteral(".bidlark-tmp.DeF456");
    const QString locked = folder.filePath(QStringLiteral("settings.hive.bidlark-tmp.GhI789"));
    const QString foreign = folder.filePath(QStringLiteral("notes.txt.bak"));
    // Each file differs from the stale one in one respect that should save it: age, a held lock,
    // or a name that does not fit the pattern.
    for (const QString& path : {stale, fresh, locked, foreign}) {
        writeRaw(path, "left over");
    }
    ageBy(stale, 120);
    ageBy(locked, 120);
    ageBy(foreign, 120);
    // A writer that is still busy with its temporary file holds its lock.
    const int held = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // flock belongs to the open file description, so this lock also holds against a second open of
    // the file in the same process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(SafeFile::writeAtomically(target, "content"));
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_TRUE(QFile::exists(locked));
    EXPECT_TRUE(QFile::exists(foreign));
    ::close(held);

    // A temporary name needs something before ".bidlark-tmp." and exactly six characters after it:
    // a1B2c3 fits, a1B2c has five and a1B2c34 seven.
    const struct {
        const char* name;
        bool temporary;
    } names[] = {
        {"bidlark.ini.bidlark-tmp.a1B2c3", true}, {"bidlark.ini.bidlark-tmp.a1B2c", false},
        {".bidlark-tmp.a1B2c3", false},           {"bidlark.ini.XXXXXX", false},
        {"x.bidlark-tmp.a1B2c34", false},
    };
    for (const auto& c : names) {
        EXPECT_EQ(SafeFile::isTemporaryName(QString::fromLatin1(c.name)), c.temporary) << c.name;
    }
}

TEST(SafeFile, AFailedFlushKeepsTheOldFileAndLeavesNoTemporary)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("bidlark.ini"));
    writeRaw(target, "old content");
    SafeFile::setSyncFunction(failingSync);
    const SafeFile::Result result = SafeFile::writeAtomically(target, "new content");
    // Reset before the checks, so that later tests do not inherit the failing function.
    SafeFile::setSyncFunction(nullptr);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.errnoValue, EIO);
    EXPECT_FALSE(result.message.isEmpty());
    // The old content can survive only if the target is replaced after a successful flush, not
    // before.
    EXPECT_EQ(readAll(target), "old content");
    EXPECT_TRUE(temporaries(folder.path()).isEmpty());
}

TEST(SafeFile, FolderLockGivesUpAfterItsWait)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("bidlark.ini"));
    // Another program holds the folder's lock.
    const int other = ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    QElapsedTimer clock;
    clock.start();
    {
        SafeFile::FolderLock lock(target, 300);
        EXPECT_FALSE(lock.isLocked());
        EXPECT_EQ(lock.error(), EWOULDBLOCK);
        // Windows error 32 is a sharing violation, its usual answer for a file in use.
        EXPECT_EQ(SafeFile::windowsErrorCode(lock.error()), 32);
    }
    // 250 leaves some room for timer rounding below the 300 ms wait; the upper limit catches a
    // wait that does not end.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 5000);
    ::close(other);
    // Closing the other descriptor released its lock, so the same request now succeeds.
    SafeFile::FolderLock lock(target, 300);
    EXPECT_TRUE(lock.isLocked());
}
