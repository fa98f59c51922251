/*
 * Carries out the wave editor's edit commands on the document's 16-bit sample channels: cut, copy,
 * delete, gain, fades, silence, inserts of clipboard audio, silence, generated tones or files,
 * mixing, and pitch and sampling-rate changes. Each command clamps its range to the target
 * channels, and a command that changes samples opens an undo entry before touching them. Heavy
 * loops run inside RunLongWork with a shared progress counter, and the two channels of a stereo
 * target are processed at once by ForEachChannel. On success Changed updates the document, and
 * most repeatable commands store themselves in redo so they can run again on a new range. The
 * returned EditResult tells the caller whether to clear the selection, check the origin or redo
 * the layout.
 */
#include "hq/wedt/WaveEdits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <system_error>
#include <thread>

#include "EditBuffers.h"
#include "hq/FileMessages.h"
#include "hq/Format.h"
#include "hq/MessageDetail.h"
#include "hq/QuvoFile.h"
#include "hq/WaveFile.h"
#include "hq/wedt/Resampler.h"
#include "hq/wedt/WaveGenerators.h"

namespace hq::wedt {

namespace {

// Turns a sample into roughly -1..1 for the gain math; -32768 comes out slightly below -1.
constexpr double kSampleScale = 3.051850947599719e-05;  // 1 / 32767
// Fades spread this phase over the range, so a fade-in's sine climbs from 0 and a fade-out's
// cosine falls from 1.
constexpr double kQuarterTurn = 1.57079632675;

// Clamping before truncation makes out-of-range results saturate rather than wrap; for example
// 40000.7 becomes 32767 and -12.9 becomes -12.
std::int16_t ClampSample(double v) { return static_cast<std::int16_t>(std::trunc(std::clamp(v, -32768.0, 32767.0))); }

// The message of buffers that cannot grow to `samples` a channel for a
// voice read in: "Insufficient Memory Space Error.", the file the voice
// comes from (none for the clipboard's), and why: a voice longer than the
// buffers may ever hold (kMaxChannelSamples), else no memory.
std::string NoRoomMessage(std::int64_t samples, const std::string& path) {
    // Within the cap, the message is the plain out-of-memory one, carrying the path when there is
    // one.
    if (samples <= kMaxChannelSamples)
        return path.empty() ? OutOfMemoryMessage(kMemorySpaceErrorText)
                            : OutOfMemoryMessage(kMemorySpaceErrorText, path);
    const std::string why = Format("The voice would be longer than the %lld samples a channel that the wave "
                                   "editor holds.",
                                   static_cast<long long>(kMaxChannelSamples));
    return WithDetail(kMemorySpaceErrorText, path.empty() ? why : PathAndProblem(path, why));
}

// Room in `voice` for `count` samples a channel of the file at `path`;
// false after NoRoomMessage when the buffers could never hold that many.
bool SizeInsertVoice(ClipVoice& voice, std::int64_t count, const std::string& path, UserPrompt& prompt) {
    // The cap is checked before resizing, so an oversize count is reported as too long instead of
    // being attempted; a failing resize throws bad_alloc, which ReadInsertFile catches.
    if (count > kMaxChannelSamples) {
        prompt.Error(NoRoomMessage(count, path));
        return false;
    }
    // Both channels are sized even for a mono file, since the readers are handed both pointers.
    voice.left.resize(static_cast<std::size_t>(count));
    voice.right.resize(static_cast<std::size_t>(count));
    return true;
}

// Runs work(channel) for each target channel; the two channels of a stereo
// voice are worked on at the same time, the second on a thread of its own
// (one after the other when no thread can be had).
void ForEachChannel(const std::vector<int>& targets, const std::function<void(int)>& work) {
    // Only exactly two targets get a second thread; a single target runs inline below.
    if (targets.size() == 2) {
        std::exception_ptr failure;  // what the second thread threw, thrown again here
        std::thread second;
        try {
            // Creating the thread can throw system_error; it is swallowed, second stays
            // unjoinable, and the second channel then runs on this thread.
            second = std::thread([&] {
                try {
                    work(targets[1]);
                } catch (...) {
                    failure = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
        }
        // The first channel's exception is held rather than thrown, because leaving while second
        // is still joinable would call std::terminate.
        std::exception_ptr firstFailure;
        try {
            work(targets[0]);
        } catch (...) {
            firstFailure = std::current_exception();
        }
        // Without a thread, the second channel runs here after the first, and only when the first
        // succeeded.
        if (second.joinable())
            second.join();
        else if (!firstFailure)
            work(targets[1]);
        // When both channels threw, the first channel's exception is rethrown and the second's is
        // dropped.
        if (firstFailure) std::rethrow_exception(firstFailure);
        if (failure) std::rethrow_exception(failure);
        return;
    }
    for (int ch : targets) work(ch);
}

// Calls step(i) for i = first..end - 1, reporting to progress as it goes.
template <typename Step>
void ForEachSample(std::int64_t first, std::int64_t end, hq::ui::SharedProgress& progress, Step step) {
    // Progress is added once per chunk of 65536 samples, before that chunk runs; for 0..100000
    // that is Add(65536) and then Add(34464).
    constexpr std::int64_t kChunk = 1 << 16;
    for (std::int64_t i = first; i < end;) {
        const std::int64_t chunkEnd = std::min(end, i + kChunk);
        progress.Add(chunkEnd - i);
        for (; i < chunkEnd; ++i) step(i);
    }
}

// Requires count > 0. Puts first in 0..count-1 and keeps last at or after first: with count 500,
// {-5, 900} becomes {0, 499} and {600, 10} becomes {499, 499}.
SampleRange ClampRange(SampleRange r, std::int64_t count) {
    r.first = std::clamp<std::int64_t>(r.first, 0, count - 1);
    r.last = std::clamp<std::int64_t>(r.last, r.first, count - 1);
    return r;
}

// These redo kinds act on existing samples, so CanRedo refuses them on an empty document.
bool IsRangeRedo(int id) {
    return id == kRedoCut || id == kRedoDelete || id == kRedoAmplitude || id == kRedoFadeIn || id == kRedoFadeOut;
}

}  // namespace

// The first target is the channel whose count stands for every target's length.
std::vector<int> TargetChannels(const CHq7WedtDoc& doc) {
    return TargetsFor(doc.stMo, doc.editing.synchronous, doc.editing.activeChannel);
}

std::int64_t TargetCount(const CHq7WedtDoc& doc) { return doc.Count(TargetChannels(doc).front()); }

CWaveEdits::CWaveEdits(CHq7WedtDoc& doc, WaveClipboard& clipboard, EditDialogs& dialogs)
    : doc_(doc), clipboard_(clipboard), dialogs_(dialogs) {}

// --- common frame ---

void CWaveEdits::Changed(EditResult& result) {
    // When stMo is 1 and editing is synchronous, countR is copied from countL so both channels
    // report one length after the edit.
    if (doc_.stMo == 1 && doc_.editing.synchronous != 0) doc_.countR = doc_.countL;
    doc_.modified = true;
    doc_.UpdateDurations();
    doc_.MonitorRebuild();
    result.changed = true;
}

// Saves every target channel in full, plus the rate when withRate, for edits that move or grow
// samples across the channel. Returns false before any sample changes when the entry cannot be
// stored. On success the redo is cleared, so these edits cannot be repeated.
bool CWaveEdits::SaveWholeTargetsUndo(int kind, std::int64_t first, std::int64_t second, bool withRate) {
    doc_.BeginUndoEntry(kind, UndoLabel(kind), first, second);
    // Sizes are in bytes: 4 for fs, and count * 2 for each channel of 16-bit samples.
    if (withRate) doc_.AddUndoBlock(&doc_.fs, 4);
    for (int ch : TargetChannels(doc_)) doc_.AddUndoBlock(Samples(doc_, ch), std::int64_t{doc_.Count(ch)} * 2);
    if (!doc_.StoreUndoEntry()) return false;
    redo.Clear();
    return true;
}

// An edit that leaves no samples turns the document untitled and unmodified.
void CWaveEdits::MarkEmptyUntitled() {
    NameUntitled(doc_);
    doc_.modified = false;
}

// Clamps the caller's range, or the remembered redo range when isRedo, to the target length. On an
// empty document it returns false and leaves range untouched.
bool CWaveEdits::OperandRange(SampleRange& range, int isRedo) const {
    const std::int64_t count = TargetCount(doc_);
    if (count <= 0) return false;
    range = ClampRange(isRedo ? redo.range : range, count);
    return true;
}

// The insert point may equal count, which appends: with count 1000, first 1500 gives 1000 and -3
// gives 0. An empty document always gives 0.
std::int64_t CWaveEdits::InsertPosition(SampleRange range) const {
    const std::int64_t count = TargetCount(doc_);
    if (count <= 0) return 0;
    return std::clamp<std::int64_t>(range.first, 0, count);
}

// Insert-type redos may run on an empty document; range-type ones need samples.
bool CWaveEdits::CanRedo() const {
    if (!redo.available) return false;
    if (IsRangeRedo(redo.id)) return TargetCount(doc_) > 0;
    return true;
}

// --- Cut, Copy, Delete ---

EditResult CWaveEdits::Remove(int kind, SampleRange range) {
    // Shared tail of Cut and Delete; range has already been clamped by OperandRange.
    EditResult result;
    const std::vector<int> targets = TargetChannels(doc_);
    // The range is inclusive, so 10..19 is m = 10 samples, or 20 bytes a channel.
    const std::int64_t m = range.last - range.first + 1;
    doc_.BeginUndoEntry(kind, UndoLabel(kind), range.first, range.last);
    // Only the removed span of each target is saved, starting at range.first.
    for (int ch : targets) doc_.AddUndoBlock(Samples(doc_, ch) + range.first, m * 2);
    // When the undo entry cannot be stored, nothing is removed and result.changed stays false.
    if (!doc_.StoreUndoEntry()) return result;
    redo.Remember(kind, range);
    for (int ch : targets) CloseGap(doc_, ch, range.first, m);
    Changed(result);
    // Runs after Changed, so an emptied document ends unmodified.
    if (NoSamplesLeft(doc_)) MarkEmptyUntitled();
    result.originCheck = true;
    result.clearSelection = true;
    return result;
}

EditResult CWaveEdits::DoCut(SampleRange range, int isRedo) {
    if (!OperandRange(range, isRedo)) return {};
    const std::vector<int> targets = TargetChannels(doc_);
    const std::int16_t* left = Samples(doc_, targets.front()) + range.first;
    // The right channel goes to the clipboard only for a two-target (stereo) operation.
    const std::int16_t* right = targets.size() > 1 ? Samples(doc_, kChannelR) + range.first : nullptr;
    // The clipboard is filled before anything is removed, so a failed Put leaves the document as
    // it was.
    if (!clipboard_.Put(left, right, range.last - range.first + 1, doc_.fs)) {
        doc_.Prompt().Error(kSetClipboardErrorText);
        return {};
    }
    return Remove(kKindCut, range);
}

EditResult CWaveEdits::DoDelete(SampleRange range, int isRedo) {
    if (!OperandRange(range, isRedo)) return {};
    return Remove(kKindDelete, range);
}

EditResult CWaveEdits::DoCopy(SampleRange range) {
    EditResult result;
    if (!OperandRange(range, 0)) return result;
    // Copy drops any remembered redo, so a following Redo has nothing to repeat.
    redo.Clear();
    const std::vector<int> targets = TargetChannels(doc_);
    const std::int16_t* left = Samples(doc_, targets.front()) + range.first;
    const std::int16_t* right = targets.size() > 1 ? Samples(doc_, kChannelR) + range.first : nullptr;
    if (!clipboard_.Put(left, right, range.last - range.first + 1, doc_.fs)) {
        doc_.Prompt().Error(kSetClipboardErrorText);
        return result;
    }
    // Changed is not called, so result.changed stays false.
    result.clearSelection = true;
    return result;
}

// --- in-place operations ---

EditResult CWaveEdits::InPlace(int kind, SampleRange range, int isRedo) {
    // Shared path of Amplitude, FadeIn, FadeOut and Silence: these keep the channel length, so
    // only the range a..b of each target goes into the undo entry.
    EditResult result;
    if (!OperandRange(range, isRedo)) return result;
    const std::vector<int> targets = TargetChannels(doc_);
    const std::int64_t a = range.first;
    const std::int64_t b = range.last;
    const std::int64_t n = b - a + 1;

    AmplitudeParams amp;
    // The dialog runs before the undo entry is opened, so cancelling leaves no entry.
    if (kind == kKindAmplitude) {
        const std::int16_t* left = Samples(doc_, targets.front());
        const std::int16_t* right = targets.size() > 1 ? Samples(doc_, kChannelR) : nullptr;
        if (isRedo) {
            amp = redo.amplitude;
            // The limit belongs to the range it is applied to.
            amp.limit = AmplitudeLimit(left, right, a, b);
        } else if (!dialogs_.Amplitude(left, right, a, b, amp)) {
            return result;
        }
        // Unless the ratios are independent, the gain is flat across the range at startRatio.
        if (amp.independent == 0) amp.endRatio = amp.startRatio;
    }

    doc_.BeginUndoEntry(kind, UndoLabel(kind), a, b);
    for (int ch : targets) doc_.AddUndoBlock(Samples(doc_, ch) + a, n * 2);
    if (!doc_.StoreUndoEntry()) return result;

    // When RunLongWork reports false, the result is returned without Changed or redo.
    const bool ran = doc_.RunLongWork(OperationName(kind), [&](hq::ui::SharedProgress& progress) {
        // The range counts n samples for each channel, matching what ForEachSample adds.
        progress.SetRange(n * static_cast<std::int64_t>(targets.size()));
        ForEachChannel(targets, [&](int ch) {
            std::int16_t* s = Samples(doc_, ch);
            switch (kind) {
            case kKindAmplitude: {
                // Ratios and the limit are percentages, so 100 becomes 1.0.
                const double rs = amp.startRatio * 0.01;
                const double re = amp.endRatio * 0.01;
                const double l = amp.limit * 0.01;
                ForEachSample(a, b + 1, progress, [&](std::int64_t i) {
                    // Gain moves linearly from rs toward re: with n = 100, rs = 1.0 and re = 0.5,
                    // g is 0.99 at a and 0.495 at b.
                    double g = (static_cast<double>(b - i) * rs + static_cast<double>(i - a) * re) /
                               static_cast<double>(n);
                    const double v = s[i] * kSampleScale;
                    // A gain above the limit is pulled toward it, more strongly for louder
                    // samples, while a zero sample is untouched; for example g = 2, l = 1 and v =
                    // 0.5 give 2 + (1 - 2) * 0.25 = 1.75.
                    if (g > l) g = g + (l - g) * v * v * l * l;
                    // Scales back to the 16-bit range and saturates.
                    s[i] = ClampSample(g * v * 32767.0);
                });
                break;
            }
            case kKindFadeIn:
            case kKindFadeOut: {
                // k runs 0..n-1, so the phase stops one step short of kQuarterTurn. A fade-in's
                // first sample becomes 0, and a fade-out's first sample is kept whole.
                const double c = kQuarterTurn / static_cast<double>(n);
                ForEachSample(0, n, progress, [&](std::int64_t k) {
                    const double f = kind == kKindFadeIn ? std::sin(static_cast<double>(k) * c)
                                                         : std::cos(static_cast<double>(k) * c);
                    // No clamp is needed because the factor's magnitude is at most 1; truncation
                    // rounds toward zero.
                    s[a + k] = static_cast<std::int16_t>(std::trunc(f * s[a + k]));
                });
                break;
            }
            default:  // Silence
                // Silence reports no progress because ForEachSample is not used.
                std::fill(s + a, s + b + 1, std::int16_t{0});
                break;
            }
        });
    });
    if (!ran) return result;

    // Silence is not repeatable and clears any remembered redo; the other kinds store their range,
    // and Amplitude also stores its settings.
    if (kind == kKindSilence) {
        redo.Clear();
    } else {
        redo.Remember(kind, range);
        if (kind == kKindAmplitude) redo.amplitude = amp;
    }
    Changed(result);
    // Amplitude keeps the selection so it can be applied again to the same range.
    result.clearSelection = kind != kKindAmplitude;
    return result;
}

EditResult CWaveEdits::DoAmplitude(SampleRange range, int isRedo) { return InPlace(kKindAmplitude, range, isRedo); }
EditResult CWaveEdits::DoFadeIn(SampleRange range, int isRedo) { return InPlace(kKindFadeIn, range, isRedo); }
EditResult CWaveEdits::DoFadeOut(SampleRange range, int isRedo) { return InPlace(kKindFadeOut, range, isRedo); }
EditResult CWaveEdits::DoSilence(SampleRange range) { return InPlace(kKindSilence, range, 0); }

// --- inserts ---

bool CWaveEdits::ReadClip(ClipVoice& voice) {
    // Reads the clipboard's voice into voice. It returns false after showing a message on any
    // failure, and otherwise returns with count checked against the buffers.
    try {
        // Reserving first makes a lack of memory show up as a memory error before the clipboard is
        // read.
        voice.left.reserve(static_cast<std::size_t>(kClipWorkSamples));
        voice.right.reserve(static_cast<std::size_t>(kClipWorkSamples));
    } catch (const std::bad_alloc&) {
        doc_.Prompt().Error(kMemoryErrorText);
        return false;
    }
    // One sample more than the working buffers hold is asked for, so that
    // a longer clip is seen and refused rather than cut to what they hold.
    bool ok = false;
    try {
        ok = clipboard_.Get(voice, kClipWorkSamples + 1);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        doc_.Prompt().Error(kGetClipboardErrorText);
        return false;
    }
    if (voice.count > kClipWorkSamples) {
        const std::string why = Format("The clipboard's voice is longer than the %lld samples a channel that "
                                       "Paste and Mixing take.",
                                       static_cast<long long>(kClipWorkSamples));
        doc_.Prompt().Error(WithDetail(kMemoryErrorText, why));
        return false;
    }
    // A negative count becomes 0, and count is limited to what left holds, so Insert and Mixing
    // read only filled samples.
    voice.count = std::max<std::int64_t>(voice.count, 0);
    voice.count = std::min<std::int64_t>(voice.count, static_cast<std::int64_t>(voice.left.size()));
    // A right channel shorter than count drops the stereo flag, so left then feeds both targets.
    if (voice.stereo && static_cast<std::int64_t>(voice.right.size()) < voice.count) voice.stereo = false;
    return true;
}

// Grows the buffers for a read of samples; when that fails, NoRoomMessage tells apart a voice past
// the cap and plain lack of memory.
bool CWaveEdits::RoomForRead(std::int64_t samples, const std::string& path) {
    if (EnsureCapacity(doc_, samples)) return true;
    doc_.Prompt().Error(NoRoomMessage(samples, path));
    return false;
}

// Opens a gap of voice.count samples at position in each target and copies the voice into it. The
// undo entry carries position and n but no sample blocks. growError is shown when the buffers
// cannot grow.
EditResult CWaveEdits::Insert(int kind, std::int64_t position, const ClipVoice& voice, const char* growError) {
    EditResult result;
    const std::vector<int> targets = TargetChannels(doc_);
    const std::int64_t n = voice.count;
    const std::int64_t count = TargetCount(doc_);
    // This is the only capacity check for DoInsertWave; the other callers have already checked
    // with RoomForRead.
    if (!EnsureCapacity(doc_, count + n)) {
        doc_.Prompt().Error(growError);
        return result;
    }
    doc_.BeginUndoEntry(kind, UndoLabel(kind), position, n);
    if (!doc_.StoreUndoEntry()) return result;
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const int ch = targets[t];
        OpenGap(doc_, ch, position, n);
        // The second target takes the right channel only for a stereo voice, so a mono voice fills
        // both channels.
        const bool second = t == 1 && voice.stereo;
        const std::int16_t* from = second ? voice.right.data() : voice.left.data();
        std::memcpy(Samples(doc_, ch) + position, from, static_cast<std::size_t>(n) * 2);
    }
    Changed(result);
    result.clearSelection = true;
    return result;
}

EditResult CWaveEdits::DoPaste(SampleRange range, int isRedo) {
    // A redo pastes the clipboard as it is now, at the remembered position.
    if (isRedo) range = redo.range;
    ClipVoice voice;
    if (!ReadClip(voice)) return {};
    // An empty clip does nothing and shows no message.
    if (voice.count == 0) return {};
    const std::int64_t position = InsertPosition(range);
    // Checked here for a precise message; Insert's own check then passes.
    if (!RoomForRead(TargetCount(doc_) + voice.count, {})) return {};
    EditResult result = Insert(kKindPaste, position, voice, kMemorySpaceErrorText);
    if (result.changed) redo.Remember(kRedoPaste, range);
    return result;
}

// Adds the clipboard's voice into the targets from the insert point, saturating sums, and appends
// the part that runs past a channel's end. It is not kept for redo.
EditResult CWaveEdits::DoMixing(SampleRange range) {
    EditResult result;
    ClipVoice voice;
    if (!ReadClip(voice)) return result;
    const std::int64_t n = voice.count;
    if (n == 0) return result;
    const std::int64_t a = InsertPosition(range);
    // Room is needed only up to a + n, because the overlap is added in place.
    if (!RoomForRead(a + n, {})) return result;
    // Whole channels are saved because a channel may grow.
    if (!SaveWholeTargetsUndo(kKindMixing, a, n, false)) return result;
    const std::vector<int> targets = TargetChannels(doc_);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const int ch = targets[t];
        std::int16_t* s = Samples(doc_, ch);
        const std::int16_t* clip = (t == 1 && voice.stereo) ? voice.right.data() : voice.left.data();
        const std::int64_t count = doc_.Count(ch);
        for (std::int64_t i = 0; i < n; ++i) {
            // The sum is formed in int and then clamped, so 30000 + 10000 becomes 32767.
            if (a + i < count)
                s[a + i] = static_cast<std::int16_t>(std::clamp(s[a + i] + clip[i], -32768, 32767));
            else
                s[a + i] = clip[i];
        }
        // The length grows only past the old end: count 1000, a 900 and n 300 give 1200.
        doc_.Count(ch) = static_cast<std::int32_t>(std::max(count, a + n));
    }
    Changed(result);
    result.clearSelection = true;
    return result;
}

EditResult CWaveEdits::DoInsertSilence(SampleRange range, int isRedo) {
    if (isRedo) range = redo.range;
    const std::int64_t position = InsertPosition(range);
    std::int64_t n = 0;
    if (isRedo) {
        // A redo reuses the remembered length without asking again.
        n = redo.silenceCount;
        if (n <= 0) return {};
        if (!EnsureCapacity(doc_, TargetCount(doc_) + n)) {
            doc_.Prompt().Error(kMemorySpaceErrorText);
            return {};
        }
    } else {
        // The dialog is asked again after an invalid value or a length with no room, until the
        // user cancels.
        for (;;) {
            std::string text;
            int unit = 0;
            if (!dialogs_.InsertSilence(text, unit)) return {};
            // A negative count means the text could not be read as a length.
            n = SilenceSampleCount(text, unit, doc_.fs);
            if (n < 0) {
                doc_.Prompt().Error(kInvalidValueText);
                continue;
            }
            if (!EnsureCapacity(doc_, TargetCount(doc_) + n)) {
                doc_.Prompt().Error(kMemorySpaceErrorText);
                continue;
            }
            break;
        }
        // A length of zero closes the command with no change.
        if (n == 0) return {};
    }
    ClipVoice zeros;
    try {
        // Only left is filled, with n zeros, for Insert to copy.
        zeros.left.assign(static_cast<std::size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        doc_.Prompt().Error(kMemorySpaceErrorText);
        return {};
    }
    zeros.count = n;
    EditResult result = Insert(kKindInsertSilence, position, zeros, kMemorySpaceErrorText);
    if (result.changed) {
        redo.Remember(kRedoInsertSilence, range);
        redo.silenceCount = n;
    }
    return result;
}

EditResult CWaveEdits::DoInsertWave(SampleRange range, int isRedo) {
    if (isRedo) range = redo.range;
    WaveParams wave;
    if (isRedo) {
        // A redo reuses the remembered tone settings.
        wave = redo.wave;
    } else if (!dialogs_.WaveProperties(doc_.fs, wave)) {
        return {};
    }
    if (wave.count <= 0) return {};
    // A tone past the per-channel cap is refused before any buffer is allocated.
    if (wave.count > kMaxChannelSamples) {
        doc_.Prompt().Error(kMemoryErrorText);
        return {};
    }
    ClipVoice tone;
    try {
        tone.left.resize(static_cast<std::size_t>(wave.count));
    } catch (const std::bad_alloc&) {
        doc_.Prompt().Error(kMemoryErrorText);
        return {};
    }
    tone.count = wave.count;
    // Type 1 is square, 2 is sawtooth, and any other type is sine.
    switch (wave.type) {
    case 1: GenerateSquare(tone.left.data(), tone.count, wave.frequency, doc_.fs, wave.level); break;
    case 2:
        GenerateSawtooth(tone.left.data(), tone.count, wave.frequency, doc_.fs, wave.level, wave.polarity);
        break;
    default: GenerateSine(tone.left.data(), tone.count, wave.frequency, doc_.fs, wave.level); break;
    }
    // There is no RoomForRead here, so a lack of room is reported by Insert with kMemoryErrorText.
    EditResult result = Insert(kKindInsertWave, InsertPosition(range), tone, kMemoryErrorText);
    if (result.changed) {
        redo.Remember(kRedoInsertWave, range);
        redo.wave = wave;
    }
    return result;
}

// Reads a file into voice: a .WAV extension in any case goes through the WAV reader, and any other
// extension goes through CQuvoFile. Every failure is reported to prompt and returns false.
// DoInsertFile calls it inside RunLongWork, so messages go to a DeferredPrompt.
bool CWaveEdits::ReadInsertFile(const std::string& path, ClipVoice& voice, UserPrompt& prompt) {
    std::error_code ec;
    // On failure ec is set and fileSize holds the error value -1; ec is checked before fileSize is
    // relied on.
    const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    try {
        if (ext == ".WAV") {
            WaveInfo info;
            info.path = path;
            // A WAV file that cannot be used is named with why, rather than
            // ending the command without a word.
            if (const WaveError error = ProbeWaveQuiet(info); error != WaveError::None || ec) {
                // A file whose size could not be read is reported as an open error.
                prompt.Error(WaveErrorMessage(ec ? WaveError::Open : error, WaveProgram::WaveEditor, path));
                return false;
            }
            const std::int64_t frames = info.sampleCount;
            const std::int64_t frameBytes = (info.is16Bit ? 2 : 1) * (info.stereo ? 2 : 1);
            // A header count that could not fit in the file is refused before allocating: 1000
            // frames of 16-bit stereo need 4000 bytes.
            if (frames < 0 || frames * frameBytes > fileSize) {
                prompt.Error(WaveErrorMessage(WaveError::Read, WaveProgram::WaveEditor, path));
                return false;
            }
            if (!SizeInsertVoice(voice, frames, path, prompt)) return false;
            info.left = voice.left.data();
            info.right = voice.right.data();
            info.channelSelect = 2;
            // frames is at most kMaxChannelSamples here, since SizeInsertVoice accepted it.
            info.sampleCount = static_cast<int>(frames);
            if (const WaveError error = ReadWaveQuiet(info); error != WaveError::None) {
                prompt.Error(WaveErrorMessage(error, WaveProgram::WaveEditor, path));
                return false;
            }
            // The length, channels and rate come from what the reader delivered, not from the
            // probe.
            voice.count = info.sampleCount;
            voice.stereo = info.stereo != 0;
            voice.fs = info.fs;
            return true;
        }
        CQuvoFile file;
        if (!file.ReadHeader(path)) {
            prompt.Error(VoiceFileStatusMessage(file.status, WaveProgram::WaveEditor, path));
            return false;
        }
        const std::int64_t count = file.sampleCount;
        // Every kind stores at least one byte per sample.
        if (ec || count * (file.stereo ? 2 : 1) > fileSize) {
            prompt.Error(VoiceFileStatusMessage(kVoiceShortRead, WaveProgram::WaveEditor, path));
            return false;
        }
        if (!SizeInsertVoice(voice, count, path, prompt)) return false;
        file.channelSelect = kChannelBoth;
        if (!file.Read(path, voice.left.data(), voice.right.data(), static_cast<std::uint32_t>(count))) {
            prompt.Error(VoiceFileStatusMessage(file.status, WaveProgram::WaveEditor, path));
            return false;
        }
        voice.count = file.sampleCount;
        voice.stereo = file.stereo != 0;
        voice.fs = file.fs;
        return true;
    } catch (const std::bad_alloc&) {
        prompt.Error(OutOfMemoryMessage(kMemorySpaceErrorText, path));
        return false;
    }
}

EditResult CWaveEdits::DoInsertFile(SampleRange range, int isRedo) {
    if (isRedo) range = redo.range;
    std::string path;
    if (isRedo) {
        path = redo.path;
    } else if (!dialogs_.InsertFile(doc_.lastFolder, path)) {
        return {};
    }
    // An empty path ends the command with no message.
    if (path.empty()) return {};
    // The file is read away from the window; its messages follow.
    ClipVoice voice;
    bool read = false;
    DeferredPrompt messages;
    // When RunLongWork reports false, the command ends without replaying messages.
    if (!doc_.RunLongWork(OperationName(kKindInsertFile),
                          [&](hq::ui::SharedProgress&) { read = ReadInsertFile(path, voice, messages); }))
        return {};
    // Messages gathered during the read are shown only once the work has finished.
    messages.Replay(doc_.Prompt());
    if (!read) return {};
    if (voice.count <= 0) return {};
    if (!RoomForRead(TargetCount(doc_) + voice.count, path)) return {};
    EditResult result = Insert(kKindInsertFile, InsertPosition(range), voice, kMemorySpaceErrorText);
    if (result.changed) {
        redo.Remember(kRedoInsertFile, range);
        // A redo reads the same path again, so it picks up the file as it is then.
        redo.path = path;
    }
    return result;
}

// --- pitch and rate ---

EditResult CWaveEdits::DoChangePitch(SampleRange range) {
    // Resamples the selected range by a pitch ratio in percent, so its length changes by d and the
    // samples after it shift.
    EditResult result;
    if (!OperandRange(range, 0)) return result;
    int ratio = 100;
    // Cancelling, a ratio of 100 (no change) and a ratio below 1 all end the command.
    if (!dialogs_.Pitch(ratio) || ratio == 100 || ratio < 1) return result;
    const std::int64_t a = range.first;
    const std::int64_t b = range.last;
    const std::int64_t n = b - a + 1;
    // Integer division: n = 1000 at 50 gives nNew 2000 and d +1000, and at 200 gives 500 and d
    // -500.
    const std::int64_t nNew = n * 100 / ratio;
    const std::int64_t d = nNew - n;
    if (d > 0 && !EnsureCapacity(doc_, TargetCount(doc_) + d)) {
        doc_.Prompt().Error(kMemoryErrorText);
        return result;
    }
    // Whole channels are saved because the tail moves.
    if (!SaveWholeTargetsUndo(kKindChangePitch, a, b, false)) return result;
    const std::vector<int> targets = TargetChannels(doc_);
    const bool ran = doc_.RunLongWork(OperationName(kKindChangePitch), [&](hq::ui::SharedProgress& progress) {
        progress.SetRange(n * static_cast<std::int64_t>(targets.size()));
        ForEachChannel(targets, [&](int ch) {
            std::int16_t* s = Samples(doc_, ch);
            const std::int64_t chCount = doc_.Count(ch);
            const std::int64_t tail = chCount - b - 1;
            // following tells ResampleRange whether samples lie after b.
            const bool following = tail > 0;
            const auto from = static_cast<std::uint32_t>(ratio);
            // When the range grows, the tail is moved out first so the resampled range can spread
            // into the gap. When it shrinks, the range is resampled first and the tail is then
            // pulled back to a + nNew.
            if (d > 0) {
                if (tail > 0) std::memmove(s + b + 1 + d, s + b + 1, static_cast<std::size_t>(tail) * 2);
                ResampleRange(s, a, b, from, 100, following, &progress);
            } else {
                ResampleRange(s, a, b, from, 100, following, &progress);
                if (tail > 0) std::memmove(s + a + nNew, s + b + 1, static_cast<std::size_t>(tail) * 2);
            }
        });
    });
    if (!ran) return result;
    // Counts change only after every channel has run.
    for (int ch : targets) doc_.Count(ch) = static_cast<std::int32_t>(doc_.Count(ch) + d);
    Changed(result);
    // Only a shorter document needs its origin checked.
    result.originCheck = d < 0;
    result.clearSelection = true;
    result.layout = true;
    return result;
}

// Resamples the whole document from fs to a new rate, replacing fs and every target's length.
EditResult CWaveEdits::DoChangeFs() {
    EditResult result;
    if (doc_.countL <= 0 || doc_.fs <= 0) return result;
    // fs is one value for the document, so the rate is not changed for a single channel when stMo
    // is 1 without synchronous editing.
    if (doc_.stMo == 1 && doc_.editing.synchronous == 0) return result;
    int rate = 0;
    if (!dialogs_.SamplingFs(doc_.fs, rate) || rate <= 0) return result;
    const std::int64_t count = doc_.countL;
    const std::int64_t nNew = ResampledCount(count, static_cast<std::uint32_t>(doc_.fs), static_cast<std::uint32_t>(rate));
    if (!EnsureCapacity(doc_, nNew)) {
        doc_.Prompt().Error(kMemoryErrorText);
        return result;
    }
    // withRate is true, so the old fs goes into the undo entry with the samples.
    if (!SaveWholeTargetsUndo(kKindChangeFs, 0, count, true)) return result;
    const std::vector<int> targets = TargetChannels(doc_);
    const bool ran = doc_.RunLongWork(OperationName(kKindChangeFs), [&](hq::ui::SharedProgress& progress) {
        progress.SetRange(count * static_cast<std::int64_t>(targets.size()));
        ForEachChannel(targets, [&](int ch) {
            ResampleRange(Samples(doc_, ch), 0, count - 1, static_cast<std::uint32_t>(doc_.fs),
                          static_cast<std::uint32_t>(rate), false, &progress);
        });
    });
    if (!ran) return result;
    // fs is replaced only after resampling, which read the old value inside the work.
    doc_.fs = rate;
    for (int ch : targets) doc_.Count(ch) = static_cast<std::int32_t>(nNew);
    Changed(result);
    result.originCheck = true;
    result.clearSelection = true;
    result.layout = true;
    return result;
}

}  // namespace hq::wedt
