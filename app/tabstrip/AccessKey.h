#pragma once

#include <QString>

#include <optional>

// The access key a caption marks with "&": the character after the first "&",
// in lower case. Two ampersands stand for a literal one; after such a pair the
// next "&" from two characters further on marks the key instead. No key when
// there is no "&", when it is the last character, or when the "&" found after
// a pair is followed by another "&" or ends the caption.
std::optional<QChar> accessKeyOf(const QString& caption);
