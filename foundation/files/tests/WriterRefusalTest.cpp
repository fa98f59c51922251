// Writers refuse what their own readers would refuse, before any file is
// touched, and the readers agree with each other on what a valid file is.
#include <gtest/gtest.h>

#include "FileFixture.h"
#include "hq/Bytes.h"
#include "hq/QuvoFile.h"
#include "hq/RecordingPrompt.h"
#include "hq/WaveFile.h"

using namespace hq;
using namespace hqtest;

namespace {

class WriterRefusalTest : public FileFixture {};

const std::int16_t kSamples[] = {100, -200, 300, -400};

TEST_F(WriterRefusalTest, WaveWriterRefusesARateItsReaderRefuses) {
    for (int fs : {-8000, -1, 0}) {
        SCOPED_TRACE(fs);
        const auto path = dir / "v.wav";
        WaveInfo info;
        info.fs = fs;
        info.sampleCount = 4;
        info.left = const_cast<std::int16_t*>(kSamples);
        info.path = path.string();
        EXPECT_EQ(WriteWaveQuiet(info), WaveError::Write);
        RecordingPrompt prompt;
        EXPECT_EQ(WriteWaveEx(info, VoiceHeaderBlock{}, {}, prompt, WaveProgram::RomFile), 0);
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"File write error.\n" + path.string()});
        EXPECT_EQ(FilesInDir(), 0u);
    }
}

TEST_F(WriterRefusalTest, WaveReaderRefusesARateOfZeroWithAMessage) {
    const auto path = dir / "v.wav";
    WaveInfo info;
    info.fs = 8000;
    info.sampleCount = 4;
    info.left = const_cast<std::int16_t*>(kSamples);
    info.path = path.string();
    ASSERT_EQ(WriteWaveQuiet(info), WaveError::None);
    Bytes bytes = Get(path);
    PutU32(&bytes[24], 0);  // the "fmt " chunk's rate
    Put("v.wav", bytes);

    WaveInfo probe;
    probe.path = path.string();
    RecordingPrompt prompt;
    EXPECT_EQ(ProbeWaveEx(probe, nullptr, prompt, WaveProgram::RomFile), 0);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"This file format is not PCM.\n" + path.string() +
                                                        "\nIts sampling rate of 0 Hz cannot be used."});
}

// An own-kind rate outside 4000..48000 Hz would read back as a legacy 12-bit
// file with other samples: it is refused with status 3 and the old file
// stays.  The 12-bit kinds carry a rate index and are not affected.
TEST_F(WriterRefusalTest, VoiceWriterRefusesAnOwnKindRateItsReaderWouldNotTake) {
    struct Case {
        std::uint16_t kind;
        std::uint16_t fs;
        bool written;
    };
    const Case cases[] = {{kVoiceOwn, 0, false},     {kVoiceOwn, 2000, false},  {kVoiceOwn, 3999, false},
                          {kVoiceOwn, 48001, false}, {kVoiceOwn, 4000, true},   {kVoiceOwn, 48000, true},
                          {kVoiceMiranu, 8000, true}, {kVoiceLegacy, 16000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.fs << " Hz");
        const auto path = Put("v.pcm", Bytes{'o', 'l', 'd'});
        CQuvoFile w;
        w.kind = c.kind;
        w.fs = c.fs;
        w.sampleCount = 4;
        EXPECT_EQ(w.Write(path, kSamples, nullptr), c.written ? 1 : 0);
        EXPECT_EQ(w.Encode(kSamples, nullptr).empty(), !c.written);
        if (!c.written) {
            EXPECT_EQ(w.status, kVoiceWriteFailed);
            EXPECT_EQ(Get(path), (Bytes{'o', 'l', 'd'}));
            continue;
        }
        CQuvoFile r;
        ASSERT_EQ(r.ReadHeader(path), 1);
        EXPECT_EQ(r.kind, c.kind == kVoiceOwn ? kVoiceOwn : kVoiceMiranu);
        EXPECT_EQ(r.fs, c.fs);
        EXPECT_EQ(r.sampleCount, 4u);
        EXPECT_EQ(FilesInDir(), 1u);
    }
}

TEST_F(WriterRefusalTest, CodedDataWriterRefusesAnOwnKindRateItsReaderWouldNotTake) {
    const auto path = dir / "v.pcm";
    CQuvoCodedFile w;
    w.fs = 8000;
    w.sampleCount = 4;
    ASSERT_EQ(w.Write(path, kSamples, nullptr), 1);
    const Bytes before = Get(path);
    RecordingPrompt prompt;
    CQuvoCodedFile coded;
    ASSERT_EQ(coded.ReadHeader(path), 1);
    coded.fs = 2000;
    coded.codedCode = 1;
    coded.attribute = 3;
    const std::uint8_t data[] = {1, 2};
    EXPECT_EQ(coded.WriteCodedData(path, data, prompt), 0);
    EXPECT_EQ(coded.status, kVoiceWriteFailed);
    EXPECT_EQ(Get(path), before);
    EXPECT_TRUE(prompt.messages.empty());
}

// A MIRANU header whose rate index names no rate is no known kind for the
// header reader, and so for the coded-data reader too.
TEST_F(WriterRefusalTest, CodedDataReaderAgreesWithTheHeaderReaderOnTheRateIndex) {
    const auto path = dir / "m.pcm";
    CQuvoFile w;
    w.kind = kVoiceMiranu;
    w.fs = 8000;
    w.sampleCount = 4;
    ASSERT_EQ(w.Write(path, kSamples, nullptr), 1);
    for (std::uint16_t index : {13, 14, 99}) {
        SCOPED_TRACE(index);
        Bytes bytes = Get(path);
        PutU16(&bytes[6], index);  // the MIRANU header's rate index
        Put("m.pcm", bytes);
        const bool valid = index < RateIndexTable.size();
        CQuvoCodedFile header;
        EXPECT_EQ(header.ReadHeader(path), valid ? 1 : 0);
        CQuvoCodedFile coded;
        std::vector<std::uint8_t> buffer(8, 0xEE);
        std::size_t got = 123;
        EXPECT_EQ(coded.ReadCodedData(path, buffer, &got), valid ? 1 : 0);
        EXPECT_EQ(coded.status, valid ? kVoiceOk : kVoiceShortRead);
        EXPECT_EQ(got, valid ? 2u : 0u);
    }
}

}  // namespace
