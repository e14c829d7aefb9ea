#include "BiddingFixture.h"

#include "bidding/BidEngine.h"
#include "bidding/SchedulerLock.h"
#include "core/GeneralDate.h"
#include "support/TestBidding.h"

#include <QLabel>
#include <QPushButton>

namespace
{
const QString kRunning = QStringLiteral("2026-12-20 18:00:00");
const QString kLater = QStringLiteral("2026-12-20 17:59:30");
const QDateTime kNow(QDate(2026, 12, 13), QTime(1, 23, 45)); // the fixture's clock

class BidExecutionTest : public BiddingFixture
{
protected:
    // A running auction with a maximum bid of 20 and its page (high bidder "other").
    void storeRunning(const QString& item, const QString& bidTime = kLater)
    {
        storeAuction(item, kRunning, QStringLiteral("20"), bidTime);
        servePage(item, QStringLiteral("10.00"), QStringLiteral("other"));
    }

    // The window loaded, its list built, started and finished placements counted.
    void load()
    {
        loadMainWindow();
        QObject::connect(&engine(), &BidEngine::placementStarted,
                         [this](const QString& item) { started.append(item); });
        QObject::connect(&engine(), &BidEngine::placementFinished,
                         [this](const PlacementOutcome& outcome) { outcomes.append(outcome); });
        settle();
    }

    // The window and its placements go before the server's bid routes.
    ~BidExecutionTest() override { window.reset(); }

    BidEngine& engine() const { return window->accountWindow()->engine(); }
    // One tick of the engine at the fixed clock, and its report back here.
    void tick()
    {
        window->lblclock->clear();
        engine().tickNow();
        ASSERT_TRUE(waitUntil([this] { return !window->lblclock->text().isEmpty(); }));
    }

    void bidNow(const QString& item)
    {
        QTreeWidgetItem* found = row(item);
        ASSERT_NE(found, nullptr) << item.toStdString();
        bids().lstBids->setCurrentItem(found);
        bids().cmdbidNow->click();
    }

    // Until n placements have ended and their outcomes have been presented.
    void waitForPlacements(int n)
    {
        ASSERT_TRUE(waitUntil([&] { return outcomes.size() >= n; }, 20000));
        waitUntil([] { return false; }, 100);
        EXPECT_EQ(outcomes.size(), n);
    }

    bool busy() const { return window->testAttribute(Qt::WA_SetCursor) && window->cursor().shape() == Qt::BusyCursor; }
    static bool instantBid() { return AppContext::instance().gInstantBid; }

    TestBidding bidding{server, QStringLiteral("bob"), QStringLiteral("pw")};
    QStringList started;
    QList<PlacementOutcome> outcomes;
};
} // namespace

TEST_F(BidExecutionTest, BidNowAsksThenPlacesOneBidWithTheAmountAsANumber)
{
    signIn(QStringLiteral("bob"));
    storeRunning(QStringLiteral("111"));
    load();
    EXPECT_EQ(bids().cmdbidNow->toolTip(), "Instant Bid Now");
    bidding.bidResponse(QStringLiteral("111")).latencyMs = 300;
    const int requestsBefore = int(server.requestedItems().size());

    bidNow(QStringLiteral("111"));
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_EQ(prompt.asked()[0].text, "Are you sure you want to place the bid on item Item 111 at this time?");
    EXPECT_EQ(prompt.asked()[0].buttons, Prompt::Buttons::OkCancel);
    EXPECT_EQ(prompt.asked()[0].icon, Prompt::Icon::None);
    EXPECT_TRUE(instantBid());
    // While it runs: Bid Now off, the pointer busy.
    EXPECT_FALSE(bids().cmdbidNow->isEnabled());
    EXPECT_TRUE(busy());

    waitForPlacements(1);
    EXPECT_EQ(outcomes[0].result, PlacementOutcome::Result::Accepted) << outcomes[0].error.toStdString();
    ASSERT_EQ(bidding.bids().size(), 1);
    EXPECT_EQ(bidding.bids()[0].item, "111");
    EXPECT_EQ(bidding.bids()[0].maxBid, "20");
    EXPECT_TRUE(bidding.bids()[0].signedIn);
    EXPECT_TRUE(bids().cmdbidNow->isEnabled());
    EXPECT_FALSE(busy());
    // Accepted: nothing more to say; the list is rebuilt (the placement read the page once, the rebuild again).
    EXPECT_EQ(prompt.asked().size(), 1);
    settle();
    EXPECT_GE(server.requestedItems().size(), requestsBefore + 2);
    EXPECT_NE(row(QStringLiteral("111")), nullptr);
}

TEST_F(BidExecutionTest, BidNowStopsWithoutABid)
{
    signIn(QStringLiteral("bob"));
    storeRunning(QStringLiteral("111"));
    storeAuction(QStringLiteral("222"), kRunning, QStringLiteral("20"), kLater);
    servePage(QStringLiteral("222"), QStringLiteral("10.00"), QStringLiteral("bob"));
    load();

    // No selection: nothing happens.
    bids().cmdbidNow->click();
    EXPECT_TRUE(prompt.asked().isEmpty());

    // Cancel on the question.
    prompt.setNextAnswer(Prompt::Answer::Cancel);
    bidNow(QStringLiteral("111"));
    EXPECT_EQ(prompt.asked().size(), 1);

    // The account is the auction's high bidder already.
    bidNow(QStringLiteral("222"));
    ASSERT_EQ(prompt.asked().size(), 3);
    EXPECT_EQ(prompt.asked()[2].text, "Sorry, You are the current high bidder!");
    EXPECT_EQ(prompt.asked()[2].icon, Prompt::Icon::Exclamation);

    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_TRUE(bidding.bids().isEmpty());
    EXPECT_FALSE(instantBid());
    EXPECT_TRUE(bids().cmdbidNow->isEnabled());
}

TEST_F(BidExecutionTest, OutbidAnsweredOkReentersTheAuctionOnMyBid)
{
    signIn(QStringLiteral("bob"));
    storeRunning(QStringLiteral("111"));
    storeRunning(QStringLiteral("222"));
    bidding.setAnswer(QStringLiteral("111"), TestBidding::Answer::Outbid);
    load();

    bidNow(QStringLiteral("111")); // Ok to the question, Ok to the re-bid
    waitForPlacements(1);
    ASSERT_EQ(prompt.asked().size(), 2);
    EXPECT_EQ(prompt.asked()[1].text,
              "Sorry Someone has been outbid you for itemnumber 111!\n"
              "Do you want to reBid for this item?");
    EXPECT_EQ(prompt.asked()[1].buttons, Prompt::Buttons::OkCancel);
    EXPECT_EQ(prompt.asked()[1].icon, Prompt::Icon::Critical);

    EXPECT_EQ(ini(QStringLiteral("111"), "Title"), "<none>");
    EXPECT_EQ(ini(QStringLiteral("Auctions"), "0"), "222");
    EXPECT_EQ(window->currentPage(), 6);
    EXPECT_EQ(myBid().txtItemNumber->text(), "111");
    EXPECT_TRUE(waitUntil([&] { return myBid().txtAuctionTitle->text() == QLatin1String("Item 111"); }));
    settle();
    EXPECT_EQ(listedItems(), QStringList{"222"});
}

TEST_F(BidExecutionTest, AnOutbidDueBidOpensTheRestingWindowOnMyBid)
{
    signIn(QStringLiteral("bob"));
    storeRunning(QStringLiteral("111"), GeneralDate::format(kNow)); // due now
    bidding.setAnswer(QStringLiteral("111"), TestBidding::Answer::Outbid);
    // The start's load: the window rests in the notification area, without pages.
    window = std::make_unique<frmBidlark>();
    window->Form_Load();
    QObject::connect(&engine(), &BidEngine::placementFinished,
                     [this](const PlacementOutcome& outcome) { outcomes.append(outcome); });
    ASSERT_FALSE(window->isWindowBuilt());

    engine().tickNow();
    waitForPlacements(1); // Ok to the re-bid
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_TRUE(prompt.asked()[0].text.startsWith(QStringLiteral("Sorry Someone has been outbid you")));
    EXPECT_TRUE(window->isWindowBuilt());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->currentPage(), 6);
    EXPECT_EQ(myBid().txtItemNumber->text(), "111");
    EXPECT_EQ(ini(QStringLiteral("General"), "AuctionCount"), "0");
}

// The corrected and cookies texts are told only once Bid Now has been used in
// this run; the outbid question always.
TEST_F(BidExecutionTest, CorrectedAndCookiesAreToldOnlyAfterABidNow)
{
    signIn(QStringLiteral("bob"));
    storeRunning(QStringLiteral("111"), GeneralDate::format(kNow)); // due now
    storeRunning(QStringLiteral("222"));
    storeRunning(QStringLiteral("333"));
    bidding.setAnswer(QStringLiteral("111"), TestBidding::Answer::Corrected);
    bidding.setAnswer(QStringLiteral("222"), TestBidding::Answer::Cookies);
    bidding.setAnswer(QStringLiteral("333"), TestBidding::Answer::Corrected);
    load();

    tick();
    waitForPlacements(1);
    EXPECT_EQ(outcomes[0].itemNumber, "111");
    EXPECT_TRUE(outcomes[0].corrected);
    EXPECT_TRUE(prompt.asked().isEmpty());

    bidNow(QStringLiteral("222"));
    waitForPlacements(2);
    ASSERT_EQ(prompt.asked().size(), 2);
    EXPECT_EQ(prompt.asked()[1].text, "Sorry Unable to place bid at this time for itemnumber 222!");
    EXPECT_EQ(prompt.asked()[1].icon, Prompt::Icon::Exclamation);

    prompt.setNextAnswer(Prompt::Answer::Ok);
    prompt.setNextAnswer(Prompt::Answer::Cancel);
    bidNow(QStringLiteral("333"));
    waitForPlacements(3);
    ASSERT_EQ(prompt.asked().size(), 4);
    EXPECT_EQ(prompt.asked()[3].text,
              "Sorry, Unable to place bid on itemnumber 333!\n"
              "Try increasing your bid amount..\n"
              "Do you want to reBid for this item?");
    EXPECT_EQ(prompt.asked()[3].icon, Prompt::Icon::Critical);
    // Cancel: the auction stays.
    EXPECT_EQ(ini(QStringLiteral("333"), "Title"), "Item 333");
}

TEST_F(BidExecutionTest, APlacementThatFailsSaysWhy)
{
    // No account stored, and no page: the row names no high bidder, and
    // nobody is the high bidder of it.
    storeAuction(QStringLiteral("111"), kRunning, QStringLiteral("20"), kLater);
    load();
    ASSERT_EQ(row(QStringLiteral("111"))->text(7), QString());
    bidNow(QStringLiteral("111"));
    waitForPlacements(1);
    ASSERT_EQ(prompt.asked().size(), 2);
    EXPECT_TRUE(prompt.asked()[1].text.startsWith(
        QStringLiteral("The bid on item 111 could not be placed: reading the account")))
        << prompt.asked()[1].text.toStdString();
    EXPECT_EQ(prompt.asked()[1].icon, Prompt::Icon::Exclamation);
    EXPECT_TRUE(bidding.bids().isEmpty());
    EXPECT_TRUE(bids().cmdbidNow->isEnabled());
    EXPECT_FALSE(busy());
}

TEST_F(BidExecutionTest, TheClockTickPlacesADueBidOnce)
{
    signIn(QStringLiteral("bob"));
    storeRunning(QStringLiteral("111"), GeneralDate::format(kNow.addSecs(1)));
    load();
    EXPECT_TRUE(window->accountWindow()->Timer1->isActive());

    tick();
    EXPECT_EQ(window->lblclock->text(), frmEbay::clockText(kNow));
    EXPECT_TRUE(window->lblclock->text().contains(QStringLiteral("2026")));
    EXPECT_TRUE(started.isEmpty());

    // Its second has come; a placement under way is not started again, and
    // Bid Now on it is refused.
    Clock::setFixed(kNow.addSecs(1));
    bidding.bidResponse(QStringLiteral("111")).latencyMs = 800;
    tick();
    ASSERT_TRUE(waitUntil([this] { return !started.isEmpty(); }));
    EXPECT_FALSE(busy()) << "a scheduled bid runs in the background";
    EXPECT_TRUE(bids().cmdbidNow->isEnabled());
    tick();
    bidNow(QStringLiteral("111"));
    ASSERT_TRUE(waitUntil([this] { return prompt.asked().size() == 2; }));
    EXPECT_EQ(prompt.asked()[1].text, "A bid on item 111 is being placed already.");

    waitForPlacements(1);
    // The real ticks run on meanwhile; the bid stays placed once.
    Clock::setFixed(kNow.addSecs(2));
    tick();
    waitUntil([] { return false; }, 1200);
    EXPECT_EQ(outcomes.size(), 1);
    ASSERT_EQ(bidding.bids().size(), 1);
    EXPECT_EQ(bidding.bids()[0].maxBid, "20");
    EXPECT_EQ(ini(QStringLiteral("111"), "BidPlaced"), "True");
    // Accepted: told on the page and in an alert, never in a message box.
    EXPECT_EQ(prompt.asked().size(), 2);
    EXPECT_TRUE(bids().lblBidStatus->text().contains(QStringLiteral("Your bid of 20 on item 111 was accepted.")))
        << bids().lblBidStatus->text().toStdString();
}

TEST_F(BidExecutionTest, AWindowWithoutTheSchedulerLockPlacesNoDueBids)
{
    signIn(QStringLiteral("bob"));
    storeRunning(QStringLiteral("111"), GeneralDate::format(kNow));
    auto other = std::make_unique<SchedulerLock>(QStringLiteral("bidlark-cli run"));
    ASSERT_TRUE(other->acquire());
    load();

    ASSERT_TRUE(waitUntil([this] { return window->lblNotice->isVisibleTo(window.get()); }));
    const QString notice = window->lblNotice->text();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("No bid will be placed from this window: bidlark-cli run")))
        << notice.toStdString();
    EXPECT_TRUE(notice.endsWith(QStringLiteral(" places this folder's bids.")));

    // The clock still runs.
    EXPECT_TRUE(window->accountWindow()->Timer1->isActive());
    tick();
    EXPECT_EQ(window->lblclock->text(), frmEbay::clockText(kNow));
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_TRUE(bidding.bids().isEmpty());

    // Once the other program has ended, the window takes over at its next tick.
    other.reset();
    tick();
    ASSERT_TRUE(waitUntil([this] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(window->lblNotice->text(), "This window places the folder's bids now.");
    EXPECT_EQ(bidding.bidsFor(QStringLiteral("111")).size(), 1);
}

// The list may be rebuilt, and the auction changed or removed, while the
// question is open: what is bid on is what the file holds after the answer.
TEST_F(BidExecutionTest, BidNowReadsTheAuctionAgainAfterTheQuestion)
{
    signIn(QStringLiteral("bob"));
    storeRunning(QStringLiteral("111"));
    storeRunning(QStringLiteral("222"));
    load();

    prompt.setWhileOpen([this](const ScriptedPrompt::Asked&) {
        prompt.setWhileOpen(nullptr);
        AuctionStore::removeAuction(QStringLiteral("111"));
        bids().loadlstBids();
        settle();
    });
    bidNow(QStringLiteral("111"));
    ASSERT_EQ(prompt.asked().size(), 2);
    EXPECT_EQ(prompt.asked()[1].text, "Item 111 is no longer among the stored auctions; no bid was placed.");
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(started.isEmpty());

    prompt.setWhileOpen([](const ScriptedPrompt::Asked&) {
        IniEngine::setValue(AuctionStore::path(), QStringLiteral("222"), QStringLiteral("MaxBid"),
                            QStringLiteral("31.50"));
    });
    bidNow(QStringLiteral("222"));
    prompt.setWhileOpen(nullptr);
    waitForPlacements(1);
    ASSERT_EQ(bidding.bids().size(), 1);
    EXPECT_EQ(bidding.bids()[0].maxBid, "31.50");
}

TEST_F(BidExecutionTest, APlacedAuctionShowsAsPlaced)
{
    signIn(QStringLiteral("bob"));
    storeRunning(QStringLiteral("111"));
    load();
    bidNow(QStringLiteral("111"));
    waitForPlacements(1);
    settle();
    const QTreeWidgetItem* placed = row(QStringLiteral("111"));
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->toolTip(0).startsWith(QStringLiteral("The bid has been placed")))
        << placed->toolTip(0).toStdString();
    EXPECT_EQ(placed->icon(0).cacheKey(), bids().ImageList1.at(3).cacheKey());
}

// The window names the auction site's clock when it is off this one's, and
// says once that this computer's clock is off.
TEST_F(BidExecutionTest, TheWindowNamesTheSitesClock)
{
    SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("SiteClock"), QStringLiteral("1"));
    server.setClockOffset(3'000);
    signIn(QStringLiteral("bob"));
    // A bid within ten minutes: the engine measures the site's clock for it.
    Clock::reset();
    storeRunning(QStringLiteral("111"), GeneralDate::format(QDateTime::currentDateTime().addSecs(300)));
    load();
    ASSERT_TRUE(waitUntil([this] { return window->lblclock->text().contains(QStringLiteral("site clock")); }, 20000))
        << window->lblclock->text().toStdString();
    EXPECT_TRUE(window->lblclock->text().endsWith(QStringLiteral("  (site clock +3.0 s)")))
        << window->lblclock->text().toStdString();
    EXPECT_EQ(window->lblNotice->text(),
              "This computer's clock is 3.0 s behind the auction site's clock; bids are timed by the site's clock.");
    EXPECT_TRUE(started.isEmpty());
}
