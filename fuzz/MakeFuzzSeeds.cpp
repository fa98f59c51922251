// Writes the seed corpora of the fuzz targets with the suite's own writers:
// a valid file or two per target, so that fuzzing starts from what the
// readers accept.  Usage: hq_fuzz_seeds <folder>; the seeds go to
// <folder>/<target>/.  The repository keeps its output in fuzz/seeds; run
// it again when a writer changes its files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "ZN9579.h"
#include "hq/AtomicFile.h"
#include "hq/Catalogue.h"
#include "hq/InfoFile.h"
#include "hq/IntelHex.h"
#include "hq/Layout.h"
#include "hq/ProfileFile.h"
#include "hq/QuvoFile.h"
#include "hq/TestWorksheetLines.h"
#include "hq/Undo.h"
#include "hq/UnitDescriptors.h"
#include "hq/WaveFile.h"
#include "hq/WorksheetClipboard.h"
#include "hq/WorksheetFiles.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

fs::path g_root;
bool g_ok = true;

fs::path Folder(const char* target) {
    const fs::path folder = g_root / target;
    fs::create_directories(folder);
    return folder;
}

void Put(const char* target, const char* name, std::span<const std::uint8_t> bytes) {
    if (!hq::WriteFileAtomic(Folder(target) / name, bytes)) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        g_ok = false;
    }
}
void Put(const char* target, const char* name, const std::string& text) {
    Put(target, name, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
Bytes FileBytes(const fs::path& path) {
    Bytes bytes;
    if (!hq::ReadWholeFile(path, bytes)) g_ok = false;
    return bytes;
}
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", what);
        g_ok = false;
    }
}

std::vector<std::int16_t> Tone(std::size_t n, double cycles) {
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(9000 * std::sin(cycles * i));
    return s;
}

void VoiceFiles(const fs::path& scratch) {
    const auto left = Tone(64, 0.3), right = Tone(64, 0.7);
    hq::CQuvoCodedFile own;
    own.fs = 8000;
    own.sampleCount = 64;
    Put("hq_voicefile_fuzz", "mono.pcm", own.Encode(left.data(), nullptr));
    own.stereo = 1;
    Put("hq_voicefile_fuzz", "stereo.pcm", own.Encode(left.data(), right.data()));
    hq::CQuvoFile miranu;
    miranu.kind = hq::kVoiceMiranu;
    miranu.fs = 16000;
    miranu.sampleCount = 32;
    Put("hq_voicefile_fuzz", "miranu.pcm", miranu.Encode(left.data(), nullptr));
    // A voice with 4-bit coded data behind its samples.
    const fs::path coded = scratch / "coded.pcm";
    hq::CQuvoCodedFile mono;
    mono.fs = 8000;
    mono.sampleCount = 64;
    Check(mono.Write(coded, left.data(), nullptr) == 1, "voice file");
    mono.codedCode = 1;
    mono.attribute = 3;
    const Bytes codes(32, 0x5A);
    hq::SilentPrompt prompt;
    Check(mono.WriteCodedData(coded, codes, prompt) == 1, "coded data");
    Put("hq_voicefile_fuzz", "coded.pcm", FileBytes(coded));
}

void WaveFiles(const fs::path& scratch) {
    auto left = Tone(48, 0.2), right = Tone(48, 0.5);
    hq::WaveInfo info;
    info.fs = 8000;
    info.sampleCount = 48;
    info.left = left.data();
    info.path = (scratch / "mono.wav").string();
    Check(hq::WriteWaveQuiet(info) == hq::WaveError::None, "mono WAV");
    Put("hq_wavefile_fuzz", "mono16.wav", FileBytes(info.path));
    info.is16Bit = 0;
    info.stereo = 1;
    info.right = right.data();
    info.path = (scratch / "stereo8.wav").string();
    Check(hq::WriteWaveQuiet(info) == hq::WaveError::None, "stereo WAV");
    Put("hq_wavefile_fuzz", "stereo8.wav", FileBytes(info.path));
    // The suite's own chunks: the voice header and coded data.
    hq::WaveInfo ex;
    ex.fs = 8000;
    ex.sampleCount = 48;
    ex.left = left.data();
    ex.path = (scratch / "ex.wav").string();
    hq::VoiceHeaderBlock block;
    block.present = 1;
    block.header = hq::VoiceFileHeader::Own(48, 8000, false);
    block.header.attribute |= hq::kAttributeCoded;
    block.header.codedCode = 1;
    const Bytes adpm(24, 0x33);
    Check(hq::WriteWaveExQuiet(ex, block, adpm) == hq::WaveError::None, "WAV with voice header");
    Put("hq_wavefile_fuzz", "hqhd.wav", FileBytes(ex.path));
}

void UndoSpill(const fs::path& scratch) {
    // The target's input: five block sizes (in threes), then the spill file.
    hq::CUndo undo(hq::UndoConfig::RomFile());
    Check(undo.SetDirectory(scratch / "Undo", "H7f"), "undo folder");
    undo.SetMemoryLimit(0);
    std::string a = "abcdef", b = "xyz";
    undo.BeginEntry();
    undo.pending.block[0] = a.data();
    undo.pending.size[0] = 6;
    undo.pending.block[2] = b.data();
    undo.pending.size[2] = 3;
    Check(undo.SaveEntry() == 1 && undo.CanUndo() == 1, "undo snapshot");
    const Bytes spill = FileBytes(undo.SpillPath(undo.pending.file));
    Bytes input(5 + spill.size(), 0);
    input[0] = 2;  // 6 bytes
    input[2] = 1;  // 3 bytes
    std::copy(spill.begin(), spill.end(), input.begin() + 5);
    Put("hq_undo_spill_fuzz", "two-blocks", input);
}

void UnitDescriptors() {
    const std::uint16_t sizes[] = {64, 512, 512, 64, 512};
    Put("hq_unit_descriptor_fuzz", "unit-config", hq::BuildUnitConfiguration(sizes));
    Put("hq_unit_descriptor_fuzz", "device", hq::BuildDeviceDescriptor(0x1234, 0x5678));
}

void Codecs() {
    // The target's input: kind, channels, two header bytes, method, flags,
    // then a stream the block encoder wrote.
    const auto pcm = Tone(1020, 0.05);
    for (std::uint8_t kind : {0, 5, 13}) {
        zn9579_enc(OP_RESET, 0, 0, nullptr, 0, nullptr);
        Bytes stream(1100, 0);
        const std::uint32_t n =
            zn9579_enc(OP_BUFFER, 1, static_cast<char>(kind), pcm.data(), static_cast<std::uint32_t>(pcm.size()),
                       stream.data());
        stream.resize(n);
        Bytes input(8 + stream.size(), 0);
        input[0] = kind;
        input[1] = 1;                          // mono
        input[4] = 1;                          // method
        input[6] = 0;                          // no resynchronisation
        std::copy(stream.begin(), stream.end(), input.begin() + 8);
        Put("codecs_fuzz", ("kind" + std::to_string(kind)).c_str(), input);
    }
}

void IntelHex() {
    Bytes image(300);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    for (int mode : {0, 1}) {
        hq::CIntelHex hex;
        hex.SetMode(mode);
        std::ostringstream out;
        Check(hex.Write(image, out), "HEX");
        Put("hq_intelhex_read_fuzz", mode == 0 ? "segment.hex" : "linear.hex", out.str());
    }
}

void RomTypes(const fs::path& listFile) {
    Bytes list;
    if (!hq::ReadWholeFile(listFile, list)) {
        std::fprintf(stderr, "no ROM-type list at %s\n", listFile.c_str());
        g_ok = false;
        return;
    }
    Put("hq_romtype_list_fuzz", "roms.hqw", list);
    std::istringstream lines(std::string(list.begin(), list.end()));
    std::string line;
    int n = 0;
    while (std::getline(lines, line))
        if (!line.empty() && line[0] != '#' && line[0] != '%')
            Put("hq_romtype_line_fuzz", ("line" + std::to_string(++n)).c_str(), line);
}

void Profile(const fs::path& scratch) {
    hq::ProfileRecord record;
    hq::CProfileFile::SetDefaults(record);
    Check(hq::CProfileFile::Write(scratch, record), "Profile.DAT");
    Put("hq_profile_fuzz", "Profile.DAT", FileBytes(scratch / hq::CProfileFile::kFileName));
}

void Melody() {
    // A 5-byte header (kind, 32-bit word) and an 8-byte ".MEL" header (rate,
    // word) before a few data bytes.
    Put("hq_melody_fuzz", "melody", Bytes{1, 0x10, 0x27, 0, 0, 0x11, 0x22, 0x33, 0x44});
    Put("hq_melody_fuzz", "tune.mel", Bytes{0x40, 0x1F, 0, 0, 2, 0, 0, 0, 0x55, 0x66, 0x77});
}

hq::WorksheetLine VoiceAt(const std::string& name, std::int32_t phrase, std::int32_t samples, hq::CodingMethod method,
                          std::int32_t rate) {
    hq::WorksheetLine line = hq::test::MakeVoiceLine("/voices/" + name + ".pcm", phrase, samples, method, rate);
    hq::WriteText(line.name, name);
    line.seconds = static_cast<double>(samples) / rate;
    return line;
}

void ControlRom(const fs::path& scratch) {
    hq::WorksheetDocument doc;
    doc.Device = hq::MakeDeviceParams(13);  // KVK3122
    doc.RomSizeName = "256K";
    doc.UnitSize = 0x8000;
    doc.HexFileCount = 1;
    doc.OutputName = "VOICE";
    doc.Lines[0] = VoiceAt("HELLO", 1, 800, hq::CodingMethod::Adpcm_4bit, 8000);
    doc.Lines[1] = VoiceAt("a[b]:c", 2, 700, hq::CodingMethod::Adpcm_3bit, 4000);
    doc.Lines[2] = VoiceAt("x", 0xFF, 30001, hq::CodingMethod::Adpcm_3bit, 6400);
    hq::LayoutRom(doc);
    hq::SilentPrompt prompt;
    const fs::path inf = scratch / "VOICE.INF";
    Check(hq::WriteInfFile(doc, inf, prompt) == 1, "information file");
    Put("hq_ctrlrom_inf_fuzz", "VOICE.INF", FileBytes(inf));

    Bytes templ(1031);
    for (std::size_t i = 0; i < templ.size(); ++i) templ[i] = static_cast<std::uint8_t>(0xA0 ^ i);
    Put("hq_ctrlrom_template_fuzz", "HqCont.ROM", templ);

    // The same worksheet for the worksheet readers, and two of its lines as
    // a clipboard block.
    Put("hq_worksheet_fuzz", "sheet.rmf", hq::EncodeRmf(doc.Header, doc.Lines));
    Put("hq_worksheet_fuzz", "clip", hq::EncodeClipBlock(std::span<const hq::WorksheetLine>(doc.Lines.data(), 2)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <seed folder> <roms.hqw>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    const fs::path scratch = g_root / ".scratch";
    fs::create_directories(scratch);
    VoiceFiles(scratch);
    WaveFiles(scratch);
    UndoSpill(scratch);
    UnitDescriptors();
    Codecs();
    IntelHex();
    RomTypes(argv[2]);
    Profile(scratch);
    Melody();
    ControlRom(scratch);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return g_ok ? 0 : 1;
}
