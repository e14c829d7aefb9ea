#include "bidding/BidPlacement.h"
#include "bidding/AuctionStore.h"
#include "bidding/BidRequest.h"
#include "bidding/PlacementRecord.h"
#include "capture/URLEncode.h"
#include "core/AppContext.h"
#include "core/Encrypt.h"
#include "core/IniEngine.h"
#include "core/MRegistry.h"
#include "support/ItemPageBuilder.h"
#include "support/ScopedCredentialStore.h"
#include "support/TestBidding.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

namespace
{
using Answer = TestBidding::Answer;
using Result = PlacementOutcome::Result;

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
    TestFolder folder;
    ScopedCredentialStore secrets{false};
    TestEbayServer server;
    TestBidding bidding{server, kUser, kPassword};

    BidWorld()
    {
        setting("Settings", "username", EncryptText(kUser));
        setting("Settings", "password", EncryptText(kPassword));
        for (const char* name : {"ItemPageAddress", "SignInAddress", "BidAddress"}) {
            setting("Services", name, server.baseUrl());
        }
        ItemPageBuilder builder;
        builder.itemNumber = kItem;
        builder.title = QStringLiteral("Lamp");
        builder.minimumBid = QStringLiteral("5.50");
        server.setItemPage(kItem, builder.build());
        QList<QPair<QString, QString>> values;
        for (const QString& key : AuctionStore::sectionKeys()) {
            values.append({key, key == QLatin1String("BidPlaced") ? QStringLiteral("False") : QStringLiteral("x")});
        }
        AuctionStore::addAuction(kItem, values);
    }

    PlacementOutcome place(const QString& maxBid = QStringLiteral("20"), int stepTimeoutMs = 10000)
    {
        std::optional<PlacementOutcome> outcome;
        auto* placement = new BidPlacement(kItem, maxBid);
        placement->setStepTimeoutMs(stepTimeoutMs);
        QObject::connect(placement, &BidPlacement::finished,
                         [&outcome](const PlacementOutcome& result) { outcome = result; });
        placement->start();
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000));
        return outcome.value_or(PlacementOutcome());
    }
};
} // namespace

TEST(BidRequest, AddressAndFormAreBuiltInTheirFixedOrder)
{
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
    EXPECT_EQ(BidRequest::firstAddress(in).toString(QUrl::FullyEncoded),
              "https://signin.example/ws1/eBayISAPI.dll?MfcISAPICommand=MakeBid&co_partnerid=&item=123"
              "&co_partnerid=&maxbid=5.50");
    EXPECT_EQ(BidRequest::signInPostAddress(in).toString(), "https://signin.example/aw-cgi/eBayISAPI.dll");

    in.userId = QStringLiteral("bob&x");
    in.password = QStringLiteral("a b&c");
    const QByteArray body = BidRequest::signInBody(in);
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
    AppContext::instance().gDebug = QStringLiteral("1");
    world.bidding.bidResponse(kItem).body
        = TestBidding::answerPage(Answer::Accepted, kItem) + "<!-- " + kPassword.toUtf8() + " -->";
    const PlacementOutcome outcome = world.place();
    EXPECT_EQ(outcome.result, Result::Accepted) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.requestSent);

    ASSERT_EQ(world.bidding.signIns().size(), 1);
    EXPECT_TRUE(world.bidding.signIns().first().accepted) << world.bidding.signIns().first().body.toStdString();
    ASSERT_EQ(world.bidding.bids().size(), 1);
    const TestBidding::Bid& bid = world.bidding.bids().first();
    EXPECT_TRUE(bid.signedIn) << "the bid request carried the sign-in's cookie";
    EXPECT_EQ(bid.item, kItem);
    EXPECT_EQ(bid.user, kUser);
    EXPECT_EQ(bid.maxBid, "20");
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
    EXPECT_EQ(QFileInfo(outcome.savedPage).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const QStringList lines = PlacementRecord::lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("\t123\taccepted\t"))) << lines.first().toStdString();
    // The password appears in no trace line.
    const QByteArray trace = world.folder.read(QStringLiteral("log.log"));
    EXPECT_TRUE(trace.contains("Executing Bid for itemNum 123"));
    EXPECT_TRUE(trace.contains("Returing results from bidding"));
    EXPECT_FALSE(trace.contains(kPassword.toUtf8()));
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
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        BidWorld world;
        world.bidding.setAnswer(kItem, c.answer);
        const PlacementOutcome outcome = world.place(QStringLiteral("$20"));
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.outbid, c.outbid);
        EXPECT_EQ(outcome.corrected, c.corrected);
        EXPECT_EQ(outcome.cookies, c.cookies);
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
