#pragma once

#include <QByteArray>
#include <QString>

// Builds an item page in the shape the scrape reads: the title with the end
// text and the item title, the current bid after "US $", the bid history with
// the high bidder's link (or no high bidder), and the maximum-bid form.
struct ItemPageBuilder {
    QString itemNumber = QStringLiteral("3712345678");
    QString title = QStringLiteral("Vintage Brass Ship Compass");
    QString endsText = QStringLiteral("Jul-17-04 10:00:00 PDT");
    QString currentBid = QStringLiteral("12.50"); // written after "US $"
    QString bidder = QStringLiteral("compass_fan"); // empty: no high bidder yet
    QString minimumBid = QStringLiteral("13.00"); // in the maximum-bid area
    qsizetype fillerBytes = 0; // description text that pads the page

    QByteArray build() const;
};
