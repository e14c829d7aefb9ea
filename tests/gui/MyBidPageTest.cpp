/*
 * Drives the MyBid page of the main window through its own widgets, with a test server answering
 * the item requests, and checks the boxes, the messages, the stored values and the page shown
 * afterwards. A typical test prepares the server's item pages, opens the page, fetches an item
 * with Get Info and then saves it. Get Info is asynchronous, so its results are read once
 * isGettingInfo() is false or a callback has run. Messages land in a recording prompt that keeps
 * them in order, and stored values are read back through ini().
 */
#include "BiddingFixture.h"

#include "bidding/AuctionStore.h"
#include "bidding/BidEntry.h"
#include "files/SafeFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <optional>

namespace
{
using Outcome = MyBidPage::GetInfoOutcome;

// Stands in for the sync step of SafeFile. It reports failure the POSIX way, -1 with errno set,
// here as a full disk.
int failingSync(int)
{
    errno = ENOSPC;
    return -1;
}

// Adds to the bidding fixture the steps these tests share: opening the page, running Get Info to
// its end, and reading the page's cursor and item boxes.
class MyBidPageTest : public BiddingFixture
{
protected:
    // The window loaded on the "MyBid" page, its first bid list built.
    MyBidPage& openPage()
    {
        // The order matters: the window must exist before settle() can wait for its first bid
        // list, and waiting here keeps that list's work out of what the test does next.
        loadMainWindow();
        settle();
        window->selectPage(6);
        return myBid();
    }
    // Get Info as the user runs it, waited for.
    void getInfo(const QString& item)
    {
        myBid().txtItemNumber->setText(item);
        myBid().cmdGetInfo->click();
        // The click returns before the answer is in, so the wait is part of the helper and callers
        // can read the boxes or the prompt straight away.
        EXPECT_TRUE(waitUntil([this] { return !myBid().isGettingInfo(); }));
    }
    static bool busy(const QWidget& widget)
    {
        // cursor() of a widget without a cursor of its own gives the one inherited from its
        // parent. Testing WA_SetCursor first makes sure that the busy cursor was set on this very
        // widget.
        return widget.testAttribute(Qt::WA_SetCursor) && widget.cursor().shape() == Qt::BusyCursor;
    }
    QStringList itemBoxes() const
    {
        QStringList texts;
        // The order here is the order of the expected list in the test that uses it: title, end
        // time, bid, current bid, bidder, raw end time, address.
        for (const QLineEdit* box : {myBid().txtAuctionTitle, myBid().txtAuctionEnds, myBid().txtBid, myBid().txtcBid,
                                     myBid().txtBidder, myBid().txtBidEndsRaw, myBid().txtBidURL}) {
            texts.append(box->text());
        }
        return texts;
    }
};
} // namespace

TEST_F(MyBidPageTest, GetInfoFillsTheItemBoxesFromThePage)
{
    server.setItemFixture(QStringLiteral("3712345678"), QStringLiteral("normal"));
    MyBidPage& page = openPage();

    // Without an item number nothing happens.
    page.cmdGetInfo->click();
    EXPECT_FALSE(page.isGettingInfo());
    EXPECT_FALSE(busy(page));
    // An empty number must be caught before a request goes out, so the server's record is checked
    // as well as the page.
    EXPECT_TRUE(server.requestedItems().isEmpty());

    page.txtItemNumber->setText(QStringLiteral("3712345678"));
    page.cmdGetInfo->click();
    EXPECT_TRUE(busy(page));
    // The busy cursor belongs to the page alone. An application-wide override would also cover the
    // other windows, which stay usable while the item is read.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !page.isGettingInfo(); }));
    EXPECT_FALSE(busy(page));
    // The raw end time is kept as the page gives it, while the visible box holds it in UTC:
    // 10:00:00 PDT is seven hours behind, so it becomes 17:00:00. The suggested bid of 13.00 lies
    // above the current bid of $12.50.
    EXPECT_EQ(itemBoxes(),
              (QStringList{"Vintage Brass Ship Compass", "2004-07-17 17:00:00", "13.00", "$12.50", "compass_fan",
                           "Jul-17-04 10:00:00 PDT",
                           server.baseUrl() + "/ws/eBayISAPI.dll?ViewItem&category=4315&item=3712345678&rd=1"}));
    EXPECT_EQ(page.lblCBidAmount->text(), "12.50");
    EXPECT_EQ(server.requestedItems(), QStringList{"3712345678"});
    EXPECT_TRUE(prompt.asked().isEmpty());
}

TEST_F(MyBidPageTest, AFailedGetInfoNamesTheReasonAndKeepsTheBoxes)
{
    // Item 404 is answered with an HTTP error, while 999 gets an ordinary page that says the item
    // is invalid. The two cases so cover a failed transfer and a page without usable data.
    server.itemResponse(QStringLiteral("404")).status = 404;
    const struct {
        const char* item;
        const char* reason;
    } cases[] = {
        {"999", "Invalid procedure call or argument"}, // the server's "invalid item" page
        {"404", "HTTP status 404"},
    };
    MyBidPage& page = openPage();
    // A marker text: if a failed Get Info cleared or refilled the boxes, it would be gone.
    page.txtAuctionTitle->setText(QStringLiteral("kept"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Drops the message of the case before, so that the count of 1 below belongs to this item.
        prompt.clear();
        getInfo(QString::fromLatin1(c.item));
        ASSERT_EQ(prompt.asked().size(), 1);
        // The message is built from the item number and the reason, so for 404 it ends in "HTTP
        // status 404" on its second line.
        EXPECT_EQ(prompt.asked()[0].text,
                  QStringLiteral("Unable to get the information of item %1:\n%2").arg(c.item, c.reason));
        EXPECT_EQ(prompt.asked()[0].icon, Prompt::Icon::Exclamation);
        EXPECT_EQ(page.txtAuctionTitle->text(), "kept");
        EXPECT_TRUE(page.txtAuctionEnds->text().isEmpty());
        EXPECT_FALSE(busy(page));
    }
}

TEST_F(MyBidPageTest, GetInfoFromCodeIsToldWhenTheBoxesAreFilled)
{
    servePage(QStringLiteral("111"), QStringLiteral("5.00"), QStringLiteral("slow_one"));
    // The delay makes the answer to the first request arrive after that of the second, which is
    // the order this test needs. Without it the older answer could come first and nothing would be
    // overtaken.
    server.itemResponse(QStringLiteral("111")).latencyMs = 400;
    servePage(QStringLiteral("222"), QStringLiteral("6.00"), QStringLiteral("quick_one"));
    MyBidPage& page = openPage();

    // An empty number starts nothing: getInfo() returns false and must not keep the callback for
    // later, which would add a failure.
    EXPECT_FALSE(page.getInfo(QString(), [](const Outcome&) { ADD_FAILURE() << "told without a Get Info"; }));
    // The callbacks write to these by reference. An empty optional means that the caller has not
    // been told yet, which differs from being told of a failure.
    std::optional<Outcome> first;
    std::optional<Outcome> second;
    ASSERT_TRUE(page.getInfo(QStringLiteral("111"), [&](const Outcome& outcome) { first = outcome; }));
    ASSERT_TRUE(page.getInfo(QStringLiteral("222"), [&](const Outcome& outcome) { second = outcome; }));
    // getInfo() puts its number into the box, so after two calls in a row the box shows that of
    // the later one.
    EXPECT_EQ(page.txtItemNumber->text(), "222");
    // Both callers have to be told, the overtaken one too; a request that was silently dropped
    // would let this wait run out.
    ASSERT_TRUE(waitUntil([&] { return first && second; }));
    EXPECT_EQ(second->kind, Outcome::Kind::Filled);
    // The slower, older answer does not overwrite the newer one.
    EXPECT_EQ(first->kind, Outcome::Kind::Overtaken);
    EXPECT_EQ(page.txtBidder->text(), "quick_one");
    EXPECT_EQ(page.txtcBid->text(), "$6.00");
    EXPECT_FALSE(busy(page));

    // A failure is handed to the caller, not shown.
    std::optional<Outcome> failed;
    // No page was prepared for 999, so the server's "invalid item" page comes back. The bidder box
    // must still show the result of item 222 afterwards.
    ASSERT_TRUE(page.getInfo(QStringLiteral("999"), [&](const Outcome& outcome) { failed = outcome; }));
    ASSERT_TRUE(waitUntil([&] { return failed.has_value(); }));
    EXPECT_EQ(failed->kind, Outcome::Kind::Failed);
    EXPECT_EQ(failed->failure, "Invalid procedure call or argument");
    EXPECT_EQ(page.txtBidder->text(), "quick_one");
    EXPECT_TRUE(prompt.asked().isEmpty());
}

TEST_F(MyBidPageTest, SaveStoresTheAuctionAndShowsItOnTheBidsPage)
{
    signIn(QStringLiteral("lark"));
    servePage(QStringLiteral("555"), QStringLiteral("8.00"), QString());
    MyBidPage& page = openPage();
    frmEbay& account = *window->accountWindow();
    // Stopped by hand so that the isActive() check after the save proves that saving started it
    // again.
    account.Timer1->stop();
    getInfo(QStringLiteral("555"));
    ASSERT_EQ(page.txtAuctionEnds->text(), "2026-12-20 18:00:00");
    page.txtBid->setText(QStringLiteral("20"));
    // Empty minutes and seconds count as 0. The bid time then equals the end of the auction,
    // 18:00:00, and the save writes the zeros back into the boxes.
    page.txtBidMinutes->clear();
    page.txtSeconds->clear();

    page.cmdSaveInfo->click();
    EXPECT_EQ(askedTexts(), QStringList{"Item has been successfully recorded."});
    EXPECT_EQ(prompt.asked().value(0).icon, Prompt::Icon::Exclamation);
    EXPECT_EQ(page.txtBidMinutes->text(), "0");
    EXPECT_EQ(page.txtSeconds->text(), "0");
    EXPECT_EQ(ini(QStringLiteral("555"), "BidTime"), "2026-12-20 18:00:00");
    // The "Bids" page, the schedule with the new auction, the due-bid timer on.
    EXPECT_EQ(window->currentPage(), 7);
    EXPECT_EQ(visiblePages(), QList<int>{7});
    EXPECT_EQ(AppContext::instance().gAuctionCount, 1);
    EXPECT_EQ(AppContext::instance().gBidSchedule.value(QStringLiteral("0DateTime")), "2026-12-20 18:00:00");
    EXPECT_TRUE(account.Timer1->isActive());
    // The save starts a rebuild of the bid list, which finishes later; the rows can be read only
    // after this wait.
    settle();
    EXPECT_EQ(listedItems(), QStringList{"555"});
    ASSERT_NE(row(QStringLiteral("555")), nullptr);
    EXPECT_EQ(row(QStringLiteral("555"))->text(3), "$20");
    EXPECT_EQ(row(QStringLiteral("555"))->text(7), "N/A");
}

// The group box puts the auction into a snipe group and offers the names in
// use; an auction too close to the group's one before is flagged. The bid
// list shows the group, and a won group in one colour.
TEST_F(MyBidPageTest, SaveStoresTheSnipeGroupAndTheListShowsIt)
{
    signIn(QStringLiteral("lark"));
    servePage(QStringLiteral("555"), QStringLiteral("8.00"), QString());
    // This auction ends at 10:00:04 PST, four seconds after item 555, which is the gap that the
    // note on the second save reports.
    servePage(QStringLiteral("556"), QStringLiteral("8.00"), QString(), QStringLiteral("Dec-20-26 10:00:04 PST"));
    MyBidPage& page = openPage();
    window->accountWindow()->Timer1->stop();
    getInfo(QStringLiteral("555"));
    page.txtBid->setText(QStringLiteral("20"));
    // The spaces around the name must not reach the settings: the group is stored as "watch", so
    // that typing it with or without them means the same group.
    page.cboGroup->setEditText(QStringLiteral(" watch "));
    page.cmdSaveInfo->click();
    EXPECT_EQ(askedTexts(), QStringList{"Item has been successfully recorded."});
    EXPECT_EQ(ini(QStringLiteral("555"), "Group"), "watch");

    // A load reads the stored group names again. It leaves no group chosen and offers "watch" at
    // index 1, which the second save picks from the list instead of typing it.
    page.load();
    EXPECT_EQ(page.cboGroup->currentText(), "");
    ASSERT_EQ(page.cboGroup->count(), 2);
    EXPECT_EQ(page.cboGroup->itemText(1), "watch");
    getInfo(QStringLiteral("556"));
    page.txtBid->setText(QStringLiteral("20"));
    page.txtSeconds->setText(QStringLiteral("0"));
    page.cboGroup->setCurrentIndex(1);
    page.cmdSaveInfo->click();
    // The near miss is a note added to the success message, not a refusal: item 556 is stored all
    // the same and shows up in the list below.
    EXPECT_EQ(askedTexts().value(1),
              "Item has been successfully recorded.\n\nNote: the auctions 555 and 556 end 4 s "
              "apart; only the first can be bid on.");

    // The win is written straight to the store, behind the window's back. The list learns of it
    // through the refresh that follows.
    ASSERT_EQ(AuctionStore::recordOutcome(QStringLiteral("555"), true).outcome, AuctionStore::Outcome::Done);
    bids().CmdRefreshBid->click();
    settle();
    const QTreeWidgetItem* won = row(QStringLiteral("555"));
    const QTreeWidgetItem* cancelled = row(QStringLiteral("556"));
    ASSERT_NE(won, nullptr);
    ASSERT_NE(cancelled, nullptr);
    EXPECT_EQ(won->text(8), "watch (won)");
    EXPECT_EQ(cancelled->text(8), "watch");
    // The list has nine columns, 0 to 8, and the colour is set for each cell by itself, so one
    // skipped column would show here. The row of the auction that was not won carries the same
    // green.
    for (int column = 0; column < 9; ++column) {
        EXPECT_EQ(won->foreground(column).color(), QColor(0, 128, 0)) << column;
        EXPECT_EQ(cancelled->foreground(column).color(), QColor(0, 128, 0)) << column;
    }
    // QIcon has no comparison operator. Equal cache keys show that the row uses the first picture
    // of the list.
    EXPECT_EQ(cancelled->icon(0).cacheKey(), bids().ImageList1.at(0).cacheKey());
    EXPECT_TRUE(cancelled->toolTip(0).contains(QStringLiteral("another auction of the group watch was won")))
        << cancelled->toolTip(0).toStdString();
}

// The item boxes must hold the item that is stored: Save waits for a Get
// Info under way, an answer for a number no longer in the box fills nothing,
// and boxes filled for another number are not stored under this one.
TEST_F(MyBidPageTest, SaveStoresOnlyTheItemTheBoxesHold)
{
    signIn(QStringLiteral("lark"));
    // The two items end on different days, so the end time alone tells whose data the boxes hold:
    // the 26th for 111, the 20th for 222.
    servePage(QStringLiteral("111"), QStringLiteral("8.00"), QString(), QStringLiteral("Dec-26-26 10:00:00 PST"));
    servePage(QStringLiteral("222"), QStringLiteral("9.00"), QString());
    MyBidPage& page = openPage();
    getInfo(QStringLiteral("111"));
    ASSERT_EQ(page.txtAuctionEnds->text(), "2026-12-26 18:00:00");

    // Delayed only now, after 111 has been read, so that the request for 222 is still under way
    // when Save is clicked a few lines down.
    server.itemResponse(QStringLiteral("222")).latencyMs = 400;
    page.txtItemNumber->setText(QStringLiteral("222"));
    page.cmdGetInfo->click();
    page.txtBid->setText(QStringLiteral("20"));
    page.cmdSaveInfo->click();
    EXPECT_EQ(askedTexts(), QStringList{"Get Info is still reading item 222. Save once its information is shown."});
    // The refused save must leave no trace of item 222 in the settings, not even a title.
    EXPECT_EQ(ini(QStringLiteral("222"), "Title"), "<none>");

    // The number changes while the page is read: its answer fills nothing.
    page.txtItemNumber->setText(QStringLiteral("333"));
    // The request for 222 still runs to its end, but the box now says 333, so the end time of item
    // 111 stays in place.
    ASSERT_TRUE(waitUntil([&] { return !page.isGettingInfo(); }));
    EXPECT_EQ(page.txtAuctionEnds->text(), "2026-12-26 18:00:00");
    page.txtBid->setText(QStringLiteral("20"));
    page.cmdSaveInfo->click();
    // Three numbers are in play here: 111 is shown, 222 was asked for last and 333 is in the box.
    // The message has to name the first and the last, because those are the two that do not match.
    EXPECT_EQ(askedTexts().value(1),
              "The information shown is that of item 111. Press Get Info for item 333 before saving it.");
    EXPECT_EQ(ini(QStringLiteral("General"), "AuctionCount"), "<none>");

    // With its own data shown, it is stored.
    getInfo(QStringLiteral("222"));
    page.txtBid->setText(QStringLiteral("20"));
    page.cmdSaveInfo->click();
    EXPECT_EQ(askedTexts().value(2), "Item has been successfully recorded.");
    EXPECT_EQ(ini(QStringLiteral("222"), "Close"), "2026-12-20 18:00:00");
}

TEST_F(MyBidPageTest, WithoutAnAccountSaveAsksToOpenTheAccountWindow)
{
    servePage(QStringLiteral("555"), QStringLiteral("8.00"), QString());
    MyBidPage& page = openPage();
    frmEbay& account = *window->accountWindow();
    getInfo(QStringLiteral("555"));
    page.txtBid->setText(QStringLiteral("20"));

    // The answer has to be set before the click, because the question is asked and answered inside
    // it.
    prompt.setNextAnswer(Prompt::Answer::No);
    page.cmdSaveInfo->click();
    ASSERT_EQ(askedTexts(), QStringList{BidEntry::accountQuestion()});
    EXPECT_EQ(prompt.asked()[0].buttons, Prompt::Buttons::YesNo);
    EXPECT_FALSE(account.isVisible());

    // Yes shows the account window modally; the save ends when it closes.
    // "Settings" shows it the same way.
    const auto closeWhenModal = [&](bool& wasModal) {
        // The timer is started before the click that opens the window. Showing it modally runs a
        // nested event loop, which fires the timer, and the cancel click in it ends that loop;
        // otherwise the outer click would not return. The flag is taken by reference, so it has to
        // live until the timer has fired.
        QTimer::singleShot(0, &account, [&] {
            wasModal = QApplication::activeModalWidget() == &account;
            account.cmdCancel->click();
        });
    };
    bool modalAfterYes = false;
    prompt.setNextAnswer(Prompt::Answer::Yes);
    closeWhenModal(modalAfterYes);
    page.cmdSaveInfo->click();
    EXPECT_TRUE(modalAfterYes);
    // The second message is the account question again. A third would mean that the save went on,
    // although the account window was cancelled.
    EXPECT_EQ(prompt.asked().size(), 2);
    bool modalFromSettings = false;
    closeWhenModal(modalFromSettings);
    page.cmdSettings->click();
    EXPECT_TRUE(modalFromSettings);

    EXPECT_FALSE(account.isVisible());
    EXPECT_EQ(prompt.asked().size(), 2);
    EXPECT_EQ(ini(QStringLiteral("General"), "AuctionCount"), "<none>");
    EXPECT_EQ(window->currentPage(), 6);
}

TEST_F(MyBidPageTest, AFailedSaveIsNotFollowedBySuccess)
{
    signIn(QStringLiteral("lark"));
    servePage(QStringLiteral("555"), QStringLiteral("8.00"), QString());
    MyBidPage& page = openPage();
    getInfo(QStringLiteral("555"));
    page.txtBid->setText(QStringLiteral("20"));
    // Counted after Get Info, so that any further request would come from a rebuild of the list.
    const int requests = int(server.requestedItems().size());

    SafeFile::setSyncFunction(failingSync);
    page.cmdSaveInfo->click();
    // Reset right after the click, before any check, so that the failing function covers this one
    // save and no later file access.
    SafeFile::setSyncFunction(nullptr);
    EXPECT_EQ(askedTexts(), QStringList{"Failed to save value."});
    EXPECT_EQ(prompt.asked().value(0).icon, Prompt::Icon::Information);
    EXPECT_EQ(ini(QStringLiteral("General"), "AuctionCount"), "<none>");
    // Nothing changed: the page stays for another try, the list is not rebuilt.
    EXPECT_EQ(window->currentPage(), 6);
    // The list is rebuilt only after a successful save. Both the idle rebuild and the unchanged
    // request count show that none was started.
    EXPECT_FALSE(bids().rebuild().isRunning());
    EXPECT_EQ(server.requestedItems().size(), requests);
}

TEST_F(MyBidPageTest, EachLoadStartsThePageAsDesigned)
{
    MyBidPage& page = openPage();
    EXPECT_EQ(page.fraAuctionItem->title(), "Auction Item");
    EXPECT_EQ(page.txtBidMinutes->maxLength(), 2);
    // isVisibleTo() asks whether the box would be seen if the page were shown, so the result does
    // not depend on the page itself being on screen.
    for (QLineEdit* hidden : {page.txtcBid, page.txtBidder, page.txtBidEndsRaw, page.txtBidURL}) {
        EXPECT_FALSE(hidden->isVisibleTo(&page)) << hidden->objectName().toStdString();
    }
    // Every line edit is dirtied, the editor inside the group box included. The value 7 differs
    // from the designed ones, which are empty, 0 and 30, so a box that the load forgets stands
    // out.
    for (QLineEdit* box : page.findChildren<QLineEdit*>()) {
        box->setText(QStringLiteral("7"));
    }
    page.cnkBidIncrement->setChecked(true);

    // Closed and opened again: a fresh load.
    QCloseEvent close;
    // sendEvent() delivers the event at once and leaves its ownership here, so an event on the
    // stack is fine.
    QApplication::sendEvent(window.get(), &close);
    window->showMainWindow();
    settle();
    for (QLineEdit* box : {page.txtBid, page.txtItemNumber, page.txtAuctionTitle, page.txtAuctionEnds, page.txtcBid,
                           page.txtBidEndsRaw, page.txtBidder, page.txtBidURL}) {
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    }
    EXPECT_TRUE(page.lblCBidAmount->text().isEmpty());
    // These two do not start empty: the designed lead time is 0 minutes and 30 seconds.
    EXPECT_EQ(page.txtBidMinutes->text(), "0");
    EXPECT_EQ(page.txtSeconds->text(), "30");
    EXPECT_FALSE(page.cnkBidIncrement->isChecked());
}
