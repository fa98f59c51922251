// Every voice and WAV reader refuses a FIFO, a device and a folder as a
// file that cannot be opened, with the program's open-error message, and
// none of them waits on a FIFO.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FileFixture.h"
#include "hq/NonRegularFiles.h"
#include "hq/QuvoFile.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/WaveFile.h"

namespace hq {
namespace {

struct Reader {
    const char* name;
    const char* fileName;
    // Reads path; returns the message shown ("" when none).
    std::function<std::string(const std::string& path)> read;
};

using hqtest::WaveTarget;

std::string WaveMessage(int (*read)(WaveInfo&, UserPrompt&, WaveProgram), const std::string& path,
                        WaveProgram program) {
    WaveTarget target(path);
    RecordingPrompt prompt;
    EXPECT_EQ(read(target.info, prompt, program), 0);
    return prompt.Last();
}

// A quiet reader's refusal as the program that calls it words it.
std::string QuietWaveMessage(WaveError (*read)(WaveInfo&), const std::string& path, WaveProgram program) {
    WaveTarget target(path);
    const WaveError error = read(target.info);
    EXPECT_NE(error, WaveError::None);
    return WaveErrorMessage(error, program, path);
}

std::string VoiceStatus(std::function<int(CQuvoCodedFile&)> read) {
    CQuvoCodedFile file;
    EXPECT_EQ(read(file), 0);
    return VoiceFileStatusText(file.status, WaveProgram::WaveEditor);
}

const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers{
        {"ReadWave", "a.wav", [](const std::string& p) { return WaveMessage(&ReadWave, p, WaveProgram::WaveEditor); }},
        {"ProbeWaveQuiet", "a.wav",
         [](const std::string& p) {
             return QuietWaveMessage([](WaveInfo& i) { return ProbeWaveQuiet(i); }, p, WaveProgram::Composite);
         }},
        {"ProbeWaveEx", "a.wav",
         [](const std::string& p) {
             return WaveMessage(
                 [](WaveInfo& i, UserPrompt& u, WaveProgram g) { return ProbeWaveEx(i, nullptr, u, g); }, p,
                 WaveProgram::RomFile);
         }},
        {"ReadWaveExQuiet", "a.wav",
         [](const std::string& p) {
             return QuietWaveMessage(
                 [](WaveInfo& i) { return ReadWaveExQuiet(i, nullptr, {}, kWaveReadSamples | kWaveBothChannels); },
                 p, WaveProgram::Composite);
         }},
        {"CQuvoFile::ReadHeader", "a.pcm",
         [](const std::string& p) { return VoiceStatus([&](CQuvoCodedFile& f) { return f.ReadHeader(p); }); }},
        {"CQuvoFile::Read", "a.pcm",
         [](const std::string& p) {
             std::vector<int16_t> left(64);
             return VoiceStatus([&](CQuvoCodedFile& f) { return f.Read(p, left.data(), nullptr, 64); });
         }},
        {"CQuvoCodedFile::ReadCodedData", "a.pcm",
         [](const std::string& p) {
             std::vector<uint8_t> codes(64);
             return VoiceStatus([&](CQuvoCodedFile& f) { return f.ReadCodedData(p, codes); });
         }},
    };
    return readers;
}

TEST(NonRegularFiles, EveryVoiceAndWaveReaderRefusesThemAsUnopenable) {
    test::TestFolder folder("hq_files_");
    for (const Reader& reader : Readers()) {
        // The ROM file editor words it in its own way.
        const std::string expected =
            std::string(reader.name) == "ProbeWaveEx" ? "File open error." : "File Open Error.";
        for (const auto& file : test::MakeNonRegularFiles(folder.Path() / reader.name, reader.fileName)) {
            test::WithoutBlocking(file, [&] {
                // The first line; what follows it names the file where the reader knows it.
                const std::string text = reader.read(file.path.string());
                EXPECT_EQ(text.substr(0, text.find('\n')), expected) << reader.name << " on " << file.kind;
            });
        }
    }
}

}  // namespace
}  // namespace hq
