// Small helpers shared by the worksheet-file tests: a private temporary
// folder, voice files written on the spot, a scripted file chooser.
#pragma once

#include <algorithm>
#include <deque>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hq/AtomicFile.h"
#include "hq/Bytes.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/VoiceFileHeader.h"
#include "hq/WaveFile.h"
#include "hq/romf/WorksheetFiles.h"

namespace hq::test {

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    EXPECT_TRUE(WriteFileAtomic(path, bytes)) << path;
}

// Messages with each line that names a file in a temporary folder cut to
// the file's name, for comparing the messages of files the test wrote:
// "File read error.\n/tmp/x/w.mkr\nwhy" reads "File read error.\nw.mkr\nwhy".
inline std::vector<std::string> WithFileNames(const std::vector<std::string>& messages) {
    std::vector<std::string> out;
    const std::string temp = std::filesystem::temp_directory_path().string();
    for (const std::string& message : messages) {
        std::string shown;
        std::size_t start = 0;
        while (start <= message.size()) {
            const std::size_t end = std::min(message.find('\n', start), message.size());
            std::string line = message.substr(start, end - start);
            if (line.rfind(temp, 0) == 0) line = std::filesystem::path(line).filename().string();
            shown += (start == 0 ? "" : "\n") + line;
            start = end + 1;
        }
        out.push_back(shown);
    }
    return out;
}
inline const char* const kNotAWorksheet = "It is cut short, or holds values that no worksheet has.";

// The file's bytes; none when it cannot be read.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

class ScriptedChooser : public FileChooser {
public:
    std::deque<std::optional<std::string>> answers;
    std::vector<FileChoice> asked;
    std::optional<std::string> ChooseOpenFile(const FileChoice& choice) override {
        asked.push_back(choice);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A used voice line.
inline WorksheetLine VoiceLine(const std::string& path, std::int32_t phrase, std::int32_t fs = 8000,
                               std::int32_t samples = 800) {
    WorksheetLine l = MakeVoiceLine(path, phrase, samples, CodingMethod::Adpcm_4bit, fs);
    WriteText(l.name, "v");
    l.seconds = double(samples) / fs;
    return l;
}

// Makes lines [first, first + n) one sequence of user address `address`.
inline void Chain(WorksheetLines& lines, std::size_t first, std::size_t n, std::int32_t address) {
    for (std::size_t k = 0; k < n; ++k) {
        WorksheetLine& l = lines[first + k];
        l.chained = 1;
        l.userAddress = address;
        l.position = n == 1 ? ChainPosition::Single
                     : k == 0 ? ChainPosition::First
                     : k + 1 == n ? ChainPosition::Last
                                  : ChainPosition::Middle;
    }
}

inline WorksheetLine SilenceLine() {
    WorksheetLine l;
    InitLine(l);
    l.used = 1;
    l.kind = LineKind::Silence;
    l.attribute[5] = 10;
    return l;
}

}  // namespace hq::test
