/*
 * Checks that values under the current user's Run key live as .desktop files in the autostart
 * folder and read back through the registry calls. RunKey sets up a private folder, environment
 * and registry; its set and get go through the registry while entries and entry look at the disk,
 * so each test can compare both sides. The last test takes the command line conversions alone,
 * between Windows quoting and the Exec line of a desktop entry.
 */
#include "registry/HiveFileRegistry.h"
#include "registry/RunCommandLine.h"
#include "support/ScopedEnv.h"
#include "support/TestFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Registry;

namespace
{
const QString kRun = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// A hive in a fresh folder whose autostart folder comes from XDG_CONFIG_HOME,
// as in the program.
struct RunKey {
    // The order of these three members matters: the variable needs the folder's path, and it must
    // be set before the registry is built. Destruction runs backwards, so the folder goes last.
    TestFolder folder;
    ScopedEnv config{"XDG_CONFIG_HOME", QFile::encodeName(folder.file(QStringLiteral("config")))};
    HiveFileRegistry registry{folder.file(QStringLiteral("settings.hive"))};

    QString autostart() const { return folder.file(QStringLiteral("config/autostart")); }
    // Hidden files are listed too, or a file name starting with a dot would go unnoticed.
    QStringList entries() const { return QDir(autostart()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QByteArray entry(const QString& fileName) const
    {
        return folder.read(QStringLiteral("config/autostart/") + fileName);
    }
    // Hands the code back unchecked, so that refused writes can be tested as well.
    qint32 set(const QString& name, const QString& data)
    {
        return registry.setValue(HKEY_CURRENT_USER, kRun, name, RegistryValue::string(data));
    }
    // A wrong code is recorded as a failure but does not stop the test; callers that expect an
    // error ignore the text.
    QString get(const QString& name, qint32 expectedCode = ERROR_SUCCESS)
    {
        RegistryValue value;
        EXPECT_EQ(registry.queryValue(HKEY_CURRENT_USER, kRun, name, value), expectedCode) << name.toStdString();
        return value.text;
    }
};
} // namespace

TEST(AutostartRunKey, RunValueIsAnAutostartEntry)
{
    RunKey r;
    // The Run key and the keys above it exist before anything is written.
    EXPECT_TRUE(r.registry.keyExists(HKEY_CURRENT_USER, kRun));
    // Key names are matched without regard to case.
    EXPECT_TRUE(
        r.registry.keyExists(HKEY_CURRENT_USER, QStringLiteral("software\\microsoft\\windows\\currentversion\\run")));
    EXPECT_TRUE(r.registry.keyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\Microsoft")));
    EXPECT_FALSE(r.registry.keyExists(HKEY_LOCAL_MACHINE, kRun));
    // The whole last part has to match: RunOnce merely starts like Run and is not there.
    EXPECT_FALSE(r.registry.keyExists(HKEY_CURRENT_USER, kRun + QStringLiteral("Once")));
    EXPECT_EQ(r.registry.createKey(HKEY_CURRENT_USER, kRun), ERROR_SUCCESS);
    r.get(QStringLiteral("Bidlark"), ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(r.set(QStringLiteral("Bidlark"), QStringLiteral("\"/opt/bid lark/Bidlark\"")), ERROR_SUCCESS);
    EXPECT_EQ(r.entries(), QStringList{QStringLiteral("Bidlark.desktop")});
    EXPECT_EQ(r.entry(QStringLiteral("Bidlark.desktop")),
              "[Desktop Entry]\nType=Application\nName=Bidlark\nExec=\"/opt/bid lark/Bidlark\"\n");
    EXPECT_EQ(r.get(QStringLiteral("bidlark")), "\"/opt/bid lark/Bidlark\"");

    // Another spelling of the name is the same value.
    ASSERT_EQ(r.set(QStringLiteral("BIDLARK"), QStringLiteral("/usr/bin/bidlark")), ERROR_SUCCESS);
    // The file keeps the spelling of the first write; only its command changes.
    EXPECT_EQ(r.entries(), QStringList{QStringLiteral("Bidlark.desktop")});
    QList<RegistryNamedValue> values;
    ASSERT_EQ(r.registry.enumValues(HKEY_CURRENT_USER, kRun, values), ERROR_SUCCESS);
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0].name, "Bidlark");
    // Written without quotes, read with them: the program is always quoted in the Exec line and in
    // the data read back.
    EXPECT_EQ(values[0].value.text, "\"/usr/bin/bidlark\"");

    ASSERT_EQ(r.registry.deleteValue(HKEY_CURRENT_USER, kRun, QStringLiteral("bidLark")), ERROR_SUCCESS);
    EXPECT_TRUE(r.entries().isEmpty());
    r.get(QStringLiteral("Bidlark"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(r.registry.deleteValue(HKEY_CURRENT_USER, kRun, QStringLiteral("Bidlark")), ERROR_FILE_NOT_FOUND);
    // None of it touched the hive.
    EXPECT_FALSE(r.folder.exists(QStringLiteral("settings.hive")));
}

TEST(AutostartRunKey, NamesNeverLeaveTheFolder)
{
    // A leading dot, a slash, a percent sign and a line break become % and two hex digits; other
    // dots and letters such as ü stay. In "../../evil" the first dot turns into %2E and both
    // slashes into %2F, while the second pair of dots stays, leaving one plain file name. Encoding
    // the percent sign itself keeps the way back unambiguous.
    const struct {
        const char* name;
        const char* fileName;
    } cases[] = {
        {"..", "%2E..desktop"},
        {"../../evil", "%2E.%2F..%2Fevil.desktop"},
        {"/etc/passwd", "%2Fetc%2Fpasswd.desktop"},
        {".hidden", "%2Ehidden.desktop"},
        {"100% sure", "100%25 sure.desktop"},
        {"two\nlines", "two%0Alines.desktop"},
        {"Grüße", "Grüße.desktop"},
    };
    RunKey r;
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        ASSERT_EQ(r.set(name, QStringLiteral("/bin/true")), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(r.entries(), QStringList{QString::fromUtf8(c.fileName)}) << c.name;
        EXPECT_EQ(AutostartRunKey::nameOfFile(QString::fromUtf8(c.fileName)), name);
        QList<RegistryNamedValue> values;
        ASSERT_EQ(r.registry.enumValues(HKEY_CURRENT_USER, kRun, values), ERROR_SUCCESS);
        ASSERT_EQ(values.size(), 1);
        EXPECT_EQ(values[0].name, name);
        // Removed again, so that the next case finds exactly one entry.
        ASSERT_EQ(r.registry.deleteValue(HKEY_CURRENT_USER, kRun, name), ERROR_SUCCESS) << c.name;
    }
    // Nothing was written beside the autostart folder.
    EXPECT_EQ(QDir(r.folder.file(QStringLiteral("config"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("autostart")});

    EXPECT_EQ(r.set(QString(), QStringLiteral("/bin/true")), ERROR_INVALID_PARAMETER);
    // Common Linux file systems stop at 255 bytes for a file name, which 300 characters exceed.
    EXPECT_EQ(r.set(QString(300, QLatin1Char('x')), QStringLiteral("/bin/true")), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(r.set(QStringLiteral("x"), QStringLiteral("  ")), ERROR_INVALID_DATA);
    // A control character is refused here, although a line break within a command is accepted and
    // escaped.
    EXPECT_EQ(r.set(QStringLiteral("x"), QStringLiteral("/bin/a\x01")), ERROR_INVALID_DATA);
    EXPECT_EQ(r.registry.setValue(HKEY_CURRENT_USER, kRun, QStringLiteral("x"), RegistryValue::dword(1)),
              ERROR_INVALID_DATA);
    EXPECT_TRUE(r.entries().isEmpty());
}

TEST(AutostartRunKey, CommandsSurviveBothQuotings)
{
    // Two layers of escaping meet in the Exec line. Inside the quotes a backslash goes before ",
    // `, $ and \, and then the entry's own string rule doubles every backslash: $ becomes \$ and
    // then \\$, one backslash becomes two and then four. A percent sign is doubled, as a single
    // one starts a field code. Reading back, arguments after the program get quotes only where
    // needed, as for "x y" or an empty one.
    const struct {
        const char* written; // the Run value's data
        const char* exec; // the Exec line in the entry
        const char* read; // the data read back
    } cases[] = {
        {"\"/opt/Bidlark/Bidlark\"", R"(Exec="/opt/Bidlark/Bidlark")", "\"/opt/Bidlark/Bidlark\""},
        {"/usr/bin/prog --tray", R"(Exec="/usr/bin/prog" "--tray")", "\"/usr/bin/prog\" --tray"},
        {R"("/a b/p" "x y" "")", R"(Exec="/a b/p" "x y" "")", R"("/a b/p" "x y" "")"},
        {R"("/h/$HOME/`id`/100%/p")", R"(Exec="/h/\\$HOME/\\`id\\`/100%%/p")", R"("/h/$HOME/`id`/100%/p")"},
        {R"("/x\y\p" a\\b "say \"hi\"")", R"(Exec="/x\\\\y\\\\p" "a\\\\\\\\b" "say \\"hi\\"")",
         R"("/x\y\p" a\\b "say \"hi\"")"},
        {"\"/new\nline/p\"", R"(Exec="/new\nline/p")", "\"/new\nline/p\""},
        {"\" /lead\"", R"(Exec=" /lead")", "\" /lead\""},
    };
    RunKey r;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        ASSERT_EQ(r.set(QStringLiteral("Prog"), QString::fromUtf8(c.written)), ERROR_SUCCESS);
        // The Exec line is the fourth, after the group header, Type and Name. A line break left
        // raw in the command would cut it short.
        const QList<QByteArray> lines = r.entry(QStringLiteral("Prog.desktop")).split('\n');
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[3], QByteArray(c.exec));
        EXPECT_EQ(r.get(QStringLiteral("Prog")), QString::fromUtf8(c.read));
        // Quoting may differ between the two texts, so the argument lists are compared: with or
        // without quotes, /usr/bin/prog --tray is two arguments.
        EXPECT_EQ(RunCommandLine::splitWindows(r.get(QStringLiteral("Prog"))),
                  RunCommandLine::splitWindows(QString::fromUtf8(c.written)));
    }
}

TEST(AutostartRunKey, EntriesMadeByOthers)
{
    RunKey r;
    // Nothing has been written through the registry yet, so the folder has to be made here.
    ASSERT_TRUE(QDir().mkpath(r.autostart()));
    // The value is named after the file and not after Name=Mail. Its command loses the field code
    // %U, and the Exec of the second group is not taken.
    r.folder.write(QStringLiteral("config/autostart/org.example.Mail.desktop"),
                   "[Desktop Entry]\nName=Mail\nExec=mail-client --hidden %U\nX-Extra=kept\n"
                   "[Desktop Action New]\nExec=other\n");
    r.folder.write(QStringLiteral("config/autostart/Disabled.desktop"),
                   "[Desktop Entry]\nType=Application\nExec=/bin/disabled\nHidden=true\n");
    r.folder.write(QStringLiteral("config/autostart/notes.txt"), "not an entry");

    QList<RegistryNamedValue> values;
    ASSERT_EQ(r.registry.enumValues(HKEY_CURRENT_USER, kRun, values), ERROR_SUCCESS);
    // Of three files one counts: the hidden entry and the file without the .desktop ending are
    // passed over.
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0].name, "org.example.Mail");
    EXPECT_EQ(values[0].value.text, "\"mail-client\" --hidden");

    // A hidden entry is absent: not read, not deleted, replaced by a write.
    r.get(QStringLiteral("disabled"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(r.registry.deleteValue(HKEY_CURRENT_USER, kRun, QStringLiteral("Disabled")), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(r.entries().contains(QStringLiteral("Disabled.desktop")));
    ASSERT_EQ(r.set(QStringLiteral("DISABLED"), QStringLiteral("/bin/enabled")), ERROR_SUCCESS);
    EXPECT_EQ(r.get(QStringLiteral("Disabled")), "\"/bin/enabled\"");
    // Still three files, so the write took the place of the hidden entry despite the other
    // spelling and added none beside it.
    EXPECT_EQ(r.entries().size(), 3);
}

TEST(AutostartRunKey, FolderFollowsXdgConfigHome)
{
    TestFolder folder;
    // With HOME in the test folder, the fallback path is known and away from the real home.
    ScopedEnv home("HOME", QFile::encodeName(folder.path()));
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/somewhere/else");
        EXPECT_EQ(AutostartRunKey::defaultFolder(), "/somewhere/else/autostart");
    }
    // An empty value and a relative path both give way to .config under HOME.
    for (const QByteArray& ignored : {QByteArray(), QByteArray(""), QByteArray("relative/config")}) {
        ScopedEnv config("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(AutostartRunKey::defaultFolder(), folder.path() + QStringLiteral("/.config/autostart"));
    }
}

TEST(RunCommandLine, WindowsRulesRoundTrip)
{
    // Backslashes count only before a quote. Three and a quote give one backslash and a literal
    // quote, so a\\\"b reads a\"b; two and a quote give one backslash and open a quoted part, so
    // a\\"b c" reads a\b c; in a\b the backslash is plain. A quoted part may end inside an
    // argument, and "" is an empty argument, while an empty line has none.
    const struct {
        const char* line;
        QStringList args;
    } cases[] = {
        {R"("C:\Program Files\Bidlark\Bidlark.exe")", {QStringLiteral("C:\\Program Files\\Bidlark\\Bidlark.exe")}},
        {"prog  a\tb ", {QStringLiteral("prog"), QStringLiteral("a"), QStringLiteral("b")}},
        {R"(p "a b"c "")", {QStringLiteral("p"), QStringLiteral("a bc"), QString()}},
        {R"(p a\\\"b a\\"b c" a\b)",
         {QStringLiteral("p"), QStringLiteral("a\\\"b"), QStringLiteral("a\\b c"), QStringLiteral("a\\b")}},
        {R"(p "x\\")", {QStringLiteral("p"), QStringLiteral("x\\")}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const QStringList args = RunCommandLine::splitWindows(QString::fromUtf8(c.line));
        EXPECT_EQ(args, c.args) << c.line;
        // The joined line need not equal the one given; it only has to split into the same
        // arguments.
        EXPECT_EQ(RunCommandLine::splitWindows(RunCommandLine::joinWindows(args)), args) << c.line;
        const auto back = RunCommandLine::fromDesktopExec(RunCommandLine::toDesktopExec(args));
        // An empty list must come back as a list too: no value at all is kept for an Exec line
        // that cannot be read, as at the end.
        ASSERT_TRUE(back.has_value()) << c.line;
        EXPECT_EQ(*back, args) << c.line;
    }
    EXPECT_FALSE(RunCommandLine::fromDesktopExec(QStringLiteral("\"unterminated")).has_value());
}
