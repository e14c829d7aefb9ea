/*
 * Puts together an auction item page as one HTML string, from top to bottom, and returns it as
 * UTF-8. The values go into the markup as they stand, without HTML escaping.
 */
#include "ItemPageBuilder.h"

QByteArray ItemPageBuilder::build() const
{
    QString page;
    // One arg() call with all three values fills the markers in a single pass, so a %1 inside a
    // title stays as text.
    page += QStringLiteral("<html>\n<head>\n<title>eBay item %1 (Ends %2) - %3</title>\n</head>\n<body>\n")
                .arg(itemNumber, endsText, title);
    page += QStringLiteral(
                "<table>\n<tr><td>Current bid:</td><td><b>US $%1</b> <font size=\"-1\">(convert)</font></td></tr>\n")
                .arg(currentBid);
    // The count follows from bidder alone: 0 bids without one, otherwise 1.
    page += QStringLiteral("<tr><td>History:</td><td><a href=\"http://offer.ebay.com/ws/eBayISAPI.dll?ViewBids&amp;"
                           "item=%1\">%2 bids</a></td></tr>\n")
                .arg(itemNumber, bidder.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    if (!bidder.isEmpty()) {
        page += QStringLiteral("<tr><td>High bidder:</td><td><a href=\"http://contact.ebay.com/ws/eBayISAPI.dll?"
                               "ReturnUserEmail&amp;requested=%1\">%1</a> ( <a href=\"http://feedback.ebay.com/ws/"
                               "eBayISAPI.dll?ViewFeedback&amp;userid=%1\">7</a> )</td></tr>\n")
                    .arg(bidder);
    }
    page += QStringLiteral("</table>\n<p>");
    const QString sentence = QStringLiteral("A well kept piece with a few marks of use, shipped in a sturdy box. ");
    QString filler;
    filler.reserve(fillerBytes + sentence.size());
    // Whole sentences are added until the length is reached, then the surplus is cut. With
    // fillerBytes 100, two 68-character sentences make 136, cut to 100. The text is ASCII, so
    // characters equal bytes in the UTF-8 result; with 0 the paragraph stays empty.
    while (filler.size() < fillerBytes) {
        filler += sentence;
    }
    filler.truncate(fillerBytes);
    page += filler;
    page += QStringLiteral(
                "</p>\n<form method=\"post\" action=\"http://offer.ebay.com/ws/eBayISAPI.dll\">\n"
                "<table><tr><td><b>Your maximum bid:</b></td><td>US $ <input type=\"text\" name=\"maxbid\" "
                "size=\"10\" maxlength=\"10\"></td></tr>\n"
                "<tr><td></td><td>(Enter US <B>$%1</B> or more)</td></tr></table>\n</form>\n</body>\n</html>\n")
                .arg(minimumBid);
    return page.toUtf8();
}
