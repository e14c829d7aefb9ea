#pragma once

class QObject;

// The library's living instances, for DllCanUnloadNow. The first instance
// also gives the library's own prompt layer a message-box prompt when none is
// installed (the library carries its own copy of the platform code).
namespace LibraryInstances
{

// Counts instance until it is destroyed.
void track(QObject* instance);
int living();

} // namespace LibraryInstances
