#pragma once

#include <QString>

// What an item page tells about an auction.
struct ItemData {
    QString title;
    double ends = 0; // the end in local time, as a date value
    QString currentBid; // as the page shows it, "$" included
    QString bidder; // the high bidder's user ID, or "N/A"
    QString pageAmount; // the amount cut from the maximum-bid area
    QString endsRaw; // the end text as the page gives it, e.g. "Jul-17-04 10:00:00 PDT"
    QString url; // the item's address
};

// The texts cut out of an item page, before any conversion.
struct ItemPageCuts {
    QString endsRaw;
    QString dateText; // "Jul-17-04"
    QString timeText; // " 10:00:00", with its leading blank
    QString zone; // "PDT"
    QString pageAmount;
    QString currentBid;
    QString bidder;
    QString title;
};

// The end of an auction as a page or its title gives it.
struct EndTextCut {
    QString endsRaw;  // "Jul-17-04 10:00:00 PDT"
    QString dateText; // "Jul-17-04"
    QString timeText; // " 10:00:00", with its leading blank
    QString zone;     // "PDT"
};

// The end text follows "Ends" in the text and closes with the first ")": a
// date, a blank, a time of day, a blank and a zone abbreviation. Whitespace
// runs in it (line breaks included) count as one blank, and the ends are
// trimmed. Raises AppError 5 without a ")" or with fewer than two blanks in it.
EndTextCut cutEndText(const QString& text);

// Cuts the texts out of an item page's HTML around its fixed markers (no HTML
// parsing). Each text is kept on one line: runs of whitespace become one blank
// and its ends are trimmed. Raises AppError 5 when a marker the cut needs is missing: no ")",
// fewer than two blanks in the end text, no "</B>" in the maximum-bid area, no
// "<font" after the current bid, no "</" after the high bidder's link (when
// the page names a high bidder), no "</title>" after the first ")".
ItemPageCuts cutItemPage(const QString& page);

// Cuts the page and converts its end to local time; the item's address is
// built on serviceBase. Raises the first failing step's AppError: the cuts'
// error 5, then the date conversion's errors (0x80040201, 0x80040202, 13 for
// a part or a time that is not a number or a time, 6 for a number part out of
// range). Linear in the page's size.
ItemData scrapeItemPage(const QString& page, const QString& itemNumber, const QString& serviceBase);
