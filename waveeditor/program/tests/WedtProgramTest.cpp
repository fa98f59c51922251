// The wave editor program itself under the window manager, run as its user
// runs it on a voice file (under xvfb, on the emulated unit; wxWidgets is
// started by WedtWindowTest.cpp of this test program): closed maximized it
// opens maximized and un-maximizes to where the user had it; closed
// minimized from maximized it opens minimized and comes back maximized;
// sized every way, it gives the toolkit nothing to complain of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MaximizedFrame.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"

namespace {

// A voice file for the program to open, as a user starts it on one.
std::string Voice(const hq::test::TestFolder& folder) {
    std::vector<std::int16_t> samples(8000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((i % 80) * 400 - 16000);
    return hq::test::WriteWav(folder / "a.wav", samples);
}

TEST(WedtProgram, ClosedMaximizedUnMaximizesToItsNormalRectangle) {
    hq::test::TestFolder folder;
    hq::ui::test::ExpectProgramMaximizedRoundTrip(HQ7WEDT_PROGRAM, {Voice(folder)}, folder.Path(),
                                                  wxRect(200, 150, 702, 525), "wedt-program-maximized");
}

TEST(WedtProgram, ClosedMinimizedFromMaximizedOpensMinimizedAndComesBackMaximized) {
    hq::test::TestFolder folder;
    hq::ui::test::ExpectProgramMinimizedFromMaximizedRoundTrip(HQ7WEDT_PROGRAM, {Voice(folder)}, folder.Path(),
                                                               wxRect(200, 150, 702, 525), "wedt-program-minimized");
}

TEST(WedtProgram, SizedEveryWayWithoutToolkitComplaints) {
    hq::test::TestFolder folder;
    hq::ui::test::ExpectProgramSizedQuietly(HQ7WEDT_PROGRAM, {Voice(folder)}, folder.Path(), wxRect(200, 150, 702, 525));
}

}  // namespace
