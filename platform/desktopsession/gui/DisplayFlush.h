#pragma once

namespace DesktopSession
{

// Sends the window requests and drawing still queued in this program to the
// display server now (on X11; elsewhere Qt hands them over at once), so that
// a window just shown appears before long work on the same thread.
void flushDisplay();

} // namespace DesktopSession
