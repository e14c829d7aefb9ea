#pragma once

#include "core/Account.h"

// Account::save and Account::load, waited for in the event loop (at most
// 10 s). They also check that the answer does not come inside the call.
Account::SaveOutcome saveAccountAndWait(const QString& userId, const QString& password, const QString& verification);
Account::LoadResult loadAccountAndWait();
