#include "BidRequest.h"

#include "capture/URLEncode.h"
#include "core/ServiceAddress.h"

namespace
{
// A query value typed by the user or cut from a page: percent-encoded so it
// cannot end its parameter early; plain item numbers and amounts pass unchanged.
QString queryValue(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "$"));
}
} // namespace

QUrl BidRequest::firstAddress(const Inputs& in)
{
    const QString address = ServiceAddress::trimmedBase(in.signInBase)
        + QStringLiteral("/ws1/eBayISAPI.dll?MfcISAPICommand=MakeBid&co_partnerid=&item=") + queryValue(in.itemNumber)
        + QStringLiteral("&co_partnerid=&maxbid=") + queryValue(in.pageAmount);
    return QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
}

QString BidRequest::bidAddress(const Inputs& in)
{
    return ServiceAddress::trimmedBase(in.bidBase) + QStringLiteral("/ws/eBayISAPI.dll?MakeBid&item=") + in.itemNumber
        + QLatin1Char('=') + in.token + QStringLiteral("&quant=1&user=") + in.userId + QStringLiteral("&maxbid=")
        + in.maxBid + QStringLiteral("&mode=1&BidBinInfo=<bidInfo><ID>") + in.itemNumber + QStringLiteral("</ID><IT>")
        + in.title + QStringLiteral("</IT><ET>") + in.rawEnd + QStringLiteral("</ET><MB>US $") + in.pageAmount
        + QStringLiteral("</MB><QTY>1</QTY><KEY>") + in.token + QStringLiteral("</KEY><saleType>1</saleType><Value>")
        + in.pageAmount + QStringLiteral("</Value></bidInfo>");
}

QUrl BidRequest::signInPostAddress(const Inputs& in)
{
    return QUrl(ServiceAddress::trimmedBase(in.signInBase) + QStringLiteral("/aw-cgi/eBayISAPI.dll"));
}

QByteArray BidRequest::signInBody(const Inputs& in)
{
    const QString body = QStringLiteral("MfcISAPICommand=SignInWelcome&siteid=0&co_partnerId=2&UsingSSL=0&ru=")
        + URLEncode(bidAddress(in)) + QStringLiteral("&pp=pass&pa1=&pa2=&pa3=&i1=2&pageType=1831&mode=1&userid=")
        + URLEncode(in.userId) + QStringLiteral("&pass=") + URLEncode(in.password)
        + QStringLiteral("&BIN_button=Submit");
    return body.toUtf8();
}

QList<BrowserSession::Header> BidRequest::signInHeaders()
{
    return {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")}};
}
