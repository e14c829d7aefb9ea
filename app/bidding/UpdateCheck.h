#pragma once

#include "ModUpdate.h"
#include "SoftwareVersion.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// What one update check found.
struct UpdateCheckResult {
    enum class Outcome {
        Unreachable, // the server did not answer
        Unreadable, // the version page could not be fetched, or holds no version
        UpToDate, // the published version is not newer than ours
        Available, // a newer version is published
    };

    Outcome outcome = Outcome::Unreachable;
    QString pageText; // the version page as received (blanks and all); empty when it was not fetched
    std::optional<SoftwareVersion> published; // the version read from it
    QString downloadAddress; // where the published version is downloaded (Available)
    QString why; // what failed (Unreachable, Unreadable)
};

// The update check: is the product web server there, what version does it
// publish, is that newer than ours.
namespace UpdateCheck
{

struct Options {
    QString serverBase; // the product web server's base address (UpdateServer::base())
    SoftwareVersion own = SoftwareVersion::own();
    HttpLimits limits = ModUpdate::limits();
};

using Continuation = std::function<void(const UpdateCheckResult&)>;

// Starts a check: first the server's root, then its version page. done runs
// later on this thread with the result, unless context is destroyed first.
void start(const Options& options, QObject* context, Continuation done);

// The program's texts for a check.
QString unreachableMessage(); // "unable to connect to server for updates"
QString downloadQuestion(); // "Do you want to download new software"
// What the update page shows after a check that reached the server:
// "Available Software Version: " + the page as received, "There is no
// software update available at this time." or "Could not read the published
// version.".
QString statusText(const UpdateCheckResult& result);

} // namespace UpdateCheck
