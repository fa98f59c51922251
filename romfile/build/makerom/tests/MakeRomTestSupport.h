// Small worksheets for the Create ROM File and information-file tests, a
// run of the command on one of them, and its HEX files read back.
#pragma once

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "FakeMakeRomUi.h"
#include "hq/Bytes.h"
#include "hq/romf/Catalogue.h"
#include "hq/IntelHex.h"
#include "hq/romf/MakeRomFile.h"
#include "hq/RecordingPrompt.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq::test {

inline WorksheetDocument DocFor(int32_t deviceIndex) {
    WorksheetDocument doc;
    doc.Device = MakeDeviceParams(deviceIndex);
    return doc;
}

// A used voice line; the ROM addresses are the caller's.
inline WorksheetLine Voice(const std::string& path, const std::string& name, int32_t phrase, int32_t samples,
                           CodingMethod method, int32_t rate = 8000) {
    WorksheetLine line = MakeVoiceLine(path, phrase, samples, method, rate);
    WriteText(line.name, name);
    line.seconds = rate > 0 ? static_cast<double>(samples) / rate : 0.0;
    return line;
}

inline WorksheetLine& At(WorksheetLine& line, int32_t start, int32_t end, int32_t dataEnd = -1) {
    line.romStart = start;
    line.romEnd = end;
    line.romDataEnd = dataEnd < 0 ? end : dataEnd;
    return line;
}

// Chains a line into a sequence at a user address.
inline WorksheetLine& Chain(WorksheetLine& line, int32_t userAddress, ChainPosition position) {
    line.chained = 1;
    line.userAddress = userAddress;
    line.position = position;
    return line;
}

inline WorksheetLine Silence(int32_t userAddress, ChainPosition position) {
    WorksheetLine line;
    InitLine(line);
    line.used = 1;
    line.kind = LineKind::Silence;
    Chain(line, userAddress, position);
    return line;
}

inline std::string Sp(std::size_t n) { return std::string(n, ' '); }

// A HEX file read back into `size` bytes (bytes no record covers stay
// 0xEE); `last` is the highest address it wrote.
inline Bytes ReadHex(const std::string& path, std::size_t size, int64_t& last) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    Bytes buffer(size, 0xEE);
    int64_t first = 0;
    last = -1;
    RecordingPrompt prompt;
    CIntelHex hex;
    EXPECT_EQ(hex.Read(in, buffer, first, last, prompt), CIntelHex::kReadOk) << path;
    return buffer;
}

// The same for a file that fills all `size` bytes.
inline Bytes ReadHex(const std::string& path, std::size_t size) {
    int64_t last = -1;
    Bytes buffer = ReadHex(path, size, last);
    EXPECT_EQ(last, static_cast<int64_t>(size) - 1) << path;
    return buffer;
}

// The stand-in image of the pattern builders: byte i is i * 7 plus the
// document's blank byte, so that images of two blank bytes differ in every
// unit.
inline uint8_t Pattern(int64_t i, int32_t blank) { return static_cast<uint8_t>(i * 7 + blank); }

inline bool PatternBuilder(ImageBuild& build) {
    for (int64_t i = 0; i < build.doc.DataEnd; ++i) build.image.Append(Pattern(i, build.doc.BlankData));
    return true;
}

// `builder` for every family.
inline BuilderTable TableOf(FamilyBuilder builder) {
    BuilderTable table;
    for (int32_t family = 1; family <= 20; ++family) table.push_back({family, builder, true});
    return table;
}

// Create ROM File on a worksheet for a device, in a folder of its own,
// with the builders of `table` (the suite's when empty).
struct CommandRun {
    WorksheetDocument doc;
    RecordingPrompt prompt;
    RecordingProgress progress;
    FakeMakeRomUi ui;
    TestFolder folder;
    BuilderTable table;

    explicit CommandRun(int32_t device) : doc(DocFor(device)) {}
    MakeRomOutcome Go() {
        MakeRomFile command(doc, prompt, ui, progress);
        if (!table.empty()) command.SetBuilderTable(table);
        command.SetWorkFolder(folder.Path() / "work");
        return command.Run();
    }
};

}  // namespace hq::test
