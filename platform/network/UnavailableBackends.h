#pragma once

#include "NetworkBackends.h"

#include <QString>

// The backends of a program that could not have the real ones (the network
// library is missing, does not load, or is of another version): every call
// fails the way its interface promises, later and never inside the call, with
// reason as the text, so that whatever asked ends as on any other failure and
// says why. Nothing of the network is touched.
class UnavailableBackends : public NetworkBackends
{
public:
    // The failure code of calendar calls: ERROR_MOD_NOT_FOUND.
    static constexpr qint32 ErrorNoBackend = 126;

    explicit UnavailableBackends(QString reason);

    const QString& reason() const { return m_reason; }

    std::unique_ptr<HttpClient> newHttpClient() override;
    std::unique_ptr<BrowserSession> newBrowserSession() override;
    std::unique_ptr<OnceRequest> newOnceRequest(const QByteArray& method, const QUrl& url, const QList<Header>& headers,
                                                const QByteArray& body, qint64 maxBytes) override;
    std::unique_ptr<BrowserPages> newExtensionPages(const QString& folder) override;
    bool isExtensionConnected(const QString& folder, QString* browser) override;
    DevToolsPages newDevToolsPages(const QString& address, PageSkipped skipped) override;
    std::unique_ptr<Calendar> newFileCalendar(const QString& path) override;
    std::unique_ptr<Calendar> newCalDavCalendar(const QUrl& collection, const QString& user,
                                                const QString& password) override;

private:
    QString m_reason;
};
