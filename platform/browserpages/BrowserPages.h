#pragma once

#include "OpenPage.h"

#include <QList>
#include <QString>

#include <functional>

class QObject;

// The pages open in the user's web browser, in the browser's order. The call
// is asynchronous: its continuation runs later on the thread of context, and
// not at all once context is gone. A browser that does not answer is a
// failure with a text that says where it was looked for.
class BrowserPages
{
public:
    struct Result {
        bool ok = true;
        QString error;
        // Nothing answered where the pages were looked for (no browser is
        // running there, or it does not listen): a set-up fault rather than
        // a browser that answered wrongly.
        bool unreachable = false;
    };
    using Done = std::function<void(const Result&, const QList<OpenPage>&)>;

    virtual ~BrowserPages() = default;
    virtual void list(QObject* context, Done done) = 0;
};
