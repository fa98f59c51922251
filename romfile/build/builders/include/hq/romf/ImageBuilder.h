// The image builders' common frame: one builder per RomFamily builds the
// binary image of the chip's voice ROM (tables, the coded phrase data at the
// addresses of the ROM layout, markers and fill) in memory.  Create ROM File
// writes the HEX files and the binary image from it, except that the
// binary image of RomFamily 13 and 19 is their image before its fill: their
// builders write that copy to a file ("TmpBinary.bin",
// ImageBuild::TempBinaryPath), the one file of the image a builder writes.
//
// Writing a builder for a family N:
//   1. Add src/BuildFamilyN.cpp with
//        bool BuildRomFamilyN(ImageBuild& build)
//      It appends the image in order to build.image (or writes at offsets
//      with PutAt), gets each voice's codes with build.CodedBytes or its
//      samples with build.ReadSamples, walks the unique voices with
//      build.ForEachUniqueVoice (which steps the progress), and shows its
//      own message through build.prompt before returning false.
//   2. Declare it in FamilyBuilders.h and add one entry {N, BuildRomFamilyN,
//      takesMelody} to the table in src/BuilderTable.cpp.
//   3. List the new source in the folder's CMakeLists.txt.
//   4. Add one row for the family to the random-worksheet test
//      (tests/RandomWorksheetTest.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hq/romf/EncodeVoice.h"
#include "hq/MessageDetail.h"
#include "hq/Prompt.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq {

// The image in memory; offset 0 is ROM address 0.
class RomImage {
public:
    std::vector<uint8_t> bytes;

    int64_t Size() const { return static_cast<int64_t>(bytes.size()); }
    void Append(uint8_t value) { bytes.push_back(value); }
    void Append(std::span<const uint8_t> data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
    // count bytes of value at the end (nothing for count <= 0).
    void AppendFill(uint8_t value, int64_t count);
    // value bytes from the end up to offset (nothing when the image already
    // reaches it).
    void FillTo(int64_t offset, uint8_t value);
    // Writes data at offset, growing the image with zeros when needed.
    void PutAt(int64_t offset, std::span<const uint8_t> data);
    // Appends a big-endian value of `width` bytes.
    void AppendBigEndian(uint32_t value, int width);
};

// Byte transforms shared by the builders.
// Nibble swap: the first 4-bit code of a byte moves into the high nibble.
inline uint8_t NibbleSwap(uint8_t b) { return static_cast<uint8_t>((b >> 4) | (b << 4)); }
// 8-bit straight PCM of a 16-bit sample: s / 256 truncated toward zero.
inline uint8_t StraightByte(int16_t s) { return static_cast<uint8_t>(s / 256); }
// The smallest multiple of unitSize that is at least x; 0 for x <= 0 (and x
// itself when there is no unit size).
int64_t UnitCeil(int64_t x, int64_t unitSize);

// One build of one image: the document, the user interfaces, the encoder and
// the image being built.
class ImageBuild {
    // Passes the build's messages on; while a line's voice is read, coded
    // or written, its errors name the line and the voice file.
    DetailPrompt linePrompt_;

public:
    // ask: the per-voice noise-reduction question (may be null).
    ImageBuild(WorksheetDocument& document, UserPrompt& prompt, Progress& progress,
               NoiseReductionAsk* ask = nullptr);
    // Until the returned scope ends, errors shown through prompt name the
    // line (WorksheetLineDetail).
    DetailPrompt::Scope LineScope(const WorksheetLine& line);

    WorksheetDocument& doc;
    const DeviceParams& device;
    UserPrompt& prompt;
    Progress& progress;
    VoiceEncoder encoder;
    RomImage image;
    // Where the builders of RomFamily 13 and 19 leave the image before its
    // fill ("TmpBinary.bin"): tempBinaryPath when the caller sets one, else
    // in the program's per-process folder of the user.
    std::filesystem::path tempBinaryPath;
    std::filesystem::path TempBinaryPath() const;

    // U(x) with the document's UnitSize.
    int64_t U(int64_t x) const { return UnitCeil(x, doc.UnitSize); }
    // BlankData bytes from the image's end up to U(x) (the image being at x).
    void BlankFillToUnit(int64_t x);
    uint8_t Blank() const { return static_cast<uint8_t>(doc.BlankData); }

    // Line i is a unique voice: used, a voice line, and no earlier used voice
    // line has the same path (byte for byte) and method.
    bool IsUniqueVoice(std::size_t index) const;
    // Finds the unique voices of the document's lines again and restarts
    // the count (BuildRomImageInMemory does it before the builder runs).
    void ScanUniqueVoices();

    // Calls write for every unique voice in line order (its errors naming
    // the line), then counts it and moves the progress to the count.  Stops
    // at the first false.
    bool ForEachUniqueVoice(const std::function<bool(const WorksheetLine& line)>& write);

    // Codes the line's voice (EncodeVoice) and reads its packed codes back
    // into out, which then holds at least minBytes bytes.  False after
    // "Convert error." (coding failed) or "File read error." (codes not
    // readable, or fewer than minBytes: the voice changed since the layout).
    bool CodedBytes(const WorksheetLine& line, int64_t minBytes, std::vector<uint8_t>& out);

    // Where ReadSamples puts the second channel of a stereo voice.
    enum class SecondChannel { None, IntoB, AfterLeft };
    // Reads the line's first sampleCount samples per channel into WorkPcmA
    // (and the second channel into WorkPcmB or into WorkPcmA behind the
    // left channel), growing the work buffers when needed.  False after
    // "File read error." (missing, unreadable or shorter than the line) or
    // "Insufficient memory error.".
    bool ReadSamples(const WorksheetLine& line, SecondChannel second = SecondChannel::None);
    // Shows "File read error." with the voice file's path and why it cannot
    // be used on lines of their own; returns false.
    bool VoiceReadFailed(const std::string& path, std::string_view problem);
    // The same for a data file of the line that holds fewer bytes of data
    // than the line counts.
    bool DataShorterThanLine(const WorksheetLine& line, std::size_t held, int64_t counted);

    // Counts one more phrase written and moves the progress to the count
    // (for builders that walk the lines themselves).
    void StepProgress();
    // Number of phrases written so far (the progress position).
    int64_t Count() const { return count_; }

private:
    std::vector<bool> unique_;
    int64_t count_ = 0;
};

// A family's builder: false after its own message.
using FamilyBuilder = bool (*)(ImageBuild& build);

struct FamilyBuilderEntry {
    int32_t romFamily;
    FamilyBuilder build;
    bool takesMelody;  // the family's images hold "Melody" lines
};
using BuilderTable = std::vector<FamilyBuilderEntry>;

// Every builder of the suite (RomFamily 9 and 12 have none).
const BuilderTable& DefaultBuilderTable();
// The table's entry for a family, or nullptr.
const FamilyBuilderEntry* FindBuilder(const BuilderTable& table, int32_t romFamily);

// Refuses, with a message, a worksheet that the chip's tables cannot hold: a
// used voice line whose phrase number is outside 0..MaxPhrase-1 or whose
// method the chip does not offer ("Melody" only where the family takes
// it), or, on chips with user-address tables, a used line whose user
// address (and the next one, for a stereo line of RomFamily 17, 18, 20) is
// outside the table.
bool CheckWorksheetForChip(const WorksheetDocument& doc, bool takesMelody, UserPrompt& prompt);

// Builds the image of the document's chip in build.image: checks the
// worksheet, then runs the family's builder from table on an empty image
// ("Insufficient memory error." with the system's reason when the image
// does not fit in memory).
// Create ROM File writes the HEX files and the binary image from it (for
// RomFamily 13 and 19 the binary image from the copy before the fill).  1
// when the whole image is built; 0 after a message, or with none for a
// family without a builder.  The caller has run the layout and set
// UnitSize and BlankData.  The image's memory is reused: reserve the final
// size in build.image.bytes beforehand and the image is built without
// moving.
int BuildRomImageInMemory(ImageBuild& build, const BuilderTable& table = DefaultBuilderTable());

}  // namespace hq
