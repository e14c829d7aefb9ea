#pragma once

#include <QStringView>
#include <QVarLengthArray>

// Reads a text every way a web page may have escaped it. Each place of the
// text may hold a character as it is or in an escape:
// - "+" for a blank (form encoding);
// - "%HH", either letter case: one byte read as ASCII or Latin-1, or the
//   bytes of a UTF-8 sequence each as "%HH";
// - "&name;" (the ASCII punctuation names, "&euro;" and the Latin-1 names),
//   "&#DDD;" or "&#xHHH;", the ";" of a number optional as browsers allow;
// - "\uHHHH" (two of them for a character beyond the BMP), "\xHH", or "\"
//   before ASCII punctuation ("\/").
// The marker of an escape ("%", "&", "\") may itself be escaped once
// ("%2526", "&amp;amp;", "\\u0026"): a value escaped for a URL and then for
// HTML, or nested in a second URL.
class EscapeReader
{
public:
    // One way to read the text at a place: the character, and where it ends.
    struct Reading {
        char32_t c;
        qsizetype end;
    };
    using Readings = QVarLengthArray<Reading, 4>;

    // The number of escapes that may wrap one character.
    static constexpr int Levels = 2;

    // text must outlive the reader.
    explicit EscapeReader(QStringView text);

    // Every character the text can be read as at pos; level counts the
    // escapes that already wrap this place (0 from outside).
    Readings at(qsizetype pos, int level = 0) const;

private:
    int hexAt(qsizetype pos, int count) const;
    void percentEscape(qsizetype pos, int level, Readings& out) const;
    void htmlReference(qsizetype pos, Readings& out) const;
    void scriptEscape(qsizetype pos, int level, Readings& out) const;

    QStringView m_text;
};
