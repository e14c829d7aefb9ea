#pragma once

#include <QHash>
#include <QString>

// The values start-up fills and the whole run shares, under their classic
// names. One object for the process; tests reset it.
class AppContext
{
public:
    static AppContext& instance();
    void reset();

    // Raw text of [General] debug of bidlark.ini; default "0".
    QString gDebug = QStringLiteral("0");
    // Capture hotkey character and modifier code ("0" Alt, "1" Ctrl, "2" Shift).
    QString gKeyName;
    QString gModKey;
    // Reminder minutes for auctions that end more than a day ahead.
    qint16 gTimeExpire = 0;
    // The one-time tray menu and hotkey set-up has run.
    bool gSetupDone = false;
    // Native identifier of the main window, the target of the global hotkeys.
    quintptr gHwndMain = 0;
    // Identifier of the one-shot bid-list refresh timer.
    int gRefreshTimer = 0;
    // The bid schedule as last built from the auction file: the auction count,
    // and i + "DateTime" -> the "BidTime" of the auction at index i, for i
    // from 0 to the count inclusive.
    qint16 gAuctionCount = 0;
    QHash<QString, QString> gBidSchedule;
    // Switched on by the first "Bid Now" and left on: it adds the re-bid
    // question for a corrected bid and the cookies message.
    bool gInstantBid = false;

    bool tracing() const;
};
