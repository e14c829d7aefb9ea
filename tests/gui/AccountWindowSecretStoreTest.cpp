#include "ShellFixture.h"

#include "core/Encrypt.h"
#include "core/gui/frmEbay.h"
#include "support/ScopedCredentialStore.h"
#include "support/WaitUntil.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
// The account window over a secret store in memory.
class AccountWindowSecretStore : public ShellFixture
{
protected:
    // The form under test, as its first showing builds it.
    AccountWindowSecretStore() { account.buildForm(); }

    // Puts the same text into both password fields, so that a save is not refused for a mismatch.
    void type(const QString& userId, const QString& password)
    {
        account.txteBayUID->setText(userId);
        account.txtEbayPwd1->setText(password);
        account.txtEbayPwd2->setText(password);
    }
    QStringList fields() const
    {
        return {account.txteBayUID->text(), account.txtEbayPwd1->text(), account.txtEbayPwd2->text()};
    }
    // Leaves the settings of an account whose password is held elsewhere: an empty password plus
    // the "secret-store" marker. The secret itself is not written; a test adds it with setSecret
    // or leaves it missing on purpose.
    static void storeMarkedAccount(const QString& userId)
    {
        Startup::saveSetting(QStringLiteral("username"), EncryptText(userId));
        Startup::saveSetting(QStringLiteral("password"), QString());
        Startup::saveSetting(QStringLiteral("PasswordStore"), QStringLiteral("secret-store"));
    }

    // Declared before the window: members are built in this order and destroyed in reverse, so the
    // store is in place before the window exists and outlasts it.
    ScopedCredentialStore secrets;
    frmEbay account;
};
} // namespace

TEST_F(AccountWindowSecretStore, SaveWaitsForTheSecretStoreThenConfirms)
{
    account.show();
    type(QStringLiteral("alice"), QStringLiteral("pw"));
    account.CmdSave->click();
    // The store has not answered yet: nothing said, Save disabled, a second click does nothing.
    EXPECT_TRUE(prompt.asked().isEmpty());
    EXPECT_FALSE(account.CmdSave->isEnabled());
    EXPECT_TRUE(account.isSaving());
    account.CmdSave->click();

    ASSERT_TRUE(waitUntil([&] { return !account.isSaving(); }));
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_EQ(prompt.asked()[0].text, "Your Username & Password are Securely Saved and Encrypted");
    EXPECT_EQ(prompt.asked()[0].icon, Prompt::Icon::Exclamation);
    EXPECT_FALSE(account.isVisible());
    EXPECT_TRUE(account.CmdSave->isEnabled());
    EXPECT_EQ(secrets.store().secret(QStringLiteral("Bidlark"), QStringLiteral("alice")), "pw");
    EXPECT_EQ(secrets.store().operations().size(), 1) << "one write for two clicks";
    // Searches for the encrypted form, because a search for the plain "pw" would miss a password
    // that had been encrypted into the file.
    EXPECT_FALSE(folder.read(QStringLiteral("settings.hive")).contains(EncryptText(QStringLiteral("pw")).toUtf8()));
}

TEST_F(AccountWindowSecretStore, LoadFillsTheFieldsWhenTheSecretArrives)
{
    storeMarkedAccount(QStringLiteral("alice"));
    secrets.store().setSecret(QStringLiteral("Bidlark"), QStringLiteral("alice"), QStringLiteral("pw"));
    // Differs from the stored account, so the check right after loadAccount can tell untouched
    // fields from filled ones.
    type(QStringLiteral("typed"), QStringLiteral("x"));
    account.loadAccount();
    EXPECT_EQ(fields()[0], "typed") << "filled only when the account has been read";
    ASSERT_TRUE(waitUntil([&] { return fields()[0] == QLatin1String("alice"); }));
    EXPECT_EQ(fields(), (QStringList{QStringLiteral("alice"), QStringLiteral("pw"), QStringLiteral("pw")}));
}

TEST_F(AccountWindowSecretStore, AMissingSecretLeavesThePasswordFieldsEmpty)
{
    AppContext::instance().gDebug = QStringLiteral("1");
    storeMarkedAccount(QStringLiteral("alice"));
    type(QStringLiteral("typed"), QStringLiteral("x"));
    account.loadAccount();
    ASSERT_TRUE(waitUntil([&] { return fields()[0] == QLatin1String("alice"); }));
    // The user id is filled even though the secret is missing, and the typed "x" must go, or it
    // would stand as the password of "alice".
    EXPECT_EQ(fields(), (QStringList{QStringLiteral("alice"), QString(), QString()}));
    EXPECT_TRUE(prompt.asked().isEmpty());
    EXPECT_TRUE(folder.read(QStringLiteral("log.log")).contains("Could not read the password from the secret store"));
}

TEST_F(AccountWindowSecretStore, ASaveWinsOverALoadStillUnderWay)
{
    storeMarkedAccount(QStringLiteral("alice"));
    secrets.store().setSecret(QStringLiteral("Bidlark"), QStringLiteral("alice"), QStringLiteral("old"));
    // Not waited for, so that this load is still pending when Save is clicked.
    account.loadAccount();
    account.show();
    type(QStringLiteral("bob"), QStringLiteral("new"));
    account.CmdSave->click();
    ASSERT_TRUE(waitUntil([&] { return !account.isSaving(); }));
    // The condition is never true, so this just runs for 100 ms and gives a late answer of the
    // first load time to overwrite the fields.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(fields(), (QStringList{QStringLiteral("bob"), QStringLiteral("new"), QStringLiteral("new")}));

    // The next load reads what was saved.
    account.loadAccount();
    // The fields show "bob" already and cannot tell when this load is done, so the store's
    // operation count is watched instead.
    ASSERT_TRUE(waitUntil([&] { return secrets.store().operations().size() >= 4; }));
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(fields(), (QStringList{QStringLiteral("bob"), QStringLiteral("new"), QStringLiteral("new")}));
    // Saving as "bob" also removes the secret of the account it replaces.
    EXPECT_EQ(secrets.store().secret(QStringLiteral("Bidlark"), QStringLiteral("alice")), std::nullopt);
}

TEST_F(AccountWindowSecretStore, ASettingsFileThatCannotBeWrittenIsShownAsAnError)
{
    folder.write(QStringLiteral("settings.hive"), damagedHive());
    account.show();
    type(QStringLiteral("alice"), QStringLiteral("pw"));
    account.CmdSave->click();
    ASSERT_TRUE(waitUntil([&] { return !account.isSaving(); }));
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_EQ(prompt.asked()[0].icon, Prompt::Icon::Critical);
    EXPECT_TRUE(prompt.asked()[0].text.contains(QStringLiteral("registry section")))
        << prompt.asked()[0].text.toStdString();
    EXPECT_TRUE(account.isVisible());
    EXPECT_TRUE(account.CmdSave->isEnabled());
    // A failed save must leave the damaged file exactly as it was.
    EXPECT_EQ(folder.read(QStringLiteral("settings.hive")), damagedHive());
}
