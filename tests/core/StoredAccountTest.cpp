#include "core/Account.h"
#include "core/Encrypt.h"
#include "core/MRegistry.h"
#include "support/AccountWait.h"
#include "support/ScopedCredentialStore.h"
#include "support/TestFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{
// Every character the cipher holds, in code order.
QString allTableCharacters()
{
    QString text;
    for (char16_t c = u' '; c <= u'}'; ++c) {
        if (c != u'`') {
            text += QChar(c);
        }
    }
    return text;
}

const QString kFixturePassword = QStringLiteral("Sn1pe \"at\" $12.50\\now");

QString stored(const char* name)
{
    return GetSettingString(QStringLiteral("Bidlark"), QStringLiteral("Settings"), QString::fromLatin1(name), {});
}
} // namespace

// A settings file written by an earlier version, with fixed enciphered bytes
// for all 93 characters: it must keep deciphering after any change to the
// program, and the program must keep writing the same bytes.
TEST(StoredAccount, AnEarlierVersionsAccountReadsAndWritesTheSameBytes)
{
    TestFolder folder;
    ScopedCredentialStore secrets(false);
    QFile fixture(QStringLiteral(BIDLARK_FIXTURES "/accounts/settings.hive"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray fixtureBytes = fixture.readAll();
    folder.write(QStringLiteral("settings.hive"), fixtureBytes);
    ASSERT_EQ(allTableCharacters().size(), 93);

    const QString storedUserId = stored("username");
    const QString storedPassword = stored("password");
    ASSERT_EQ(storedUserId.size(), 93 * 3);
    EXPECT_EQ(DecryptText(storedUserId), allTableCharacters());
    EXPECT_EQ(DecryptText(storedPassword), kFixturePassword);
    EXPECT_EQ(EncryptText(allTableCharacters()), storedUserId);
    EXPECT_EQ(EncryptText(kFixturePassword), storedPassword);

    const Account::LoadResult loaded = loadAccountAndWait();
    EXPECT_EQ(loaded.account.userId, allTableCharacters());
    EXPECT_EQ(loaded.account.password, kFixturePassword);

    // Saving the same account again writes the file byte for byte as it was.
    const Account::SaveOutcome saved = saveAccountAndWait(allTableCharacters(), kFixturePassword, kFixturePassword);
    EXPECT_EQ(saved.result, Account::SaveResult::Saved) << saved.message.toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("settings.hive")), fixtureBytes);
}
