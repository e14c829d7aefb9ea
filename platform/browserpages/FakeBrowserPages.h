#pragma once

#include "BrowserPages.h"

// Open pages set by a test: list() answers later, from the event loop, with
// the pages or the failure set at the time of the call, and counts its calls.
class FakeBrowserPages : public BrowserPages
{
public:
    void list(QObject* context, Done done) override;

    void setPages(const QList<OpenPage>& pages) { m_pages = pages; }
    // A non-empty text makes every later call fail with it; empty: succeed again.
    void setFailure(const QString& error) { m_failure = error; }
    int listCalls() const { return m_listCalls; }

private:
    QList<OpenPage> m_pages;
    QString m_failure;
    int m_listCalls = 0;
};
