#pragma once

#include "CredentialStore.h"

// Reads one secret and waits for it, at most timeoutMs, running a local event
// loop meanwhile: for the command-line program, which has no window to keep
// alive. On the UI thread of the desktop program it refuses at once (the
// result says so) instead of nesting an event loop there.
CredentialResult readAndWait(CredentialStore& store, const QString& service, const QString& account, int timeoutMs);
