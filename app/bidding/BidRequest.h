#pragma once

#include "browser/BrowserSession.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// The two requests of one bid placement: a GET of the sign-in host's MakeBid
// address, then the sign-in form post whose return address ("ru") is the bid
// request, so the sign-in forwards the same session to the bid.
namespace BidRequest
{
struct Inputs {
    QString itemNumber; // I
    QString maxBid; // X, used unchanged
    QString userId; // U
    QString password; // W
    QString pageAmount; // P: the amount from the item page's maximum-bid area
    QString title; // T
    QString rawEnd; // E: the end as the item page gives it
    QString token; // K: the bid key token
    QString signInBase; // scheme, host and port of the sign-in host
    QString bidBase; // scheme, host and port of the bid host
};

// base + "/ws1/eBayISAPI.dll?MfcISAPICommand=MakeBid&co_partnerid=&item=" + I + "&co_partnerid=&maxbid=" + P
QUrl firstAddress(const Inputs& in);
// The bid request before the whole is encoded: base + "/ws/eBayISAPI.dll?MakeBid&item=" + I + "=" + K
// + "&quant=1&user=" + U + "&maxbid=" + X + "&mode=1&BidBinInfo=<bidInfo>...</bidInfo>". Inside it, the
// characters of I, U, X and the page's texts that could add, end or cut a parameter ("&", "#", "%", "+",
// "=", "?", control characters) are percent-encoded; other text is inserted as it is.
QString bidAddress(const Inputs& in);
// base + "/aw-cgi/eBayISAPI.dll"
QUrl signInPostAddress(const Inputs& in);
// The sign-in form: "MfcISAPICommand=SignInWelcome&siteid=0&co_partnerId=2&UsingSSL=0&ru=" + the bid address
// encoded whole + "&pp=pass&pa1=&pa2=&pa3=&i1=2&pageType=1831&mode=1&userid=" + U + "&pass=" + W
// + "&BIN_button=Submit", with U and W form-encoded.
QByteArray signInBody(const Inputs& in);
// The one header line of the post.
QList<BrowserSession::Header> signInHeaders();
} // namespace BidRequest
