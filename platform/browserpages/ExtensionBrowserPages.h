#pragma once

#include "BrowserPages.h"

#include <QString>

// The pages open in the browser, as the Bidlark extension lists them: its
// native-messaging host listens on a socket in this user's private instance
// folder while the browser keeps the extension connected, and answers "list"
// with every normal tab in the browser's order.
class ExtensionBrowserPages : public BrowserPages
{
public:
    // folder: the private instance folder (PrivateFolder::forInstance("bidlark")).
    explicit ExtensionBrowserPages(const QString& folder = defaultFolder(), int timeoutMs = 15000);

    void list(QObject* context, Done done) override;

    static QString defaultFolder();

    // Whether an extension is connected now: its host answers on the socket
    // (waits at most waitMs). browser, when given, gets the browser's name.
    static bool connected(const QString& folder = defaultFolder(), int waitMs = 2000, QString* browser = nullptr);

    // The text of a list when no extension answers.
    static QString notConnectedText();

private:
    QString m_folder;
    int m_timeoutMs;
};
