#include "ShellFixture.h"

#include "core/Account.h"
#include "core/gui/frmEbay.h"
#include "support/AccountWait.h"
#include "support/WaitUntil.h"

#include <QLineEdit>
#include <QPushButton>

namespace
{
class AccountWindow : public ShellFixture
{
protected:
    // The form under test, as its first showing builds it.
    AccountWindow() { account.buildForm(); }

    // Takes the verification separately, so that a test can make the two password fields differ.
    void type(const QString& userId, const QString& password, const QString& verification)
    {
        account.txteBayUID->setText(userId);
        account.txtEbayPwd1->setText(password);
        account.txtEbayPwd2->setText(verification);
    }
    QStringList fields() const
    {
        return {account.txteBayUID->text(), account.txtEbayPwd1->text(), account.txtEbayPwd2->text()};
    }
    // Until the window's loads and saves have finished.
    static void settle(const frmEbay& window)
    {
        // Waits for both flags, so it serves after a load as well as a save. A timeout is recorded
        // as a failure but does not stop the calling test.
        EXPECT_TRUE(waitUntil([&] { return !window.isLoading() && !window.isSaving(); }));
    }

    frmEbay account;
};
} // namespace

TEST_F(AccountWindow, SaveStoresTheAccountAndTheNextLoadFillsAllThreeFields)
{
    account.show();
    type(QStringLiteral("abc"), QStringLiteral("pw"), QStringLiteral("pw"));
    account.CmdSave->click();
    settle(account);
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_EQ(prompt.asked()[0].text, "Your Username & Password are Securely Saved and Encrypted");
    EXPECT_EQ(prompt.asked()[0].icon, Prompt::Icon::Exclamation);
    EXPECT_EQ(prompt.asked()[0].title, "Bidlark");
    EXPECT_FALSE(account.isVisible());
    EXPECT_EQ(stored("username").size(), 9);
    EXPECT_EQ(stored("password").size(), 6);

    frmEbay next;
    next.buildForm();
    next.loadAccount();
    settle(next);
    EXPECT_EQ(next.txteBayUID->text(), "abc");
    EXPECT_EQ(next.txtEbayPwd1->text(), "pw");
    EXPECT_EQ(next.txtEbayPwd2->text(), "pw");
}

TEST_F(AccountWindow, RefusedSavesKeepTheWindowOpenAndStoreNothing)
{
    // Each row breaks one rule. In the first, the empty password also differs from "pw", yet the
    // message is about the missing entry, so that check has to come before the comparison. In the
    // last, the passwords match, which leaves only the "~" to object to.
    const struct {
        QString userId;
        QString password;
        QString verification;
        const char* message;
    } cases[] = {
        {QStringLiteral("abc"), QString(), QStringLiteral("pw"), "You must enter a Username and Password!"},
        {QString(), QStringLiteral("pw"), QStringLiteral("pw"), "You must enter a Username and Password!"},
        {QStringLiteral("abc"), QStringLiteral("pw"), QStringLiteral("wp"), "The passwords do not match."},
        {QStringLiteral("abc"), QStringLiteral("p~w"), QStringLiteral("p~w"),
         "The character \"~\" cannot be used in a password."},
    };
    account.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Drops the previous row's prompt, so that the count of 1 below belongs to this row alone.
        prompt.clear();
        type(c.userId, c.password, c.verification);
        account.CmdSave->click();
        ASSERT_EQ(prompt.asked().size(), 1);
        EXPECT_EQ(prompt.asked()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(prompt.asked()[0].icon, Prompt::Icon::Information);
        EXPECT_TRUE(account.isVisible());
        EXPECT_EQ(fields(), (QStringList{c.userId, c.password, c.verification}));
        // Checked after every row, since the file must not even be created by a refused save.
        EXPECT_FALSE(folder.exists(QStringLiteral("settings.hive")));
    }
}

TEST_F(AccountWindow, CancelKeepsTheTypedTextUntilTheNextLoad)
{
    // Stores an account that differs from the text typed later, so that kept text and loaded text
    // can be told apart.
    ASSERT_EQ(saveAccountAndWait(QStringLiteral("abc"), QStringLiteral("pw"), QStringLiteral("pw")).result,
              Account::SaveResult::Saved);
    account.loadAccount();
    settle(account);
    account.show();
    type(QStringLiteral("typed"), QStringLiteral("new"), QStringLiteral("new"));
    account.cmdCancel->click();
    EXPECT_FALSE(account.isVisible());
    EXPECT_TRUE(prompt.asked().isEmpty());
    EXPECT_EQ(fields(), (QStringList{QStringLiteral("typed"), QStringLiteral("new"), QStringLiteral("new")}));
    // Reads the store without going through the window, to show that Cancel saved nothing.
    EXPECT_EQ(loadAccountAndWait().account.userId, "abc");

    // The close box does what Cancel does.
    account.show();
    account.close();
    EXPECT_FALSE(account.isVisible());
    EXPECT_EQ(fields()[0], "typed");

    // Only an explicit load replaces the abandoned text; hiding and showing the window does not.
    account.loadAccount();
    settle(account);
    EXPECT_EQ(fields(), (QStringList{QStringLiteral("abc"), QStringLiteral("pw"), QStringLiteral("pw")}));
}

TEST_F(AccountWindow, AnEmptyStoreGivesThreeEmptyFields)
{
    // Three different non-empty texts, so that a field the load fails to clear is noticed.
    type(QStringLiteral("typed"), QStringLiteral("x"), QStringLiteral("y"));
    account.loadAccount();
    // Even with nothing stored, the load is still under way when loadAccount returns.
    EXPECT_TRUE(account.isLoading());
    settle(account);
    EXPECT_EQ(fields(), (QStringList{QString(), QString(), QString()}));
}

TEST_F(AccountWindow, SaveIntoADamagedSettingsFileReportsTheError)
{
    folder.write(QStringLiteral("settings.hive"), damagedHive());
    account.show();
    type(QStringLiteral("abc"), QStringLiteral("pw"), QStringLiteral("pw"));
    account.CmdSave->click();
    settle(account);
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_TRUE(prompt.asked()[0].text.contains(QStringLiteral("Could not open/create registry section")))
        << prompt.asked()[0].text.toStdString();
    EXPECT_TRUE(account.isVisible());
    // The error must not cost the user the old file: its bytes stay unchanged.
    EXPECT_EQ(folder.read(QStringLiteral("settings.hive")), damagedHive());
}
