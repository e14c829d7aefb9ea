#pragma once
// Each test program has its own main (see TestMain.cpp) that creates a
// QCoreApplication, so Qt's event loop, timers and networking are available.
