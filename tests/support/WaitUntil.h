#pragma once

#include <functional>

// Runs the event loop until condition() holds or timeoutMs have passed;
// returns condition()'s last answer.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
