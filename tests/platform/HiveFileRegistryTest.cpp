/*
 * Drives a registry that is kept as one text file in the format of regedit exports, and checks
 * both sides of it: the codes and values its calls return, and the bytes they leave on disk. Most
 * tests build a fresh Hive, create a key, set values below it and then compare the file or read
 * the values back. The key has to come first, because setting a value under a missing key fails.
 * Other tests put a file, a damaged file or a directory in place before the first call, to see how
 * the registry takes what it finds.
 */
#include "registry/HiveFileRegistry.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Registry;

namespace
{
// The key most tests work on. Its exact spelling matters, since tests look for it letter by letter
// in the file and also reach it through other spellings.
const QString kSettings = QStringLiteral("SOFTWARE\\Bidlark\\Settings");

// One registry on a hive file in a folder of its own, so tests share no state. The folder must
// stay declared before the registry: members are initialised in that order, and the registry's
// paths come from the folder. The file itself does not exist until a test writes it or a call
// creates it.
struct Hive {
    TestFolder folder;
    HiveFileRegistry registry{folder.file(QStringLiteral("settings.hive")),
                              AutostartRunKey(folder.file(QStringLiteral("autostart")))};

    // Reads the file itself and does not ask the registry, so a test sees what was really saved.
    QByteArray text() const { return folder.read(QStringLiteral("settings.hive")); }
    void writeText(const QByteArray& bytes) const { folder.write(QStringLiteral("settings.hive"), bytes); }
    // Builds a new QFileInfo for each call, because one that is kept would go on reporting the
    // permissions it cached earlier.
    QFile::Permissions permissions() const
    {
        return QFileInfo(folder.file(QStringLiteral("settings.hive"))).permissions();
    }
};

// Queries one value and checks the code on the way. It uses EXPECT because ASSERT cannot be used
// in a function that returns something; after a wrong code the caller still gets a value and its
// own check runs too.
RegistryValue query(HiveFileRegistry& registry, quint32 root, const QString& key, const QString& name,
                    qint32 expectedCode = ERROR_SUCCESS)
{
    RegistryValue value;
    EXPECT_EQ(registry.queryValue(root, key, name, value), expectedCode) << name.toStdString();
    return value;
}
} // namespace

TEST(HiveFileRegistry, WritesRegeditExportText)
{
    Hive h;
    ASSERT_EQ(h.registry.createKey(HKEY_LOCAL_MACHINE, kSettings), ERROR_SUCCESS);
    ASSERT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("KeyName"),
                                  RegistryValue::string(QStringLiteral("E"))),
              ERROR_SUCCESS);
    // 42 is 0x2a, and the file gives it as eight lower-case digits, 0000002a.
    ASSERT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("n"), RegistryValue::dword(42)),
              ERROR_SUCCESS);
    // The empty name stands for the key's default value, which the file writes as @ without
    // quotes. It is set last and is expected last: values keep the order they were set in.
    ASSERT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, kSettings, QString(), RegistryValue::string(QStringLiteral("d"))),
              ERROR_SUCCESS);
    ASSERT_EQ(h.registry.createKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Other")), ERROR_SUCCESS);
    // The whole file is compared, so layout counts as well: line feeds only, a blank line between
    // two keys but none after the last, and single backslashes in key paths (they are doubled here
    // only for C++).
    EXPECT_EQ(h.text(),
              "Windows Registry Editor Version 5.00\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bidlark\\Settings]\n"
              "\"KeyName\"=\"E\"\n"
              "\"n\"=dword:0000002a\n"
              "@=\"d\"\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Other]\n");
}

TEST(HiveFileRegistry, NamesCompareWithoutCaseAndKeepTheirSpelling)
{
    Hive h;
    ASSERT_EQ(h.registry.createKey(HKEY_LOCAL_MACHINE, kSettings), ERROR_SUCCESS);
    ASSERT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("KeyName"),
                                  RegistryValue::string(QStringLiteral("E"))),
              ERROR_SUCCESS);
    ASSERT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("ModKey"),
                                  RegistryValue::string(QStringLiteral("1"))),
              ERROR_SUCCESS);

    const QString otherCase = QStringLiteral("software\\BIDLARK\\settings");
    // Creating a key that exists under another spelling succeeds and adds nothing; the count of
    // section headers further down would be 2 if it did.
    EXPECT_EQ(h.registry.createKey(HKEY_LOCAL_MACHINE, otherCase), ERROR_SUCCESS);
    EXPECT_EQ(query(h.registry, HKEY_LOCAL_MACHINE, otherCase, QStringLiteral("KEYNAME")).text, "E");
    // Replaces the data in place: KeyName goes from E to R but keeps its first position and its
    // spelling, as the list below shows.
    ASSERT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, otherCase, QStringLiteral("keyname"),
                                  RegistryValue::string(QStringLiteral("R"))),
              ERROR_SUCCESS);

    QList<RegistryNamedValue> values;
    ASSERT_EQ(h.registry.enumValues(HKEY_LOCAL_MACHINE, kSettings, values), ERROR_SUCCESS);
    // Must be an ASSERT, since the next lines index the list.
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0].name, "KeyName");
    EXPECT_EQ(values[0].value.text, "R");
    EXPECT_EQ(values[1].name, "ModKey");
    EXPECT_EQ(h.text().count("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bidlark\\Settings]"), 1);
    // The search is case-sensitive, so it would find a header written with the lower-case spelling
    // of the second createKey.
    EXPECT_FALSE(h.text().contains("settings]"));

    ASSERT_EQ(h.registry.deleteValue(HKEY_LOCAL_MACHINE, otherCase, QStringLiteral("MODKEY")), ERROR_SUCCESS);
    // The list still holds two entries from the first call. A size of 1 afterwards shows both that
    // ModKey is gone and that enumValues replaces the list's content instead of appending to it.
    ASSERT_EQ(h.registry.enumValues(HKEY_LOCAL_MACHINE, kSettings, values), ERROR_SUCCESS);
    EXPECT_EQ(values.size(), 1);
}

TEST(HiveFileRegistry, KeysAndValuesThatAreMissing)
{
    Hive h;
    // No hive file at all is an empty registry.
    EXPECT_EQ(h.registry.openKey(HKEY_LOCAL_MACHINE, kSettings), ERROR_FILE_NOT_FOUND);
    query(h.registry, HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("x"), ERROR_FILE_NOT_FOUND);
    // Setting a value does not create its key; callers have to call createKey first.
    EXPECT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("x"), RegistryValue::string({})),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(h.registry.deleteValue(HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("x")), ERROR_FILE_NOT_FOUND);
    // Failed calls must not leave an empty hive behind, which would then count as damaged.
    EXPECT_FALSE(h.folder.exists(QStringLiteral("settings.hive")));

    ASSERT_EQ(h.registry.createKey(HKEY_LOCAL_MACHINE, kSettings), ERROR_SUCCESS);
    // Parents exist with their children; the same path under the other root does not.
    EXPECT_EQ(h.registry.openKey(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE")), ERROR_SUCCESS);
    EXPECT_EQ(h.registry.openKey(HKEY_LOCAL_MACHINE, QStringLiteral("software\\bidlark")), ERROR_SUCCESS);
    // A path has to match whole components: "Bid" is only the beginning of "Bidlark".
    EXPECT_EQ(h.registry.openKey(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Bid")), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(h.registry.openKey(HKEY_CURRENT_USER, kSettings), ERROR_FILE_NOT_FOUND);
    // The empty path names the root itself.
    EXPECT_EQ(h.registry.openKey(HKEY_LOCAL_MACHINE, QString()), ERROR_SUCCESS);
    // Now the key exists and only the value is missing, which gives the same code as a missing
    // key.
    query(h.registry, HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("x"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(h.registry.deleteValue(HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("x")), ERROR_FILE_NOT_FOUND);

    // Bad roots and key names.
    EXPECT_EQ(h.registry.openKey(0x80000003u, kSettings), ERROR_INVALID_HANDLE); // HKEY_USERS is not kept
    EXPECT_EQ(h.registry.createKey(0, kSettings), ERROR_INVALID_HANDLE);
    // The first three have an empty component (a doubled, leading or trailing backslash), the
    // others a control character; a line break would also split the header line in the file.
    // Creating such a key is an invalid parameter, while opening it merely finds nothing, as no
    // key can have that name.
    for (const char* bad : {"a\\\\b", "\\a", "a\\", "a\nb", "a\x01"}) {
        EXPECT_EQ(h.registry.createKey(HKEY_LOCAL_MACHINE, QString::fromLatin1(bad)), ERROR_INVALID_PARAMETER) << bad;
        EXPECT_EQ(h.registry.openKey(HKEY_LOCAL_MACHINE, QString::fromLatin1(bad)), ERROR_FILE_NOT_FOUND) << bad;
    }
}

TEST(HiveFileRegistry, EveryTextRoundTrips)
{
    // Many of these look like the file's own syntax, or hold characters that need escaping:
    // quotes, backslashes, line breaks, NUL, and lone surrogates, which have no UTF-8 form. Each
    // text also serves as a value name, so a new entry must differ from the others by more than
    // case and must not look like "v3"; otherwise it overwrites a value and the line count below
    // is off.
    const QString texts[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("C:\\Program Files\\Bidlark\\"),
        QStringLiteral("\\\"\\\\\""),
        QStringLiteral("two\nlines\r\nand\ttab"),
        QStringLiteral("  blanks around  "),
        QStringLiteral("@"),
        QStringLiteral("[HKEY_LOCAL_MACHINE\\x]"),
        QStringLiteral("=\"x\"=dword:00000001"),
        QStringLiteral("; not a comment"),
        QStringLiteral("dword:00000001"),
        QStringLiteral("hex:01,02"),
        QStringLiteral("Grüße, 漢字, 😀"),
        QString(QChar(0)) + QStringLiteral("after NUL") + QChar(0),
        QStringLiteral("\x01\x1f\x7f"),
        QStringLiteral("\\u0041 is not an escape"),
        QString(QChar(0xd800)) + QStringLiteral("lone") + QChar(0xdc00),
        QString(QChar(0xfeff)) + QStringLiteral("bom"),
    };
    Hive h;
    ASSERT_EQ(h.registry.createKey(HKEY_LOCAL_MACHINE, kSettings), ERROR_SUCCESS);
    int n = 0;
    for (const QString& text : texts) {
        // Each text as data, and (but for the empty default name) as a name.
        const QString name = QStringLiteral("v%1").arg(n++);
        ASSERT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, kSettings, name, RegistryValue::string(text)), ERROR_SUCCESS);
        if (!text.isEmpty()) {
            // n has already moved on here: "plain" is the data of v1, and as a name it holds the
            // number 2. The reading loop below counts the same way.
            ASSERT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, kSettings, text, RegistryValue::dword(quint32(n))),
                      ERROR_SUCCESS);
        }
    }
    // One line per value, all of it valid UTF-8.
    const QByteArray file = h.text();
    // Decoding puts a replacement character in place of invalid bytes, so a file with any of them
    // would not come back the same.
    EXPECT_EQ(QString::fromUtf8(file).toUtf8(), file);
    // Three lines for the header, the blank line and the key, then two per text, less one because
    // the empty text is not used as a name. With 19 texts that is 3 + 38 - 1 = 40. A line break
    // written unescaped would raise the count.
    EXPECT_EQ(file.count('\n'), 3 + 2 * int(std::size(texts)) - 1);

    // A second registry object on the same file, so the texts have to come back from what was
    // saved and not from the first object.
    HiveFileRegistry fresh(h.folder.file(QStringLiteral("settings.hive")));
    n = 0;
    for (const QString& text : texts) {
        const QString name = QStringLiteral("v%1").arg(n++);
        EXPECT_EQ(query(fresh, HKEY_LOCAL_MACHINE, kSettings, name).text, text) << name.toStdString();
        if (!text.isEmpty()) {
            EXPECT_EQ(query(fresh, HKEY_LOCAL_MACHINE, kSettings, text).number, quint32(n)) << name.toStdString();
        }
    }
}

TEST(HiveFileRegistry, ReadsHandWrittenHives)
{
    Hive h;
    // Uses freedoms the registry's own output does not take: a byte order mark, CRLF, a comment,
    // blanks around the equals sign, upper-case digits, a hex list continued after a backslash, a
    // value given twice and a key given in two sections.
    h.writeText("\xef\xbb\xbfWindows Registry Editor Version 5.00\r\n"
                "; written by hand\r\n"
                "\r\n"
                "[hkey_local_machine\\SOFTWARE\\Bidlark\\Settings]\r\n"
                "\"Text\" = \"a\\\"b\"\r\n"
                "\"Number\"=dword:FFFFFFFF\r\n"
                "\"Blob\"=hex:01,ab,\\\r\n"
                "  ff\r\n"
                "\"Expand\"=hex(2):25,00,00,00\r\n"
                "\"Wide\"=hex(1):41,00,42,00,00,00\r\n"
                "\"Four\"=hex(4):2a,00,00,00\r\n"
                "\"Twice\"=\"first\"\r\n"
                "\"TWICE\"=\"second\"\r\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bidlark\\settings]\r\n"
                "\"Later\"=\"\"\r\n");
    QList<RegistryNamedValue> values;
    ASSERT_EQ(h.registry.enumValues(HKEY_LOCAL_MACHINE, kSettings, values), ERROR_SUCCESS);
    // Typed hex becomes the plain type where there is one: hex(1) holds UTF-16 little-endian text,
    // so 41,00,42,00,00,00 is "AB" without its final NUL, and hex(4) 2a,00,00,00 is 42. Type 2
    // stays raw bytes. The second "Twice" wins on data but the first keeps name and place, and
    // "Later" joins the same key despite the other case. The byte arrays need explicit lengths
    // because a literal would end at its first NUL.
    const QList<RegistryNamedValue> expected = {
        {QStringLiteral("Text"), RegistryValue::string(QStringLiteral("a\"b"))},
        {QStringLiteral("Number"), RegistryValue::dword(0xffffffffu)},
        {QStringLiteral("Blob"), RegistryValue::binary(REG_BINARY, QByteArray("\x01\xab\xff", 3))},
        {QStringLiteral("Expand"), RegistryValue::binary(2, QByteArray("%\0\0\0", 4))},
        {QStringLiteral("Wide"), RegistryValue::string(QStringLiteral("AB"))},
        {QStringLiteral("Four"), RegistryValue::dword(42)},
        {QStringLiteral("Twice"), RegistryValue::string(QStringLiteral("second"))},
        {QStringLiteral("Later"), RegistryValue::string(QString())},
    };
    EXPECT_EQ(values, expected);

    // A change rewrites the file in our form and keeps every value.
    ASSERT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("Later"), RegistryValue::string({})),
              ERROR_SUCCESS);
    // "Later" was already empty, yet setting it rewrote the file: the continued list is now on one
    // line and the line ends are plain line feeds.
    EXPECT_TRUE(h.text().contains("\"Blob\"=hex:01,ab,ff\n\"Expand\"=hex(2):25,00,00,00\n"));
    ASSERT_EQ(h.registry.enumValues(HKEY_LOCAL_MACHINE, kSettings, values), ERROR_SUCCESS);
    EXPECT_EQ(values, expected);
}

TEST(HiveFileRegistry, DamagedHiveIsReportedAndKept)
{
    // Each entry makes the whole file unusable, even if only one line is wrong. An empty file is
    // damaged too, unlike a missing one. Some faults are a matter of size: nine digits after
    // dword, or two bytes in hex(4) where a number needs four. Entries cannot contain NUL, as they
    // are read as C strings.
    const char* damaged[] = {
        "",
        "\n\n",
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n",
        "Windows Registry Editor Version 5.00\n\"a\"=\"value before any key\"\n",
        "Windows Registry Editor Version 5.00\n[HKEY_USERS\\x]\n", // a root the hive does not keep
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a\\\\b]\n",
        "Windows Registry Editor Version 5.00\n[-HKEY_LOCAL_MACHINE\\a]\n",
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"a\"=\"unterminated\n",
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"a\"=\"bad \\q escape\"\n",
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"a\"=\"x\" trailing\n",
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"a\"=dword:123456789\n",
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"a\"=dword:+1\n",
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"a\"=hex(4):01,02\n",
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"a\"=hex:1,,2\n",
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"a\"=-\n",
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\nname=\"unquoted\"\n",
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\a]\n\"a\"=\"\xff\xfe\"\n",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // A new hive for each text, so nothing found in one file carries over to the next.
        Hive h;
        const QByteArray bytes(text);
        h.writeText(bytes);
        EXPECT_EQ(h.registry.openKey(HKEY_LOCAL_MACHINE, QStringLiteral("a")), ERROR_BADDB);
        query(h.registry, HKEY_LOCAL_MACHINE, QStringLiteral("a"), QStringLiteral("a"), ERROR_BADDB);
        QList<RegistryNamedValue> values;
        EXPECT_EQ(h.registry.enumValues(HKEY_LOCAL_MACHINE, QStringLiteral("a"), values), ERROR_BADDB);
        // Even an unrelated key is refused, because saving would replace text that could not be
        // read.
        EXPECT_EQ(h.registry.createKey(HKEY_LOCAL_MACHINE, QStringLiteral("b")), ERROR_BADDB);
        EXPECT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, QStringLiteral("a"), QStringLiteral("a"),
                                      RegistryValue::string(QStringLiteral("x"))),
                  ERROR_BADDB);
        EXPECT_EQ(h.registry.deleteValue(HKEY_LOCAL_MACHINE, QStringLiteral("a"), QStringLiteral("a")), ERROR_BADDB);
        EXPECT_FALSE(h.registry.damage().isEmpty());
        EXPECT_EQ(h.text(), bytes);
        // Hidden files are counted too, so a leftover temporary or backup file would show.
        EXPECT_EQ(QDir(h.folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST(HiveFileRegistry, HiveIsReadableByItsOwnerOnly)
{
    Hive h;
    ASSERT_EQ(h.registry.createKey(HKEY_LOCAL_MACHINE, kSettings), ERROR_SUCCESS);
    // Qt reports the owner's rights twice on Unix, as Owner and, when the owner is the one asking,
    // as User. These four flags therefore mean read and write for the owner and nothing for group
    // or others.
    EXPECT_EQ(h.permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // A hive someone made readable to all is made private again by the next write.
    QFile::setPermissions(h.folder.file(QStringLiteral("settings.hive")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
                              | QFile::ReadOther);
    ASSERT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("x"), RegistryValue::string({})),
              ERROR_SUCCESS);
    EXPECT_EQ(h.permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST(HiveFileRegistry, ReadOnlyFolderRefusesWritesWithAccessDenied)
{
    Hive h;
    ASSERT_EQ(h.registry.createKey(HKEY_LOCAL_MACHINE, kSettings), ERROR_SUCCESS);
    ASSERT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("KeyName"),
                                  RegistryValue::string(QStringLiteral("E"))),
              ERROR_SUCCESS);
    const QByteArray before = h.text();
    {
        ReadOnlyFolder readOnly(h.folder.path());
        // Without this the folder might still be writable, and the refusals below would prove
        // nothing.
        ASSERT_TRUE(readOnly.isReady());
        // The refused R must not show up afterwards, neither in the query below, which still gives
        // E, nor in the file.
        EXPECT_EQ(h.registry.setValue(HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("KeyName"),
                                      RegistryValue::string(QStringLiteral("R"))),
                  ERROR_ACCESS_DENIED);
        EXPECT_EQ(h.registry.createKey(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Other")), ERROR_ACCESS_DENIED);
        EXPECT_EQ(h.registry.deleteValue(HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("KeyName")),
                  ERROR_ACCESS_DENIED);
        // Reading and opening an existing key need no write.
        EXPECT_EQ(query(h.registry, HKEY_LOCAL_MACHINE, kSettings, QStringLiteral("KeyName")).text, "E");
        EXPECT_EQ(h.registry.createKey(HKEY_LOCAL_MACHINE, kSettings), ERROR_SUCCESS);
    }
    EXPECT_EQ(h.text(), before);
    // The refused writes must not leave a second file behind either.
    EXPECT_EQ(QDir(h.folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(HiveFileRegistry, UnreadableHiveIsAccessDenied)
{
    Hive h;
    // A directory under the hive's name exists but cannot be read as a file, whichever user runs
    // the test. That has to be told apart from a missing hive, which is an empty registry, and
    // from a damaged one, which gives ERROR_BADDB.
    ASSERT_TRUE(QDir(h.folder.path()).mkdir(QStringLiteral("settings.hive")));
    EXPECT_EQ(h.registry.openKey(HKEY_LOCAL_MACHINE, kSettings), ERROR_ACCESS_DENIED);
    EXPECT_EQ(h.registry.createKey(HKEY_LOCAL_MACHINE, kSettings), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(QFileInfo(h.folder.file(QStringLiteral("settings.hive"))).isDir());
}

TEST(HiveFileRegistry, DeletesAKeyWithEverythingBelowIt)
{
    Hive h;
    const QString clsid = QStringLiteral("CLSID\\{A}");
    // Creates only the deeper key; the value set next on its parent works because parents come
    // into being with their children.
    ASSERT_EQ(h.registry.createKey(HKEY_CLASSES_ROOT, clsid + QStringLiteral("\\InprocServer32")), ERROR_SUCCESS);
    ASSERT_EQ(h.registry.setValue(HKEY_CLASSES_ROOT, clsid, QString(), RegistryValue::string(QStringLiteral("A"))),
              ERROR_SUCCESS);
    ASSERT_EQ(h.registry.createKey(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{A}B")), ERROR_SUCCESS);
    ASSERT_EQ(h.registry.createKey(HKEY_LOCAL_MACHINE, clsid), ERROR_SUCCESS);
    // Makes sure the child really is in the file, so that its absence after the delete means
    // something.
    ASSERT_TRUE(h.text().contains("[HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32]"));

    EXPECT_EQ(h.registry.deleteKey(HKEY_CLASSES_ROOT, QStringLiteral("clsid\\{a}")), ERROR_SUCCESS);
    EXPECT_EQ(h.registry.openKey(HKEY_CLASSES_ROOT, clsid), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(h.registry.openKey(HKEY_CLASSES_ROOT, clsid + QStringLiteral("\\InprocServer32")), ERROR_FILE_NOT_FOUND);
    // A sibling whose name merely starts the same, and the same path under another root, stay.
    EXPECT_EQ(h.registry.openKey(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{A}B")), ERROR_SUCCESS);
    EXPECT_EQ(h.registry.openKey(HKEY_LOCAL_MACHINE, clsid), ERROR_SUCCESS);

    // A second delete finds nothing and says so; it does not count as success.
    EXPECT_EQ(h.registry.deleteKey(HKEY_CLASSES_ROOT, clsid), ERROR_FILE_NOT_FOUND);
    // The empty path would mean the whole root, which cannot be deleted.
    EXPECT_EQ(h.registry.deleteKey(HKEY_CLASSES_ROOT, QString()), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(h.registry.deleteKey(0x80000003u, clsid), ERROR_INVALID_HANDLE);
    // The test never creates this key, yet the answer is not ERROR_FILE_NOT_FOUND: the Run key is
    // refused as such.
    EXPECT_EQ(
        h.registry.deleteKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run")),
        ERROR_ACCESS_DENIED);
}
