#pragma once

#include <QString>

#include <compare>
#include <optional>

// A program version: major, minor and revision numbers, compared number by
// number, so 1.0.10 is older than 1.1.0.
struct SoftwareVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;

    auto operator<=>(const SoftwareVersion&) const = default;

    // "1.2.4"; the points are optional ("1.2" is 1.2.0, "1" is 1.0.0) and
    // white space around the text is ignored. Each number is decimal digits
    // only. Anything else (letters, signs, a fourth number, an empty part,
    // a number past the int range) is not a version: nullopt.
    static std::optional<SoftwareVersion> parse(const QString& text);
    // This program's version, from the build.
    static SoftwareVersion own();
    // "1.2.4".
    QString text() const;
};
