// The network library as the desktop program loads it: the real built file,
// and the ways it cannot be had.
#include "network/NetworkLibrary.h"
#include "browser/BrowserSession.h"
#include "calendar/Calendar.h"
#include "http/HttpClient.h"
#include "network/NetworkBackends.h"
#include "network/UnavailableBackends.h"
#include "support/QtPrinters.h"
#include "support/TestHttpServer.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

namespace
{
// Both macros must expand to string literals, as QStringLiteral takes nothing else.
const QString kLibrary = QStringLiteral(BIDLARK_NETWORK_LIBRARY_FILE);
const QString kOtherVersionLibrary = QStringLiteral(BIDLARK_OTHER_VERSION_LIBRARY_FILE);

// What a call gave its continuation, and whether that ran inside the call.
template <typename Result> struct Called {
    // Stays empty when the continuation has not run within the wait, so tests assert on it before
    // reading further.
    std::optional<Result> result;
    // Means something only once result is set; before that, false just says that nothing has
    // arrived.
    bool insideCall = false;
};

// Makes the call with a continuation that records into the returned value,
// then waits for it.
template <typename Result> Called<Result> call(const std::function<void(std::function<void(const Result&)>)>& make)
{
    // Result has to be named by the caller, as in call<HttpResult>(...), because it cannot be
    // deduced from a lambda passed as a std::function.
    Called<Result> called;
    bool returned = false;
    make([&](const Result& result) {
        // A continuation that runs before make has returned still sees returned as false and is
        // recorded as inside the call; one run from the wait below sees true.
        called.insideCall = !returned;
        called.result = result;
    });
    returned = true;
    // The outcome of the wait is not passed on: after ten seconds without an answer the caller
    // simply gets an empty result.
    waitUntil([&] { return called.result.has_value(); }, 10000);
    return called;
}

Called<HttpResult> get(NetworkBackends& backends, const QUrl& url)
{
    // The client lives until this function returns, and call() waits before it returns, so the
    // client is there for the whole transfer.
    const std::unique_ptr<HttpClient> client = backends.newHttpClient();
    return call<HttpResult>([&](auto done) { client->get(url, {}, nullptr, done); });
}

// Counts the warnings that name a text, from any thread.
class WarningCount
{
public:
    explicit WarningCount(const QString& text)
    {
        // A Qt message handler is a plain function without user data, so text and count are static
        // and only one WarningCount may exist at a time. The text is set before the handler is
        // installed and then left alone, so handlers on several threads can read it without a
        // lock.
        s_text = text;
        s_count = 0;
        m_previous = qInstallMessageHandler(&WarningCount::handle);
    }
    // While the counter is installed, messages are not passed on to the earlier handler; from here
    // on they reach it again.
    ~WarningCount() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg && message.contains(s_text)) {
            ++s_count;
        }
    }
    static inline QString s_text;
    // Atomic because Qt calls the handler on whichever thread logs the message.
    static inline std::atomic<int> s_count = 0;
    QtMessageHandler m_previous;
};
} // namespace

TEST(NetworkLibrary, TheBuiltLibraryServesItsBackends)
{
    TestHttpServer server;
    server.route("GET", QStringLiteral("/item"),
                 [](const TestHttpRequest&) { return TestHttpResponse::html("<title>Brass lantern</title>"); });
    NetworkLibrary library(kLibrary);
    NetworkBackends& backends = library.backends();
    // The error is read after backends(), as in the other tests here, so that it covers the load
    // and not just the opening of the file.
    ASSERT_EQ(library.error(), QString());

    const Called<HttpResult> got = get(backends, QUrl(server.baseUrl() + QStringLiteral("/item")));
    ASSERT_TRUE(got.result);
    EXPECT_TRUE(got.result->ok()) << got.result->reason().toStdString();
    EXPECT_EQ(got.result->body, "<title>Brass lantern</title>");

    // libical inside it: a reminder saved into a calendar file reads back.
    QTemporaryDir folder;
    const std::unique_ptr<Calendar> calendar
        = backends.newFileCalendar(folder.filePath(QStringLiteral("calendar.ics")));
    CalendarItem item;
    item.Subject = QStringLiteral("eBay: Brass lantern");
    item.Start = QDateTime::currentDateTime().addDays(2);
    const auto saved = call<CalendarResult>([&](auto done) {
        // save() reports two values and call() records one, so this lambda drops the second. It
        // copies done because the continuation may run after the enclosing lambda, whose parameter
        // done is, has returned.
        calendar->save(item, nullptr, [done](const CalendarResult& result, const QString&) { done(result); });
    });
    ASSERT_TRUE(saved.result);
    ASSERT_TRUE(saved.result->ok()) << saved.result->text.toStdString();
    QList<CalendarItem> items;
    const auto listed = call<CalendarResult>([&](auto done) {
        calendar->items(QDateTime(), nullptr, [&, done](const CalendarResult& result, const QList<CalendarItem>& all) {
            // The list is copied out before done runs, since done sets the result that ends the
            // wait.
            items = all;
            done(result);
        });
    });
    ASSERT_TRUE(listed.result && listed.result->ok());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().Subject, item.Subject);
}

// The file opened at start is the one loaded, whatever lies at its path by then.
TEST(NetworkLibrary, TheFileOpenedIsTheOneLoadedEvenWhenReplaced)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("libbidlarknet.so"));
    ASSERT_TRUE(QFile::copy(kLibrary, path));
    NetworkLibrary library(path);
    // An upgrade puts another file in its place.
    const QString replacement = folder.filePath(QStringLiteral("replacement"));
    // The replacement has another interface version, so loading by path instead of from the opened
    // file would leave an error for the last check to find.
    ASSERT_TRUE(QFile::copy(kOtherVersionLibrary, replacement));
    // QFile::rename does not overwrite an existing file, so the old one has to go first. Its
    // contents outlive the name for as long as the file is held open.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(replacement, path));

    library.backends();
    EXPECT_EQ(library.error(), QString());
}

TEST(NetworkLibrary, ALibraryThatCannotBeHadFailsEveryCallLaterWithTheReason)
{
    QTemporaryDir folder;
    const QString notALibrary = folder.filePath(QStringLiteral("not-a-library.so"));
    {
        // The inner scope closes the file, so the text is on disk before a library is made from
        // it.
        QFile file(notALibrary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no shared object\n");
    }
    const struct {
        const char* name;
        QString path;
        // Only a part of the reason: for the second case it stops after the colon, where the
        // detail of the failed load follows.
        QString why;
    } cases[] = {
        {"missing", folder.filePath(QStringLiteral("libbidlarknet.so")),
         QStringLiteral("cannot be opened: No such file or directory")},
        {"not a library", notALibrary, QStringLiteral("cannot be loaded: ")},
        {"of another interface version", kOtherVersionLibrary,
         QStringLiteral("is of interface version %1 (release 1.0.0); this program needs version %2")
             .arg(NetworkBackends::InterfaceVersion + 1)
             .arg(NetworkBackends::InterfaceVersion)},
    };
    TestHttpServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkLibrary library(c.path);
        NetworkBackends& backends = library.backends();
        const QString reason = library.error();
        // The reason is one sentence with the path in it, such as "the network library <path>
        // cannot be opened: No such file or directory".
        EXPECT_TRUE(reason.startsWith(QStringLiteral("the network library ") + c.path + QLatin1Char(' ')))
            << reason.toStdString();
        EXPECT_TRUE(reason.contains(c.why)) << reason.toStdString();

        const Called<HttpResult> got = get(backends, QUrl(server.baseUrl() + QStringLiteral("/")));
        ASSERT_TRUE(got.result);
        EXPECT_FALSE(got.insideCall);
        EXPECT_EQ(got.result->failure, HttpResult::Failure::Network);
        EXPECT_EQ(got.result->detail, reason);
        // The server is listening, so an empty request list shows that the call failed before
        // anything was sent, not because nobody answered.
        EXPECT_TRUE(server.requests().isEmpty());
    }
}

// Every kind of backend keeps its interface's promise: the continuation runs
// later, with the reason, and a request that never went out says so.
TEST(NetworkLibrary, EachBackendOfAMissingLibraryFailsAsItsInterfaceSays)
{
    QTemporaryDir folder;
    NetworkLibrary library(folder.filePath(QStringLiteral("libbidlarknet.so")));
    NetworkBackends& backends = library.backends();
    const QString reason = library.error();
    ASSERT_FALSE(reason.isEmpty());
    // Nothing has to answer at this address: every failure below is expected to carry the
    // library's reason, not a connection error.
    const QUrl url(QStringLiteral("http://127.0.0.1:9/"));

    const std::unique_ptr<BrowserSession> session = backends.newBrowserSession();
    // This call takes no continuation and reports nothing; the test only runs it to see that it
    // can be made without a library.
    session->openConnectionAhead(url);
    QObject context;
    const auto page
        = call<BrowserPage>([&](auto done) { session->navigateRedirectOnce(url, "bid=1", {}, 5000, &context, done); });
    ASSERT_TRUE(page.result);
    EXPECT_FALSE(page.insideCall);
    EXPECT_EQ(page.result->failure, BrowserPage::Failure::Network);
    EXPECT_EQ(page.result->redirects, 0); // the bid request never left
    // Compared by its end, as the page's reason may put words of its own before the library's.
    EXPECT_TRUE(page.result->reason().endsWith(reason)) << page.result->reason().toStdString();

    const std::unique_ptr<OnceRequest> probe = backends.newOnceRequest("HEAD", url, {}, QByteArray(), 1024);
    const auto answer = call<OnceAnswer>([&](auto done) { probe->start(-1, done); });
    ASSERT_TRUE(answer.result);
    EXPECT_FALSE(answer.insideCall);
    EXPECT_EQ(answer.result->error, reason);
    // Tells a caller that no byte of the request went out.
    EXPECT_FALSE(answer.result->written);

    // Answers directly instead of through a continuation, so there is no place for a reason and
    // plain false is expected.
    EXPECT_FALSE(backends.isExtensionConnected(folder.path(), nullptr));
    NetworkBackends::DevToolsPages devTools = backends.newDevToolsPages(QStringLiteral("127.0.0.1:9222"), {});
    ASSERT_TRUE(devTools.pages);
    const auto listed = call<BrowserPages::Result>([&](auto done) {
        devTools.pages->list(&context,
                             [done](const BrowserPages::Result& result, const QList<OpenPage>&) { done(result); });
    });
    ASSERT_TRUE(listed.result);
    EXPECT_FALSE(listed.insideCall);
    EXPECT_FALSE(listed.result->ok);
    EXPECT_EQ(listed.result->error, reason);

    const QString path = folder.filePath(QStringLiteral("calendar.ics"));
    const std::unique_ptr<Calendar> calendar = backends.newFileCalendar(path);
    // The description names the calendar file even though no calendar can be opened.
    EXPECT_EQ(calendar->describe(), QStringLiteral("the calendar file ") + path);
    const auto probed = call<CalendarResult>([&](auto done) { calendar->probe(&context, done); });
    ASSERT_TRUE(probed.result);
    EXPECT_FALSE(probed.insideCall);
    EXPECT_EQ(probed.result->code, UnavailableBackends::ErrorNoBackend);
    EXPECT_EQ(probed.result->text, reason);
    // The failed probe must not leave an empty calendar file behind.
    EXPECT_FALSE(QFile::exists(path));

    // A session that goes first never calls back, as a real one's navigations.
    bool called = false;
    std::unique_ptr<BrowserSession> gone = backends.newBrowserSession();
    // The context is null, so only the end of the session itself can keep the continuation from
    // running.
    gone->navigate(url, QByteArray(), {}, 5000, nullptr, [&](const BrowserPage&) { called = true; });
    gone.reset();
    // Here the wait is meant to run out: false means that 200 ms passed without a call.
    EXPECT_FALSE(waitUntil([&] { return called; }, 200));
}

TEST(NetworkLibrary, ThreadsAskingAtOnceShareOneLoad)
{
    constexpr int kThreads = 8;
    // One path loads and the other fails, so sharing is checked for both outcomes.
    for (const QString& path : {kLibrary, kOtherVersionLibrary}) {
        SCOPED_TRACE(path.toStdString());
        // Installed before the library is made, so a warning from its construction would count
        // too.
        const WarningCount warnings(path);
        NetworkLibrary library(path);
        // Holds each thread until all eight have arrived, so that their calls to backends()
        // overlap as far as possible.
        std::latch start(kThreads);
        // Sized up front: each thread writes its own element and the vector never moves. The joins
        // below come before the first read.
        std::vector<NetworkBackends*> got(kThreads, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                got[size_t(i)] = &library.backends();
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (NetworkBackends* backends : got) {
            // After a failed load too, the threads must all get the same backends object.
            EXPECT_EQ(backends, got.front());
        }
        // A failed load is told once.
        EXPECT_EQ(warnings.count(), path == kLibrary ? 0 : 1);
    }
}
