#include "UpdateCheck.h"

#include "ModUpdate.h"
#include "UpdateServer.h"

namespace
{
UpdateCheckResult resultFor(const QString& serverBase, const SoftwareVersion& own, const DownloadedText& page)
{
    UpdateCheckResult result;
    result.pageText = page.text;
    if (!page.ok()) {
        result.outcome = UpdateCheckResult::Outcome::Unreadable;
        result.why = page.failure;
        return result;
    }
    result.published = SoftwareVersion::parse(page.text);
    if (!result.published) {
        result.outcome = UpdateCheckResult::Outcome::Unreadable;
        result.why = QStringLiteral("the version page holds no version number");
        return result;
    }
    if (*result.published > own) {
        result.outcome = UpdateCheckResult::Outcome::Available;
        result.downloadAddress = UpdateServer::downloadAddress(serverBase);
    } else {
        result.outcome = UpdateCheckResult::Outcome::UpToDate;
    }
    return result;
}

void readVersionPage(const UpdateCheck::Options& options, QObject* context, const UpdateCheck::Continuation& done)
{
    ModUpdate::GetUrlText(
        UpdateServer::versionPageUrl(options.serverBase), options.limits, context,
        [options, done](const DownloadedText& page) { done(resultFor(options.serverBase, options.own, page)); });
}
} // namespace

void UpdateCheck::start(const Options& options, QObject* context, Continuation done)
{
    auto reached = [options, context, done = std::move(done)](bool connected, const QString& why) {
        if (!connected) {
            UpdateCheckResult result;
            result.outcome = UpdateCheckResult::Outcome::Unreachable;
            result.why = why;
            done(result);
            return;
        }
        // This runs only while the context lives (or without one); the page
        // fetch is bound to it as well.
        readVersionPage(options, context, done);
    };
    ModUpdate::IsConnected(UpdateServer::rootUrl(options.serverBase), options.limits, context, std::move(reached));
}

QString UpdateCheck::unreachableMessage()
{
    return QStringLiteral("unable to connect to server for updates");
}

QString UpdateCheck::downloadQuestion()
{
    return QStringLiteral("Do you want to download new software");
}

QString UpdateCheck::statusText(const UpdateCheckResult& result)
{
    switch (result.outcome) {
    case UpdateCheckResult::Outcome::Available:
        return QStringLiteral("Available Software Version: ") + result.pageText;
    case UpdateCheckResult::Outcome::UpToDate:
        return QStringLiteral("There is no software update available at this time.");
    case UpdateCheckResult::Outcome::Unreadable:
    case UpdateCheckResult::Outcome::Unreachable:
        break;
    }
    return QStringLiteral("Could not read the published version.");
}
