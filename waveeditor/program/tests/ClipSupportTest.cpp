// The system clipboard under xvfb: wave data goes out and comes back as a
// complete WAV file under "audio/wav"; other data is not taken for it.
#include <gtest/gtest.h>

#include <cstring>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "ClipSupport.h"
#include "WxTestEnv.h"

namespace {

using Samples = std::vector<std::int16_t>;

TEST(ClipSupport, StereoRoundTripThroughTheSystemClipboard) {
    const Samples left = {1, 2, 3, -4, 5}, right = {-10, 20, -30, 40, -50};
    CClipSupport clip;
    ASSERT_EQ(clip.Copy(left.data(), right.data(), 22050, 5), 1);
    EXPECT_EQ(clip.IsDataAvailable(), 1);
    // What other programs see: a RIFF WAVE file.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxCustomDataObject raw(wxDataFormat("audio/wav"));
    ASSERT_TRUE(wxTheClipboard->GetData(raw));
    wxTheClipboard->Close();
    ASSERT_GE(raw.GetSize(), 12u);
    EXPECT_EQ(std::memcmp(raw.GetData(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(static_cast<const char*>(raw.GetData()) + 8, "WAVE", 4), 0);

    Samples l(5), r(5);
    int fs = 0, count = 5, channel = 2;
    ASSERT_EQ(clip.Paste(l.data(), r.data(), fs, count, channel), 1);
    EXPECT_EQ(fs, 22050);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(l, left);
    EXPECT_EQ(r, right);
}

TEST(ClipSupport, TextOnTheClipboardIsNoWaveData) {
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("not a voice"));
    wxTheClipboard->Close();
    CClipSupport clip;
    EXPECT_EQ(clip.IsDataAvailable(), 0);
    Samples l(3, 7);
    int fs = 0, count = 3, channel = 0;
    EXPECT_EQ(clip.Paste(l.data(), nullptr, fs, count, channel), 0);
    EXPECT_EQ(l, Samples(3, 7));
}

}  // namespace
