/*
 * Stores the eBay account from the command line, or tells what is stored and where the password is
 * kept. Storing is asynchronous, so set runs an event loop of its own until the answer or a time
 * limit comes; show uses the blocking load instead. Both name the place of the password, either
 * the secret store or the settings file, and never print the password itself.
 */
#include "AccountCommand.h"

#include "CliCommand.h"
#include "PasswordInput.h"
#include "core/Account.h"
#include "core/MRegistry.h"
#include "core/SettingsHive.h"
#include "core/Startup.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <optional>

const char* const AccountCommand::usage = "account set USER\n"
                                          "account show";

namespace
{
// How long the secret store may take; it has its own limits, this is the last resort.
constexpr int kSecretStoreWaitMs = 60000;

QString hiveName()
{
    return QFileInfo(SettingsHive::path()).fileName();
}

// Reads the password and its repetition, hands them to Account::save and waits for the callback,
// which fills outcome and ends the loop. The answer is then turned into a message and an exit
// code.
int set(const QString& userId, QTextStream& out, QTextStream& err)
{
    const PasswordInput::Entry entry = PasswordInput::read(err);
    if (!entry.failure.isEmpty()) {
        return cliFail(err, QStringLiteral("bidlark-cli: could not read the password: ") + entry.failure);
    }
    // Stays empty until the callback runs, which is how a timeout is told from a save that failed.
    std::optional<Account::SaveOutcome> outcome;
    QEventLoop loop;
    Account::save(userId, entry.password, entry.verification, &loop, [&](const Account::SaveOutcome& saved) {
        outcome = saved;
        loop.quit();
    });
    // At the limit the loop ends with outcome still empty, and the message below says 60 s (60000
    // / 1000).
    QTimer::singleShot(kSecretStoreWaitMs, &loop, &QEventLoop::quit);
    loop.exec();

    if (!outcome) {
        return cliFail(err,
                       QStringLiteral("bidlark-cli: the account was not stored: no answer within %1 s")
                           .arg(kSecretStoreWaitMs / 1000));
    }
    switch (outcome->result) {
    case Account::SaveResult::Saved:
        out << outcome->message << '\n';
        if (outcome->inSecretStore) {
            out << "The password is kept in the secret store (service " << Account::secretService() << ").\n";
        } else {
            out << "The password is kept enciphered in " << hiveName() << ".\n";
        }
        return 0;
    case Account::SaveResult::Failed:
        // The error's own text is preferred; the general message stands in when there is none.
        return cliFail(err, outcome->error ? outcome->error->toString() : outcome->message);
    // These results carry a message that can be shown as it is, so they share the return below the
    // switch.
    case Account::SaveResult::Missing:
    case Account::SaveResult::Mismatch:
    case Account::SaveResult::BadCharacter:
        break;
    }
    return cliFail(err, outcome->message);
}

// Returns 0 even when no account is stored or the secret store gives no password, since those are
// answers too.
int show(QTextStream& out)
{
    const Account::LoadResult loaded = Account::loadAndWait(kSecretStoreWaitMs);
    // Read from the settings apart from the load, so that the place of the password is known even
    // when the store did not hand it out.
    const bool inSecretStore
        = GetSettingString(Startup::appName(), Startup::settingsSection(), QStringLiteral("PasswordStore"), QString())
        == Account::secretStoreMarker();
    // With the marker set, an empty result may just mean that the store gave nothing, so it does
    // not count as no account.
    if (loaded.account.userId.isEmpty() && loaded.account.password.isEmpty() && !inSecretStore) {
        out << "No eBay account is stored (bidlark-cli account set USER stores one).\n";
        return 0;
    }
    out << "User ID: " << loaded.account.userId << '\n';
    // The order matters: both secret store cases come first, so the last branch means a user ID
    // with no password in either place.
    if (inSecretStore && loaded.failure.isEmpty()) {
        out << "Password: in the secret store (service " << Account::secretService() << ")\n";
    } else if (inSecretStore) {
        out << "Password: in the secret store, which cannot give it now: " << loaded.failure << '\n';
    } else if (!loaded.account.password.isEmpty()) {
        out << "Password: enciphered in " << hiveName() << '\n';
    } else {
        out << "Password: none stored\n";
    }
    return 0;
}
} // namespace

int AccountCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString verb = args.value(0);
    // A USER that starts with "--" is refused, so that a mistyped option is not stored as a user
    // ID. Without arguments verb is empty and the call ends in the usage text.
    if (verb == QLatin1String("set") && args.size() == 2 && !args.at(1).startsWith(QLatin1String("--"))) {
        return set(args.at(1), out, err);
    }
    if (verb == QLatin1String("show") && args.size() == 1) {
        return show(out);
    }
    return cliUsage(err, "account");
}
