/*
 * Gives the result word for a log line; none may read "sending", which
 * PlacementRecord::interrupted() takes for a request still waiting for its answer.
 */
#include "PlacementOutcome.h"

QString PlacementOutcome::resultText() const
{
    switch (result) {
    case Result::Accepted:
        return QStringLiteral("accepted");
    case Result::Outbid:
        return QStringLiteral("outbid");
    case Result::Corrected:
        return QStringLiteral("corrected");
    case Result::Cookies:
        return QStringLiteral("cookies");
    case Result::Unknown:
        return QStringLiteral("unknown");
    case Result::Error:
        break;
    }
    return QStringLiteral("error: ") + error;
}
