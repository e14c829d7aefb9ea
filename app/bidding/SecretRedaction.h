#pragma once

#include <QString>

// Blanks a secret (the account's password) out of text that a web site sent
// back, before the text is kept anywhere. A site may echo what it was sent in
// whatever escaping its page needs, so the secret is found in every form a
// page can carry it: as it is, HTML-escaped by name or number, percent-encoded
// in either letter case, form-encoded, JSON/script-escaped, any mix of these
// character by character, and escaped twice (see EscapeReader). Letters of the
// secret itself are matched exactly, as passwords are case-sensitive.
namespace SecretRedaction
{
// text with every occurrence of secret, in any of those forms, replaced by
// mask; text unchanged when secret is empty. Where forms of different length
// start at the same place the longest is blanked. The work grows with the
// text's length times the length of the partial matches it holds (a text of
// near-copies of the secret is the worst case).
QString redact(const QString& text, const QString& secret, const QString& mask = QStringLiteral("********"));
} // namespace SecretRedaction
