/*
 * Checks which accounts are accepted, how an accepted one is stored and that it loads back
 * unchanged. An accepted account goes through save, the settings file and load, with a look at the
 * raw values in between. A refused one is given to both check and save, which must agree on result
 * and message, and it must leave no settings file behind. Each test, and each row of the refusal
 * table, works in its own folder, so nothing stored by one is seen by the next.
 */
#include "core/Account.h"
#include "core/AppContext.h"
#include "core/Encrypt.h"
#include "core/MRegistry.h"
#include "support/AccountWait.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
// Returns the stored text without deciphering it. A missing value reads as empty here, so the size
// checks below also show that the value exists.
QString storedRaw(const char* name)
{
    return GetSettingString(QStringLiteral("Bidlark"), QStringLiteral("Settings"), QString::fromLatin1(name),
                            QString());
}
} // namespace

TEST(Account, SavedAccountIsStoredEncipheredAndLoadsBack)
{
    TestFolder folder;
    const Account::SaveOutcome outcome
        = saveAccountAndWait(QStringLiteral("abc"), QStringLiteral("pw"), QStringLiteral("pw"));
    EXPECT_EQ(outcome.result, Account::SaveResult::Saved);
    EXPECT_EQ(outcome.message, "Your Username & Password are Securely Saved and Encrypted");
    EXPECT_EQ(storedRaw("username"), EncryptText(QStringLiteral("abc")));
    // Each character is enciphered into three, so "abc" takes 9 characters and "pw" takes 6.
    EXPECT_EQ(storedRaw("username").size(), 9);
    EXPECT_EQ(storedRaw("password").size(), 6);

    AppContext::instance().gDebug = QStringLiteral("1");
    const Account::Credentials loaded = loadAccountAndWait().account;
    EXPECT_EQ(loaded.userId, "abc");
    EXPECT_EQ(loaded.password, "pw");
    EXPECT_TRUE(folder.read(QStringLiteral("log.log")).contains("Loading Settings pwd & uid"));
}

TEST(Account, EveryCipherCharacterSurvivesTheSettingsFile)
{
    // The codes hold quotes and backslashes; the settings file must give them back.
    TestFolder folder;
    QString all;
    for (char16_t c = 32; c < 127; ++c) {
        // The two printable ASCII characters that the cipher has no code for; a password holding
        // either would be refused. Of the 95 characters from 32 to 126, 93 remain.
        if (c != u'`' && c != u'~') {
            all += QChar(c);
        }
    }
    // The blanks at both ends must survive too, so neither the save nor the load may trim the user
    // ID.
    const QString userId = QStringLiteral(" \"quoted\\user\" ");
    ASSERT_EQ(saveAccountAndWait(userId, all, all).result, Account::SaveResult::Saved);
    const Account::Credentials loaded = loadAccountAndWait().account;
    EXPECT_EQ(loaded.userId, userId);
    EXPECT_EQ(loaded.password, all);
}

TEST(Account, RefusedAccountsStoreNothing)
{
    // The rows also fix the order of the checks. An empty password beside the verification "pw" is
    // Missing, not Mismatch, whereas an empty verification alone is a Mismatch. The rows with bad
    // characters repeat the password exactly, so that the comparison passes and the character
    // decides. A tab cannot be shown in a message and is named by its code point instead.
    const struct {
        const char* userId;
        QString password;
        QString verification;
        Account::SaveResult result;
        const char* message;
    } cases[] = {
        {"", QStringLiteral("pw"), QStringLiteral("pw"), Account::SaveResult::Missing,
         "You must enter a Username and Password!"},
        {"abc", QString(), QStringLiteral("pw"), Account::SaveResult::Missing,
         "You must enter a Username and Password!"},
        {"abc", QStringLiteral("pw"), QStringLiteral("px"), Account::SaveResult::Mismatch,
         "The passwords do not match."},
        {"abc", QStringLiteral("pw"), QString(), Account::SaveResult::Mismatch, "The passwords do not match."},
        {"abc", QStringLiteral("p~w"), QStringLiteral("p~w"), Account::SaveResult::BadCharacter,
         "The character \"~\" cannot be used in a password."},
        {"a`c", QStringLiteral("pw"), QStringLiteral("pw"), Account::SaveResult::BadCharacter,
         "The character \"`\" cannot be used in a user ID."},
        {"abc", QStringLiteral("p\u00e9"), QStringLiteral("p\u00e9"), Account::SaveResult::BadCharacter,
         "The character \"\u00e9\" cannot be used in a password."},
        {"abc", QStringLiteral("p\tw"), QStringLiteral("p\tw"), Account::SaveResult::BadCharacter,
         "The character U+0009 cannot be used in a password."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A new folder for each row, so that a settings file found below can only come from this
        // row's save.
        TestFolder folder;
        const Account::SaveOutcome verdict = Account::check(QString::fromLatin1(c.userId), c.password, c.verification);
        EXPECT_EQ(verdict.result, c.result);
        EXPECT_EQ(verdict.message, QString::fromUtf8(c.message));
        const Account::SaveOutcome outcome
            = saveAccountAndWait(QString::fromLatin1(c.userId), c.password, c.verification);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
        EXPECT_FALSE(folder.exists(QStringLiteral("settings.hive")));
    }
}

// Without a settings file a load must still answer, with empty texts rather than an error.
TEST(Account, NothingStoredLoadsAsEmptyTexts)
{
    TestFolder folder;
    const Account::Credentials loaded = loadAccountAndWait().account;
    EXPECT_EQ(loaded.userId, "");
    EXPECT_EQ(loaded.password, "");
}
