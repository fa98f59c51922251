/*
 * Checks that a chip number's text finds its device index.
 */
#include <gtest/gtest.h>

#include "hq/Catalogue.h"

namespace hq {
namespace {

TEST(Catalogue, FindsChipNumbers) {
    EXPECT_EQ(FindDeviceIndex("3317"), 15);
}

}  // namespace
}  // namespace hq
