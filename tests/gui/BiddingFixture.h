#pragma once

#include "ShellFixture.h"

#include "bidding/AuctionStore.h"
#include "bidding/BidListRebuild.h"
#include "bidding/DueBidTimer.h"
#include "bidding/gui/BidsPage.h"
#include "bidding/gui/MyBidPage.h"
#include "core/IniEngine.h"
#include "core/gui/frmEbay.h"
#include "support/AccountWait.h"
#include "support/ItemPageBuilder.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEbayServer.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>

// The main window against the test eBay server: item pages come from the
// server, the bid list's images are in the program folder, local time is UTC
// and the clock stands at 2026-12-13 01:23:45.
class BiddingFixture : public ShellFixture
{
protected:
    BiddingFixture()
    {
        storeDefaults();
        // Every service on the test server: a bid placed by a test never leaves the machine.
        for (const char* name : {"ItemPageAddress", "SignInAddress", "BidAddress"}) {
            SaveSettingString(Startup::appName(), Startup::servicesSection(), QString::fromLatin1(name),
                              server.baseUrl());
        }
        // Timed by this computer's clock, each bid at its moment: the site's
        // clock and the preparation ahead have tests of their own.
        SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("SiteClock"),
                          QStringLiteral("0"));
        SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("PrepareSeconds"),
                          QStringLiteral("0"));
        for (const char* icon : {"dead.ico", "live.ico", "queued.ico", "placed.ico"}) {
            const QString name = QString::fromLatin1(icon);
            EXPECT_TRUE(QFile::copy(QStringLiteral(BIDLARK_BIN_DIR "/") + name, folder.file(name))) << icon;
        }
    }

    // The window goes before the server and the time zone it uses.
    ~BiddingFixture() override { window.reset(); }

    // An item page on the server; endsText as the page gives it (PST is UTC-8).
    void servePage(const QString& item, const QString& currentBid, const QString& bidder,
                   const QString& endsText = QStringLiteral("Dec-20-26 10:00:00 PST"))
    {
        ItemPageBuilder page;
        page.itemNumber = item;
        page.title = QStringLiteral("Item ") + item;
        page.currentBid = currentBid;
        page.bidder = bidder;
        page.endsText = endsText;
        server.setItemPage(item, page.build());
    }

    // An auction in the auction file, as bid entry writes it.
    static void storeAuction(const QString& item, const QString& close, const QString& maxBid, const QString& bidTime,
                             const QString& url = {})
    {
        QList<QPair<QString, QString>> values = {
            {QStringLiteral("Title"), QStringLiteral("Item ") + item},
            {QStringLiteral("Close"), close},
            {QStringLiteral("MaxBid"), maxBid},
            {QStringLiteral("Currency"), QStringLiteral("US")},
            {QStringLiteral("Increment"), QStringLiteral("0")},
            {QStringLiteral("LeadTime"), QStringLiteral("30")},
            {QStringLiteral("BidTime"), bidTime},
            {QStringLiteral("Active"), QStringLiteral("True")},
            {QStringLiteral("BidPlaced"), QStringLiteral("False")},
            {QStringLiteral("Closed"), QStringLiteral("False")},
            {QStringLiteral("BidEndsRaw"), QStringLiteral("Dec-20-26 10:00:00 PST")},
        };
        if (!url.isEmpty()) {
            values.append({QStringLiteral("AuctionURL"), url});
        }
        ASSERT_EQ(AuctionStore::addAuction(item, values).outcome, AuctionStore::Outcome::Done);
    }

    static void signIn(const QString& userId)
    {
        ASSERT_EQ(saveAccountAndWait(userId, QStringLiteral("pw"), QStringLiteral("pw")).result,
                  Account::SaveResult::Saved);
    }

    // The main window loaded and shown on the "Bids" page: the list fetches
    // its pages only while it can be seen.
    frmBidlark& loadMainWindow()
    {
        frmBidlark& main = ShellFixture::loadMainWindow();
        main.showMainWindow();
        main.selectPage(7);
        return main;
    }

    MyBidPage& myBid() const { return *window->myBidPage; }
    BidsPage& bids() const { return *window->bidsPage; }

    // Until the bid list is rebuilt and the account window has its account.
    void settle() const
    {
        EXPECT_TRUE(
            waitUntil([this] { return !bids().rebuild().isRunning() && !window->accountWindow()->isLoading(); }));
    }

    // The item numbers of the list, top to bottom.
    QStringList listedItems() const
    {
        QStringList items;
        for (int i = 0; i < bids().lstBids->topLevelItemCount(); ++i) {
            items.append(bids().lstBids->topLevelItem(i)->text(0));
        }
        return items;
    }

    QTreeWidgetItem* row(const QString& item) const
    {
        const QList<QTreeWidgetItem*> found = bids().lstBids->findItems(item, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    }

    static QString ini(const QString& section, const char* key)
    {
        return IniEngine::value(AuctionStore::path(), section, QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    ScopedTimeZone zone{LocalTimeZone::Biases{}};
    TestEbayServer server;
};
