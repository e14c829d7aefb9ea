#pragma once

#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A headless Chromium for tests, with its DevTools protocol on 127.0.0.1 and
// a profile of its own in a temporary folder. It starts with one about:blank
// tab; openPage() adds tabs. Chromium runs in a process group of its own, and
// stop() (or the destructor) ends the whole group.
class HeadlessChromium
{
public:
    HeadlessChromium();
    ~HeadlessChromium();
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;

    // The browser program found on PATH; empty when none is installed.
    static QString program();

    // Starts the browser with DevTools on port (0: a free port the browser
    // picks) and waits until DevTools answers. False with error() otherwise.
    bool start(quint16 port = 0, int timeoutMs = 30000);
    void stop();

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT", the DevTools address to read the pages from.
    QString address() const;
    const QString& error() const { return m_error; }

    // Opens url in a new tab (PUT /json/new with the whole address
    // percent-encoded) and waits until its document has loaded. Returns the
    // new target's id; empty with error() when it fails.
    QString openPage(const QString& url, int timeoutMs = 15000);
    // The browser's /json/list as it is now; empty on failure.
    QJsonArray targets();

private:
    bool waitForDevTools(int timeoutMs);
    bool waitUntilLoaded(const QString& socketUrl, bool blank, int timeoutMs);
    QString logTail() const;

    QTemporaryDir m_profile;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};
