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

// Text from a page or typed by the user, inside the bid address: only what
// could end a parameter, start another, cut the address or change how it is
// decoded is percent-encoded; any other text goes out exactly as it is.
QString insideBidAddress(const QString& text)
{
    QString encoded;
    encoded.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == '&' || u == '#' || u == '%' || u == '+' || u == '=' || u == '?') {
            encoded += QStringLiteral("%%1").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            encoded += c;
        }
    }
    return encoded;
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
    const QString item = insideBidAddress(in.itemNumber);
    const QString amount = insideBidAddress(in.pageAmount);
    return ServiceAddress::trimmedBase(in.bidBase) + QStringLiteral("/ws/eBayISAPI.dll?MakeBid&item=") + item
        + QLatin1Char('=') + in.token + QStringLiteral("&quant=1&user=") + insideBidAddress(in.userId)
        + QStringLiteral("&maxbid=") + insideBidAddress(in.maxBid) + QStringLiteral("&mode=1&BidBinInfo=<bidInfo><ID>")
        + item + QStringLiteral("</ID><IT>") + insideBidAddress(in.title) + QStringLiteral("</IT><ET>")
        + insideBidAddress(in.rawEnd) + QStringLiteral("</ET><MB>US $") + amount
        + QStringLiteral("</MB><QTY>1</QTY><KEY>") + in.token + QStringLiteral("</KEY><saleType>1</saleType><Value>")
        + amount + QStringLiteral("</Value></bidInfo>");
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
