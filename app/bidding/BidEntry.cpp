/*
 * Turns the text fields of the bid page into one new auction entry, or into an outcome that says
 * why there is none. save() runs its checks in a fixed order and returns at the first that fails:
 * missing input, amounts, account, then lead and end time. The helpers that read numbers and dates
 * throw AppError, which save() catches and turns into an outcome. The auction is handed to the
 * store only after the checks have passed. Nothing is kept between calls; the one thing changed
 * for the caller is form, whose blank lead fields are filled in.
 */
#include "BidEntry.h"

#include "AuctionStore.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/GeneralDate.h"
#include "core/NumberText.h"
#include "core/TraceLog.h"

#include <QLocale>

#include <cmath>

namespace
{
using Step = BidEntryOutcome::Step;
using Icon = Prompt::Icon;

BidEntryOutcome outcome(Step step, const QString& message, Icon icon, const QString& detail = {})
{
    BidEntryOutcome result;
    result.step = step;
    result.message = message;
    result.icon = icon;
    result.detail = detail;
    return result;
}

bool isNumeric(const QString& text)
{
    return NumberText::parseNumber(text).has_value();
}

// The amount test of Save: the text without its points is a number (the
// classic test), or the text as typed is an amount with thousands separators
// ("1,024.00", whose pointless form no longer shows its groups).
bool isAmount(const QString& typed, const QString& withoutPoints)
{
    return isNumeric(withoutPoints) || NumberText::parseAmount(typed).has_value();
}

// Throws where isNumeric() only answers no, so that save() can read several fields in a row and
// handle an unreadable one in a single catch.
double numberOf(const QString& text)
{
    const std::optional<double> number = NumberText::parseNumber(text);
    if (!number) {
        throw AppError(13, QStringLiteral("Type mismatch"));
    }
    return *number;
}

QString numberText(double value)
{
    // Fifteen significant digits in the C locale write a lead of 150.0 as "150", and a fraction
    // with a point whatever the user's locale is.
    return QLocale::c().toString(value, 'g', 15);
}

// End minus the lead, in whole seconds as the date addition counts them.
QDateTime bidTime(const QString& ends, double leadSeconds)
{
    const std::optional<QDateTime> end = GeneralDate::parse(ends);
    if (!end) {
        throw AppError(13, QStringLiteral("Type mismatch"));
    }
    // The lead is rounded, negated and added: an end at 12:00:00 with a lead of 90 gives 11:58:30,
    // while a negative lead would land after the end.
    return end->addSecs(-qint64(NumberText::roundHalfEven(leadSeconds)));
}
} // namespace

QString BidEntry::accountQuestion()
{
    return QStringLiteral("You must first update your settings prior to placing bid!\n"
                          "Do you want configure settings now?");
}

BidEntryOutcome BidEntry::save(BidEntryForm& form, const QString& accountUserId, const QString& accountPassword)
{
    if (form.maxBid.isEmpty() || form.itemNumber.isEmpty()) {
        return outcome(Step::MissingInput, QStringLiteral("Please Correct your input fields prior to bidding!"),
                       Icon::Information);
    }
    QString amount = form.maxBid;
    amount.remove(QLatin1Char('.'));
    QString current = form.currentBid;
    current.remove(QLatin1Char('$'));
    // Keeps the points for the second test in isAmount(): "$1,024.00" is "1,024.00" here but
    // "1,02400" once they are removed.
    const QString typedCurrent = current;
    current.remove(QLatin1Char('.'));
    if (!isAmount(form.maxBid, amount) && !isAmount(typedCurrent, current)) {
        return outcome(Step::InvalidAmount, QStringLiteral("Invalid bid amount!"), Icon::None);
    }
    // Comes before the blank lead fields are filled, so a NoAccount return leaves form as it was.
    if (accountUserId.isEmpty() || accountPassword.isEmpty()) {
        return outcome(Step::NoAccount, accountQuestion(), Icon::None);
    }
    if (form.minutes.isEmpty()) {
        form.minutes = QStringLiteral("0");
    }
    if (form.seconds.isEmpty()) {
        form.seconds = QStringLiteral("0");
    }

    // Declared outside the try because the store call follows it: the catch covers reading the
    // fields and building the list, not addAuction().
    QList<QPair<QString, QString>> values;
    try {
        const double minutes = numberOf(form.minutes);
        // Two minutes and 30 seconds give 150; the blanks filled in above count as zero.
        const double lead = numberOf(form.seconds) + minutes * 60;
        // Worked out before the sign of the lead is tested, so an unreadable end is reported as
        // Unreadable even when the lead is negative.
        const QDateTime when = bidTime(form.auctionEnds, lead);
        if (lead < 0) {
            // A bid time after the end would never be kept.
            return outcome(Step::InvalidLead,
                           QStringLiteral("The minutes and seconds before the end cannot be negative."),
                           Icon::Exclamation);
        }
        // A bid time equal to the present moment already counts as expired.
        if (when <= Clock::now()) {
            return outcome(Step::Expired,
                           QStringLiteral("You cannot place a bid on the time you have choose please correct your "
                                          "time to place bid!\nThis item may have expired!"),
                           Icon::Exclamation);
        }
        // MaxBid is stored as typed, not in the pointless form used for the test. LeadTime is
        // computed only when there are minutes: 1 and "30" store "90", while 0 and "05" store "05"
        // unchanged.
        values = {
            {QStringLiteral("Title"), form.auctionTitle},
            {QStringLiteral("Close"), form.auctionEnds},
            {QStringLiteral("MaxBid"), form.maxBid},
            {QStringLiteral("Currency"), QStringLiteral("US")},
            {QStringLiteral("Increment"), form.increment ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("LeadTime"),
             minutes != 0 ? numberText(minutes * 60 + numberOf(form.seconds)) : form.seconds},
            {QStringLiteral("BidTime"), GeneralDate::format(bidTime(form.auctionEnds, lead))},
            {QStringLiteral("Active"), QStringLiteral("True")},
            {QStringLiteral("BidPlaced"), QStringLiteral("False")},
            {QStringLiteral("Closed"), QStringLiteral("False")},
            {QStringLiteral("BidEndsRaw"), form.bidEndsRaw},
            {QStringLiteral("AuctionURL"), form.bidUrl},
        };
        // After the twelve keys, so that a program that does not know groups reads the file as before.
        if (!form.group.trimmed().isEmpty()) {
            values.append({QStringLiteral("Group"), form.group.trimmed()});
        }
    } catch (const AppError& error) {
        traceLog(QStringLiteral("Error Occured: ") + error.description());
        // The message stays empty, so the caller has only the detail to tell what could not be
        // read.
        return outcome(Step::Unreadable, {}, Icon::None, error.description());
    }

    const AuctionStore::Result stored = AuctionStore::addAuction(form.itemNumber, values);
    switch (stored.outcome) {
    case AuctionStore::Outcome::Duplicate:
        return outcome(Step::Duplicate, QStringLiteral("This item has already been added"), Icon::Information);
    case AuctionStore::Outcome::BadCount:
        traceLog(stored.reason);
        return outcome(Step::BadCount, stored.reason, Icon::Exclamation);
    case AuctionStore::Outcome::WriteFailed:
        traceLog(QStringLiteral("Error Occured: ") + stored.reason);
        return outcome(Step::WriteFailed, QStringLiteral("Failed to save value."), Icon::Information, stored.reason);
    case AuctionStore::Outcome::Done:
    case AuctionStore::Outcome::NotFound:
        break;
    }
    return outcome(Step::Saved, QStringLiteral("Item has been successfully recorded."), Icon::Exclamation);
}
