/*
 * Checks how settings are read from and written to INI text files, with each test working in a
 * test folder of its own. Tests put known bytes on disk, call the engine and compare both the
 * returned text and the bytes left behind. Others watch the shared cache: an unchanged file must
 * not be parsed again, yet a change from outside must show at the next read. Helpers at the top
 * move modification times, so a test decides whether a file looks old or unchanged. The last test
 * reads while two other processes write.
 */
#include "core/IniEngine.h"
#include "core/IniCache.h"
#include "files/SafeFile.h"
#include "support/TestFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString S = QStringLiteral("S");

// Without def a missing key reads as empty text, so a test that must tell a missing key from an
// empty value passes its own default.
QString valueOf(const QString& path, const QString& section, const QString& key, const QString& def = {})
{
    return IniEngine::value(path, section, key, def);
}

// Sets the file's modification time seconds into the past (0: now), to the nanosecond given.
void setModified(const QString& path, qint64 mtimeNs)
{
    // mtimeNs is an absolute time since the epoch, split into whole seconds and the rest:
    // 1500000000 becomes 1 s and 500000000 ns. UTIME_OMIT leaves the access time alone, and the
    // seconds of that entry are then ignored.
    timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(mtimeNs / 1000000000);
    times[1].tv_nsec = long(mtimeNs % 1000000000);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Moves the file one hour back from its present stamp, out of the range where a recent change
// makes the cache compare the content too. The LL suffix is needed because 3600 * 1000000000 does
// not fit in 32 bits.
void makeOld(const QString& path)
{
    setModified(path, SafeFile::stamp(path).mtimeNs - 3600LL * 1000000000);
}

// Rewrites the file's bytes in place (same inode) and puts its old stamp back,
// as two writes within one tick of the file-system clock leave it.
void rewriteKeepingStamp(const QString& path, const QByteArray& bytes)
{
    // The new bytes must be exactly as long as the present content. ReadWrite opens without
    // truncating, so a shorter text would leave the old tail behind and a longer one would change
    // the size.
    const SafeFile::Stamp before = SafeFile::stamp(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Closing flushes the buffered bytes. If that happened after setModified, the write would move
    // the modification time again.
    file.close();
    setModified(path, before.mtimeNs);
    // With equal stamps, only the content can give the change away.
    ASSERT_EQ(SafeFile::stamp(path), before);
}
} // namespace

TEST(IniEngine, MissingFileSectionOrKeyReadsTheDefaultAndWritingCreatesThem)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("bidlark.ini"));
    EXPECT_EQ(valueOf(path, S, QStringLiteral("k"), QStringLiteral("dflt")), "dflt");
    EXPECT_EQ(IniEngine::keyList(path, S, QStringLiteral("none")), "none");
    EXPECT_EQ(IniEngine::sectionList(path), "");

    // Deleting from a missing file succeeds and creates nothing.
    EXPECT_TRUE(IniEngine::deleteKey(path, S, QStringLiteral("k")));
    EXPECT_TRUE(IniEngine::deleteSection(path, S));
    EXPECT_FALSE(folder.exists(QStringLiteral("bidlark.ini")));

    // The second write spells the section in lower case and must still land in [General], which
    // keeps its first spelling. The new key goes after the existing one, and lines end in CR LF.
    ASSERT_TRUE(IniEngine::setValue(path, QStringLiteral("General"), QStringLiteral("Refresh"), QStringLiteral("1")));
    ASSERT_TRUE(IniEngine::setValue(path, QStringLiteral("general"), QStringLiteral("debug"), QStringLiteral("0")));
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), "[General]\r\nRefresh=1\r\ndebug=0\r\n");
    EXPECT_EQ(valueOf(path, QStringLiteral("GENERAL"), QStringLiteral("refresh"), QStringLiteral("x")), "1");
    // First a key missing from an existing section, then a key that exists only under another
    // section: neither lookup may fall through to a near match.
    EXPECT_EQ(valueOf(path, QStringLiteral("General"), QStringLiteral("Other"), QStringLiteral("x")), "x");
    EXPECT_EQ(valueOf(path, QStringLiteral("Other"), QStringLiteral("debug"), QStringLiteral("x")), "x");
}

TEST(IniEngine, ValuesAreCutTo254Characters)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("bidlark.ini"));
    // Three different letters show where the cut falls: 254 characters are 100 a, 100 b and 54 c.
    const QString long300
        = QString(100, QLatin1Char('a')) + QString(100, QLatin1Char('b')) + QString(100, QLatin1Char('c'));
    ASSERT_TRUE(IniEngine::setValue(path, S, QStringLiteral("Title"), long300));
    // Written whole, read back cut.
    EXPECT_TRUE(folder.read(QStringLiteral("bidlark.ini")).contains("Title=" + long300.toUtf8() + "\r\n"));
    EXPECT_EQ(valueOf(path, S, QStringLiteral("Title")), long300.left(254));
    // The caller's default goes through the same limit as a stored value.
    EXPECT_EQ(valueOf(path, S, QStringLiteral("none"), long300), long300.left(254));

    // A character outside the BMP at the cut is dropped whole, never halved.
    const QString astral = QString(253, QLatin1Char('x')) + QStringLiteral("\U0001F600") + QStringLiteral("yz");
    // Lengths count UTF-16 units. The emoji takes units 254 and 255, so a plain cut after 254
    // would keep half of the pair; the result therefore ends at 253.
    ASSERT_TRUE(IniEngine::setValue(path, S, QStringLiteral("Astral"), astral));
    EXPECT_EQ(valueOf(path, S, QStringLiteral("Astral")), QString(253, QLatin1Char('x')));
    // Here 252 letters and the pair make exactly 254 units, so the emoji stays and only "yz" is
    // lost.
    const QString exact = QString(252, QLatin1Char('x')) + QStringLiteral("\U0001F600") + QStringLiteral("yz");
    ASSERT_TRUE(IniEngine::setValue(path, S, QStringLiteral("Exact"), exact));
    EXPECT_EQ(valueOf(path, S, QStringLiteral("Exact")), exact.left(254));
}

TEST(IniEngine, NameListsAreNulSeparatedAndCutAt8190Characters)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("bidlark.ini"));
    folder.write(QStringLiteral("bidlark.ini"), "[A]\nk1=1\nk2=2\n[Empty]\n[]\n[B]\n");
    EXPECT_EQ(IniEngine::keyList(path, QStringLiteral("a"), {}), QStringLiteral("k1%1k2%1").arg(QChar(0)));
    // A section that exists but holds no keys gives the default, just as a missing file does.
    EXPECT_EQ(IniEngine::keyList(path, QStringLiteral("Empty"), QStringLiteral("dflt")), "dflt");
    // The nameless section [] is listed as an empty name, which is why two NULs stand together
    // before B.
    EXPECT_EQ(IniEngine::sectionList(path), QStringLiteral("A%1Empty%1%1B%1").arg(QChar(0)));

    // 1000 names of 10 characters and a NUL: the list stops after 8190
    // characters, 6 characters into the 745th name.
    QByteArray big = "[Many]\n";
    QString whole;
    for (int i = 0; i < 1000; ++i) {
        // Padding to seven digits gives all names the same length, so the cut can be worked out:
        // 744 names take 744 * 11 = 8184 characters, and 6 more reach 8190.
        const QString name = QStringLiteral("key%1").arg(i, 7, 10, QLatin1Char('0'));
        big += name.toUtf8() + "=v\n";
        whole += name + QChar(0);
    }
    folder.write(QStringLiteral("bidlark.ini"), big);
    const QString list = IniEngine::keyList(path, QStringLiteral("Many"), {});
    ASSERT_EQ(list.size(), IniEngine::ListLimit);
    EXPECT_EQ(list, whole.left(8190));
    // Numbering starts at 0, so key0000743 is the 744th name and "key000" is the beginning of
    // key0000744.
    EXPECT_TRUE(list.endsWith(QStringLiteral("key0000743%1key000").arg(QChar(0))));
    // Walking the list yields the whole names only.
    const QStringList names = IniEngine::splitList(list, false);
    ASSERT_EQ(names.size(), 744);
    EXPECT_EQ(names.last(), "key0000743");
}

TEST(IniEngine, SplitListTable)
{
    const QChar nul(0);
    // A name counts only when a NUL closes it: text after the last NUL is dropped as a cut-off
    // name, and a list without a NUL has no names. skipEmpty removes the empty names between two
    // NULs and leaves the others in order.
    const struct {
        QString list;
        bool skipEmpty;
        QStringList names;
    } cases[] = {
        {QString(), false, {}},
        {QStringLiteral("no nul"), false, {}},
        {QStringLiteral("a%1b%1").arg(nul), false, {"a", "b"}},
        {QStringLiteral("a%1b%1cut").arg(nul), false, {"a", "b"}},
        {QStringLiteral("a%1%1b%1").arg(nul), false, {"a", "", "b"}},
        {QStringLiteral("a%1%1b%1").arg(nul), true, {"a", "b"}},
        {QStringLiteral("%1").arg(nul), true, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IniEngine::splitList(c.list, c.skipEmpty), c.names) << c.list.toStdString();
    }
}

TEST(IniEngine, NamesAndValuesThatCannotBeOneLineAreRefused)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("bidlark.ini"));
    folder.write(QStringLiteral("bidlark.ini"), "[S]\nk=1\n");
    // The rows cover blank sections and keys, line breaks in all three parts, and keys that would
    // turn their line into something else: one holding "=", one starting a comment with ";" and
    // one looking like a header.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"", "k", "v"},     {"  ", "k", "v"},         {"S\nT", "k", "v"},     {"S", "", "v"},
        {"S", " \t", "v"},  {"S", "a=b", "v"},        {"S", ";k", "v"},       {"S", "[k]", "v"},
        {"S", "k\rx", "v"}, {"S", "k", "two\nlines"}, {"S", "k", "cr\ronly"},
    };
    for (const auto& c : cases) {
        const IniEngine::WriteResult result = IniEngine::setValue(path, QString::fromUtf8(c.section),
                                                                  QString::fromUtf8(c.key), QString::fromUtf8(c.value));
        EXPECT_FALSE(result) << c.section << "/" << c.key << "=" << c.value;
        EXPECT_EQ(result.errnoValue, EINVAL);
        EXPECT_FALSE(result.reason.isEmpty());
    }
    // None of the eleven refused writes may have touched the file.
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), "[S]\nk=1\n");
    // A name holding "]" or a value holding quotes reads back as written.
    ASSERT_TRUE(IniEngine::setValue(path, QStringLiteral("a]b"), QStringLiteral("k"), QStringLiteral("x\"y")));
    EXPECT_EQ(valueOf(path, QStringLiteral("a]b"), QStringLiteral("k")), "x\"y");
}

TEST(IniEngine, WritesThatCannotReachTheFileFailWithTheReason)
{
    TestFolder folder;
    // No such folder.
    IniEngine::WriteResult result
        = IniEngine::setValue(folder.file(QStringLiteral("missing/bidlark.ini")), S, QStringLiteral("k"), {});
    // The engine creates a missing file but not a missing folder.
    EXPECT_FALSE(result);
    EXPECT_EQ(result.errnoValue, ENOENT);

    // A folder in the file's place: it reads as empty but is never replaced.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("dir.ini")));
    const QString dirPath = folder.file(QStringLiteral("dir.ini"));
    EXPECT_EQ(valueOf(dirPath, S, QStringLiteral("k"), QStringLiteral("d")), "d");
    result = IniEngine::setValue(dirPath, S, QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(result);
    // The check is on the Windows number the errno maps to; 5 is "access denied".
    EXPECT_EQ(SafeFile::windowsErrorCode(result.errnoValue), 5);
    // Deleting from a missing file succeeds, but a folder in its place is a failure.
    EXPECT_FALSE(IniEngine::deleteSection(dirPath, S));
}

TEST(IniEngine, AnUnreadableFileOrReadOnlyFolderIsNeverOverwritten)
{
    // Root passes the permission checks, so the chmod calls below would not cause the failures
    // expected here.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("bidlark.ini"));
    folder.write(QStringLiteral("bidlark.ini"), "[S]\nk=1\n");
    // Mode 0 makes the old text unreadable. A write has to keep the other keys, so going on
    // without that text would lose k=1.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    IniEngine::WriteResult result = IniEngine::setValue(path, S, QStringLiteral("x"), QStringLiteral("2"));
    EXPECT_FALSE(result);
    EXPECT_EQ(result.errnoValue, EACCES);
    // The file is made readable again first, so that the second failure can only come from the
    // folder.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    // With 0555 files can still be opened, but no entry can be created, renamed or removed in the
    // folder.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
    result = IniEngine::setValue(path, S, QStringLiteral("x"), QStringLiteral("2"));
    EXPECT_FALSE(result);
    EXPECT_EQ(SafeFile::windowsErrorCode(result.errnoValue), 5);
    EXPECT_EQ(result.reason, "Permission denied");
    // The EXPECT checks above do not end the test, so the folder becomes writable again even when
    // one of them fails.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), "[S]\nk=1\n");
}

TEST(IniEngine, AnUnchangedFileIsNotParsedAgain)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("bidlark.ini"));
    folder.write(QStringLiteral("bidlark.ini"), "[S]\nk=1\nj=2\n");
    makeOld(path);
    EXPECT_EQ(valueOf(path, S, QStringLiteral("k")), "1");
    // The counter belongs to the cache shared by the whole process, so it is compared with a
    // starting value taken after the first read.
    const quint64 parses = IniCache::instance().parseCount();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(valueOf(path, S, QStringLiteral("j")), "2");
        EXPECT_EQ(IniEngine::keyList(path, S, {}), QStringLiteral("k%1j%1").arg(QChar(0)));
    }
    EXPECT_EQ(IniCache::instance().parseCount(), parses);

    // A file modified just now is checked by content, but not parsed while it stays the same.
    ASSERT_TRUE(IniEngine::setValue(path, S, QStringLiteral("k"), QStringLiteral("3")));
    // Taken before the first read of the new value, so not even that read may parse the file.
    const quint64 afterWrite = IniCache::instance().parseCount();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(valueOf(path, S, QStringLiteral("k")), "3");
    }
    EXPECT_EQ(IniCache::instance().parseCount(), afterWrite);
}

TEST(IniEngine, TheNextReadSeesAChangeMadeOutsideThisProcess)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("bidlark.ini"));
    folder.write(QStringLiteral("bidlark.ini"), "[S]\nk=1\n");
    makeOld(path);
    EXPECT_EQ(valueOf(path, S, QStringLiteral("k")), "1");

    // Another process replaces the file.
    QProcess cli;
    // The change comes from a separate process, so this process's cache is not told and has to
    // notice it on disk.
    cli.start(QStringLiteral(BIDLARK_CLI_PATH),
              {QStringLiteral("ini"), path, QStringLiteral("set"), S, QStringLiteral("k"), QStringLiteral("2")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(valueOf(path, S, QStringLiteral("k")), "2");

    // Rewritten in place within the same clock tick: same inode, size and time.
    rewriteKeepingStamp(path, "[S]\nk=3\n");
    EXPECT_EQ(valueOf(path, S, QStringLiteral("k")), "3");
    // Also after this process's own write.
    ASSERT_TRUE(IniEngine::setValue(path, S, QStringLiteral("k"), QStringLiteral("4")));
    rewriteKeepingStamp(path, "[S]\nk=5\n");
    EXPECT_EQ(valueOf(path, S, QStringLiteral("k")), "5");

    // Removed: the default again.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(valueOf(path, S, QStringLiteral("k"), QStringLiteral("gone")), "gone");
}

TEST(IniEngine, TwoProcessesWritingDifferentKeysLoseNothing)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("bidlark.ini"));
    // The sentinel is the file's last line: a reader that saw half a file would miss it.
    folder.write(QStringLiteral("bidlark.ini"), "[S]\r\nfirst=1\r\n[Z]\r\nsentinel=end\r\n");

    // sh -c passes the arguments after the script as $0, $1 and $2: the program, the file and the
    // key prefix. Lane "a" thus writes a1=v1 to a200=v200, starting one process per key, and a
    // failed write ends the lane with exit code 1.
    const QString script = QStringLiteral("i=1; while [ $i -le 200 ]; do "
                                          "\"$0\" ini \"$1\" set S \"$2$i\" \"v$i\" || exit 1; i=$((i+1)); done");
    QProcess lanes[2];
    const QString prefixes[2] = {QStringLiteral("a"), QStringLiteral("b")};
    for (int lane = 0; lane < 2; ++lane) {
        lanes[lane].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        lanes[lane].start(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), script, QStringLiteral(BIDLARK_CLI_PATH), path, prefixes[lane]});
        ASSERT_TRUE(lanes[lane].waitForStarted());
    }
    int reads = 0;
    int torn = 0;
    const QDeadlineTimer deadline(240000);
    while ((lanes[0].state() != QProcess::NotRunning || lanes[1].state() != QProcess::NotRunning)
           && !deadline.hasExpired()) {
        if (valueOf(path, QStringLiteral("Z"), QStringLiteral("sentinel"), QStringLiteral("missing")) != "end") {
            ++torn;
        }
        ++reads;
        // No event loop runs here, so these short waits are what brings state() up to date;
        // without them the loop would not see the lanes finish.
        lanes[0].waitForFinished(2);
        lanes[1].waitForFinished(2);
    }
    for (QProcess& lane : lanes) {
        ASSERT_EQ(lane.state(), QProcess::NotRunning) << "still running after four minutes";
        EXPECT_EQ(lane.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(lane.exitCode(), 0);
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    // Finding no torn read means little unless the loop really read the file while the lanes were
    // writing.
    EXPECT_GT(reads, 10);

    const QStringList keys = IniEngine::splitList(IniEngine::keyList(path, S, {}), false);
    // 401 keys are "first" and 2 * 200 written ones. Together with the set comparison below, this
    // count also rules out duplicates.
    EXPECT_EQ(keys.size(), 401);
    QSet<QString> expected = {QStringLiteral("first")};
    for (int i = 1; i <= 200; ++i) {
        for (const QString& prefix : prefixes) {
            expected.insert(prefix + QString::number(i));
            EXPECT_EQ(valueOf(path, S, prefix + QString::number(i)), QStringLiteral("v%1").arg(i));
        }
    }
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()), expected);
    EXPECT_EQ(valueOf(path, QStringLiteral("Z"), QStringLiteral("sentinel")), "end");
    // No temporary files are left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"bidlark.ini"}));
}
