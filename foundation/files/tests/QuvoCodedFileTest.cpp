/*
 * Tests how CQuvoCodedFile writes and reads the coded data kept behind a voice file's samples.
 * Each test builds a file in the fixture's folder, either through CQuvoFile::Write or from raw
 * bytes. It then calls WriteCodedData or ReadCodedData and checks the exact file bytes, the status
 * and any prompt messages. The checks also pin down header fields: the sample count at 0, the code
 * at 8, the attribute at 18, the stereo flag at 20, the noise frequency at 22 and the noise level
 * at 26.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include <sys/stat.h>

#include "FileFixture.h"
#include "hq/QuvoFile.h"
#include "hq/RecordingPrompt.h"

using namespace hq;
using hqtest::Bytes;
using hqtest::Cat;
using hqtest::Cat16;
using hqtest::Cat32;
using hqtest::Zeros;

namespace {

class QuvoCodedFileTest : public hqtest::FileFixture {
protected:
    // A plain own-kind voice as the wave editor writes it.
    std::filesystem::path Voice(const std::string& name, std::uint32_t n, bool stereo) {
        std::vector<std::int16_t> left(n), right(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            left[i] = static_cast<std::int16_t>(i + 1);
            right[i] = static_cast<std::int16_t>(-static_cast<int>(i) - 1);
        }
        CQuvoFile f;
        f.sampleCount = n;
        f.fs = 8000;
        f.stereo = stereo ? 1 : 0;
        EXPECT_EQ(f.Write(dir / name, left.data(), right.data()), 1);
        return dir / name;
    }
    RecordingPrompt prompt;
};

}  // namespace

TEST_F(QuvoCodedFileTest, StoresCodedDataBehindTheSamples) {
    auto path = Voice("v.pcm", 3, false);
    CQuvoCodedFile f;
    ASSERT_EQ(f.ReadHeader(path), 1);
    // A freshly written voice reports a noise frequency of 0.
    EXPECT_EQ(f.noiseFrequency, 0u);
    f.codedCode = 2;
    f.attribute |= kAttributeCoded;
    f.noiseFrequency = 5;
    f.noiseLevel = 1.0;
    const std::uint8_t codes[] = {0xAB, 0xCD};
    ASSERT_EQ(f.WriteCodedData(path, codes, prompt), 1);
    EXPECT_TRUE(prompt.messages.empty());

    // Sample count 3 at 0, code 2 at 8, attribute 3 at 18, noise frequency 5 at 22, and noise
    // level 1.0 as a little-endian double at 26; the rest is zero up to 128.
    Bytes expected = {0x03, 0, 0, 0, 0x03, 0x00, 0x50, 0x00, 0x02, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,
                      0x03, 0x00, 0x00, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    Zeros(expected, 128 - expected.size());
    // The three mono samples fill bytes 128..133, and the codes follow at 134.
    Cat(expected, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0xAB, 0xCD});
    EXPECT_EQ(Get(path), expected);
    // Only the voice file remains in the folder.
    EXPECT_EQ(FilesInDir(), 1u);

    // A shorter coding later leaves the tail of the longer one.
    f.codedCode = 6;
    // The rewrite does not shorten the file: byte 134 takes the new code and 135 keeps 0xCD.
    const std::uint8_t shorter[] = {0x11};
    ASSERT_EQ(f.WriteCodedData(path, shorter, prompt), 1);
    Bytes after = Get(path);
    ASSERT_EQ(after.size(), expected.size());
    EXPECT_EQ(after[8], 6);
    EXPECT_EQ(after[134], 0x11);
    EXPECT_EQ(after[135], 0xCD);

    // The header values come back through the reader.
    CQuvoCodedFile r;
    ASSERT_EQ(r.ReadHeader(path), 1);
    EXPECT_EQ(r.codedCode, 6);
    EXPECT_EQ(r.attribute, 3);
    EXPECT_EQ(r.noiseFrequency, 5u);
    EXPECT_EQ(r.noiseLevel, 1.0);
}

TEST_F(QuvoCodedFileTest, WhatLiesBehindTheCodedDataStaysAsItWasHolesIncluded) {
    // Behind the samples: bytes, a hole of 8 MiB, bytes, and a hole to the end.
    auto path = Voice("v.pcm", 3, false);
    // "behind" goes at 134, right after the samples, and "far" 8 MiB later. The resize then adds
    // 16 MiB of hole, for about 24 MiB in all.
    const std::uint64_t far = 134 + (8u << 20);
    {
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(134);
        f.write("behind", 6);
        f.seekp(static_cast<std::streamoff>(far));
        f.write("far", 3);
    }
    std::filesystem::resize_file(path, far + (16u << 20));
    Bytes before = Get(path);

    CQuvoCodedFile f;
    ASSERT_EQ(f.ReadHeader(path), 1);
    f.codedCode = 2;
    f.attribute |= kAttributeCoded;
    const std::uint8_t codes[] = {0xAB, 0xCD};
    ASSERT_EQ(f.WriteCodedData(path, codes, prompt), 1);

    Bytes after = Get(path);
    ASSERT_EQ(after.size(), before.size());
    // Only the code, the attribute and the two code bytes may change; "be" of "behind" is
    // overwritten and everything past it stays.
    before[8] = 2;
    before[18] = 3;
    before[134] = 0xAB;
    before[135] = 0xCD;
    EXPECT_TRUE(after == before);
    // The holes are holes still: far less is stored than the file's length.
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // st_blocks counts 512-byte units. Storage under a quarter of the length shows the write did
    // not fill the holes.
    EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512, after.size() / 4);
}

TEST_F(QuvoCodedFileTest, StereoKeepsTheFileFlagAndReadsBackByTable) {
    auto path = Voice("s.pcm", 5, true);
    CQuvoCodedFile f;
    // Reading only the first channel leaves the object's stereo at 0, yet the rewrite keeps the
    // file's own stereo flag.
    f.channelSelect = kChannelFirst;
    std::array<std::int16_t, 5> l{};
    ASSERT_EQ(f.Read(path, l.data(), nullptr, 5), 1);
    EXPECT_EQ(f.stereo, 0);  // one channel delivered
    f.codedCode = 0;         // "4bit ADPCM": 2 x ceil(5 / 2) = 6 bytes
    f.attribute = 3;
    f.noiseFrequency = kNoNoise;
    const std::uint8_t codes[] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(f.WriteCodedData(path, codes, prompt), 1);
    Bytes file = Get(path);
    // 128 header bytes, 5 stereo frames × 4 bytes = 20, then 6 codes.
    ASSERT_EQ(file.size(), 128u + 20 + 6);
    EXPECT_EQ(file[20], 1);  // stereo flag kept
    EXPECT_EQ(Bytes(file.begin() + 148, file.end()), (Bytes{1, 2, 3, 4, 5, 6}));
    // kNoNoise is stored as all-ones in the noise-frequency field.
    EXPECT_EQ(Bytes(file.begin() + 22, file.begin() + 26), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));

    std::array<std::uint8_t, 8> buffer{};
    std::size_t got = 0;
    CQuvoCodedFile r;
    // The length comes from the header's code and attribute (6 bytes here); the buffer's last two
    // bytes stay 0.
    ASSERT_EQ(r.ReadCodedData(path, buffer, &got), 1);
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 0, 0}));
    std::array<std::uint8_t, 4> small{};
    ASSERT_EQ(r.ReadCodedData(path, small, &got), 1);  // capped at the capacity
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(small, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
}

TEST_F(QuvoCodedFileTest, RefusesTwelveBitAndIncompleteFilesUntouched) {
    // Four files, none changed by a refused write. The first two get the MIRANU message with
    // status kVoiceOk; the short ones are refused silently with kVoiceShortRead.
    Bytes miranu;
    Cat32(miranu, 2);
    Cat16(miranu, 99);
    Cat16(miranu, 3);
    Zeros(miranu, 6);
    Cat(miranu, {0x00, 0x00, 0x0C, 0x40});
    Cat16(miranu, 1);
    Zeros(miranu, 128 - miranu.size());
    Cat(miranu, {0x00, 0x08, 0x00, 0x08});
    Bytes legacy;
    Cat32(legacy, 70);
    Cat16(legacy, 3);
    for (int i = 0; i < 70; ++i) Cat16(legacy, 0x0800);
    Bytes truncated = Get(Voice("t.pcm", 4, false));
    // Four mono samples need 8 bytes after the header, but only 6 remain.
    truncated.resize(128 + 6);

    struct Case {
        const char* what;
        Bytes bytes;
        bool message;
        std::uint32_t status;
    };
    const Case cases[] = {
        {"MIRANU", miranu, true, kVoiceOk},
        {"legacy", legacy, true, kVoiceOk},
        {"samples missing", truncated, false, kVoiceShortRead},
        {"short header", Bytes(100, 0), false, kVoiceShortRead},
    };
    for (const Case& k : cases) {
        auto path = Put("r.pcm", k.bytes);
        RecordingPrompt p;
        CQuvoCodedFile f;
        f.sampleCount = 4;
        f.fs = 8000;
        f.codedCode = 2;
        f.attribute = 3;
        const std::uint8_t codes[] = {9, 9};
        EXPECT_EQ(f.WriteCodedData(path, codes, p), 0) << k.what;
        // The file is byte for byte as it was before the refused write.
        EXPECT_EQ(Get(path), k.bytes) << k.what;
        EXPECT_EQ(f.status, k.status) << k.what;
        if (k.message) {
            ASSERT_EQ(p.messages.size(), 1u) << k.what;
            EXPECT_EQ(p.messages[0].text, "Unable to support MIRANU file.");
            EXPECT_EQ(p.messages[0].icon, MsgIcon::Stop);
        } else {
            EXPECT_TRUE(p.messages.empty()) << k.what;
        }
    }
    CQuvoCodedFile f;
    const std::uint8_t codes[] = {1};
    EXPECT_EQ(f.WriteCodedData(dir / "missing.pcm", codes, prompt), 0);
    EXPECT_EQ(f.status, kVoiceOpenFailed);
    // A missing file is not created by the write.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.pcm"));
}

TEST_F(QuvoCodedFileTest, MiranuCodesArePackedTwoPerByte) {
    Bytes file;
    Cat32(file, 5);
    Cat16(file, 99);
    Cat16(file, 3);
    Zeros(file, 6);
    Cat(file, {0x00, 0x00, 0x0C, 0x40});
    Cat16(file, 1);
    Zeros(file, 128 - file.size());
    // Five 16-bit sample words. The expected bytes show them as codes 1 to 5, two per byte with
    // the first in the low nibble: 0x21, 0x43, then 0x05 for the odd one, so got is 3.
    for (std::uint16_t w : {0x1800, 0x2800, 0x3800, 0x4800, 0x5800}) Cat16(file, w);
    auto path = Put("m.pcm", file);
    // 0xEE marks bytes the reader must leave alone.
    std::array<std::uint8_t, 5> buffer{0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    std::size_t got = 0;
    CQuvoCodedFile f;
    ASSERT_EQ(f.ReadCodedData(path, buffer, &got), 1);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 5>{0x21, 0x43, 0x05, 0xEE, 0xEE}));
    // Capacity 2 takes the first two codes.
    std::array<std::uint8_t, 2> two{};
    ASSERT_EQ(f.ReadCodedData(path, two, &got), 1);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(two[0], 0x21);
}

TEST_F(QuvoCodedFileTest, CodedDataWithoutADefinedLength) {
    auto path = Voice("e.pcm", 4, false);
    CQuvoCodedFile f;
    ASSERT_EQ(f.ReadHeader(path), 1);
    std::array<std::uint8_t, 8> buffer{};
    // No coded bit and no code were recorded, so no length is known and the read fails as short.
    EXPECT_EQ(f.ReadCodedData(path, buffer), 0);  // no coded data recorded
    EXPECT_EQ(f.status, kVoiceShortRead);

    // "8bit ADPCM2": code 0 without the coded-data bit; the caller knows the length.
    f.codedCode = 0;
    f.attribute = 1;
    const std::uint8_t codes[] = {0x10, 0x20, 0x30, 0x40};
    ASSERT_EQ(f.WriteCodedData(path, codes, prompt), 1);
    // Code 0 without the coded bit still has no length; the explicit length from
    // EightBitAdpcm2Length reads the 4 bytes.
    EXPECT_EQ(f.ReadCodedData(path, buffer), 0);
    std::size_t got = 0;
    ASSERT_EQ(f.ReadCodedData(path, buffer, EightBitAdpcm2Length(4, 1, false), &got), 1);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(buffer[3], 0x40);

    // A code of no defined length, and a length the file does not hold.
    f.codedCode = 7;
    f.attribute = 3;
    ASSERT_EQ(f.WriteCodedData(path, codes, prompt), 1);
    EXPECT_EQ(f.ReadCodedData(path, buffer), 0);
    EXPECT_EQ(f.status, kVoiceShortRead);
    EXPECT_EQ(f.ReadCodedData(path, buffer, 5), 0);
    EXPECT_EQ(f.status, kVoiceShortRead);
    // A file that does not exist gives kVoiceOpenFailed instead of a short read.
    EXPECT_EQ(f.ReadCodedData(dir / "missing.pcm", buffer), 0);
    EXPECT_EQ(f.status, kVoiceOpenFailed);
}
