#include "Account.h"

#include "Encrypt.h"
#include "MRegistry.h"
#include "Startup.h"
#include "TraceLog.h"

namespace {
QString describe(QChar c)
{
    if (!c.isPrint()) {
        return QStringLiteral("U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    }
    return QStringLiteral("\"%1\"").arg(c);
}
} // namespace

Account::Credentials Account::load()
{
    traceLog(QStringLiteral("Loading Settings pwd & uid"));
    const QString app = Startup::appName();
    const QString section = Startup::settingsSection();
    const QString password = GetSettingString(app, section, QStringLiteral("password"), QString());
    const QString userId = GetSettingString(app, section, QStringLiteral("username"), QString());
    return {DecryptText(userId), DecryptText(password)};
}

Account::SaveOutcome Account::save(const QString& userId, const QString& password, const QString& verification)
{
    if (userId.isEmpty() || password.isEmpty()) {
        return {SaveResult::Missing, QStringLiteral("You must enter a Username and Password!")};
    }
    if (password != verification) {
        return {SaveResult::Mismatch, QStringLiteral("The passwords do not match.")};
    }
    if (const auto bad = firstUnencodableChar(userId)) {
        return {SaveResult::BadCharacter,
            QStringLiteral("The character %1 cannot be used in a user ID.").arg(describe(*bad))};
    }
    if (const auto bad = firstUnencodableChar(password)) {
        return {SaveResult::BadCharacter,
            QStringLiteral("The character %1 cannot be used in a password.").arg(describe(*bad))};
    }
    // Written under "settings"; readers use "Settings": the store ignores case.
    SaveSettingString(Startup::appName(), QStringLiteral("settings"), QStringLiteral("username"), EncryptText(userId));
    SaveSettingString(Startup::appName(), QStringLiteral("settings"), QStringLiteral("password"), EncryptText(password));
    return {SaveResult::Saved, QStringLiteral("Your Username & Password are Securely Saved and Encrypted")};
}
