// Faults that tests inject into the platform stand-ins, so that the program's
// failure paths can be shown for real. Only in builds configured with the CMake
// option VELOMIRE_TEST_FAULTS (the test command's), they are read from the
// environment variable of that name when first needed; the shipped program has
// none. A comma-separated list of:
//   no-directdraw            DirectDrawCreate fails
//   offscreen-surfaces=N     only N off-screen surfaces can be made
//   missing-resource=T/ID    the resource of type T (e.g. BITMAP, or STRING for the
//                            string table) and id is missing
//   broken-resource=T/ID     the resource's bytes are garbage
//   slow-pictures=MS         each frame of a picture takes MS milliseconds more
//                            to decode
#pragma once

#include <string>

#include "platform/win_types.h"

namespace platform::faults {

bool DirectDrawUnavailable();
// Counts one off-screen surface; false once the limit is reached.
bool TakeOffscreenSurface();
bool ResourceMissing(const std::string& type, UINT id);
bool ResourceBroken(const std::string& type, UINT id);
int PictureFrameDelayMilliseconds();

}  // namespace platform::faults
