#pragma once

#include "TestHttpServer.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>

// The eBay side of the tests: a TestHttpServer whose "/ws/eBayISAPI.dll"
// dispatches on the request's command (the first query item, e.g. ViewItem)
// to a command table. ViewItem answers item pages by item number from pages
// set by the test (fixtures or built pages); an unknown item gets eBay's
// "invalid item" page. Later work adds commands (sign-in, bids) with command().
class TestEbayServer : public TestHttpServer
{
public:
    static constexpr const char* kIsapiPath = "/ws/eBayISAPI.dll";

    explicit TestEbayServer(QObject* parent = nullptr, quint16 port = 0);

    // Adds or replaces the handler of an eBayISAPI.dll command, for GET and POST.
    // A POST's command may also come as the MfcISAPICommand form field.
    void command(const QString& name, Handler handler);

    // The answer for an item: an HTML page with status 200 ...
    void setItemPage(const QString& item, const QByteArray& html);
    // ... or a fixture (tests/fixtures/items/NAME.html); false when it does not exist.
    bool setItemFixture(const QString& item, const QString& fixtureName);
    // The whole answer for an item, to change its status, latency or delivery.
    TestHttpResponse& itemResponse(const QString& item);

    // Asked first for every item page: an answer, or nothing for the pages set above.
    using ItemHook = std::function<std::optional<TestHttpResponse>(const QString& item)>;
    void setItemHook(ItemHook hook) { m_itemHook = std::move(hook); }

    // Item numbers of the ViewItem requests received so far, decoded, in order.
    QStringList requestedItems() const;

    static QString fixturesFolder();
    // The bytes of tests/fixtures/items/NAME.html; empty when missing.
    static QByteArray itemFixture(const QString& name);

private:
    TestHttpResponse dispatch(const TestHttpRequest& request);
    TestHttpResponse viewItem(const TestHttpRequest& request);

    QMap<QString, Handler> m_commands;
    QMap<QString, TestHttpResponse> m_items;
    ItemHook m_itemHook;
};
