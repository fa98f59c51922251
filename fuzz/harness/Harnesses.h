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

// Codes for both codec libraries: byte 0 the kind, 1 the channels, 2-3
// header bytes, 4 the method, 5-7 flags, then the code stream; accepted
// when the block-format decoder delivers samples.
bool CodecsInput(Input input);
// A ".cmb" worksheet of composite playback; accepted when a cell names a
// file.
bool CmbInput(Input input);
// An information file read back by the control ROM generator.
bool InfFileInput(Input input);
// The control-ROM template "HqCont.ROM"; accepted when it gives an image.
bool ControlTemplateInput(Input input);
// A HEX file read into a 4 KB buffer.
bool IntelHexInput(Input input);
// A melody or raw data file, read under both header kinds; accepted when
// either reading finds data.
bool MelodyInput(Input input);
// The ROM writer's "Profile.DAT".
bool ProfileInput(Input input);
// One line of the ROM-type list; accepted when it names a type.
bool RomTypeLineInput(Input input);
// The whole ROM-type list "roms.hqw"; accepted when it has a group.
bool RomTypeListInput(Input input);
// An undo spill file: bytes 0-4 give the five block sizes (in threes) of
// a snapshot, the rest replaces its spill file; accepted when it is
// restored.
bool UndoSpillInput(Input input);
// A configuration descriptor set from the device; accepted when it has
// endpoints.
bool UnitDescriptorsInput(Input input);
// A voice file through the voice-file readers; accepted when its header
// is read.
bool VoiceFileInput(Input input);
// A WAV file through every WAV reader; accepted when both channels are
// read.
bool WaveFileInput(Input input);
// A worksheet of every kind and a clipboard block; accepted when one
// reader takes it.
bool WorksheetInput(Input input);

}  // namespace hq::fuzz

// Stops the run when a reader broke its promise (a finding for the fuzzer,
// a crash for the seed test).
#define HQ_FUZZ_EXPECT(condition) \
    do {                          \
        if (!(condition)) __builtin_trap(); \
    } while (0)
