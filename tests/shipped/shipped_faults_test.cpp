// Fault injection as the shipped program is built: VELOMIRE_TEST_FAULTS (set for
// this test) is never read, so nothing fails.
#include <gtest/gtest.h>

#include "platform/testing/faults.h"

namespace {

TEST(ShippedBuild, IgnoresTheTestFaultVariable) {
    EXPECT_FALSE(platform::faults::DirectDrawUnavailable());
    EXPECT_TRUE(platform::faults::TakeOffscreenSurface());
    EXPECT_FALSE(platform::faults::ResourceMissing("BITMAP", 130));
    EXPECT_FALSE(platform::faults::ResourceBroken("WAVE", 142));
}

}  // namespace
