// Every voice and WAV reader passes memory that runs out while it reads a
// file on as std::bad_alloc: it neither takes the file for a short or
// broken one nor shows a message of its own, so that its caller can tell
// the user the true reason.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "FileFixture.h"
#include "hq/Allocations.h"
#include "hq/QuvoFile.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/WaveFile.h"

namespace hq {
namespace {

struct Reader {
    const char* name;
    const char* fileName;
    // Reads path; true when it read the file.
    std::function<bool(const std::string& path, UserPrompt& prompt)> read;
};

using hqtest::WaveTarget;

const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers{
        {"ProbeWaveQuiet", "a.wav",
         [](const std::string& p, UserPrompt&) {
             WaveTarget t(p);
             return ProbeWaveQuiet(t.info) == WaveError::None;
         }},
        {"ReadWaveExQuiet", "a.wav",
         [](const std::string& p, UserPrompt&) {
             WaveTarget t(p);
             return ReadWaveExQuiet(t.info, nullptr, {}, kWaveReadSamples | kWaveBothChannels) == WaveError::None;
         }},
        {"ProbeWaveEx", "a.wav",
         [](const std::string& p, UserPrompt& prompt) {
             WaveTarget t(p);
             return ProbeWaveEx(t.info, nullptr, prompt, WaveProgram::WaveEditor) == 1;
         }},
        {"ReadWave", "a.wav",
         [](const std::string& p, UserPrompt& prompt) {
             WaveTarget t(p);
             return ReadWave(t.info, prompt, WaveProgram::Composite) == 1;
         }},
        {"WaveFileProblem", "a.wav", [](const std::string& p, UserPrompt&) { return WaveFileProblem(p).empty(); }},
        {"CQuvoFile::ReadHeader", "a.pcm",
         [](const std::string& p, UserPrompt&) { return CQuvoFile().ReadHeader(p) == 1; }},
        {"CQuvoFile::Read", "a.pcm",
         [](const std::string& p, UserPrompt&) {
             std::vector<int16_t> left(64);
             return CQuvoFile().Read(p, left.data(), nullptr, 64) == 1;
         }},
        {"CQuvoCodedFile::ReadCodedData", "miranu.pcm",
         [](const std::string& p, UserPrompt&) {
             std::vector<uint8_t> codes(64);
             return CQuvoCodedFile().ReadCodedData(p, codes) == 1;
         }},
    };
    return readers;
}

// The request that fails is the stream's buffer (64 KiB): nothing else
// these small files need is as large.
TEST(OutOfMemory, EveryVoiceAndWaveReaderPassesItOn) {
    test::TestFolder folder("hq_files_");
    const std::vector<int16_t> left(64, 100), right(64, -100);
    test::WriteWav(folder / "a.wav", left, right);
    test::WritePcm(folder / "a.pcm", left, right);
    CQuvoFile miranu;
    miranu.kind = kVoiceMiranu;
    miranu.sampleCount = 64;
    miranu.fs = 8000;
    ASSERT_EQ(miranu.Write(folder / "miranu.pcm", left.data(), nullptr), 1);
    for (const Reader& reader : Readers()) {
        SCOPED_TRACE(reader.name);
        const std::string path = folder / reader.fileName;
        RecordingPrompt prompt;
        {
            const auto failing = test::FailingAllocations::AtLeast(std::size_t{1} << 16);
            EXPECT_THROW(reader.read(path, prompt), std::bad_alloc);
            EXPECT_GT(failing.Failed(), 0u);
        }
        EXPECT_TRUE(prompt.messages.empty()) << prompt.Last();
        EXPECT_TRUE(reader.read(path, prompt)) << prompt.Last();
    }
}

}  // namespace
}  // namespace hq
