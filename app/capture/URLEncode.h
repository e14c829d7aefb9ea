#pragma once

#include <QString>

// Encodes a text as a form value for a request body or query: its UTF-8 bytes,
// with "-", ".", "_", "@", digits and ASCII letters kept, a blank as "+", and
// every other byte as "%" and two upper-case hexadecimal digits.
// "x y&z@1" gives "x+y%26z@1". Traces "URLEncoding url" when tracing is on.
QString URLEncode(const QString& text);
