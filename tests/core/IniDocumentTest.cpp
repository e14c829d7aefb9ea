/*
 * Checks how an INI file is read, changed and listed. A document is built from the bytes of a
 * file; value looks up one key, while withValue, withoutKey and withoutSection return the bytes of
 * a changed file and leave the document as it was. Lookups use the first match, and so does
 * setting a value, whereas deleting removes each match. Names are compared without regard to case
 * or surrounding blanks, yet keep the spelling they have in the file.
 */
#include "core/IniDocument.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

// How hand-made files read: the profile rules, and our choices where files
// go beyond what the program itself writes.
TEST(IniDocument, HandMadeFilesReadTable)
{
    // A key with nothing after its = gives an empty text, while a missing key gives no value, so
    // that a caller's default applies just to the latter. Values are trimmed first and then lose
    // one enclosing pair of equal quotes, which is how blanks at the ends can be kept: from "  \"
    // a \"  " the result is " a ". Sections of the same name are not merged, so a key that stands
    // just in the second one is missing.
    const struct {
        const char* what;
        const char* file;
        // The section and key are passed exactly as written here, blanks included, so value has to
        // trim and fold them itself.
        const char* section;
        const char* key;
        const char* expected; // nullptr: missing (the caller's default)
    } cases[] = {
        {"names ignore case", "[General]\r\nRefresh=1\r\n", "general", "REFRESH", "1"},
        {"blanks around the value go", "[S]\nk=  5  \n", "S", "k", "5"},
        {"tabs are blanks too", "[S]\nk=\t5\t\n", "S", "k", "5"},
        {"nothing after = is empty, not missing", "[S]\nk=\n", "S", "k", ""},
        {"only blanks after = is empty", "[S]\nk=   \n", "S", "k", ""},
        {"double quotes go", "[S]\nk=\"abc\"\n", "S", "k", "abc"},
        {"single quotes go", "[S]\nk='abc'\n", "S", "k", "abc"},
        {"quotes go after trimming, inner blanks stay", "[S]\nk=  \" a \"  \n", "S", "k", " a "},
        {"only the enclosing pair goes", "[S]\nk=\"a\"b\"\n", "S", "k", "a\"b"},
        {"unmatched quotes stay", "[S]\nk=\"abc'\n", "S", "k", "\"abc'"},
        {"a lone quote stays", "[S]\nk=\"\n", "S", "k", "\""},
        {"empty quotes read as empty", "[S]\nk=\"\"\n", "S", "k", ""},
        {"quote only at the start stays", "[S]\nk=\"abc\n", "S", "k", "\"abc"},
        {"duplicate keys: the first wins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        {"duplicate sections: the first wins", "[S]\na=1\n[T]\n[s]\nb=2\n", "S", "b", nullptr},
        {"duplicate sections: the first's keys", "[S]\na=1\n[T]\n[s]\na=2\n", "S", "a", "1"},
        {"a line without = is no key", "[S]\nk\n", "S", "k", nullptr},
        {"a ; line is a comment", "[S]\n;k=1\n", "S", ";k", nullptr},
        {"an indented ; line is a comment", "[S]\n  ;k=1\n", "S", ";k", nullptr},
        {"# starts a key, not a comment", "[S]\n#k=1\n", "S", "#k", "1"},
        {"no comments after a value", "[S]\nk=v ; note\n", "S", "k", "v ; note"},
        {"keys before the first section are unreachable", "k=1\n[S]\n", "S", "k", nullptr},
        {"... also with an empty section name", "k=1\n[S]\n", "", "k", nullptr},
        {"[] is a section no name reaches", "[]\nk=1\n", "", "k", nullptr},
        {"CR LF lines", "[S]\r\na=1\r\nb=2\r\n", "S", "b", "2"},
        {"LF lines", "[S]\na=1\nb=2\n", "S", "b", "2"},
        {"mixed line ends", "[S]\r\na=1\nb=2\r\n", "S", "b", "2"},
        {"last line without a line end", "[S]\nk=last", "S", "k", "last"},
        {"blanks inside brackets", "[  S  ]\nk=1\n", "S", "k", "1"},
        {"blanks around the asked names", "[S]\nk=1\n", " S ", "\tk ", "1"},
        {"blanks around key names and before lines", "  [S]\n  k  =1\n", "S", "k", "1"},
        {"text after ] ends the header", "[S] more\nk=1\n", "S", "k", "1"},
        {"the last ] closes the name", "[a]b]\nk=1\n", "a]b", "k", "1"},
        {"[ without ] is no header", "[S]\n[broken\nk=1\n", "S", "k", "1"},
        {"= without a name is no key", "[S]\n=1\n", "S", "", nullptr},
        {"the value runs to the line end, = included", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"a UTF-8 byte order mark is skipped", "\xEF\xBB\xBF[S]\nk=1\n", "S", "k", "1"},
        {"UTF-8 names fold their case", "[\xC3\x84rger]\nk=\xC3\xBC\n", "\xC3\xA4RGER", "K", "\xC3\xBC"},
        {"missing section", "[S]\nk=1\n", "T", "k", nullptr},
        {"empty file", "", "S", "k", nullptr},
    };
    for (const auto& c : cases) {
        // The bytes are passed undecoded, so the byte order mark and the line ends reach the
        // parser as they would from a file.
        const IniDocument document{QByteArray(c.file)};
        const std::optional<QString> value = document.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key));
        if (c.expected) {
            // An empty value is a result here and must not be mistaken for a missing one, so its
            // presence is checked before its text.
            ASSERT_TRUE(value.has_value()) << c.what;
            EXPECT_EQ(*value, QString::fromUtf8(c.expected)) << c.what;
        } else {
            // The message is built only when the check fails, and in that case there is a value to
            // print.
            EXPECT_FALSE(value.has_value()) << c.what << ": read " << value->toStdString();
        }
    }
}

// How changes rewrite a file: every other line stays byte for byte.
TEST(IniDocument, RewriteTable)
{
    enum Op { Set, DeleteKey, DeleteSection };
    // A new key goes after the last line of its section that is not blank, so the blank line
    // before the next header stays where it is. New lines take the line end the file already uses,
    // or CR LF if it has none. Replacing a value keeps the text up to it, so "  K = old  " becomes
    // "  K = new". Deleting a section runs to the next header: a comment above the deleted header
    // stays, and one above the following header goes.
    const struct {
        const char* what;
        const char* before;
        Op op;
        const char* section;
        // The key is nullptr where a whole section is deleted, and the value is nullptr for both
        // kinds of deletion.
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        {"a new file is CR LF", "", Set, "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"a file without line ends gets CR LF", "[S]", Set, "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"a missing section goes at the end, in the file's line end", "[A]\nx=1\n", Set, "B", "k", "v",
         "[A]\nx=1\n[B]\nk=v\n"},
        {"names are written trimmed", "", Set, " S ", " k ", " v", "[S]\r\nk= v\r\n"},
        {"a missing key goes after the section's last line", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", Set, "a", "k", "v",
         "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
        {"... comments and other lines of the section stay before it", "[A]\nx=1\n; note\nplain\n\n[B]\n", Set, "A",
         "k", "v", "[A]\nx=1\n; note\nplain\nk=v\n\n[B]\n"},
        {"... into a section with no lines", "[A]\n[B]\n", Set, "A", "k", "v", "[A]\nk=v\n[B]\n"},
        {"a last line without a line end gets one", "[A]\nx=1", Set, "A", "k", "v", "[A]\nx=1\nk=v\n"},
        {"... also before a new section", "[A]\nx=1", Set, "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
        {"a value is replaced in place, its line's own text kept", "; top\r\n[S]\r\n  K = old  \r\nz=2\r\n", Set, "s",
         "k", "new", "; top\r\n[S]\r\n  K = new\r\nz=2\r\n"},
        {"... also with nothing after =", "[S]\nk=\nz=2\n", Set, "S", "k", "v", "[S]\nk=v\nz=2\n"},
        {"... on a last line without a line end", "[S]\nk=1", Set, "S", "k", "2", "[S]\nk=2"},
        {"duplicate keys: the first is replaced", "[S]\nk=1\nk=2\n", Set, "S", "K", "9", "[S]\nk=9\nk=2\n"},
        {"duplicate sections: the first gets the key", "[S]\na=1\n[T]\n[S]\nb=2\n", Set, "S", "b", "3",
         "[S]\na=1\nb=3\n[T]\n[S]\nb=2\n"},
        {"keys before the first section stay", "k=0\n[S]\n", Set, "S", "k", "1", "k=0\n[S]\nk=1\n"},
        {"a byte order mark stays", "\xEF\xBB\xBF[S]\nk=1\n", Set, "S", "k", "2", "\xEF\xBB\xBF[S]\nk=2\n"},
        {"bytes that are not UTF-8 stay", "[S]\na=\xFF\xFE\nk=1\n", Set, "S", "k", "2", "[S]\na=\xFF\xFE\nk=2\n"},
        {"delete key removes its line", "[S]\r\na=1\r\n K =2\r\nb=3\r\n", DeleteKey, "s", "k", nullptr,
         "[S]\r\na=1\r\nb=3\r\n"},
        {"... every line of a repeated key", "[S]\na=1\nk=2\nk=3\n", DeleteKey, "S", "k", nullptr, "[S]\na=1\n"},
        {"... in every section of that name", "[S]\nk=1\n[T]\nk=2\n[S]\nk=3\n", DeleteKey, "S", "k", nullptr,
         "[S]\n[T]\nk=2\n[S]\n"},
        {"... never a comment or a plain line", "[S]\n;k=1\nk\n", DeleteKey, "S", "k", nullptr, "[S]\n;k=1\nk\n"},
        {"... a missing key changes nothing", "[S]\na=1\n", DeleteKey, "S", "k", nullptr, "[S]\na=1\n"},
        {"... the last line without a line end", "[S]\na=1\nk=2", DeleteKey, "S", "k", nullptr, "[S]\na=1\n"},
        {"delete section removes header and lines to the next header",
         "[A]\nx=1\n; about B\n[B]\ny=2\n\n; about C\n[C]\nz=3\n", DeleteSection, "b", nullptr, nullptr,
         "[A]\nx=1\n; about B\n[C]\nz=3\n"},
        {"... every section of that name", "[A]\nx=1\n[B]\n[a]\ny=2", DeleteSection, "A", nullptr, nullptr, "[B]\n"},
        {"... keeps a byte order mark", "\xEF\xBB\xBF[A]\nx=1\n[B]\n", DeleteSection, "A", nullptr, nullptr,
         "\xEF\xBB\xBF[B]\n"},
        {"... keeps keys before the first section", "k=1\n[A]\nx=1\n", DeleteSection, "A", nullptr, nullptr, "k=1\n"},
        {"... a missing section changes nothing", "[A]\n", DeleteSection, "B", nullptr, nullptr, "[A]\n"},
    };
    for (const auto& c : cases) {
        const IniDocument document{QByteArray(c.before)};
        const QString section = QString::fromUtf8(c.section);
        QByteArray after;
        // Each operation works on the untouched document and returns the complete new file. The
        // key and value are converted just in the branches that use them.
        switch (c.op) {
        case Set:
            after = document.withValue(section, QString::fromUtf8(c.key), QString::fromUtf8(c.value));
            break;
        case DeleteKey:
            // Removes repeated keys too. If one were left in the same section, the next lookup
            // would find it and the key would seem to have returned with an older value.
            after = document.withoutKey(section, QString::fromUtf8(c.key));
            break;
        case DeleteSection:
            after = document.withoutSection(section);
            break;
        }
        // Compares bytes, not decoded text, so a changed line end or a replaced byte that is not
        // UTF-8 would show up.
        EXPECT_EQ(after, QByteArray(c.after)) << c.what;
        if (c.op == Set) {
            // Reads the new file back as a second check on the change. The value " v" is written
            // with its blank, but reading trims it, so the expected text is trimmed in the same
            // way.
            EXPECT_EQ(IniDocument(after).value(section, QString::fromUtf8(c.key)),
                      IniDocument::trimBlanks(QString::fromUtf8(c.value)))
                << c.what;
        }
    }
}

TEST(IniDocument, EnumerationsFollowFileOrder)
{
    // The sample mixes what a listing must skip (a key before the first header, a comment, a line
    // without =) with what it must keep: an indented key, a repeated key, an empty section name
    // and a second section called b.
    const IniDocument document{QByteArray("k=0\n"
                                          "[B]\n"
                                          "b=1\n"
                                          ";c=2\n"
                                          "plain\n"
                                          " A = 3\n"
                                          "B=4\n"
                                          "[]\n"
                                          "z=1\n"
                                          "[  a  ]\n"
                                          "[b]\n"
                                          "x=1\n")};
    // A repeated key is listed as often as it occurs; comments and plain lines never.
    EXPECT_EQ(document.keys(QStringLiteral("b")), QStringList({"b", "A", "B"}));
    // The section exists but has no keys, so the list is empty; blanks inside its brackets do not
    // belong to its name.
    EXPECT_EQ(document.keys(QStringLiteral("a")), QStringList());
    // No list at all, which tells a missing section from an empty one.
    EXPECT_FALSE(document.keys(QStringLiteral("missing")).has_value());
    // Names come trimmed but in their own spelling, and a repeated section is listed again. The
    // empty name of [] is listed as well, although value cannot reach that section.
    EXPECT_EQ(document.sectionNames(), QStringList({"B", "", "a", "b"}));
    EXPECT_EQ(IniDocument().sectionNames(), QStringList());
}
