// The encoder front end: one voice file (".pcm" voice file or ".WAV" file)
// coded for one coding method of the current chip.  The samples go through
// the document's work buffers, optionally get the granular noise-reduction
// sine, are coded channel by channel with the ADPCM codec library (or, for
// RomFamily 19, with the block-format codec library, left channel only) and
// packed.  The packed codes of a ".pcm" voice are stored behind its samples
// (its header records them); those of a WAV voice are kept in memory by the
// encoder until the image builder takes them, so no intermediate file is
// ever written beside the user's voice.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "hq/ByteSource.h"
#include "hq/Prompt.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq {

// The per-voice form of the "Granular Noise Reduction" dialog.  voiceName
// is the file name with its extension; frequency (whole Hz) and level
// (percent) come in with the current settings and go out with the user's
// values.  False = Cancel.
class NoiseReductionAsk {
public:
    virtual ~NoiseReductionAsk() = default;
    virtual bool AskForVoice(const std::string& voiceName, int32_t& frequency, double& level) = 0;
};

// Operations of the block-format coder's encoder entry.
inline constexpr char kBlockOpReset = 0;
inline constexpr char kBlockOpBuffer = 4;

// The block-format coder's encoder entry (zn9579_enc): operation, channel
// (count), coder kind, samples, sample count, output; returns bytes written.
using BlockEncodeFunction = uint32_t (*)(char op, char channel, char kind, const int16_t* pcm,
                                         uint32_t count, uint8_t* out);

// The block-format coder linked into this build, or nullptr when the build
// has none (RomFamily 19 voices are then refused).
BlockEncodeFunction LinkedBlockEncoder();

// Grows the document's three work buffers to `samples` samples each (they
// never shrink) and records the new WorkCapacity.  False after "Insufficient
// memory error." with the system's reason; the buffers then keep
// WorkCapacity samples.
bool GrowWorkBuffers(WorksheetDocument& document, int64_t samples, UserPrompt& prompt);

class VoiceEncoder {
public:
    // ask may be null: per-voice noise reduction then keeps the settings.
    VoiceEncoder(WorksheetDocument& document, UserPrompt& prompt, NoiseReductionAsk* ask = nullptr);

    // Replaces the block-format coder (tests; a program without the library).
    void SetBlockEncoder(BlockEncodeFunction function) { blockEncoder_ = function; }

    // The most bytes of coded data one voice may take: the ROM image being
    // built.  A voice whose header counts more is refused with "Oversized
    // data error." before any memory is sized for it.  0 (the default): no
    // bound but the file's length.
    void SetByteCapacity(int64_t bytes) { byteCapacity_ = bytes; }

    // Codes the voice at path with method for the document's chip.  1: the
    // coded data are in place (at once for the methods that are not coded
    // here: the PCM methods and "Melody"); 0: failed after its message
    // ("File read error.", "Oversized data error.", "Insufficient memory
    // error.", "Convert
    // initialize error.", "Convert error.", "File write error.").  On
    // return the work buffers hold the voice's samples as stored.
    int EncodeVoice(const std::string& path, CodingMethod method);

    // The packed codes of a voice that EncodeVoice coded with method:
    // read back from behind the samples of a ".pcm" voice (with the length
    // that the method and the chip's family give), or taken out of memory
    // for a WAV voice (once: a second call finds nothing).  False (out
    // untouched) when they cannot be read; no message.
    bool ReadCodedBack(const std::string& path, CodingMethod method, std::vector<uint8_t>& out);

    // Number of WAV voices whose codes wait in memory.
    std::size_t PendingWaveCodes() const { return waveCodes_.size(); }

private:
    struct Voice {
        bool wave = false;
        int64_t samples = 0;  // per channel
        int32_t channels = 1;
        int32_t fs = 0;
    };
    // The voice's header and samples from the file's bytes (path gives the
    // kind: ".WAV" or a voice file).
    bool ReadVoiceHeader(ByteSource& source, const std::string& path, Voice& voice);
    bool ReadSamples(ByteSource& source, const std::string& path, const Voice& voice);
    bool FitsChip(const Voice& voice, CodingMethod method) const;
    bool Code(const Voice& voice, CodingMethod method, std::vector<uint8_t>& packed);
    bool StoreCodes(const std::string& path, const Voice& voice, CodingMethod method,
                    std::vector<uint8_t>&& packed, bool dithered);

    WorksheetDocument& doc_;
    UserPrompt& prompt_;
    NoiseReductionAsk* ask_;
    BlockEncodeFunction blockEncoder_;
    int64_t byteCapacity_ = 0;
    std::map<std::pair<std::string, CodingMethod>, std::vector<uint8_t>> waveCodes_;
};

}  // namespace hq
