#pragma once

#include <QString>

#include <optional>

// The account cipher: each character of the printable ASCII range except the
// backquote and the tilde is replaced by a fixed three-character code. Every
// code starts with an upper-case letter and continues with two characters from
// a set that holds no upper-case letter, so a group read at the wrong offset
// can never be taken for a code.

// Enciphers text; a text of table characters becomes exactly three times as
// long. Throws AppError 5 naming the first character the table cannot hold.
QString EncryptText(const QString& text);

// Deciphers text in groups of three; a group that is no code (or a shorter
// last group) is kept as it is.
QString DecryptText(const QString& text);

// The first character of text that EncryptText cannot hold, if any.
std::optional<QChar> firstUnencodableChar(const QString& text);
