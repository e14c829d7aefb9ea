#include "bidding/BidPlacement.h"
#include "bidding/AuctionStore.h"
#include "bidding/BidRequest.h"
#include "bidding/PlacementRecord.h"
#include "browser/BrowserSession.h"
#include "capture/URLEncode.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Encrypt.h"
#include "core/GeneralDate.h"
#include "core/IniEngine.h"
#include "core/MRegistry.h"
#include "files/SafeFile.h"
#include "http/HttpClient.h"
#include "network/UnavailableBackends.h"
#include "support/ItemPageBuilder.h"
#include "support/ScopedCredentialStore.h"
#include "support/TestBidding.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QTimer>
#include <QUrlQuery>

#include <cerrno>

#include <gtest/gtest.h>

#include <optional>

namespace
{
using Answer = TestBidding::Answer;
using Result = PlacementOutcome::Result;

// The user name holds a space, and the password also holds "&", "=" and "%". A form that left them
// unencoded would reach the server split or altered, and the sign-in would not match.
const QString kUser = QStringLiteral("bob smith");
const QString kPassword = QStringLiteral("p&ss w=rd%");
const QString kItem = QStringLiteral("123");

void setting(const char* section, const char* name, const QString& value)
{
    SaveSettingString(QStringLiteral("Bidlark"), QString::fromLatin1(section), QString::fromLatin1(name), value);
}

// A program folder with a stored account, the services pointed at the test
// server, and one stored auction for kItem.
struct BidWorld {
    // Members are built in this order and destroyed in reverse. The folder comes first so that it
    // is there for everything written later, and the server comes before the TestBidding that is
    // given it.
    TestFolder folder;
    ScopedCredentialStore secrets{false};
    TestEbayServer server;
    TestBidding bidding{server, kUser, kPassword};

    BidWorld()
    {
        setting("Settings", "username", EncryptText(kUser));
        setting("Settings", "password", EncryptText(kPassword));
        // One server plays all three services and tells the requests apart by path and query. A
        // test can point a single service elsewhere by writing its setting again after the
        // BidWorld is built.
        for (const char* name : {"ItemPageAddress", "SignInAddress", "BidAddress"}) {
            setting("Services", name, server.baseUrl());
        }
        // Timed by this computer's clock, each bid at its moment: the site's
        // clock and the preparation ahead have tests of their own.
        setting("Services", "SiteClock", QStringLiteral("0"));
        setting("Services", "PrepareSeconds", QStringLiteral("0"));
        ItemPageBuilder builder;
        builder.itemNumber = kItem;
        builder.title = QStringLiteral("Lamp");
        builder.minimumBid = QStringLiteral("5.50");
        server.setItemPage(kItem, builder.build());
        QList<QPair<QString, QString>> values;
        for (const QString& key : AuctionStore::sectionKeys()) {
            // Every key but the mark gets "x", the bid time included. place() hands the same "x"
            // to the placement, which is how the placement recognises the entry as its own. The
            // maximum is a placeholder too until place() writes a real one.
            values.append({key, key == QLatin1String("BidPlaced") ? QStringLiteral("False") : QStringLiteral("x")});
        }
        AuctionStore::addAuction(kItem, values);
    }

    // A scheduled placement (or one asked for at once) with maxBid stored as the auction's maximum.
    PlacementOutcome place(const QString& maxBid = QStringLiteral("20"), int stepTimeoutMs = 10000,
                           BidPlacement::Kind kind = BidPlacement::Kind::Scheduled)
    {
        // The maximum is written before the placement starts, because the placement takes it from
        // the store and not from an argument.
        EXPECT_TRUE(IniEngine::setValue(AuctionStore::path(), kItem, QStringLiteral("MaxBid"), maxBid));
        std::optional<PlacementOutcome> outcome;
        // The last argument is the bid time this placement was made for. It has to equal the
        // stored one, or the placement ends with "removed before the bid was sent".
        auto* placement = new BidPlacement(kItem, kind, QStringLiteral("x"));
        placement->setStepTimeoutMs(stepTimeoutMs);
        // Connected before start(), so that an outcome reported at once is not missed.
        QObject::connect(placement, &BidPlacement::finished,
                         [&outcome](const PlacementOutcome& result) { outcome = result; });
        placement->start();
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000));
        // If the wait ran out there is no outcome. A default one is returned, so the caller's
        // checks fail rather than read an empty optional.
        return outcome.value_or(PlacementOutcome());
    }
};
} // namespace

TEST(BidRequest, AddressAndFormAreBuiltInTheirFixedOrder)
{
    // The two bases differ on purpose: one ends in a slash and the other does not. The addresses
    // built from them must both have exactly one slash before the path.
    BidRequest::Inputs in;
    in.itemNumber = QStringLiteral("123");
    in.maxBid = QStringLiteral("20");
    in.userId = QStringLiteral("bob");
    in.password = QStringLiteral("pw");
    in.pageAmount = QStringLiteral("5.50");
    in.title = QStringLiteral("Lamp");
    in.rawEnd = QStringLiteral("Jul-17-04 10:00:00 PDT");
    in.token = QStringLiteral("$2$12345678$abcdefghijklmnopqrstuv");
    in.signInBase = QStringLiteral("https://signin.example/");
    in.bidBase = QStringLiteral("https://offer.example");
    EXPECT_EQ(BidRequest::bidAddress(in),
              "https://offer.example/ws/eBayISAPI.dll?MakeBid&item=123=$2$12345678$abcdefghijklmnopqrstuv&quant=1"
              "&user=bob&maxbid=20&mode=1&BidBinInfo=<bidInfo><ID>123</ID><IT>Lamp</IT><ET>Jul-17-04 10:00:00 PDT"
              "</ET><MB>US $5.50</MB><QTY>1</QTY><KEY>$2$12345678$abcdefghijklmnopqrstuv</KEY><saleType>1"
              "</saleType><Value>5.50</Value></bidInfo>");
    // The maxbid of this first address is the amount from the page, 5.50. The user's own maximum
    // of 20 appears in the bid address alone.
    EXPECT_EQ(BidRequest::firstAddress(in).toString(QUrl::FullyEncoded),
              "https://signin.example/ws1/eBayISAPI.dll?MfcISAPICommand=MakeBid&co_partnerid=&item=123"
              "&co_partnerid=&maxbid=5.50");
    EXPECT_EQ(BidRequest::signInPostAddress(in).toString(), "https://signin.example/aw-cgi/eBayISAPI.dll");

    // Name and password now hold characters that mean something in a form: "&" must become %26 and
    // the space a plus sign.
    in.userId = QStringLiteral("bob&x");
    in.password = QStringLiteral("a b&c");
    const QByteArray body = BidRequest::signInBody(in);
    // The whole bid address is the value of ru, encoded once more as a unit. The form has 15
    // fields and so 14 separators, and any further "&" would mean that the address had leaked into
    // the form.
    EXPECT_EQ(body,
              "MfcISAPICommand=SignInWelcome&siteid=0&co_partnerId=2&UsingSSL=0&ru="
                  + URLEncode(BidRequest::bidAddress(in)).toUtf8()
                  + "&pp=pass&pa1=&pa2=&pa3=&i1=2&pageType=1831&mode=1&userid=bob%26x&pass=a+b%26c&BIN_button=Submit");
    // The bid address travels encoded: its own ampersands never split the form.
    EXPECT_EQ(body.count('&'), 14);
    EXPECT_EQ(BidRequest::signInHeaders(),
              (QList<BrowserSession::Header>{{"Content-Type", "application/x-www-form-urlencoded"}}));
}

TEST(BidPlacement, SignsInAndBidsInOneSessionAndKeepsTheAnswer)
{
    BidWorld world;
    // Switches the trace on, as the checks at the end read the log file.
    AppContext::instance().gDebug = QStringLiteral("1");
    // The password is planted in the answer page, so that its absence from the kept copy shows it
    // was taken out and not merely that it was never there.
    world.bidding.bidResponse(kItem).body
        = TestBidding::answerPage(Answer::Accepted, kItem) + "<!-- " + kPassword.toUtf8() + " -->";
    const PlacementOutcome outcome = world.place();
    EXPECT_EQ(outcome.result, Result::Accepted) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.requestSent);

    ASSERT_EQ(world.bidding.signIns().size(), 1);
    EXPECT_TRUE(world.bidding.signIns().first().accepted) << world.bidding.signIns().first().body.toStdString();
    ASSERT_EQ(world.bidding.bids().size(), 1);
    const TestBidding::Bid& bid = world.bidding.bids().first();
    // The bid is sent in the same session as the sign-in, so the cookie set by one has to come
    // along with the other.
    EXPECT_TRUE(bid.signedIn) << "the bid request carried the sign-in's cookie";
    EXPECT_EQ(bid.item, kItem);
    EXPECT_EQ(bid.user, kUser);
    EXPECT_EQ(bid.maxBid, "20");
    // Title and amount come from the item page that BidWorld built, which shows that the page was
    // read before the bid was put together.
    EXPECT_TRUE(bid.bidInfo.contains(QStringLiteral("<IT>Lamp</IT>"))) << bid.bidInfo.toStdString();
    EXPECT_TRUE(bid.bidInfo.contains(QStringLiteral("<MB>US $5.50</MB>"))) << bid.bidInfo.toStdString();
    EXPECT_EQ(world.bidding.signInPageRequests(), 1);

    // Marked, so that no check ever places it again.
    EXPECT_TRUE(AuctionStore::isBidPlaced(kItem));
    // The page is kept, owner-only, and without the password.
    ASSERT_FALSE(outcome.savedPage.isEmpty());
    EXPECT_TRUE(outcome.savedPage.startsWith(PlacementRecord::folder() + QStringLiteral("/123-")));
    QFile saved(outcome.savedPage);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray kept = saved.readAll();
    EXPECT_TRUE(kept.contains("You are the current high bidder"));
    EXPECT_FALSE(kept.contains(kPassword.toUtf8()));
    // Masking with the two read bits leaves nothing if neither the group nor others may read the
    // file.
    EXPECT_EQ(QFileInfo(outcome.savedPage).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const QStringList lines = PlacementRecord::lines();
    // One attempt leaves two lines: "sending" before the request goes out and the result after the
    // answer. The fields are separated by tabs, with the item number second and the word third.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("\t123\tsending"))) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral("\t123\taccepted\t"))) << lines.last().toStdString();
    // The password appears in no trace line.
    const QByteArray trace = world.folder.read(QStringLiteral("log.log"));
    // These two lines prove that the trace was written at all. Without them the password checks
    // below would also pass on an empty log.
    EXPECT_TRUE(trace.contains("Executing Bid for itemNum 123"));
    EXPECT_TRUE(trace.contains("Returing results from bidding"));
    EXPECT_FALSE(trace.contains(kPassword.toUtf8()));
    // The password travels encoded in the sign-in form, so a traced request body would show it in
    // this form and not in the plain one.
    EXPECT_FALSE(trace.contains(URLEncode(kPassword).toUtf8()));
}

TEST(BidPlacement, EachAnswerIsRecognised)
{
    const struct {
        Answer answer;
        Result result;
        bool outbid, corrected, cookies;
    } cases[] = {
        {Answer::Outbid, Result::Outbid, true, false, false},
        {Answer::Corrected, Result::Corrected, false, true, false},
        {Answer::Cookies, Result::Cookies, false, false, true},
        {Answer::Unknown, Result::Unknown, false, false, false},
    };
    // A new BidWorld for each answer, because a placement leaves the auction marked and the log
    // filled.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        BidWorld world;
        world.bidding.setAnswer(kItem, c.answer);
        // The maximum is stored with a dollar sign and has to reach the server just as it was
        // typed, which the last check of the loop confirms.
        const PlacementOutcome outcome = world.place(QStringLiteral("$20"));
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.outbid, c.outbid);
        EXPECT_EQ(outcome.corrected, c.corrected);
        EXPECT_EQ(outcome.cookies, c.cookies);
        // A page is kept for the unknown answer too, so the user can look up what the site said.
        EXPECT_FALSE(outcome.savedPage.isEmpty());
        ASSERT_EQ(world.bidding.bids().size(), 1);
        EXPECT_EQ(world.bidding.bids().first().maxBid, "$20");
    }
}

TEST(BidPlacement, ErrorsEndThePlacementWithTheStep)
{
    {
        SCOPED_TRACE("no account");
        BidWorld world;
        DeleteSetting(QStringLiteral("Bidlark"), QStringLiteral("Settings"), QStringLiteral("password"));
        const PlacementOutcome outcome = world.place();
        EXPECT_EQ(outcome.result, Result::Error);
        EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("reading the account: no eBay account")));
        EXPECT_FALSE(outcome.requestSent);
        EXPECT_TRUE(world.server.requests().isEmpty());
        EXPECT_FALSE(AuctionStore::isBidPlaced(kItem));
        EXPECT_TRUE(PlacementRecord::lines().value(0).contains(QStringLiteral("error: reading the account")));
    }
    {
        SCOPED_TRACE("placed by another program");
        BidWorld world;
        PlacementRecord::ItemLock other(kItem);
        ASSERT_TRUE(other.isHeld());
        const PlacementOutcome outcome = world.place();
        EXPECT_EQ(outcome.error, QStringLiteral("starting: another program is placing a bid on this item"));
        EXPECT_TRUE(world.server.requests().isEmpty());
    }
    {
        SCOPED_TRACE("item page gone");
        BidWorld world;
        world.server.itemResponse(kItem).status = 500;
        const PlacementOutcome outcome = world.place();
        EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("reading the item page: HTTP status 500")))
            << outcome.error.toStdString();
        EXPECT_TRUE(world.bidding.bids().isEmpty());
        EXPECT_FALSE(AuctionStore::isBidPlaced(kItem));
    }
    {
        SCOPED_TRACE("no network library");
        BidWorld world;
        UnavailableBackends none(QStringLiteral("the network library /x/libbidlarknet.so cannot be opened: gone"));
        const std::unique_ptr<HttpClient> client = none.newHttpClient();
        HttpClient::setCurrent(client.get());
        BrowserSession::setFactory([&none] { return none.newBrowserSession(); });
        const PlacementOutcome outcome = world.place();
        HttpClient::setCurrent(nullptr);
        BrowserSession::setFactory({});
        EXPECT_EQ(outcome.result, Result::Error);
        EXPECT_EQ(outcome.error, QStringLiteral("reading the item page: network error: ") + none.reason());
        EXPECT_FALSE(outcome.requestSent);
        EXPECT_TRUE(world.server.requests().isEmpty());
        EXPECT_FALSE(AuctionStore::isBidPlaced(kItem));
        EXPECT_TRUE(PlacementRecord::lines().value(0).contains(none.reason()));
    }
    {
        SCOPED_TRACE("bid request never answered");
        BidWorld world;
        world.bidding.bidResponse(kItem).latencyMs = 5000;
        const PlacementOutcome outcome = world.place(QStringLiteral("20"), 700);
        EXPECT_EQ(outcome.result, Result::Error);
        EXPECT_EQ(outcome.error, QStringLiteral("sending the bid: timed out"));
        EXPECT_TRUE(outcome.requestSent);
        EXPECT_TRUE(AuctionStore::isBidPlaced(kItem)) << "a request that may have arrived is never sent again";
    }
}

// Text cut from a page (or typed) cannot add parameters to the bid request or
// cut it short.
TEST(BidRequest, PageTextStaysInsideItsParameter)
{
    BidRequest::Inputs in;
    in.itemNumber = QStringLiteral("123");
    in.maxBid = QStringLiteral("20");
    in.userId = QStringLiteral("bob");
    in.pageAmount = QStringLiteral("5.50");
    // The title tries several ways out of its parameter: "&maxbid=" and "&item=" to add fields,
    // "#" to start a fragment, and "%", "+" and a line break to be changed in decoding. rawEnd
    // tries the same with "&mode=2".
    in.title = QStringLiteral("Brass Lamp &maxbid=9999&item=4242 #2 100%+?\r\nX");
    in.rawEnd = QStringLiteral("Jul-17-04 10:00:00 PDT&mode=2");
    in.token = QStringLiteral("$2$12345678$abcdefghijklmnopqrstuv");
    in.bidBase = QStringLiteral("https://offer.example");
    const QUrl address(BidRequest::bidAddress(in), QUrl::TolerantMode);
    const QUrlQuery query(address);
    // All values of the name are asked for, not just the first, so a second maxbid from the title
    // would show up beside the 20.
    EXPECT_EQ(query.allQueryItemValues(QStringLiteral("maxbid")), QStringList{"20"});
    EXPECT_EQ(query.allQueryItemValues(QStringLiteral("item")).size(), 1);
    EXPECT_EQ(query.allQueryItemValues(QStringLiteral("mode")), QStringList{"1"});
    // A bare "#" would turn everything after it into the fragment, which is not sent to the
    // server, and the bid would arrive cut short.
    EXPECT_TRUE(address.fragment().isEmpty());
    const QString info = query.queryItemValue(QStringLiteral("BidBinInfo"), QUrl::FullyDecoded);
    // Decoding has to give back the title character by character, so characters are encoded and
    // not dropped or replaced.
    EXPECT_TRUE(info.contains(QStringLiteral("<IT>Brass Lamp &maxbid=9999&item=4242 #2 100%+?\r\nX</IT>")))
        << info.toStdString();
    EXPECT_TRUE(info.endsWith(QStringLiteral("<Value>5.50</Value></bidInfo>"))) << info.toStdString();

    // An item number or page amount with "&" or "#" in the first address.
    in.itemNumber = QStringLiteral("12&3#4");
    in.pageAmount = QStringLiteral("5#6&maxbid=1");
    in.signInBase = QStringLiteral("https://signin.example");
    const QUrlQuery first(BidRequest::firstAddress(in));
    EXPECT_EQ(first.allQueryItemValues(QStringLiteral("maxbid"), QUrl::FullyDecoded), QStringList{"5#6&maxbid=1"});
    EXPECT_EQ(first.allQueryItemValues(QStringLiteral("item"), QUrl::FullyDecoded), QStringList{"12&3#4"});
}

// The network stack sends a request again when its connection closes before
// an answer; the request that carries the bid must never go out twice.
TEST(BidPlacement, ABidRequestWhoseConnectionBreaksIsNotSentAgain)
{
    BidWorld world;
    // The request is received and the connection is then closed without an answer. From this side
    // nobody can tell whether the bid counted.
    world.bidding.bidResponse(kItem).delivery = TestHttpResponse::Delivery::Dropped;
    const PlacementOutcome outcome = world.place();
    EXPECT_EQ(outcome.result, Result::Error);
    EXPECT_TRUE(outcome.requestSent);
    EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("sending the bid: "))) << outcome.error.toStdString();
    // Counted on the server, so a repeat made below the placement by the network stack would be
    // seen here, while attempts counts the placement's own tries.
    EXPECT_EQ(world.bidding.bids().size(), 1);
    EXPECT_EQ(outcome.attempts, 1);
    EXPECT_TRUE(AuctionStore::isBidPlaced(kItem));
}

TEST(BidPlacement, EachOutcomeHasItsOwnWordInTheLog)
{
    const struct {
        Answer answer;
        const char* word;
    } cases[] = {
        {Answer::Accepted, "accepted"}, {Answer::Outbid, "outbid"},   {Answer::Corrected, "corrected"},
        {Answer::Cookies, "cookies"},   {Answer::Unknown, "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        BidWorld world;
        world.bidding.setAnswer(kItem, c.answer);
        world.place();
        const QStringList lines = PlacementRecord::lines();
        ASSERT_EQ(lines.size(), 2);
        // Counting from 0, section 2 is the third tab-separated field, the result word. It is
        // compared whole, so a longer word that merely contains the expected one does not pass.
        EXPECT_EQ(lines.last().section(QLatin1Char('\t'), 2, 2), QString::fromLatin1(c.word));
    }
}

TEST(BidPlacement, AnErrorStatusIsAnErrorWhateverThePageSays)
{
    BidWorld world;
    world.bidding.bidResponse(kItem).status = 503;
    // The body is the very page that counts as accepted under a normal status, so the error can
    // come only from the 503.
    world.bidding.bidResponse(kItem).body = TestBidding::answerPage(Answer::Accepted, kItem);
    const PlacementOutcome outcome = world.place();
    EXPECT_EQ(outcome.result, Result::Error);
    EXPECT_EQ(outcome.error, QStringLiteral("sending the bid: HTTP status 503"));
    EXPECT_TRUE(outcome.requestSent);
    EXPECT_TRUE(AuctionStore::isBidPlaced(kItem));
}

// Nothing reaches the site when the auction cannot be marked, or the sign-in
// page cannot be opened: the step is named and the auction stays unmarked.
TEST(BidPlacement, NoRequestWithoutTheMarkOrTheSignInPage)
{
    {
        SCOPED_TRACE("the mark cannot be written");
        BidWorld world;
        // Syncing starts to fail when the sign-in page is asked for. Setup and the item page are
        // over by then, and marking the auction is the next write that must succeed.
        world.server.setRequestObserver([](const TestHttpRequest& request) {
            if (request.path == QLatin1String("/ws1/eBayISAPI.dll")) {
                SafeFile::setSyncFunction([](int) {
                    errno = ENOSPC;
                    return -1;
                });
            }
        });
        const PlacementOutcome outcome = world.place();
        // The replacement applies to the whole process. It is taken back before the checks, so
        // that a failing one cannot leave later tests with writes that fail.
        SafeFile::setSyncFunction(nullptr);
        EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("marking the auction as bid on: ")))
            << outcome.error.toStdString();
        EXPECT_TRUE(outcome.error.endsWith(QStringLiteral("(the bid was not sent)")));
        EXPECT_FALSE(outcome.requestSent);
        EXPECT_TRUE(world.bidding.signIns().isEmpty());
        EXPECT_FALSE(AuctionStore::isBidPlaced(kItem));
    }
    {
        SCOPED_TRACE("the sign-in host does not answer");
        BidWorld world;
        // Overrides the address stored by BidWorld with a local port where no answer is expected.
        // The item page still comes from the test server, so the sign-in page is the first step to
        // fail.
        setting("Services", "SignInAddress", QStringLiteral("http://127.0.0.1:9"));
        const PlacementOutcome outcome = world.place();
        EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("opening the sign-in page: ")))
            << outcome.error.toStdString();
        EXPECT_FALSE(outcome.requestSent);
        EXPECT_FALSE(AuctionStore::isBidPlaced(kItem));
    }
}

// The auction is read again just before the sign-in goes out: what was
// removed, re-entered or has ended is not bid on, and a changed maximum is
// the one sent.
TEST(BidPlacement, TheAuctionIsReadAgainJustBeforeTheBid)
{
    // Runs the change when the sign-in page is asked for, after the auction was first read and
    // before it is read again. The change is captured by value, because the observer is called
    // long after this helper has returned.
    const auto changeDuringSignInPage = [](BidWorld& world, std::function<void()> change) {
        world.server.setRequestObserver([change](const TestHttpRequest& request) {
            if (request.path == QLatin1String("/ws1/eBayISAPI.dll")) {
                change();
            }
        });
    };
    {
        SCOPED_TRACE("removed");
        BidWorld world;
        changeDuringSignInPage(world, [] { AuctionStore::removeAuction(kItem); });
        const PlacementOutcome outcome = world.place();
        EXPECT_EQ(outcome.error, QStringLiteral("removed before the bid was sent"));
        EXPECT_TRUE(world.bidding.signIns().isEmpty());
        // Writing the mark to a removed auction would create its section anew, with the mark as
        // its one key. The fallback text shows that this did not happen.
        EXPECT_EQ(IniEngine::value(AuctionStore::path(), kItem, QStringLiteral("BidPlaced"), QStringLiteral("<none>")),
                  "<none>")
            << "no section is made for the mark";
    }
    {
        SCOPED_TRACE("removed and entered again with another bid time");
        BidWorld world;
        // The item number is the same again but every value is now "y", the bid time too. The
        // running placement was made for "x", so it must treat its own entry as gone and leave the
        // new one alone.
        changeDuringSignInPage(world, [] {
            AuctionStore::removeAuction(kItem);
            QList<QPair<QString, QString>> values;
            for (const QString& key : AuctionStore::sectionKeys()) {
                values.append({key, key == QLatin1String("BidPlaced") ? QStringLiteral("False") : QStringLiteral("y")});
            }
            AuctionStore::addAuction(kItem, values);
        });
        const PlacementOutcome outcome = world.place();
        EXPECT_EQ(outcome.error, QStringLiteral("removed before the bid was sent"));
        EXPECT_TRUE(world.bidding.signIns().isEmpty());
        EXPECT_FALSE(AuctionStore::isBidPlaced(kItem)) << "the new entry is bid on at its own time";
    }
    {
        SCOPED_TRACE("maximum changed");
        BidWorld world;
        changeDuringSignInPage(world, [] {
            // place() stored 20 before the start, so 27.25 can reach the bid only through the
            // second reading. The outcome must report the amount that was sent, not the one first
            // read.
            IniEngine::setValue(AuctionStore::path(), kItem, QStringLiteral("MaxBid"), QStringLiteral("27.25"));
        });
        const PlacementOutcome outcome = world.place();
        EXPECT_EQ(outcome.result, Result::Accepted) << outcome.error.toStdString();
        ASSERT_EQ(world.bidding.bids().size(), 1);
        EXPECT_EQ(world.bidding.bids().first().maxBid, "27.25");
        EXPECT_EQ(outcome.maxBid, "27.25");
    }
}

// Not after the end; the end's own second is still in time.
TEST(BidPlacement, NoBidAfterTheEnd)
{
    // Half a second past noon, to tell apart an end that is compared by whole seconds from one
    // compared to the millisecond.
    const QDateTime now(QDate(2030, 6, 1), QTime(12, 0, 0, 500));
    const struct {
        int closeOffset;
        // An offset of -1 puts the end at 11:59:59, which is over. With 0 the end is 12:00:00 and
        // the bid still goes out at 12:00:00.500, because the second has not passed.
        bool sent;
    } cases[] = {{-1, false}, {0, true}, {5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeOffset);
        BidWorld world;
        Clock::setFixed(now);
        IniEngine::setValue(AuctionStore::path(), kItem, QStringLiteral("Close"),
                            GeneralDate::format(QDateTime(now.date(), QTime(12, 0)).addSecs(c.closeOffset)));
        // Asked for at once, so there is no bid time to wait for, and the end alone decides
        // whether the bid is sent.
        const PlacementOutcome outcome = world.place(QStringLiteral("20"), 10000, BidPlacement::Kind::Now);
        // The fixed time holds for the whole process, so the real clock is put back before the
        // next case builds its world.
        Clock::reset();
        EXPECT_EQ(world.bidding.bids().size(), c.sent ? 1 : 0);
        if (!c.sent) {
            EXPECT_EQ(outcome.error, QStringLiteral("too late: the auction had ended"));
            EXPECT_FALSE(AuctionStore::isBidPlaced(kItem));
        }
    }
}

// A sign-in that never led to the bid request takes the mark back and says
// why; one that could not reach the site is tried again at once, twice at
// most; one the site refused is not.
TEST(BidPlacement, ASignInThatNeverLedToTheBidIsNotMarked)
{
    {
        SCOPED_TRACE("the connection drops before the answer");
        BidWorld world;
        world.bidding.signInResponse().delivery = TestHttpResponse::Delivery::Dropped;
        const PlacementOutcome outcome = world.place();
        EXPECT_EQ(outcome.result, Result::Error);
        EXPECT_FALSE(outcome.requestSent);
        EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("the sign-in could not reach the site (")))
            << outcome.error.toStdString();
        // This failure came before the bid request, so trying again cannot place the bid twice.
        // Each try begins with the sign-in page, so the server has seen that page as often as
        // there were attempts.
        EXPECT_EQ(outcome.attempts, BidPlacement::MaxAttempts);
        EXPECT_EQ(world.bidding.signInPageRequests(), BidPlacement::MaxAttempts);
        EXPECT_TRUE(world.bidding.bids().isEmpty());
        EXPECT_FALSE(AuctionStore::isBidPlaced(kItem));
        // Every "sending" line has its answer.
        EXPECT_TRUE(PlacementRecord::interrupted().isEmpty());
        // Each attempt writes a "sending" line and a line with its result. A "sending" left
        // without a result would be listed as interrupted, which the check before this one rules
        // out.
        EXPECT_EQ(PlacementRecord::lines().size(), 2 * BidPlacement::MaxAttempts);
    }
    {
        SCOPED_TRACE("the first try drops, the second gets through");
        BidWorld world;
        // Every sign-in of the first attempt drops; the second attempt opens the sign-in page again.
        world.bidding.signInResponse().delivery = TestHttpResponse::Delivery::Dropped;
        int signInPages = 0;
        world.server.setRequestObserver([&world, &signInPages](const TestHttpRequest& request) {
            // The switch depends on the sign-in page and not on the number of posts, since the
            // network stack may repeat a dropped post within one attempt. The second request for
            // the page marks the start of the second attempt.
            if (request.path == QLatin1String("/ws1/eBayISAPI.dll") && ++signInPages == 2) {
                world.bidding.signInResponse().delivery = TestHttpResponse::Delivery::Complete;
            }
        });
        const PlacementOutcome outcome = world.place();
        EXPECT_EQ(outcome.result, Result::Accepted) << outcome.error.toStdString();
        EXPECT_EQ(outcome.attempts, 2);
        EXPECT_EQ(world.bidding.bids().size(), 1);
        EXPECT_TRUE(AuctionStore::isBidPlaced(kItem));
    }
    {
        SCOPED_TRACE("a wrong password");
        BidWorld world;
        // TestBidding was given the right password when the world was built, so changing the
        // stored one afterwards makes the two differ.
        setting("Settings", "password", EncryptText(QStringLiteral("wrong")));
        const PlacementOutcome outcome = world.place();
        EXPECT_EQ(outcome.error, QStringLiteral("the site refused the sign-in: check the account on the General tab"));
        EXPECT_TRUE(outcome.signInRefused);
        // A single sign-in shows that a refusal is final: the same password would be refused
        // again.
        EXPECT_EQ(world.bidding.signIns().size(), 1);
        EXPECT_TRUE(world.bidding.bids().isEmpty());
        EXPECT_FALSE(AuctionStore::isBidPlaced(kItem));
    }
}

// Ahead of its moment, a scheduled bid tries a failed step again while there
// is time: a page that failed 6 s before the moment does not cost the bid.
TEST(BidPlacement, AStepThatFailsAheadOfTheMomentIsTriedAgain)
{
    BidWorld world;
    // The formatted text has no fractions of a second, so the moment lies between 6 and 7 s ahead.
    // The same text is stored and passed on, because the two must match for the placement to
    // accept the entry.
    const QString moment = GeneralDate::format(QDateTime::currentDateTime().addSecs(7));
    IniEngine::setValue(AuctionStore::path(), kItem, QStringLiteral("BidTime"), moment);
    // place() is not used here, since it passes "x" as the bid time. The maximum has to be written
    // by hand for the same reason.
    IniEngine::setValue(AuctionStore::path(), kItem, QStringLiteral("MaxBid"), QStringLiteral("20"));
    world.server.itemResponse(kItem).status = 503;
    int pages = 0;
    world.server.setRequestObserver([&](const TestHttpRequest& request) {
        // Counts requests for the item page alone, as the sign-in page and the other steps go to
        // the same server.
        if (request.query.hasQueryItem(QStringLiteral("ViewItem")) && ++pages == 1) {
            // Put off to the event loop, so the status changes after the observer has returned.
            // The first request still gets its 503 and the next one finds the page.
            QTimer::singleShot(0, [&world] { world.server.itemResponse(kItem).status = 200; });
        }
    });
    std::optional<PlacementOutcome> outcome;
    auto* placement = new BidPlacement(kItem, BidPlacement::Kind::Scheduled, moment);
    QObject::connect(placement, &BidPlacement::finished, [&](const PlacementOutcome& result) { outcome = result; });
    placement->start();
    // 20 s covers the wait of about 7 s for the moment together with the steps that follow it.
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 20000));
    EXPECT_EQ(outcome->result, Result::Accepted) << outcome->error.toStdString();
    EXPECT_EQ(pages, 2);
    ASSERT_EQ(world.bidding.bids().size(), 1);
    // At its moment, not when the page came.
    EXPECT_LT(qAbs(world.bidding.bids().first().arrival.msecsTo(GeneralDate::parse(moment).value())), 1000);
}
