/*
 * Answers list() from a zero timer with copies of the pages or failure taken at the call, so a
 * later setPages() or setFailure() cannot change a pending answer.
 */
#include "FakeBrowserPages.h"

#include <QObject>
#include <QTimer>

void FakeBrowserPages::list(QObject* context, Done done)
{
    ++m_listCalls;
    Result result;
    QList<OpenPage> pages;
    if (m_failure.isEmpty()) {
        pages = m_pages;
    } else {
        result = {false, m_failure, false};
    }
    auto answer = [result, pages, done = std::move(done)] {
        done(result, pages);
    };
    if (context) {
        QTimer::singleShot(0, context, answer); // not run once context is gone
    } else {
        QTimer::singleShot(0, answer);
    }
}
