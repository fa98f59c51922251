/*
 * Loads the selected cells of the current page into the document's sample store, converted by the
 * monitor method, and plays them through the segment player in the order CPlayOrder walks them.
 * Play first checks whether the page shares one rate and channel count. RunPlayback then calls
 * PrepareForPlay, which makes the buffers, checks the selection total, and runs CheckFileTimes and
 * LoadSelectedCells as the host's long work. It copies the filled store into the play buffer and
 * starts or queues one segment per cell, polling meter and host until the cell ends or doc.playing
 * is cleared. EndPlayback joins the stream worker and clears the highlight, status pane and meter.
 */
#include "hq/comp/PlayEngine.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <new>
#include <thread>
#include <vector>

#include "CRuvADPCM.h"
#include "hq/FpgaLoad.h"
#include "hq/MessageDetail.h"
#include "hq/QuvoFile.h"
#include "hq/WaveFile.h"
#include "hq/comp/CompMessages.h"
#include "hq/comp/VoiceInfo.h"

namespace hq {

using namespace comp;

namespace {

// Formats one int; output longer than 63 characters is cut off.
std::string Printf(const char* format, int a) {
    char text[64];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

}  // namespace

CCompPlayEngine::CCompPlayEngine(CHq7CompDoc& doc, CSegmentPlayer& player, CompPlayHost& host)
    : doc_(doc), player_(player), host_(host) {}

int CCompPlayEngine::LoadRecPlayFpga(const std::filesystem::path& file) {
    return hq::LoadRecPlayFpga(player_, file, doc_.Prompt());
}

// Bits 8 to 15 of the answer are the revision: 0xC900 gives 201 and meter variant 1, while 0xC800
// gives 200 and variant 0. A negative answer leaves the variant unchanged.
int CCompPlayEngine::SelectDialogVariant() {
    const int id = player_.Identify();
    if (id < 0) return 0;
    const int revision = (id >> 8) & 0xFF;
    doc_.dialogVariant = revision > 200 ? 1 : 0;
    return 1;
}

// Rows at or past a column's count stay false, and so does a selected cell with no file.
PageSelection CCompPlayEngine::CurrentSelection() const {
    PageSelection s{};
    const int page = doc_.view.page;
    for (int x = 0; x < kCompColumns; ++x)
        for (int y = 0; y < doc_.Count(page, x); ++y) {
            const CompCell& c = doc_.Cell(page, x, y);
            s[x][y] = c.selected && c.HasFile();
        }
    return s;
}

// Short cells are padded to 1,024 samples, matching the room LoadSelectedCells reserves: 500 mono
// samples play as 2,048 bytes and 3,000 stereo samples as 12,000.
int CCompPlayEngine::PlayBytes(const CompCell& cell) {
    int bytes = cell.samples < 1024 ? 2048 : 2 * cell.samples;
    if (cell.stereo) bytes *= 2;
    return bytes;
}

// A selected, loaded cell whose file time differs from the one taken at load marks every cell of
// the page that names the same path as unloaded, so cells sharing its copy reload too. The stale
// samples stay in the store, and the reload is appended at fillPosition.
void CCompPlayEngine::CheckFileTimes() {
    const int page = doc_.view.page;
    for (int x = 0; x < kCompColumns; ++x) {
        for (int y = 0; y < doc_.Count(page, x); ++y) {
            CompCell& c = doc_.Cell(page, x, y);
            if (!c.selected || c.bufferOffset == -1) continue;
            if (VoiceFileTime(c.path) == c.fileTime) continue;
            const std::string path = c.path;
            for (int x2 = 0; x2 < kCompColumns; ++x2)
                for (int y2 = 0; y2 < doc_.Count(page, x2); ++y2)
                    if (doc_.Cell(page, x2, y2).path == path) doc_.Cell(page, x2, y2).bufferOffset = -1;
        }
    }
}

// The count is in values, frames times channels. 16-bit PCM leaves the values unchanged, and 8-bit
// PCM keeps only the high byte, so 0x1234 becomes 0x1200 and -1 becomes -256. Any other method
// goes through the ADPCM coder, reset for 16-bit samples of this channel count, which must return
// count for the count * 2 bytes it is given.
int CCompPlayEngine::ConvertForMonitor(std::int16_t* values, int samples, int channels) {
    const int count = samples * channels;
    const int method = doc_.monitorMode;
    if (method == METHOD_16BIT_PCM) return 1;
    if (method == METHOD_8BIT_PCM) {
        for (int i = 0; i < count; ++i)
            values[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(values[i]) & 0xFF00);
        return 1;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = 0;
    format.nChannels = static_cast<std::uint16_t>(channels);
    format.wBitsPerSample = 16;
    if (adpcmReset(format, static_cast<char>(method)) != 0) {
        doc_.Prompt().Error(kConvertInitError);
        return 0;
    }
    if (adpcmEva(values, static_cast<std::uint32_t>(count) * 2) != static_cast<std::uint32_t>(count)) {
        doc_.Prompt().Error(kConvertError);
        return 0;
    }
    return 1;
}

// Walks columns, then rows below each count, skipping cells that are unselected, have no file or
// are already loaded. Each loaded cell gets room for at least 1,024 frames, interleaved left then
// right for stereo, appended at fillPosition: 300 mono samples take 1,024 values and 2,000 stereo
// samples take 4,000. It returns at the first failure with the cells loaded so far still marked
// loaded, and the caller clears them.
int CCompPlayEngine::LoadSelectedCells() {
    const int page = doc_.view.page;
    loadFailure_.clear();
    const auto fail = [this](const CompCell& cell, const std::string& why) {
        // An empty reason leaves just the path; this case is the conversion failure, which has
        // already shown its own message.
        loadFailure_ = why.empty() ? cell.path : cell.path + "\n" + why;
        return 0;
    };
    for (int x = 0; x < kCompColumns; ++x) {
        for (int y = 0; y < doc_.Count(page, x); ++y) {
            CompCell& cell = doc_.Cell(page, x, y);
            if (!cell.selected || !cell.HasFile() || cell.bufferOffset != -1) continue;
            // A file named by an earlier selected cell of the page is loaded once.
            bool shared = false;
            // Only cells before this one in the walk are searched: all rows of earlier columns and
            // the rows above y in this column.
            for (int x2 = 0; x2 <= x && !shared; ++x2) {
                const int rows = x2 < x ? doc_.Count(page, x2) : y;
                for (int y2 = 0; y2 < rows; ++y2) {
                    const CompCell& earlier = doc_.Cell(page, x2, y2);
                    if (!earlier.selected || earlier.path != cell.path || earlier.bufferOffset == -1) continue;
                    cell.bufferOffset = earlier.bufferOffset;
                    cell.fileTime = earlier.fileTime;
                    cell.samples = earlier.samples;
                    cell.stereo = earlier.stereo;
                    shared = true;
                    break;
                }
            }
            if (shared) continue;

            VoiceInfo info;
            // The header gives the length and channel count before any sample is read; a refusal
            // is turned into the reason shown to the user.
            if (const VoiceInfoResult r = ReadVoiceInfo(cell.path, info); r != VoiceInfoResult::Ok)
                return fail(cell, VoiceRefusalReason(cell.path, r));
            cell.samples = info.samples;
            cell.stereo = info.stereo;
            const std::int64_t n = std::max<std::int64_t>(info.samples, 1024);
            const int channels = info.stereo ? 2 : 1;
            const std::int64_t room = n * channels;
            // Capacity is checked together with what is already loaded, so a store holding stale
            // copies can fail here where an empty one would fit. PrepareForPlay then retries from
            // empty.
            if (std::int64_t(doc_.fillPosition) + room > doc_.capacity)
                return fail(cell, "Its samples do not fit the play buffer with the rest of the selection "
                                  "(Buffer Size in Setup).");

            std::vector<std::int16_t> left(static_cast<std::size_t>(info.samples));
            std::vector<std::int16_t> right(static_cast<std::size_t>(info.samples));
            std::int64_t got = 0;
            // PCM voice files are read through CQuvoFile and the rest as WAV; both fill the left
            // and right arrays.
            if (IsPcmVoicePath(cell.path)) {
                CQuvoFile file;
                file.channelSelect = kChannelBoth;
                if (!file.Read(cell.path, left.data(), right.data(), static_cast<std::uint32_t>(info.samples)))
                    return fail(cell, "Its samples cannot be read.");
                got = file.sampleCount;
            } else {
                WaveInfo wave;
                wave.path = cell.path;
                wave.left = left.data();
                wave.right = right.data();
                wave.sampleCount = info.samples;
                if (ReadWaveExQuiet(wave, nullptr, {}, kWaveReadSamples | kWaveBothChannels) != WaveError::None)
                    return fail(cell, WaveFileProblem(cell.path));
                got = wave.sampleCount;
            }
            // A read that returns a different sample count from the header is cut to the header's
            // count, and any missing part of the room stays zero from the fill below.
            got = std::clamp<std::int64_t>(got, 0, info.samples);

            std::int16_t* dst = doc_.sampleStore.data() + doc_.fillPosition;
            std::fill(dst, dst + room, std::int16_t{0});
            for (std::int64_t i = 0; i < got; ++i) {
                if (channels == 1) {
                    dst[i] = left[static_cast<std::size_t>(i)];
                } else {
                    dst[2 * i] = left[static_cast<std::size_t>(i)];
                    dst[2 * i + 1] = right[static_cast<std::size_t>(i)];
                }
            }
            // The cell is marked loaded and the fill position advanced before conversion, so a
            // conversion failure leaves it marked for the caller's reset.
            cell.bufferOffset = doc_.fillPosition;
            doc_.fillPosition += static_cast<std::int32_t>(room);
            cell.fileTime = VoiceFileTime(cell.path);
            // The padding up to 1,024 samples stays silent.
            if (!ConvertForMonitor(dst, info.samples, channels)) return fail(cell, "");
        }
    }
    return 1;
}

int CCompPlayEngine::PrepareForPlay() {
    // Buffers that could not be made at start or in Setup are tried again:
    // without them nothing fits, whatever the selection.
    if (!doc_.MakeBuffers()) return 0;
    // The selection total is compared with capacity first, so a selection too large to fit fails
    // before any file is read.
    doc_.ComputeSelectionTotals();
    if (doc_.selectedSamples > doc_.capacity) {
        doc_.Prompt().Error(kVoiceExceedsMemory);
        return 0;
    }
    int ok = 0;
    bool ran = false;
    try {
        // The first attempt keeps what earlier playbacks loaded and adds only the rest. If it
        // fails, for example for lack of room behind stale copies, the store is emptied and
        // everything loads once more.
        ran = host_.RunLongWork([&] {
            if (doc_.checkFileTimes == 1) CheckFileTimes();
            ok = LoadSelectedCells();
            if (ok) return;
            // Loaded afresh into an empty store.
            doc_.ResetBufferMap();
            ok = LoadSelectedCells();
        });
    } catch (const std::bad_alloc&) {
        doc_.ResetBufferMap();
        doc_.Prompt().Error(OutOfMemoryMessage(kInsufficientMemory));
        return 0;
    }
    // A refusal by the host returns 0 without any message.
    if (!ran) return 0;
    if (!ok) {
        // Nothing half-loaded stays behind.
        doc_.ResetBufferMap();
        doc_.Prompt().Error(WithDetail(kFileReadError, loadFailure_));
        return 0;
    }
    return 1;
}

// Compares the rate and stereo flag of every selected cell with a file, over all rows, with those
// of the first such cell. A page with none counts as one format.
bool CCompPlayEngine::OneRateAndFormat() const {
    const int page = doc_.view.page;
    int fs = -1;
    int stereo = -1;
    for (int x = 0; x < kCompColumns; ++x)
        for (int y = 0; y < kCompRows; ++y) {
            const CompCell& c = doc_.Cell(page, x, y);
            if (!c.selected || !c.HasFile()) continue;
            if (fs == -1) {
                fs = c.fs;
                stereo = c.stereo;
            } else if (c.fs != fs || c.stereo != stereo) {
                return false;
            }
        }
    return true;
}

void CCompPlayEngine::Play(PlayMode mode) {
    // doc.playing stays set for the whole playback, and Pump can deliver another Play request
    // meanwhile; this return keeps playbacks from nesting.
    if (doc_.playing) return;
    // One running stream takes one format: cells of another rate, or mono
    // and stereo cells mixed, restart the stream per cell.
    RunPlayback(mode, OneRateAndFormat());
}

// Called before each cell, so the maximum covers only the current cell.
void CCompPlayEngine::ResetMeter() {
    meterLevel_ = -1;
    meterMax_ = 0;
    currentText_ = "  0%";
    maximumText_ = "Max:  0%";
    host_.SetMeter(0, currentText_, maximumText_);
}

// The level is clamped at 32767 and redrawn only when it changes: 16384 shows " 50%" (16384 * 100
// / 32767 = 50). The maximum keeps the highest level since the last reset.
void CCompPlayEngine::ShowLevel(int left) {
    const int level = std::min(left, 32767);
    if (level == meterLevel_) return;
    meterLevel_ = level;
    meterMax_ = std::max(meterMax_, level);
    currentText_ = Printf("%3d%%", level * 100 / 32767);
    maximumText_ = Printf("Max:%3d%%", meterMax_ * 100 / 32767);
    host_.SetMeter(level, currentText_, maximumText_);
}

void CCompPlayEngine::RunPlayback(PlayMode mode, bool gapless) {
    cellsStarted = 0;
    highlighted_.reset();
    // Set before loading so that a Play request arriving meanwhile returns at once.
    doc_.playing = 1;
    if (!PrepareForPlay()) {
        doc_.playing = 0;
        return;
    }
    CPlayOrder order(CurrentSelection(), mode);
    // A page without a selected cell has nothing to play: end at once.
    if (!order.Next()) {
        EndPlayback();
        return;
    }
    order = CPlayOrder(CurrentSelection(), mode);
    host_.OpenMeter();
    // The play buffer gets its own copy of everything loaded, and segments point into it through
    // each cell's bufferOffset.
    std::copy(doc_.sampleStore.begin(), doc_.sampleStore.begin() + doc_.fillPosition, doc_.playBuffer.begin());

    // Called from the stream side when a segment is done; the poll loop below reads playDone.
    const auto done = [this](CUnitBoard*) {
        playDone = 1;
        return 0;
    };
    const int page = doc_.view.page;
    int lastRate = -1;
    bool first = true;
    while (doc_.playing) {
        // Once the order has a cell it repeats without end, so Next has a value here.
        const CellPos pos = *order.Next();
        const CompCell& cell = doc_.Cell(page, pos.column, pos.row);
        if (cell.bufferOffset < 0) break;  // not loaded: nothing sound to play
        ResetMeter();
        const short* data = doc_.playBuffer.data() + cell.bufferOffset;
        const int format = cell.stereo ? UNIT_FMT_STEREO16 : UNIT_FMT_MONO16;
        const int bytes = PlayBytes(cell);
        const int frameBytes = cell.stereo ? 4 : 2;
        // Without gapless play each cell is its own stream. Its name, padded to nine columns, and
        // its path go to the status panes, its cell is highlighted, and the previous worker is
        // joined before the next start.
        if (!gapless) {
            char name[80];
            std::snprintf(name, sizeof name, "%-9s", cell.name.c_str());
            host_.SetStatusPane(4, name);
            host_.SetStatusPane(0, cell.path);
            host_.DrawCell(pos.column, pos.row, true);
            highlighted_ = pos;
            // The previous stream has ended; its worker is gone before the
            // next start.
            player_.Join();
        }
        playDone = 0;
        int result;
        // The first cell, and every cell when play is not gapless, starts a stream; later gapless
        // cells are queued behind the running one. Only the Composite order reports a queue
        // failure, showing rate, bytes and position, and any failure ends the loop.
        if (first || !gapless) {
            result = player_.StartPlay(cell.fs, format, data, bytes, done, pos.column, pos.row);
            lastRate = cell.fs;
        } else {
            // Queueing restarts the stream itself when it has ended.
            result = player_.QueueSegment(cell.fs, format, data, bytes, done, pos.column, pos.row);
            if (result != 0 && mode == PLAY_COMPOSITE) {
                char text[96];
                std::snprintf(text, sizeof text, "Fs=%d   Size=%d   i=%d   j=%d", cell.fs, bytes, pos.column,
                              pos.row);
                doc_.Prompt().Error(text);
            }
        }
        if (result != 0) break;
        first = false;
        ++cellsStarted;

        // Monitor until this cell may be followed.
        for (;;) {
            // A quitting program ends the playback the same way a Stop would.
            if (!host_.Pump()) doc_.playing = 0;
            int left = 0;
            int right = 0;
            int frames = 0;
            player_.GetMeter(left, right, frames);
            if (gapless) {
                // The meter's frame count times the bytes per frame gives the byte position in the
                // queued stream. The segment at that position gets its rate sent when the rate
                // changes, and it takes over the highlight.
                if (auto seg = player_.SegmentAt(std::int64_t(frames) * frameBytes)) {
                    if (seg->fs != lastRate) {
                        player_.SendSamplingRate(seg->fs);
                        lastRate = seg->fs;
                    }
                    const CellPos now{seg->column, seg->row};
                    if (!highlighted_ || !(*highlighted_ == now)) {
                        if (highlighted_) host_.DrawCell(highlighted_->column, highlighted_->row, false);
                        host_.DrawCell(now.column, now.row, true);
                        highlighted_ = now;
                    }
                }
            }
            ShowLevel(left);
            if (!doc_.playing) break;
            // In gapless play the loop leaves as soon as the player flags segmentEnding, clearing
            // the flag so the next cell can be queued. Otherwise it waits for the done callback.
            if (gapless && player_.segmentEnding) {
                player_.segmentEnding = 0;
                break;
            }
            if (playDone) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A cell played on its own stream loses its highlight before the next cell starts.
        if (!gapless && highlighted_) {
            host_.DrawCell(highlighted_->column, highlighted_->row, false);
            highlighted_.reset();
        }
    }
    EndPlayback();
}

void CCompPlayEngine::EndPlayback() {
    // The worker ends before the play buffer or the cells are touched again.
    player_.StopAndJoin();
    if (highlighted_) {
        host_.DrawCell(highlighted_->column, highlighted_->row, false);
        highlighted_.reset();
    }
    // Nine spaces blank the name pane, the same width RunPlayback pads names to.
    host_.SetStatusPane(4, "         ");
    doc_.playing = 0;
    host_.CloseMeter();
}

}  // namespace hq
