#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One INI file as bytes plus an index of its sections and keys. Lookups follow
// the classic profile rules: section and key names compare without regard to
// case or to blanks around them, the first of duplicate sections or keys wins,
// only lines holding "=" inside a section are keys, ";" lines are comments.
//
// Changes never touch the document: they return the new file content, in which
// every line that is not changed is kept byte for byte.
class IniDocument
{
public:
    IniDocument() = default;
    explicit IniDocument(QByteArray bytes);

    const QByteArray& bytes() const { return m_bytes; }

    // The key's value with blanks around it and one pair of enclosing quotes
    // removed; nothing when the section or the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Key names of the section in file order (a repeated key as often as it
    // occurs); nothing when the section is missing.
    std::optional<QStringList> keys(const QString& section) const;
    // Every section header's name in file order, empty names included.
    QStringList sectionNames() const;

    // The file with the key set: replaced in place when it exists, else added
    // after the section's last line, or a new section appended at the end.
    // The names are expected to be valid (see IniEngine).
    QByteArray withValue(const QString& section, const QString& key, const QString& value) const;
    // The file without any line of the key in the section(s) of that name.
    QByteArray withoutKey(const QString& section, const QString& key) const;
    // The file without the section(s) of that name: headers and every line up to
    // the next header.
    QByteArray withoutSection(const QString& section) const;

    // The line end used for new lines: the file's own, CR LF for a file without one.
    QByteArray lineEnd() const;

    // A name as lookups compare it: outer blanks removed, case folded.
    static QString foldedName(const QString& name);
    // Text with the blanks at both ends removed (space, tab, VT, FF, CR).
    static QString trimBlanks(const QString& text);

private:
    enum class Kind : quint8 { Blank, Other, Comment, Section, Key };
    struct Line {
        qsizetype start = 0; // offset in m_bytes
        qsizetype length = 0; // without the line end
        qsizetype valueStart = 0; // keys: offset just after "="
        quint8 endLength = 0; // 0 (last line without an end), 1 (LF) or 2 (CR LF)
        Kind kind = Kind::Blank;
    };
    struct Section {
        QString name;
        int header = 0;
        int end = 0; // one past the section's last line
        QList<int> keyLines;
        QHash<QString, int> firstKeyLine; // folded key name -> line
    };

    void parse();
    QByteArrayView lineText(const Line& line) const;
    QString keyName(const Line& line) const;
    const Section* firstSection(const QString& name) const;
    QList<int> sectionsNamed(const QString& name) const;
    QByteArray withoutLines(const QList<bool>& removed) const;

    QByteArray m_bytes;
    qsizetype m_bodyStart = 0; // after a UTF-8 byte order mark
    QList<Line> m_lines;
    QList<Section> m_sections;
    QHash<QString, int> m_firstSection; // folded name -> index in m_sections
    bool m_crlf = true;
};
