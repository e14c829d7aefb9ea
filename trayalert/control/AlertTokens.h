#pragma once

#include <QString>

// Splitting the alert caption into lines by a one-character delimiter.
// Failures (more than 32767 tokens) show a "Warning" message box and the
// routine returns what it had.
namespace AlertTokens
{

// Returns the first token of text (spaces trimmed at both ends) and removes
// it and its delimiter from text; without a delimiter the whole text is the
// token and text becomes empty.
QString GetToken(QString& text, const QString& delimiter);
// 0 for an empty text, else the number of delimiters plus 1.
qint16 CountTokens(const QString& text, const QString& delimiter);

} // namespace AlertTokens
