// The suite's ".pcm" voice files: its own 16-bit kind with the 128-byte
// VoiceFileHeader, and the two older 12-bit kinds it reads (MIRANU, and a
// legacy kind with a 6-byte header).
//
// CQuvoFile is the build of the wave editor and composite playback (probe,
// read, write).  CQuvoCodedFile is the ROM file editor's build: it also
// keeps the granular-noise values of the header and stores and reads the
// coded data that its encoder puts behind the samples.
//
// The functions return 1 or 0 and leave the reason in `status`; they show
// no message (the callers show "File Open Error." for status 1, "File Read
// Error." for status 2 and "File Write Error." for status 3, in their own
// wording), except WriteCodedData, which refuses a 12-bit file itself.
// Memory that runs out is no status: std::bad_alloc passes to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "hq/ByteSource.h"
#include "hq/Prompt.h"
#include "hq/VoiceFileHeader.h"

namespace hq {

enum VoiceFileKind : std::uint16_t { kVoiceOwn = 0, kVoiceMiranu = 1, kVoiceLegacy = 2 };

// Which channel(s) Read delivers from a stereo file.
enum ChannelSelect : std::uint16_t { kChannelFirst = 0, kChannelSecond = 1, kChannelBoth = 2 };

enum VoiceFileStatus : std::uint32_t {
    kVoiceOk = 0,
    kVoiceOpenFailed = 1,  // the file could not be opened or created
    kVoiceShortRead = 2,   // a read came up short, or the file is of no known kind
    kVoiceWriteFailed = 3, // a file error while writing
};

// Offset of the samples of an own-kind file and of the 12-bit words of a
// MIRANU file; the legacy kind's words start at offset 6.
inline constexpr std::uint64_t kVoiceDataOffset = 128;
inline constexpr std::uint64_t kLegacyDataOffset = 6;

class CQuvoFile {
public:
    CQuvoFile() = default;
    virtual ~CQuvoFile() = default;

    VoiceFileHeader header;           // the last header read or written
    std::uint16_t kind = kVoiceOwn;   // VoiceFileKind
    std::uint32_t sampleCount = 0;    // samples per channel (capped by Read)
    std::uint16_t fs = 0;             // sampling rate in Hz
    std::uint16_t rateIndex = kNoRateIndex;
    std::uint16_t codedCode = 0;
    std::uint16_t attribute = 0;
    std::uint8_t stereo = 0;
    std::uint16_t channelSelect = kChannelBoth;  // set before Read
    std::uint32_t status = kVoiceOk;  // VoiceFileStatus of the last call
    std::error_code writeError;       // the system's reason when a Write failed

    // Reads and classifies the header; no capping.  A file under 128 bytes,
    // or a 12-bit file whose rate index is outside RateIndexTable, gives
    // status 2.
    int ReadHeader(const std::filesystem::path& path);
    int ReadHeader(ByteSource& source);

    // Reads the header and min(header count, capacity) samples per channel.
    // left and right hold at least capacity samples each; right may be
    // null.  Stereo files follow channelSelect (0 first, 1 second, other
    // values both); afterwards `stereo` is 1 only when both channels were
    // delivered.  A mono file read with a right buffer fills both buffers
    // with its samples.
    int Read(const std::filesystem::path& path, std::int16_t* left, std::int16_t* right,
             std::uint32_t capacity);
    int Read(ByteSource& source, std::int16_t* left, std::int16_t* right, std::uint32_t capacity);

    // Writes a new file from kind, sampleCount, fs and stereo: kind 0 in
    // the own kind (stereo interleaved from left and right), kinds 1 and 2
    // in the MIRANU kind (12-bit words of left).  The file is replaced only
    // once it is completely written; a missing buffer, or an own-kind rate
    // outside 4000..48000 Hz (the readers would take the file for a legacy
    // one), gives status 3 and leaves any old file as it was.
    int Write(const std::filesystem::path& path, const std::int16_t* left, const std::int16_t* right);

    // The file bytes Write would produce (empty when a buffer is missing or
    // the rate cannot be written).
    std::vector<std::uint8_t> Encode(const std::int16_t* left, const std::int16_t* right);

protected:
    // Classifies a raw header and fills the members; false (status 2) when
    // the file is of no known kind.
    bool Classify(std::span<const std::uint8_t, kVoiceHeaderSize> raw);
    // Hook for builds that keep more of the header.
    virtual void TakeHeaderExtras(std::span<const std::uint8_t, kVoiceHeaderSize> /*raw*/) {}
    bool ReadRawHeader(ByteSource& source, std::span<std::uint8_t, kVoiceHeaderSize> raw);
};

// The ROM file editor's build.
class CQuvoCodedFile : public CQuvoFile {
public:
    // Header offsets 22 and 26 (a MIRANU header: the values at 20 and 24);
    // both 0 for a legacy file.  WriteCodedData writes them back.
    std::uint32_t noiseFrequency = 0;
    double noiseLevel = 0.0;
    // Status 3 from WriteCodedData: the system's reason, when it gave one
    // (a full disk, a failing device).
    std::error_code writeError;

    // Rewrites the header of an existing own-kind file from sampleCount,
    // fs, codedCode, attribute, noiseFrequency and noiseLevel (the stereo
    // flag stays that of the file) and stores the coded bytes directly
    // behind its samples.  A MIRANU or legacy file is refused with "Unable
    // to support MIRANU file." (stop icon) and left as it was; a file whose
    // samples are not all there is left as well, without a message (status
    // 2).  Status 1: cannot open; 3: the new file could not be written, or
    // fs is outside the own kind's 4000..48000 Hz (the old one stays).
    // Bytes behind the new
    // coded data that a longer, earlier coding left stay.  The file is
    // replaced only once the new content is completely written.
    int WriteCodedData(const std::filesystem::path& path, std::span<const std::uint8_t> data,
                       UserPrompt& prompt);

    // Reads the coded data of a voice file into buffer, at most
    // buffer.size() bytes.  Own kind: the length follows from codedCode and
    // the channel count (CodedLength); a file without the coded-data bit or
    // with a code of no defined length gives status 2.  MIRANU kind: the
    // 4-bit codes in bits 12..15 of the first min(sampleCount,
    // buffer.size()) words, two per byte, the first in the low nibble; a
    // rate index outside RateIndexTable gives status 2, as for ReadHeader.
    // bytesRead (when given) receives the number of bytes stored.
    int ReadCodedData(const std::filesystem::path& path, std::span<std::uint8_t> buffer,
                      std::size_t* bytesRead = nullptr);
    int ReadCodedData(ByteSource& source, std::span<std::uint8_t> buffer,
                      std::size_t* bytesRead = nullptr);

    // As ReadCodedData for an own-kind file, with the length given by the
    // caller ("8bit ADPCM2" data, stored without the coded-data bit:
    // EightBitAdpcm2Length); capped at buffer.size().
    int ReadCodedData(const std::filesystem::path& path, std::span<std::uint8_t> buffer,
                      std::uint64_t codedLength, std::size_t* bytesRead = nullptr);
    int ReadCodedData(ByteSource& source, std::span<std::uint8_t> buffer, std::uint64_t codedLength,
                      std::size_t* bytesRead = nullptr);

protected:
    void TakeHeaderExtras(std::span<const std::uint8_t, kVoiceHeaderSize> raw) override;

private:
    // The new header for a file of fileSize bytes whose old header is raw,
    // and the offset of the coded data; nothing (status set, or the MIRANU
    // message shown) when the file cannot take coded data.
    std::optional<std::uint64_t> CodedHeader(std::span<const std::uint8_t, kVoiceHeaderSize> raw,
                                             std::uint64_t fileSize, VoiceFileHeader& h, UserPrompt& prompt);
};

inline constexpr const char* kUnsupportedMiranuText = "Unable to support MIRANU file.";

}  // namespace hq
