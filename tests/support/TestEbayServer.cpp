/*
 * Answers requests for one path by looking up a command name in a table of handlers. The
 * constructor routes GET and POST to dispatch() and registers ViewItem, which asks the item hook
 * first and then the stored pages. Other commands join the same table through command(), so they
 * need no route of their own.
 */
#include "TestEbayServer.h"

#include <QFile>

namespace
{
const QByteArray kInvalidItemPage = "<html><head><title>eBay - Invalid Item</title></head>\n"
                                    "<body><p>The item you requested is invalid, no longer in our database, or has "
                                    "been removed.</p></body></html>\n";

// In "?ViewItem&item=5" the first query item has no value, so its name is the command. When the
// query starts with a pair such as "item=5", a POST falls back to its form field and other methods
// give an empty name.
QString commandOf(const TestHttpRequest& request)
{
    const auto items = request.query.queryItems();
    if (!items.isEmpty() && items.first().second.isEmpty()) {
        return items.first().first;
    }
    if (request.method == "POST") {
        const QUrlQuery form(QString::fromUtf8(request.body));
        return form.queryItemValue(QStringLiteral("MfcISAPICommand"));
    }
    return {};
}
} // namespace

TestEbayServer::TestEbayServer(QObject* parent, quint16 port)
    : TestHttpServer(parent, port)
{
    const QString path = QString::fromLatin1(kIsapiPath);
    route("GET", path, [this](const TestHttpRequest& request) { return dispatch(request); });
    route("POST", path, [this](const TestHttpRequest& request) { return dispatch(request); });
    command(QStringLiteral("ViewItem"), [this](const TestHttpRequest& request) { return viewItem(request); });
}

void TestEbayServer::command(const QString& name, Handler handler)
{
    m_commands.insert(name, std::move(handler));
}

void TestEbayServer::setItemPage(const QString& item, const QByteArray& html)
{
    m_items.insert(item, TestHttpResponse::html(html));
}

bool TestEbayServer::setItemFixture(const QString& item, const QString& fixtureName)
{
    // Checked here because itemFixture() returns empty bytes for a missing file, which would
    // otherwise be stored as an empty page.
    if (!QFile::exists(fixturesFolder() + QLatin1Char('/') + fixtureName + QStringLiteral(".html"))) {
        return false;
    }
    setItemPage(item, itemFixture(fixtureName));
    return true;
}

TestHttpResponse& TestEbayServer::itemResponse(const QString& item)
{
    auto found = m_items.find(item);
    if (found == m_items.end()) {
        // An item not set before starts as the invalid-item page, so a test can delay or drop that
        // answer without supplying a page.
        found = m_items.insert(item, TestHttpResponse::html(kInvalidItemPage));
    }
    return *found;
}

QStringList TestEbayServer::requestedItems() const
{
    QStringList items;
    // Worked out from the recorded requests on each call; repeated views of an item appear
    // repeatedly.
    for (const TestHttpRequest& request : requests()) {
        if (commandOf(request) == QLatin1String("ViewItem")) {
            items.append(request.query.queryItemValue(QStringLiteral("item"), QUrl::FullyDecoded));
        }
    }
    return items;
}

QString TestEbayServer::fixturesFolder()
{
    return QStringLiteral(BIDLARK_FIXTURES "/items");
}

QByteArray TestEbayServer::itemFixture(const QString& name)
{
    QFile file(fixturesFolder() + QLatin1Char('/') + name + QStringLiteral(".html"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

TestHttpResponse TestEbayServer::dispatch(const TestHttpRequest& request)
{
    const auto handler = m_commands.constFind(commandOf(request));
    if (handler == m_commands.constEnd()) {
        // The path itself exists, so an unknown command gets an ordinary page instead of the 404
        // that answer() gives for an unknown path.
        return TestHttpResponse::html("<html><head><title>eBay</title></head><body>Unknown command</body></html>");
    }
    return (*handler)(request);
}

TestHttpResponse TestEbayServer::viewItem(const TestHttpRequest& request)
{
    const QString item = request.query.queryItemValue(QStringLiteral("item"), QUrl::FullyDecoded);
    if (m_itemHook) {
        // The hook can decline an item by returning no value, and the stored pages then apply.
        if (std::optional<TestHttpResponse> answer = m_itemHook(item)) {
            return *answer;
        }
    }
    const auto found = m_items.constFind(item);
    return found == m_items.constEnd() ? TestHttpResponse::html(kInvalidItemPage) : *found;
}
