/*
 * Tests the own, MIRANU and legacy kinds of the 128-byte-header voice file through CQuvoFile and
 * CQuvoCodedFile. Expected files are assembled byte by byte with the FileFixture helpers and
 * compared against what Write produces. Read and ReadHeader are checked on the fields they fill:
 * kind, fs, rateIndex, stereo, sampleCount and the per-kind extras. Each failing call must return
 * 0 and leave its cause in status. For writes, the test also checks that no temporary file is left
 * behind and that a failed write keeps the old file as it was.
 */
#include "hq/QuvoFile.h"

#include <gtest/gtest.h>

#include <array>

#include "FileFixture.h"

using namespace hq;
using hqtest::Bytes;
using hqtest::Cat;
using hqtest::Cat16;
using hqtest::Cat32;
using hqtest::Zeros;

namespace {

// The fixture only supplies FileFixture's helpers, used here as dir, Put, Get and FilesInDir.
class QuvoFileTest : public hqtest::FileFixture {};

// An own-kind header worked out field by field.
Bytes OwnHeader(std::uint32_t count, std::uint16_t rate, std::uint8_t remainder, std::uint8_t stereo,
                std::uint16_t attribute = 1) {
    // The fields are little-endian. The count sits at 0 and format id 3 at 4. The rate in hundreds
    // of Hz sits at 6, then a zero word and eight zero bytes. The attribute is at 18, the stereo
    // flag at 20 and the rate's remainder below 100 at 21, with zeros padding up to 128 bytes. For
    // example, 11025 Hz is written as rate 110 with remainder 25.
    Bytes h;
    Cat32(h, count);
    Cat16(h, 3);
    Cat16(h, rate);
    Cat16(h, 0);
    Zeros(h, 8);
    Cat16(h, attribute);
    Cat(h, {stereo, remainder});
    Zeros(h, 128 - h.size());
    return h;
}

Bytes MiranuHeader(std::uint32_t count, std::uint16_t rateIndex) {
    // The count sits at 0, format id 99 at 4 and a rate-table index at 6, followed by fixed bytes
    // up to 128. Unlike the own kind, this header stores no rate in Hz.
    Bytes h;
    Cat32(h, count);
    Cat16(h, 99);
    Cat16(h, rateIndex);
    Cat16(h, 0);
    Cat32(h, 0);
    Cat(h, {0x00, 0x00, 0x0C, 0x40});
    Cat16(h, 1);
    Zeros(h, 128 - h.size());
    return h;
}

}  // namespace

TEST_F(QuvoFileTest, WritesOwnKindByteExact) {
    const std::int16_t mono[] = {1, -2, 0x1234};
    CQuvoFile f;
    f.kind = kVoiceOwn;
    f.sampleCount = 3;
    f.fs = 8000;
    f.stereo = 0;
    ASSERT_EQ(f.Write(dir / "m.pcm", mono, nullptr), 1);
    EXPECT_EQ(f.status, kVoiceOk);
    // 8000 Hz splits into rate 80 with remainder 0.
    Bytes expected = OwnHeader(3, 80, 0, 0);
    // Samples follow the header as little-endian 16-bit words: -2 becomes FE FF, and 0x1234
    // becomes 34 12.
    Cat(expected, {0x01, 0x00, 0xFE, 0xFF, 0x34, 0x12});
    EXPECT_EQ(Get(dir / "m.pcm"), expected);

    const std::int16_t left[] = {1, 2}, right[] = {-1, -2};
    f.sampleCount = 2;
    f.fs = 11025;
    f.stereo = 1;
    ASSERT_EQ(f.Write(dir / "s.pcm", left, right), 1);
    expected = OwnHeader(2, 110, 25, 1);
    // Stereo samples are interleaved one frame at a time: left 1, right -1, then left 2, right -2.
    Cat(expected, {0x01, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0xFE, 0xFF});
    EXPECT_EQ(Get(dir / "s.pcm"), expected);
    EXPECT_EQ(FilesInDir(), 2u);  // no temporary file left behind
}

TEST_F(QuvoFileTest, WritesTwelveBitKindsAsMiranu) {
    const std::int16_t samples[] = {-32768, 0, 32767};
    // Both kinds write format id 99 with one 12-bit word per sample. The stereo flag and the right
    // buffer are ignored.
    for (std::uint16_t kind : {kVoiceMiranu, kVoiceLegacy}) {
        CQuvoFile f;
        f.kind = kind;
        f.sampleCount = 3;
        f.fs = 16000;
        f.stereo = 1;  // the 12-bit kind is always mono
        ASSERT_EQ(f.Write(dir / "x.pcm", samples, samples), 1);
        // 16000 Hz is table index 6.
        Bytes expected = MiranuHeader(3, 6);
        // Each sample maps to (s >> 4) + 0x800: -32768 becomes 0x000, 0 becomes 0x800 and 32767
        // becomes 0x0FFF.
        Cat(expected, {0x00, 0x00, 0x00, 0x08, 0xFF, 0x0F});
        EXPECT_EQ(Get(dir / "x.pcm"), expected) << kind;
    }
    // A rate outside the table is written as index 0.
    CQuvoFile f;
    f.kind = kVoiceMiranu;
    f.sampleCount = 0;
    f.fs = 11025;
    // With zero samples, null buffers are accepted and only the 128-byte header is written.
    ASSERT_EQ(f.Write(dir / "y.pcm", nullptr, nullptr), 1);
    EXPECT_EQ(Get(dir / "y.pcm"), MiranuHeader(0, 0));
}

TEST_F(QuvoFileTest, StereoRoundTripForEveryChannelSelection) {
    const std::int16_t left[] = {10, -20, 30}, right[] = {-1, 2, -3};
    CQuvoFile w;
    w.sampleCount = 3;
    w.fs = 44100;
    w.stereo = 1;
    ASSERT_EQ(w.Write(dir / "st.pcm", left, right), 1);

    struct Case {
        std::uint16_t select;
        bool giveRight;
        std::array<std::int16_t, 3> expectLeft;
        bool expectRightFilled;
        std::uint8_t expectStereo;
    };
    // Selection 0 copies the left channel into the first buffer. Selection 1 copies the right
    // channel into that same first buffer. Any other value fills both buffers, but only when a
    // second buffer is given; stereo reports which of these happened.
    const Case cases[] = {
        {0, true, {10, -20, 30}, false, 0},
        {1, true, {-1, 2, -3}, false, 0},
        {2, true, {10, -20, 30}, true, 1},
        {7, true, {10, -20, 30}, true, 1},   // any other value reads both
        {2, false, {10, -20, 30}, false, 0}, // second channel not delivered
    };
    for (const Case& k : cases) {
        std::array<std::int16_t, 3> l{}, r{};
        CQuvoFile f;
        f.channelSelect = k.select;
        ASSERT_EQ(f.Read(dir / "st.pcm", l.data(), k.giveRight ? r.data() : nullptr, 3), 1);
        EXPECT_EQ(l, k.expectLeft) << k.select;
        if (k.expectRightFilled) EXPECT_EQ(r, (std::array<std::int16_t, 3>{-1, 2, -3}));
        else EXPECT_EQ(r, (std::array<std::int16_t, 3>{}));
        EXPECT_EQ(f.stereo, k.expectStereo) << k.select << " " << k.giveRight;
        EXPECT_EQ(f.kind, kVoiceOwn);
        EXPECT_EQ(f.fs, 44100);
        // For this own-kind file at 44100 Hz, no table index is reported.
        EXPECT_EQ(f.rateIndex, kNoRateIndex);
        EXPECT_EQ(f.sampleCount, 3u);
    }
}

TEST_F(QuvoFileTest, MonoReadFillsBothBuffersAndCapsToCapacity) {
    Bytes file = OwnHeader(4, 80, 0, 0);
    Cat(file, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00});
    auto path = Put("m.pcm", file);
    std::array<std::int16_t, 4> l{}, r{};
    CQuvoFile f;
    // The capacity of 3 truncates a 4-sample file, so the fourth slot stays zero. A mono file is
    // copied into both buffers.
    ASSERT_EQ(f.Read(path, l.data(), r.data(), 3), 1);
    EXPECT_EQ(f.sampleCount, 3u);
    EXPECT_EQ(l, (std::array<std::int16_t, 4>{1, 2, 3, 0}));
    EXPECT_EQ(r, l);
    // For 8000 Hz, the table index 3 is filled in even for the own kind.
    EXPECT_EQ(f.rateIndex, 3);
    EXPECT_EQ(f.stereo, 0);
    // The header alone is not capped.
    ASSERT_EQ(f.ReadHeader(path), 1);
    EXPECT_EQ(f.sampleCount, 4u);
}

TEST_F(QuvoFileTest, ReadsMiranuAndLegacyKinds) {
    Bytes miranu = MiranuHeader(4, 3);
    for (std::uint16_t w : {0x0800, 0x0FFF, 0x0000, 0x5123}) Cat16(miranu, w);
    std::array<std::int16_t, 4> l{};
    CQuvoFile f;
    ASSERT_EQ(f.Read(Put("a.pcm", miranu), l.data(), nullptr, 4), 1);
    EXPECT_EQ(f.kind, kVoiceMiranu);
    EXPECT_EQ(f.fs, 8000);
    EXPECT_EQ(f.rateIndex, 3);
    // Only the low 12 bits count: 0x5123 keeps 0x123, and (0x123 - 0x800) * 16 = -28112.
    EXPECT_EQ(l, (std::array<std::int16_t, 4>{0, 32752, -32768, -28112}));

    // Legacy: {u32 count, u16 rate index} and 12-bit words from offset 6;
    // 70 words make the file long enough to hold a 128-byte header.
    Bytes legacy;
    Cat32(legacy, 70);
    Cat16(legacy, 9);
    for (int i = 0; i < 70; ++i) Cat16(legacy, static_cast<std::uint16_t>(0x0800 + i));
    CQuvoCodedFile g;
    std::array<std::int16_t, 70> s{};
    // A legacy read leaves defaults in the fields the short header lacks: attribute 1, codedCode 0
    // and noiseFrequency 0.
    ASSERT_EQ(g.Read(Put("b.pcm", legacy), s.data(), nullptr, 70), 1);
    EXPECT_EQ(g.kind, kVoiceLegacy);
    // Rate index 9 maps to 6000 Hz.
    EXPECT_EQ(g.fs, 6000);
    EXPECT_EQ(g.rateIndex, 9);
    EXPECT_EQ(g.attribute, 1);
    EXPECT_EQ(g.codedCode, 0);
    EXPECT_EQ(g.noiseFrequency, 0u);
    EXPECT_EQ(s[0], 0);
    // Word 0x0800 + i decodes to i * 16, so the last word gives 69 * 16.
    EXPECT_EQ(s[69], 69 * 16);

    // Saving it writes the MIRANU kind.
    ASSERT_EQ(g.Write(dir / "c.pcm", s.data(), nullptr), 1);
    CQuvoFile back;
    ASSERT_EQ(back.ReadHeader(dir / "c.pcm"), 1);
    EXPECT_EQ(back.kind, kVoiceMiranu);
    EXPECT_EQ(back.header.formatId, 99);
    EXPECT_EQ(back.fs, 6000);
}

TEST_F(QuvoFileTest, OwnHeadersOutsideTheValidRangeReadAsLegacy) {
    struct Case {
        std::uint16_t rate;
        std::uint8_t remainder;
        std::uint16_t attribute;
        std::uint16_t kind;
    };
    const Case cases[] = {
        {480, 0, 7, kVoiceOwn},     // 48000 Hz, attribute 7
        {40, 0, 1, kVoiceOwn},      // 4000 Hz
        {480, 1, 1, kVoiceLegacy},  // 48001 Hz
        {39, 99, 1, kVoiceLegacy},  // 3999 Hz
        {80, 0, 8, kVoiceLegacy},   // attribute 8
    };
    for (const Case& k : cases) {
        Bytes file = OwnHeader(0, k.rate, k.remainder, 0, k.attribute);
        CQuvoFile f;
        ASSERT_EQ(f.ReadHeader(Put("h.pcm", file)), 1);
        EXPECT_EQ(f.kind, k.kind) << k.rate << " " << int(k.remainder) << " " << k.attribute;
        if (k.kind == kVoiceLegacy) {
            // In that reread, the zero count stays 0, and the 3 at offset 4 becomes rate index 3,
            // which is 8000 Hz.
            EXPECT_EQ(f.rateIndex, 3);  // format id 3 read as the rate index
            EXPECT_EQ(f.fs, 8000);
            EXPECT_EQ(f.sampleCount, 0u);
        }
    }
}

TEST_F(QuvoFileTest, RefusesFilesItCannotRead) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::uint32_t status;
    };
    // The header promises 4 samples, but only five bytes (two and a half samples) follow.
    Bytes shortSamples = OwnHeader(4, 80, 0, 0);
    Cat(shortSamples, {1, 0, 2, 0, 3});
    Bytes legacyOutOfTable;
    Cat32(legacyOutOfTable, 1);
    Cat16(legacyOutOfTable, 14);
    // The legacy header has count 1 and rate index 14, which has no rate. The zero padding brings
    // the file to the full 128 bytes.
    Zeros(legacyOutOfTable, 122);
    // Every case here, including the two bad rate indices, reports kVoiceShortRead.
    const Case cases[] = {
        {"empty", {}, kVoiceShortRead},
        {"127 bytes", Bytes(127, 0), kVoiceShortRead},
        {"MIRANU rate index 14", MiranuHeader(0, 14), kVoiceShortRead},
        {"legacy rate index 14", legacyOutOfTable, kVoiceShortRead},
        {"samples cut short", shortSamples, kVoiceShortRead},
    };
    for (const Case& k : cases) {
        std::array<std::int16_t, 8> l{};
        CQuvoFile f;
        EXPECT_EQ(f.Read(Put("bad.pcm", k.bytes), l.data(), nullptr, 8), 0) << k.what;
        EXPECT_EQ(f.status, k.status) << k.what;
    }
    CQuvoFile f;
    // A missing file reports kVoiceOpenFailed from both ReadHeader and Read.
    EXPECT_EQ(f.ReadHeader(dir / "missing.pcm"), 0);
    EXPECT_EQ(f.status, kVoiceOpenFailed);
    std::int16_t one = 0;
    EXPECT_EQ(f.Read(dir / "missing.pcm", &one, nullptr, 1), 0);
    EXPECT_EQ(f.status, kVoiceOpenFailed);
}

TEST_F(QuvoFileTest, FailedWriteLeavesTheOldFile) {
    auto path = Put("keep.pcm", Bytes{1, 2, 3});
    CQuvoFile f;
    f.sampleCount = 2;
    f.fs = 8000;
    f.stereo = 1;
    const std::int16_t left[] = {1, 2};
    // A stereo write without a right buffer fails as a write. The earlier bytes survive, and no
    // second file appears in dir.
    EXPECT_EQ(f.Write(path, left, nullptr), 0);  // second channel missing
    EXPECT_EQ(f.status, kVoiceWriteFailed);
    EXPECT_EQ(Get(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(FilesInDir(), 1u);
    // A path through folders that do not exist fails at opening instead.
    EXPECT_EQ(f.Write(dir / "no" / "such" / "folder.pcm", left, left), 0);
    EXPECT_EQ(f.status, kVoiceOpenFailed);
}
