// The data of the worksheet document: the header, the 1024 lines, the
// current chip and everything that ROM building and the worksheet editor
// share.  The program's document class holds one of these; the domain code
// (layout, image builders, helpers) works on it directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hq/romf/DeviceParams.h"
#include "hq/romf/WorksheetRecords.h"

namespace hq {

// One of the ten view columns (settings "Disp Info 0".."Disp Info 9").
struct DisplayColumn {
    std::int32_t Shown = 0;     // 1 = shown
    std::int32_t ColumnId = 0;  // 10 "User Adrs", 20 "Phrase", 30 "Name" ... 100
    std::int32_t Order = 0;     // 1..10, place from the left
    bool operator==(const DisplayColumn&) const = default;
};
inline constexpr std::size_t kDisplayColumnCount = 10;

// Granular noise reduction of the encoder.
struct NoiseReductionSettings {
    std::int32_t Enabled = 1;        // add the sine to "4bit ADPCM" and "3bit ADPCM" voices
    std::int32_t Global = 1;         // 1 one setting for all voices, 0 asked per voice
    double Frequency = 5.0;          // sine frequency in Hz as set
    double ActualFrequency = 0.0;    // frequency used for the last voice
    double CyclesPerSample = 0.0;    // ActualFrequency / sampling rate
    double Level = 1.0;              // sine level in percent of full scale
    std::int32_t Amplitude = 0;      // peak amplitude in sample units
};

// Silence codes to add before and after one phrase (Create ROM File's
// top-and-end silence check), indexed by phrase number.
struct PhraseSilence {
    std::int32_t head = 0;
    std::int32_t tail = 0;
};

inline constexpr std::int32_t kInitialWorkCapacity = 240000;
inline constexpr std::int32_t kDefaultPlayBufferSize = 0x400000;
inline constexpr std::size_t kMaxRelocationFolders = 20;

// Resets a line to a blank line: used, selected, phraseNumber 0; path,
// name, title ""; samplingRate 8000; stereo, sampleCount, seconds, method,
// singleFlag 0; romStart, romEnd, romDataEnd -1; attributes 0; fileTime 0.
// chained, position, kind and userAddress keep their values; code that
// builds a line sets them itself.
void InitLine(WorksheetLine& line);

// Clears a line in place (Cut, Delete, removed lines): used, selected,
// chained 0, position -1, kind, userAddress, phraseNumber 0; path, name,
// title ""; samplingRate 8000; stereo, sampleCount, seconds, method,
// singleFlag 0.  The ROM addresses, the attributes and fileTime keep
// their values.
void ClearLine(WorksheetLine& line);

// A fresh block of 1024 lines: each value-initialised (all zero) and then
// passed through InitLine, so blank lines are the same every time.
WorksheetLines MakeBlankLines();

// The default view columns: Shown 1, ColumnId 10 x (i + 1), Order i + 1.
std::array<DisplayColumn, kDisplayColumnCount> DefaultDisplayColumns();

// One worksheet as the document holds it: the header and lines, the chip
// they are for, the file's name, the folders in which moved voice files
// were found and the layout of the lines.  An open makes the worksheet it
// reads ready as one of these beside the document and puts it in place
// whole once it is complete.
struct WorksheetContents {
    WorksheetHeader Header;
    // Always kWorksheetLineCount lines.
    WorksheetLines Lines = MakeBlankLines();

    // The current chip (ApplyDevice fills it; the default chip at start).
    DeviceParams Device;

    std::string PathName = "Untitled.rmf";
    std::string DocName = "Untitled";

    // Folders in which moved voice files were found (at most 20), kept while
    // the program runs.
    std::vector<std::string> Relocations;

    // Layout results.
    std::int32_t DataEnd = 0;
    std::int32_t LastEndCode = 0;
    std::array<std::int32_t, 5> SeqArea = {0, 0, 0, -1, -1};
    // Whether the last layout placed any line (a voice of 0 or 1 samples
    // leaves DataEnd small, so DataEnd alone cannot tell).
    bool LaidOut = false;

    bool operator==(const WorksheetContents&) const = default;
};

struct WorksheetDocument : WorksheetContents {
    WorksheetDocument();

    // Drive and folder of the program, with a trailing separator.
    std::string ProgramFolder;

    std::string LastAccessFolder;    // setting "Last Access Folder"
    std::string LastAccessFolder2;   // setting "Last Access Folder 2"

    // View colours (COLORREF values, settings "Line Color 1".."5").
    std::array<std::uint32_t, 5> LineColor = {0x808000, 0x00A2A2, 0x40A5FF, 0xFFFFFF, 0};

    // Work buffers of WorkCapacity samples each (encoding).
    std::int32_t WorkCapacity = kInitialWorkCapacity;
    std::vector<std::int16_t> WorkPcmA = std::vector<std::int16_t>(kInitialWorkCapacity);
    std::vector<std::int16_t> WorkPcmB = std::vector<std::int16_t>(kInitialWorkCapacity);
    std::vector<std::int32_t> WorkCodes = std::vector<std::int32_t>(kInitialWorkCapacity);

    // Playback buffer of PlayBufferSize samples (setting "Play Buffer");
    // the program allocates it.
    std::vector<std::int16_t> PlayBuffer;
    std::int32_t PlayBufferSize = kDefaultPlayBufferSize;

    std::int32_t BinaryMake = 0;      // setting "Binary Make"
    std::int32_t BlankData = 0;       // setting "Blank Data"

    // Outputs of Create ROM File.
    std::int32_t RomSizeIndex = -1;   // -1 until chosen
    std::string RomSizeName;          // "256K" ... "32M"
    std::int32_t UnitSize = 0;
    std::int32_t HexFileCount = 0;
    std::string OutputPath;           // upper-cased path ending ".HEX"
    std::string OutputName;           // upper-cased file name without ".HEX"
    std::array<PhraseSilence, kWorksheetLineCount> SilenceTable{};
    std::int32_t SilenceMissing = 0;
    std::int32_t SilenceTotal = 0;

    // View columns: the ten settings and the ids of the shown ones in
    // display order.
    std::array<DisplayColumn, kDisplayColumnCount> DispInfo = DefaultDisplayColumns();
    std::array<std::int32_t, kDisplayColumnCount> VisibleColumns{};
    std::int32_t VisibleCount = 0;

    NoiseReductionSettings NoiseReduction;

    // VisibleCount := 0; for Order k = 1..10 the first DispInfo entry with
    // Order k and Shown 1 appends its ColumnId.  Entries with another order
    // or not shown are left out; of two with the same order only the first
    // is shown.
    void RebuildVisibleColumns();

    // A new worksheet: header version 1 and empty title (chipNumber and
    // serialRom stay: saving rewrites them from Device), a fresh block of
    // blank lines (MakeBlankLines, so nothing of the old worksheet lingers
    // in its blank lines), PathName "Untitled.rmf", DocName "Untitled".
    void NewWorksheet();
};

}  // namespace hq
