/*
 * Turns the two callback-style account calls into blocking ones by storing the answer in an
 * optional and running the event loop until it is filled.
 */
#include "AccountWait.h"

#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <optional>

Account::SaveOutcome saveAccountAndWait(const QString& userId, const QString& password, const QString& verification)
{
    std::optional<Account::SaveOutcome> outcome;
    Account::save(userId, password, verification, nullptr, [&](const Account::SaveOutcome& o) { outcome = o; });
    EXPECT_FALSE(outcome.has_value()) << "the outcome came inside save()";
    EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    // EXPECT_TRUE does not end the function, so a timeout gets here and is reported to the caller
    // as Failed.
    if (!outcome) {
        Account::SaveOutcome none{};
        none.result = Account::SaveResult::Failed;
        return none;
    }
    return *outcome;
}

Account::LoadResult loadAccountAndWait()
{
    std::optional<Account::LoadResult> loaded;
    Account::load(nullptr, [&](const Account::LoadResult& l) { loaded = l; });
    EXPECT_FALSE(loaded.has_value()) << "the account came inside load()";
    EXPECT_TRUE(waitUntil([&] { return loaded.has_value(); }));
    // After a timeout the caller gets a default LoadResult.
    return loaded.value_or(Account::LoadResult{});
}
