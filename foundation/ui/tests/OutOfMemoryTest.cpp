#include "hq/ui/OutOfMemory.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "hq/RecordingPrompt.h"

namespace {

// Memory that runs out in an event is told in the system's words; any
// other exception is not this piece's to take.
TEST(OutOfMemory, OnlyRunningOutOfMemoryIsToldAndTaken) {
    hq::RecordingPrompt prompt;
    try {
        throw std::bad_alloc();
    } catch (...) {
        EXPECT_TRUE(hq::ui::TellOutOfMemory(prompt));
    }
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "The system is out of memory.");
    EXPECT_EQ(prompt.messages[0].icon, hq::MsgIcon::Stop);
    try {
        throw std::runtime_error("other");
    } catch (...) {
        EXPECT_FALSE(hq::ui::TellOutOfMemory(prompt));
    }
    EXPECT_EQ(prompt.messages.size(), 1u);
}

}  // namespace
