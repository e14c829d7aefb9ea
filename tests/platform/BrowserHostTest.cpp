/*
 * Plays both neighbours of the host that stands between a browser extension and the program.
 * Framed JSON goes in through receive(), as from the browser, and what the host writes back is
 * unpacked into m_sent; programs reach it over a socket in the test's own folder. A hello opens
 * that socket and is answered with "ready". A program asking for pages makes the host send "list"
 * with an id, and the pages and the closing "end" carry that id back. Host and tests share one
 * event loop, so whatever comes over the socket has to be waited for.
 */
#include "browserpages/BrowserHost.h"
#include "browserpages/ExtensionBrowserPages.h"
#include "browserpages/NativeMessageReader.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace
{
QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Puts the length in front of the JSON, so a bad case built with it is bad in its content alone.
QByteArray framed(const QJsonObject& object)
{
    return NativeMessageReader::frame(json(object));
}

// Whether a program finds the extension connected: asked from another thread,
// as the host in this one answers from the event loop.
bool connectedNow(const QString& folder, QString* browser = nullptr)
{
    // -1 stands for no answer yet; the thread turns it into 0 or 1.
    std::atomic<int> result{-1};
    QString name;
    std::thread asker([&] { result = ExtensionBrowserPages::connected(folder, 5000, &name) ? 1 : 0; });
    // Keeps the event loop, and with it the host, running while the other thread blocks. The limit
    // is well above the 5 seconds the thread may take.
    waitUntil([&] { return result != -1; }, 15000);
    // The name is written by the other thread, so it is read only after the join.
    asker.join();
    if (browser) {
        *browser = name;
    }
    return result == 1;
}

// Exactly these fields are taken: another protocol number or one field more makes the hello
// malformed.
const QJsonObject kHello{{"type", "hello"}, {"protocol", 1}, {"browser", "Chromium"}};

QJsonObject pageMessage(qint64 id, const QString& title, const QStringList& links, bool hasTableCell)
{
    return QJsonObject{{"type", "page"},
                       {"id", id},
                       {"title", title},
                       {"url", "http://127.0.0.1/" + title},
                       {"links", QJsonArray::fromStringList(links)},
                       {"hasTableCell", hasTableCell}};
}

// A host in a private folder of its own, with what it wrote to the browser.
class HostFixture : public ::testing::Test
{
protected:
    // Done here and not in a constructor, because ASSERT_TRUE returns from the function and cannot
    // be used in one.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_host = std::make_unique<BrowserHost>(m_dir.path(), QStringLiteral("bidlark"),
                                               [this](const QByteArray& bytes) { collect(bytes); });
        QObject::connect(m_host.get(), &BrowserHost::finished, [this] { m_finished = true; });
    }

    // Adds whole messages only, however the bytes are split over the calls. A body that is no JSON
    // object would show up as an empty object, with an empty type.
    void collect(const QByteArray& bytes)
    {
        for (const NativeMessageReader::Message& message : m_fromHost.feed(bytes)) {
            m_sent.append(QJsonDocument::fromJson(message.body).object());
        }
    }

    QString socketPath() const { return BrowserHost::socketPath(m_dir.path()); }
    // The socket's file stands for the listening socket: it must be missing until a hello is
    // accepted.
    bool listening() const { return QFileInfo::exists(socketPath()); }
    QStringList sentTypes() const
    {
        QStringList types;
        for (const QJsonObject& message : m_sent) {
            types.append(message.value("type").toString());
        }
        return types;
    }

    // Asks the host for the pages as the capture does; the answer arrives later.
    void askList()
    {
        // An answer from an earlier list would end the next wait at once.
        m_answer.reset();
        // This object is gone when the function returns, long before the answer; the callback
        // therefore holds on to the fixture and to nothing local.
        ExtensionBrowserPages pages(m_dir.path(), 10000);
        pages.list(nullptr, [this](const BrowserPages::Result& result, const QList<OpenPage>& list) {
            m_answer = std::make_pair(result, list);
        });
    }

    // Declared before the host, so the folder is removed only after the host is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<BrowserHost> m_host;
    NativeMessageReader m_fromHost;
    // Everything since the last clear(), oldest first; tests clear it before a step whose replies
    // they count.
    QList<QJsonObject> m_sent;
    bool m_finished = false;
    std::optional<std::pair<BrowserPages::Result, QList<OpenPage>>> m_answer;
};

TEST_F(HostFixture, ListsThePagesTheExtensionSends)
{
    EXPECT_FALSE(connectedNow(m_dir.path()));
    m_host->receive(framed(kHello));
    ASSERT_EQ(sentTypes(), QStringList{"ready"});
    QString browser;
    ASSERT_TRUE(connectedNow(m_dir.path(), &browser));
    EXPECT_EQ(browser, "Chromium");
    // Other users of the machine may neither read nor write the socket.
    EXPECT_EQ(QFileInfo(socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);

    askList();
    // The "ready" from the hello is still the first entry, so the request for the list is the
    // second.
    ASSERT_TRUE(waitUntil([this] { return m_sent.size() == 2; }));
    ASSERT_EQ(m_sent[1].value("type").toString(), "list");
    // The host picks the id, and the pages have to repeat it to be counted to this list.
    const qint64 id = m_sent[1].value("id").toInteger();
    // Messages cut anywhere arrive the same.
    const QByteArray stream = framed(pageMessage(id, "item", {"http://a/", "http://www.ebay.com/x"}, true))
        + framed(pageMessage(id, "other", {}, false)) + framed(QJsonObject{{"type", "end"}, {"id", id}, {"count", 2}});
    // Pieces of 7 bytes fall across lengths and bodies alike: the first holds the 4 bytes of
    // length and 3 of the JSON.
    for (qsizetype at = 0; at < stream.size(); at += 7) {
        m_host->receive(stream.mid(at, 7));
    }
    ASSERT_TRUE(waitUntil([this] { return m_answer.has_value(); }));
    ASSERT_TRUE(m_answer->first.ok) << m_answer->first.error.toStdString();
    ASSERT_EQ(m_answer->second.size(), 2);
    EXPECT_EQ(m_answer->second[0].title, "item");
    EXPECT_EQ(m_answer->second[0].links, (QStringList{"http://a/", "http://www.ebay.com/x"}));
    EXPECT_TRUE(m_answer->second[0].hasTableCell);
    EXPECT_EQ(m_answer->second[1].url, "http://127.0.0.1/other");
    EXPECT_FALSE(m_answer->second[1].hasTableCell);
    EXPECT_EQ(sentTypes(), (QStringList{"ready", "list"})); // nothing refused
}

struct BadCase {
    const char* name;
    QByteArray bytes;
};

// Malformed messages before and after the hello: each one gets one error
// answer and changes nothing (no socket before the hello, no list after).
TEST_F(HostFixture, MalformedMessagesGetAnErrorOnly)
{
    // Form is checked before order: the page and end cases sent before the hello are still called
    // malformed, where well-formed ones would be out of order.
    const QList<BadCase> cases = {
        {"not JSON", NativeMessageReader::frame("{\"type\":")},
        {"an array", NativeMessageReader::frame("[1,2]")},
        {"no type", framed(QJsonObject{{"id", 1}})},
        {"unknown type", framed(QJsonObject{{"type", "evaluate"}, {"code", "x"}})},
        {"hello of another protocol", framed(QJsonObject{{"type", "hello"}, {"protocol", 2}, {"browser", "x"}})},
        {"hello with an extra field",
         framed(QJsonObject{{"type", "hello"}, {"protocol", 1}, {"browser", "x"}, {"a", 1}})},
        {"page with a number title",
         framed(QJsonObject{{"type", "page"},
                            {"id", 1},
                            {"title", 5},
                            {"url", "u"},
                            {"links", QJsonArray()},
                            {"hasTableCell", false}})},
        {"page with a link that is no text",
         framed(QJsonObject{{"type", "page"},
                            {"id", 1},
                            {"title", "t"},
                            {"url", "u"},
                            {"links", QJsonArray{1}},
                            {"hasTableCell", false}})},
        {"end with a negative count", framed(QJsonObject{{"type", "end"}, {"id", 1}, {"count", -1}})},
        {"end with a fractional id", framed(QJsonObject{{"type", "end"}, {"id", 1.5}, {"count", 0}})},
        {"capture with a field", framed(QJsonObject{{"type", "capture"}, {"program", "/bin/sh"}})},
    };
    // The same cases run twice on one host, first without a hello and then after it.
    for (const bool greeted : {false, true}) {
        if (greeted) {
            m_sent.clear();
            m_host->receive(framed(kHello));
            ASSERT_EQ(sentTypes(), QStringList{"ready"});
            m_sent.clear();
        }
        for (const BadCase& bad : cases) {
            SCOPED_TRACE(bad.name);
            m_sent.clear();
            m_host->receive(bad.bytes);
            ASSERT_EQ(sentTypes(), QStringList{"error"});
            EXPECT_TRUE(m_sent[0].value("error").toString().startsWith("malformed message: "));
            // No bad message opens the socket early, and none closes it once it is open.
            EXPECT_EQ(listening(), greeted);
        }
    }
    // Such errors do not end the host, unlike a hello while another host holds the folder.
    EXPECT_FALSE(m_finished);
}

// A message over 1 MiB is refused as soon as its length is read; its bytes
// are skipped, and the message after it is read as usual.
TEST_F(HostFixture, OversizedMessagesAreRefusedAndSkipped)
{
    const quint32 length = NativeMessageReader::kMaxMessageBytes + 1;
    QByteArray header(4, '\0');
    // The length goes in the machine's own byte order, as browsers send it in native messaging.
    std::memcpy(header.data(), &length, 4);
    m_host->receive(header);
    // Only the 4 bytes of length have arrived so far, so the refusal cannot depend on the body.
    ASSERT_EQ(sentTypes(), QStringList{"error"});
    EXPECT_TRUE(m_sent[0].value("error").toString().contains("over the limit"));
    // The body: a hello, padded out to the announced length, which must not count.
    QByteArray body = json(kHello);
    // Blanks after the object leave it valid JSON, so a host that read the body after all would
    // greet and open the socket.
    body.append(QByteArray(qsizetype(length) - body.size(), ' '));
    m_host->receive(body);
    EXPECT_EQ(sentTypes(), QStringList{"error"});
    EXPECT_FALSE(listening());
    // This is understood only if exactly the announced number of bytes was skipped.
    m_host->receive(framed(kHello));
    EXPECT_EQ(sentTypes(), (QStringList{"error", "ready"}));
    EXPECT_TRUE(listening());

    // A message of exactly the limit is taken (and refused only for what it says).
    m_sent.clear();
    QByteArray largest = json(pageMessage(99, "t", {}, false));
    largest.append(QByteArray(qsizetype(NativeMessageReader::kMaxMessageBytes) - largest.size(), ' '));
    m_host->receive(NativeMessageReader::frame(largest));
    ASSERT_EQ(sentTypes(), QStringList{"error"});
    // The complaint about list 99 shows that the message was read in full and not refused for its
    // size.
    EXPECT_TRUE(m_sent[0].value("error").toString().contains("no list 99"));
}

TEST_F(HostFixture, OutOfOrderMessagesGetAnErrorOnly)
{
    // Before the hello nothing but a hello is taken.
    for (const QJsonObject& early : {QJsonObject{{"type", "capture"}}, pageMessage(1, "t", {}, false),
                                     QJsonObject{{"type", "end"}, {"id", 1}, {"count", 0}}}) {
        // Each message needs its own single error, so the earlier ones are dropped first.
        m_sent.clear();
        m_host->receive(framed(early));
        ASSERT_EQ(sentTypes(), QStringList{"error"});
        EXPECT_TRUE(m_sent[0].value("error").toString().startsWith("out of order"));
        EXPECT_FALSE(listening());
    }
    m_host->receive(framed(kHello));
    ASSERT_TRUE(listening());
    m_sent.clear();
    // A second hello; pages and ends of lists never asked.
    for (const QJsonObject& stray :
         {kHello, pageMessage(7, "t", {}, false), QJsonObject{{"type", "end"}, {"id", 7}, {"count", 0}}}) {
        m_sent.clear();
        m_host->receive(framed(stray));
        ASSERT_EQ(sentTypes(), QStringList{"error"});
        EXPECT_TRUE(m_sent[0].value("error").toString().startsWith("out of order"));
    }

    // An end that does not match the pages sent fails that list, and a page
    // after its list's end is out of order.
    m_sent.clear();
    askList();
    ASSERT_TRUE(waitUntil([this] { return m_sent.size() == 1; }));
    const qint64 id = m_sent[0].value("id").toInteger();
    m_host->receive(framed(pageMessage(id, "t", {}, false)));
    // One page was sent and three are announced; the program gets a failure and not a partial
    // list.
    m_host->receive(framed(QJsonObject{{"type", "end"}, {"id", id}, {"count", 3}}));
    ASSERT_TRUE(waitUntil([this] { return m_answer.has_value(); }));
    EXPECT_FALSE(m_answer->first.ok);
    EXPECT_TRUE(m_answer->first.error.contains("announced 3 pages and sent 1")) << m_answer->first.error.toStdString();
    m_sent.clear();
    // The failed end closed the list all the same, so its id is no longer accepted.
    m_host->receive(framed(pageMessage(id, "late", {}, false)));
    ASSERT_EQ(sentTypes(), QStringList{"error"});
}

TEST_F(HostFixture, OneExtensionPerUser)
{
    m_host->receive(framed(kHello));
    ASSERT_EQ(sentTypes(), QStringList{"ready"});
    QList<QJsonObject> secondSent;
    // A reader of its own, as the bytes of two hosts must not be mixed in one stream.
    NativeMessageReader reader;
    BrowserHost second(m_dir.path(), QStringLiteral("bidlark"), [&](const QByteArray& bytes) {
        for (const NativeMessageReader::Message& message : reader.feed(bytes)) {
            secondSent.append(QJsonDocument::fromJson(message.body).object());
        }
    });
    bool secondFinished = false;
    QObject::connect(&second, &BrowserHost::finished, [&] { secondFinished = true; });
    second.receive(framed(kHello));
    // No wait is needed: the host writes its reply before receive() returns, which the other tests
    // rely on too.
    ASSERT_EQ(secondSent.size(), 1);
    EXPECT_EQ(secondSent[0].value("type").toString(), "error");
    // The host that came second gives up, leaving the socket to the first.
    EXPECT_TRUE(secondFinished);
    // The first one still answers.
    EXPECT_TRUE(connectedNow(m_dir.path()));
}

TEST_F(HostFixture, CaptureAsksTheRunningProgram)
{
    m_host->receive(framed(kHello));
    m_sent.clear();
    // No program runs and none can be started.
    m_host->receive(framed(QJsonObject{{"type", "capture"}}));
    ASSERT_EQ(sentTypes(), QStringList{"error"});
    EXPECT_EQ(m_sent[0].value("error").toString(), "Bidlark is not running");

    // The running program's socket gets the same request `Bidlark --capture` sends.
    QLocalServer program;
    // Takes the place of the running program, at the path where the host looks for it.
    ASSERT_TRUE(program.listen(m_dir.filePath("bidlark.socket")));
    QByteArray asked;
    QObject::connect(&program, &QLocalServer::newConnection, [&] {
        QLocalSocket* peer = program.nextPendingConnection();
        // Appended, because the request may arrive in more than one piece.
        QObject::connect(peer, &QLocalSocket::readyRead, [&asked, peer] { asked += peer->readAll(); });
    });
    m_sent.clear();
    m_host->receive(framed(QJsonObject{{"type", "capture"}}));
    // The reply is there before the event loop has run, so it does not wait for the program to
    // read the request; the text itself has to be waited for below.
    EXPECT_EQ(sentTypes(), QStringList{"captured"});
    ASSERT_TRUE(waitUntil([&] { return asked == "capture\n"; }));
}

TEST_F(HostFixture, NoExtensionIsAFailureThatSaysSo)
{
    // No hello was received, so there is no socket to connect to. The failure still comes through
    // the callback, with a text of its own for this case.
    askList();
    ASSERT_TRUE(waitUntil([this] { return m_answer.has_value(); }));
    EXPECT_FALSE(m_answer->first.ok);
    EXPECT_EQ(m_answer->first.error, ExtensionBrowserPages::notConnectedText());
}
} // namespace
