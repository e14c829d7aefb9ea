#pragma once

#include <QString>

// The eBay account as stored in the settings store: user ID and password,
// each enciphered.
namespace Account {
struct Credentials {
    QString userId;
    QString password;
};

// The stored account, deciphered; empty texts when none is stored
// (traces "Loading Settings pwd & uid").
Credentials load();

enum class SaveResult { Saved, Missing, Mismatch, BadCharacter };
struct SaveOutcome {
    SaveResult result;
    QString message; // the text to show the user
};

// Validates and stores the account: both fields filled (no trimming), the
// verification equal to the password, every character one the cipher holds.
// Nothing is stored unless the result is Saved. Store errors propagate.
SaveOutcome save(const QString& userId, const QString& password, const QString& verification);
} // namespace Account
