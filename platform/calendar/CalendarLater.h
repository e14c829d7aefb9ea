#pragma once

#include <functional>

class QObject;

// Runs work on the event loop of context's thread, after the current call has
// returned, and not at all once context is gone. A null context never goes:
// work then runs on the application's thread.
void calendarLater(QObject* context, std::function<void()> work);
