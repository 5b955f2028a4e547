// The local time's zone, for the kernel and its tests.
#pragma once

namespace platform {

// Has the next GetLocalTime read the system's zone again, on its own thread:
// what the watch of /etc/localtime calls. Any thread.
void ZoneMayHaveChanged();

}  // namespace platform
