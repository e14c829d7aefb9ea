#pragma once

#include <QString>
#include <QStringList>

// One page open in the user's web browser, as the capture reads it.
struct OpenPage {
    QString title;
    QString url;
    // The addresses of the page's links (elements "a"), in document order.
    QStringList links;
    // Whether the page has any table cell (element "td").
    bool hasTableCell = false;
};
