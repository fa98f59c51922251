// Writes the seed corpora of the fuzz targets with the suite's own writers:
// a valid file or two per target, so that fuzzing starts from what the
// readers accept.  Usage: hq_fuzz_seeds <folder> <roms.hqw>; the seeds go to
// <folder>/<target>/.  The repository keeps its output in fuzz/seeds; run
// it again when a writer changes its files.
#include <algorithm>
#include <array>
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
#include "hq/EmulatedWav.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/InfoFile.h"
#include "hq/IntelHex.h"
#include "hq/romf/Layout.h"
#include "hq/ProfileFile.h"
#include "hq/QuvoFile.h"
#include "hq/RecPlayFile.h"
#include "hq/RomWriterSettings.h"
#include "hq/romf/RomfSettings.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/Undo.h"
#include "hq/UnitDescriptors.h"
#include "hq/WaveFile.h"
#include "hq/romf/WorksheetClipboard.h"
#include "hq/romf/WorksheetFiles.h"
#include "hq/comp/CmbFile.h"
#include "hq/comp/CompClipboard.h"
#include "hq/comp/CompDoc.h"
#include "hq/comp/CompSettings.h"
#include "hq/ui/OutputGainFile.h"
#include "hq/ui/Placement.h"
#include "hq/wedt/ClipWave.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Set by main from the first argument; every target folder is created beneath it.
fs::path g_root;
// Cleared by any failed write, read-back or Check; the steps still run to the end, and main turns
// a false value into exit code 1.
bool g_ok = true;

// Called on every Put, so each target's folder exists before its first seed is written;
// create_directories does nothing when the folder is already there.
fs::path Folder(const char* target) {
    const fs::path folder = g_root / target;
    fs::create_directories(folder);
    return folder;
}

// A failed write is reported and recorded in g_ok, but the remaining seeds are still produced.
void Put(const char* target, const char* name, std::span<const std::uint8_t> bytes) {
    if (!hq::WriteFileAtomic(Folder(target) / name, bytes)) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        g_ok = false;
    }
}
// Writes the characters as raw bytes, with no terminator and no line-ending conversion.
void Put(const char* target, const char* name, const std::string& text) {
    Put(target, name, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
// Reads back what a writer left in the scratch folder. If the read fails, g_ok is cleared and the
// caller still writes whatever bytes came back.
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

// Sine samples with amplitude 9000, where cycles is the step in radians per sample; for example
// Tone(64, 0.3) at i = 5 gives 9000 × sin(1.5) ≈ 8977, which stays well inside the int16 range.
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
    // A null right channel produces the mono file; setting stereo = 1 below makes the same object
    // encode both channels.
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
    // The coded seed goes through a file because WriteCodedData works on a file that already
    // exists: the plain voice is written first, then codedCode and attribute are set before the 32
    // code bytes are added.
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
    // The same WaveInfo is reused, so only the fields changed here differ from the first file:
    // 8-bit, stereo, a right channel and a new path.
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
    // The coded flag is OR'd into the attribute that Own produced, so its other bits are kept.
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
    // Sizes are given in threes: 2 × 3 = 6 bytes for block 0 and 1 × 3 = 3 for block 2; the slots
    // left at zero mark empty blocks. The spill file starts at offset 5.
    input[0] = 2;  // 6 bytes
    input[2] = 1;  // 3 bytes
    std::copy(spill.begin(), spill.end(), input.begin() + 5);
    Put("hq_undo_spill_fuzz", "two-blocks", input);
}

void UnitDescriptors() {
    // Two configuration sets: high-speed pipes, and the full-speed sizes of
    // the emulated unit.
    const std::uint16_t sizes[] = {64, 512, 512, 64, 512};
    Put("hq_unit_descriptor_fuzz", "unit-config", hq::BuildUnitConfiguration(sizes));
    const std::uint16_t fullSpeed[] = {64, 64, 32, 64, 64};
    Put("hq_unit_descriptor_fuzz", "full-speed", hq::BuildUnitConfiguration(fullSpeed));
}

void Codecs() {
    // The target's input: kind, channels, two header bytes, method, flags,
    // then a stream the block encoder wrote.
    const auto pcm = Tone(1020, 0.05);
    for (std::uint8_t kind : {0, 5, 13}) {
        // Resetting the encoder before each kind keeps each stream from depending on the one
        // encoded before it.
        zn9579_enc(OP_RESET, 0, 0, nullptr, 0, nullptr);
        Bytes stream(1100, 0);
        const std::uint32_t n =
            zn9579_enc(OP_BUFFER, 1, static_cast<char>(kind), pcm.data(), static_cast<std::uint32_t>(pcm.size()),
                       stream.data());
        // n is the number of bytes the encoder wrote into the 1100-byte buffer; the stream is
        // trimmed to that before it is copied behind the 8-byte header. Bytes 2, 3, 5 and 7 stay
        // zero.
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
    // i × 7 wraps modulo 256, so 300 bytes give a varied image without any runs.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    for (int mode : {0, 1}) {
        hq::CIntelHex hex;
        // Mode 0 and mode 1 are saved as the segment and linear seeds, as the file names say.
        hex.SetMode(mode);
        std::ostringstream out;
        Check(hex.Write(image, out), "HEX");
        Put("hq_intelhex_read_fuzz", mode == 0 ? "segment.hex" : "linear.hex", out.str());
    }
}

void RomTypes(const fs::path& listFile) {
    Bytes list;
    // Without the list this target gets no seeds; g_ok is cleared and the function returns, while
    // the other steps still run.
    if (!hq::ReadWholeFile(listFile, list)) {
        std::fprintf(stderr, "no ROM-type list at %s\n", listFile.c_str());
        g_ok = false;
        return;
    }
    Put("hq_romtype_list_fuzz", "roms.hqw", list);
    std::istringstream lines(std::string(list.begin(), list.end()));
    std::string line;
    int n = 0;
    // getline splits only on '\n', so any '\r' stays at the end of each line. Empty lines and
    // lines starting with '#' or '%' are skipped, and n counts only the lines kept, so the names
    // run line1, line2, and so on without gaps.
    while (std::getline(lines, line))
        if (!line.empty() && line[0] != '#' && line[0] != '%')
            Put("hq_romtype_line_fuzz", ("line" + std::to_string(++n)).c_str(), line);
}

void Profile(const fs::path& scratch) {
    hq::ProfileRecord record;
    hq::CProfileFile::SetDefaults(record);
    // The writer takes the folder and names the file itself, so the read-back uses the same
    // kFileName.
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
    // Length in seconds from samples and rate: 800 / 8000 = 0.1 s for HELLO, 30001 / 6400 ≈ 4.69 s
    // for x.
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
    // LayoutRom changes doc, and the INF text is built from doc after it, so the text reflects the
    // layout.
    hq::LayoutRom(doc);
    hq::SilentPrompt prompt;
    const std::string inf = hq::ToCrLf(hq::InfFileText(doc));  // as Create ROM File writes it
    Put("hq_ctrlrom_inf_fuzz", "VOICE.INF", Bytes(inf.begin(), inf.end()));

    Bytes templ(1031);
    // 0xA0 ^ i is cut to a byte, so the 1031-byte template repeats its pattern every 256 bytes.
    for (std::size_t i = 0; i < templ.size(); ++i) templ[i] = static_cast<std::uint8_t>(0xA0 ^ i);
    Put("hq_ctrlrom_template_fuzz", "HqCont.ROM", templ);

    // The same worksheet for the worksheet readers, as the editor saves it
    // (with its chip), and two of its lines as a clipboard block.
    const fs::path sheet = scratch / "sheet.rmf";
    Check(hq::WriteWorksheet(doc, sheet.string(), prompt) == 1, "worksheet");
    Put("hq_worksheet_fuzz", "sheet.rmf", FileBytes(sheet));
    // Only the first two worksheet lines go into the clipboard block.
    Put("hq_worksheet_fuzz", "clip", hq::EncodeClipBlock(std::span<const hq::WorksheetLine>(doc.Lines.data(), 2)));
}

// ---- composite playback

hq::CompCell CompVoice(const std::string& name, std::uint16_t fs, std::int32_t samples, bool selected) {
    hq::CompCell cell;
    cell.path = "/voices/" + name + ".wav";
    cell.name = name;
    cell.fs = fs;
    cell.samples = samples;
    // The bool is stored as 1 or 0.
    cell.selected = selected ? 1 : 0;
    return cell;
}

// A worksheet with cells on pages 0 and 7: column 0 of page 0 holds three
// voices (the second selected), column 3 one, page 7's last column one.
void FillCompCells(std::array<hq::PageHeader, hq::kCompPages>& headers, std::vector<hq::CompCell>& cells) {
    cells[hq::CompCellIndex(0, 0, 0)] = CompVoice("one", 8000, 4000, false);
    cells[hq::CompCellIndex(0, 0, 1)] = CompVoice("two", 16000, 1200, true);
    cells[hq::CompCellIndex(0, 0, 2)] = CompVoice("three", 11025, 300, false);
    cells[hq::CompCellIndex(0, 3, 0)] = CompVoice("four", 8000, 10, true);
    cells[hq::CompCellIndex(7, 29, 0)] = CompVoice("last", 48000, 48000, false);
    // The per-column counts match the cells placed above: three in column 0 and one in column 3 of
    // page 0, and one in column 29 of page 7. Only page 0 gets an interval.
    headers[0].counts[0] = 3;
    headers[0].counts[3] = 1;
    headers[7].counts[29] = 1;
    headers[0].interval = 0.25;
}

// The 136-byte cell record of the older layouts (read only, so written
// here): path[100], name[20], fs, 2 bytes, samples, an unread word,
// selected.
void PutOldCellRecord(std::uint8_t* p, const hq::CompCell& cell) {
    // At most 99 and 19 characters are copied, so a terminator is left only because the callers
    // pass zero-filled buffers. Bytes 122 to 123 and 128 to 131 stay zero, and selected ends the
    // record at byte 135.
    std::copy_n(cell.path.begin(), std::min<std::size_t>(cell.path.size(), 99), p);
    std::copy_n(cell.name.begin(), std::min<std::size_t>(cell.name.size(), 19), p + 100);
    hq::PutU16(p + 120, cell.fs);
    hq::PutI32(p + 124, cell.samples);
    hq::PutI32(p + 132, cell.selected);
}

void CompositeWorksheets(const fs::path& scratch) {
    std::array<hq::PageHeader, hq::kCompPages> headers{};
    std::vector<hq::CompCell> cells(hq::kCompCellCount);
    FillCompCells(headers, cells);

    // The current layout, as the program saves it.
    const fs::path current = scratch / "current.cmb";
    Check(hq::WriteCmbFile(current, headers, cells) == hq::CmbWriteResult::Ok, "composite worksheet");
    Put("hq_cmb_fuzz", "version5.cmb", FileBytes(current));

    // Version 4: eight headers and 7,200 short records.
    Bytes v4(hq::kCmbVersion4Size, 0);
    // All page headers come first, stamped version 4. Cell record i then starts at pages × header
    // size + i × old record size.
    for (int p = 0; p < hq::kCompPages; ++p) {
        hq::PageHeader h = headers[p];
        h.version = 4;
        hq::EncodePageHeader(v4.data() + p * hq::kPageHeaderBytes, h);
    }
    for (int i = 0; i < hq::kCompCellCount; ++i)
        PutOldCellRecord(v4.data() + hq::kCompPages * hq::kPageHeaderBytes + i * hq::kCmbOldCellRecordBytes, cells[i]);
    Put("hq_cmb_fuzz", "version4.cmb", v4);

    // Version 3: page 0 only.
    Bytes v3(hq::kCmbVersion3Size, 0);
    hq::PageHeader h0 = headers[0];
    h0.version = 3;
    hq::EncodePageHeader(v3.data(), h0);
    // Only the first kCompCellsPerPage entries of cells are written after the single header.
    for (int i = 0; i < hq::kCompCellsPerPage; ++i)
        PutOldCellRecord(v3.data() + hq::kPageHeaderBytes + i * hq::kCmbOldCellRecordBytes, cells[i]);
    Put("hq_cmb_fuzz", "version3.cmb", v3);

    // Page 0's selection (column 0 row 1, column 3 row 0) on the clipboard.
    hq::comp::MemoryCellClipboard clipboard;
    hq::comp::CClipSupport2 clip(clipboard);
    Check(clip.Copy(headers[0], cells.data()) && clipboard.block.has_value(), "cell clipboard");
    // The block is dereferenced only when Copy produced one, so a failed copy costs this seed and
    // clears g_ok.
    if (clipboard.block) Put("hq_comp_clip_fuzz", "two-columns", *clipboard.block);
}

// The spill file of the newest snapshot behind the byte that chooses it.
void PutSpill(hq::CHq7CompDoc& doc, std::uint8_t kind, const char* name) {
    // Requires the newest snapshot to have a spill file; the memory limit set by CompositeUndo is
    // what makes that happen.
    Check(doc.undo.CanUndo() == 1 && !doc.undo.pending.file.empty(), "composite undo snapshot");
    Bytes input{kind};
    const Bytes spill = FileBytes(doc.undo.SpillPath(doc.undo.pending.file));
    input.insert(input.end(), spill.begin(), spill.end());
    Put("hq_comp_undo_fuzz", name, input);
}

void CompositeUndo() {
    hq::SilentPrompt prompt;
    hq::CHq7CompDoc doc(prompt, nullptr);
    doc.undo.SetMemoryLimit(0);  // every snapshot in a spill file
    FillCompCells(doc.pageHeaders, doc.cells);
    // The kind byte that PutSpill prepends, 3 here and 9 below, is passed together with the
    // matching snapshot.
    Check(doc.PushSnapshot(3, "Undo [Paste]\tCtrl+Z"), "cells snapshot");
    PutSpill(doc, 3, "paste");
    // monitorMode is changed before the setup snapshot, so the snapshot is taken with that value.
    doc.monitorMode = 4;
    Check(doc.PushSetupSnapshot(), "Setup snapshot");
    PutSpill(doc, 9, "setup");
}

// ---- wave data, the emulated unit, settings

void WaveClips() {
    const auto left = Tone(80, 0.3), right = Tone(80, 0.9);
    Bytes mono, stereo;
    // A null right channel gives the mono clip; the stereo clip is built at a different rate.
    Check(hq::wedt::BuildClipWave(left.data(), nullptr, 8000, 80, mono), "mono clip");
    Check(hq::wedt::BuildClipWave(left.data(), right.data(), 22050, 80, stereo), "stereo clip");
    Put("hq_clipwave_fuzz", "mono.wav", mono);
    Put("hq_clipwave_fuzz", "stereo.wav", stereo);
}

void UnitFiles(const fs::path& scratch) {
    const auto tone = Tone(96, 0.4);
    for (int channels : {1, 2}) {
        // Both channel counts use the same scratch path, so each file is read back before the next
        // write replaces it.
        const fs::path wav = scratch / "record.wav";
        Check(hq::WriteWav16(wav, 16000, channels, tone), "recording WAV");
        Put("hq_record_wav_fuzz", channels == 1 ? "mono.wav" : "stereo.wav", FileBytes(wav));
    }
    // The configuration is handed to the unit unread: any bytes, here
    // enough for three pieces on the configuration pipe.
    Bytes image(5000);
    // i × 13 + 5 wraps modulo 256; the bytes only need to be varied, because the configuration is
    // passed on unread.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13 + 5);
    Put("hq_recplay_fuzz", hq::kRecPlayFileName, image);

    const fs::path gain = scratch / hq::ui::kOutputGainFileName;
    // The gain file is written with a value of -20 and read back from the scratch folder.
    Check(hq::ui::WriteOutputGainFile(gain, -20), "HqEnv.cfg");
    Put("hq_hqenv_fuzz", hq::ui::kOutputGainFileName, FileBytes(gain));
}

void MelodyHeader() {
    // 8000 Hz, a second word, then the melody data.
    Put("hq_mel_header_fuzz", "TUNE.MEL", Bytes{0x40, 0x1F, 0, 0, 2, 0, 0, 0, 0x55, 0x66, 0x77, 0x88});
}

void SettingsTexts() {
    Put("hq_settings_text_fuzz", "column", hq::FormatDispInfo(hq::DefaultDisplayColumns()[3]));
    Put("hq_settings_text_fuzz", "rect", hq::ui::FormatRect(hq::ui::kDefaultFrameRect));
    Put("hq_settings_text_fuzz", "pos", hq::ui::FormatPos(hq::ui::kDefaultLauncherPos));
    Put("hq_settings_text_fuzz", "writer-pos", hq::FormatWindowPos(120, 2048));
    Put("hq_settings_text_fuzz", "buffer-size", std::to_string(hq::comp::kDefaultBufferMB));
    hq::MemorySettings store;
    hq::CompProfileValues values;
    values.interval = 0.5;
    hq::WriteCompProfile(store, values);
    // The interval goes through the settings writer into a memory store and is read back as text;
    // if the key were missing, the "" default would make this seed empty.
    Put("hq_settings_text_fuzz", "interval", store.GetString(hq::comp::kSetupSection, hq::comp::kIntervalKey, ""));
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly two arguments are required, otherwise the program exits with 2 after printing the
    // usage.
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
    CompositeWorksheets(scratch);
    CompositeUndo();
    WaveClips();
    UnitFiles(scratch);
    MelodyHeader();
    SettingsTexts();
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing or changing the exit code. The
    // exit code is 1 if any step cleared g_ok, even though every step has already run.
    fs::remove_all(scratch, ec);
    return g_ok ? 0 : 1;
}
