/*
 * Runs one update check to its end and turns its outcome into text and an exit code. The check
 * reports through a callback, so a local event loop runs until the callback has stored the result.
 * A completed check prints to out and returns 0 whether or not a newer version exists; the two
 * failures print to err.
 */
#include "UpdateCommand.h"

#include "CliCommand.h"
#include "bidding/UpdateCheck.h"
#include "bidding/UpdateServer.h"

#include <QEventLoop>

#include <optional>

const char* const UpdateCommand::usage = "check-update";

int UpdateCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (!args.isEmpty()) {
        return cliUsage(err, "check-update");
    }
    UpdateCheck::Options options;
    options.serverBase = UpdateServer::base();

    // The callback holds this and the loop by reference, so run must not return before the loop
    // has ended.
    std::optional<UpdateCheckResult> result;
    QEventLoop loop;
    UpdateCheck::start(options, &loop, [&](const UpdateCheckResult& checked) {
        result = checked;
        loop.quit();
    });
    // Both requests end within their time limits.
    loop.exec();

    switch (result->outcome) {
    case UpdateCheckResult::Outcome::Unreachable:
        err << UpdateCheck::unreachableMessage() << '\n';
        return cliFail(err, QStringLiteral("bidlark-cli: ") + result->why);
    case UpdateCheckResult::Outcome::Unreadable:
        err << UpdateCheck::statusText(*result) << '\n';
        return cliFail(err, QStringLiteral("bidlark-cli: ") + result->why);
    case UpdateCheckResult::Outcome::UpToDate:
        out << UpdateCheck::statusText(*result) << '\n';
        return 0;
    case UpdateCheckResult::Outcome::Available: {
        // The version as published, without the blanks and line ends around it.
        UpdateCheckResult shown = *result;
        shown.pageText = shown.pageText.trimmed();
        out << UpdateCheck::statusText(shown) << '\n' << "Download: " << result->downloadAddress << '\n';
        return 0;
    }
    }
    // Reached only for an outcome that none of the cases names.
    return 1;
}
