// The fuzz harnesses of the readers whose targets live here: each hands
// one input to its reader through the reader's own entry point, checks
// what the reader promises about what it delivers, and returns true when
// the reader accepted the input.  FuzzEntry.cpp makes one fuzz target of
// each; the seed test runs the same functions on the seeds and expects
// every seed to be accepted.
#pragma once

#include <cstdint>
#include <span>

namespace hq::fuzz {

using Input = std::span<const std::uint8_t>;

// Wave data from the clipboard (a RIFF WAVE file), pasted with each
// channel choice into buffers of a fixed capacity; accepted when the
// stereo-capable paste (choice 2) takes it.
bool ClipWaveInput(Input input);
// A block of composite playback's private clipboard format.
bool CompClipInput(Input input);
// A composite undo snapshot read back from its spill file: byte 0 chooses
// the snapshot (9 the Setup values, any other value mod 10 the headers and
// cells of that kind), the rest replaces the spill file's bytes.
bool CompUndoInput(Input input);
// The WAV file the emulated unit records from.
bool RecordWavInput(Input input);
// The record/playback configuration "RecPlay.bin" loaded into the
// emulated unit; accepted when the unit received it byte for byte.
bool RecPlayInput(Input input);
// The output-gain file "HqEnv.cfg"; accepted when it yields a gain other
// than 0 (the reader's answer for a missing or damaged file).
bool OutputGainInput(Input input);
// A ".MEL" melody file chosen in the worksheet's Register dialog.
bool MelHeaderInput(Input input);
// One settings text given to every settings-text parser (display column,
// window position and rectangle, the ROM writer's position, the buffer
// size and the interval); accepted when one of them reads it and writes
// the same text back.
bool SettingsTextInput(Input input);

}  // namespace hq::fuzz

// Stops the run when a reader broke its promise (a finding for the fuzzer,
// a crash for the seed test).
#define HQ_FUZZ_EXPECT(condition) \
    do {                          \
        if (!(condition)) __builtin_trap(); \
    } while (0)
