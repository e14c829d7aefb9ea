/*
 * Turns a page's failure into one line of text, empty when there was none.
 */
#include "BrowserPage.h"

QString BrowserPage::reason() const
{
    // Used for bad addresses and network failures; the other reasons ignore detail.
    const QString suffix = detail.isEmpty() ? QString() : QStringLiteral(": ") + detail;
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::InvalidUrl:
        return QStringLiteral("invalid address") + suffix;
    case Failure::Timeout:
        return QStringLiteral("timed out");
    case Failure::TooLarge:
        return QStringLiteral("page too large");
    case Failure::Network:
        return QStringLiteral("network failure") + suffix;
    case Failure::Abandoned:
        return QStringLiteral("abandoned");
    }
    // Reached just for a value outside the enum.
    return {};
}
