#include "hq/wedt/WedtFileCommands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "hq/FileErrors.h"
#include "hq/Format.h"
#include "hq/MessageDetail.h"
#include "hq/Paths.h"
#include "hq/QuvoFile.h"
#include "hq/WaveFile.h"

namespace hq::wedt {

namespace {

constexpr const char* kNotAVoiceName =
    "Its name ends in neither .wav nor .pcm, which tell the wave editor how to read a voice file.";
constexpr const char* kOpenFilter = "Hq7 Voice Files (*.wav;*.pcm)|*.wav;*.pcm||";
constexpr const char* kSaveFilter =
    "Hq7 Files (*.pcm)|*.pcm|WAVE Files (*.wav)|*.wav|MIRANU Files (*.pcm)|*.pcm||";

std::uint64_t FileSizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<std::uint64_t>(size);
}

// What a file holds, from its header.
struct FileFormat {
    int fs = 0;
    std::int64_t count = 0;  // samples per channel
    bool stereo = false;
    int bytesPerSample = 2;
};

}  // namespace

bool HasExtension(const std::string& path, const char* ext) {
    const std::string e = ExtensionOf(path);
    const std::string want(ext);
    if (e.size() != want.size()) return false;
    for (std::size_t i = 0; i < e.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(e[i])) != std::tolower(static_cast<unsigned char>(want[i])))
            return false;
    return true;
}

bool WedtFileCommands::CanNew() const { return view_.MouseState() == 0 && !doc_.IsBusy(); }

bool WedtFileCommands::CanSave() const {
    return !doc_.IsAsynchronous() && view_.MouseState() == 0 && doc_.countL > 0 && !doc_.IsBusy();
}

bool WedtFileCommands::CanSaveAs() const {
    return doc_.Count(doc_.ShownChannel()) > 0 && view_.MouseState() != 2 && !doc_.IsBusy();
}

bool WedtFileCommands::StoreWholeUndo(int kind, const char* label) {
    std::string path = doc_.pathName;
    return StoreChannelsUndo(kind, label, &doc_.fs, sizeof doc_.fs, &path);
}

// One undo entry: a first block (the old rate or settings), the channels
// that the editing mode reaches and, when given, the document's path.
bool WedtFileCommands::StoreChannelsUndo(int kind, const char* label, void* first, std::uint32_t firstSize,
                                         std::string* path) {
    doc_.BeginUndoEntry(kind, label);
    doc_.AddUndoBlock(first, firstSize);
    auto channel = [&](int ch) { doc_.AddUndoBlock(doc_.Buffer(ch).data(), std::int64_t{doc_.Count(ch)} * 2); };
    if (!doc_.IsStereo()) {
        channel(kChannelL);
    } else if (doc_.editing.synchronous) {
        channel(kChannelL);
        channel(kChannelR);
    } else {
        channel(doc_.editing.activeChannel);
    }
    if (path) doc_.AddUndoBlock(path->data(), static_cast<std::int64_t>(path->size()));
    return doc_.StoreUndoEntry();
}

void WedtFileCommands::New() {
    if (doc_.modified && !shell_.SaveModifiedQuestion()) return;
    if (doc_.countL != 0 && !StoreWholeUndo(kUndoNew, kUndoNewLabel)) return;
    view_.ClearRedo();
    if (doc_.IsAsynchronous()) {
        doc_.Count(doc_.editing.activeChannel) = 0;
    } else {
        doc_.countL = doc_.countR = 0;
    }
    doc_.UpdateDurations();
    doc_.voiceKind = 0;
    doc_.pathName = UntitledPath();
    doc_.title = kUntitledName;
    doc_.untitled = true;
    doc_.modified = false;
    view_.ResetPosition();
    doc_.MonitorRebuild();
    view_.Repaint();
}

void WedtFileCommands::Open() {
    if (doc_.IsBusy()) return;
    if (doc_.modified && !shell_.Prompt().AskYesNo(kModifiedQuestion)) return;
    FileDialogSpec spec;
    spec.save = false;
    spec.title = "Open Voice File";
    spec.filter = kOpenFilter;
    spec.initialFolder = doc_.lastFolder;
    std::string path;
    if (!shell_.ChooseFile(spec, path)) return;
    OpenPath(path, OpenRoute::Command);
}

bool WedtFileCommands::OpenPath(const std::string& path, OpenRoute route) {
    // A running stream reads and writes the buffers: nothing is opened
    // until it has ended.
    if (doc_.IsBusy()) return false;
    try {
        return ReadIntoDocument(path, route);
    } catch (const std::bad_alloc&) {
        shell_.Prompt().Error(OutOfMemoryMessage(kMemoryErrorText, path));
        return false;
    }
}

bool WedtFileCommands::ReadIntoDocument(const std::string& path, OpenRoute route) {
    UserPrompt& prompt = shell_.Prompt();
    const bool wav = HasExtension(path, ".wav");
    if (route == OpenRoute::Framework && !wav && !HasExtension(path, ".pcm")) {
        // The framework reads a file by its name alone: any other name is
        // refused, with what is in the way when it is no readable file.
        const std::string problem = FileProblem(path, FileAccess::Read);
        prompt.Error(WithDetail(kWaveFileErrors.open, PathAndProblem(path, problem.empty() ? kNotAVoiceName : problem)));
        return false;
    }

    // Probe.
    FileFormat f;
    CQuvoFile voice;
    if (wav) {
        WaveInfo info;
        info.path = path;
        if (!ProbeWaveEx(info, nullptr, prompt, WaveProgram::WaveEditor)) return false;
        f.fs = info.fs;
        f.count = info.sampleCount;
        f.stereo = info.stereo != 0;
        f.bytesPerSample = info.is16Bit ? 2 : 1;
    } else {
        if (!voice.ReadHeader(path)) {
            prompt.Error(VoiceFileStatusMessage(voice.status, WaveProgram::WaveEditor, path));
            return false;
        }
        f.fs = voice.fs;
        f.count = voice.sampleCount;
        f.stereo = voice.stereo != 0;
    }
    // A rate or a sample count that the file cannot hold is refused before
    // anything is allocated.
    const std::uint64_t needed =
        static_cast<std::uint64_t>(f.count) * (f.stereo ? 2u : 1u) * static_cast<unsigned>(f.bytesPerSample);
    if (f.fs < kMinFileRate || f.fs > kMaxFileRate || f.count < 0 || f.count > kMaxChannelSamples ||
        needed > FileSizeOf(path)) {
        prompt.Error(WithDetail(kWaveFileErrors.read,
                                path + "\nIts sampling rate or sample count cannot be right for the file."));
        return false;
    }

    // Which of the file's channels go where.
    const bool docStereo = doc_.IsStereo();
    const bool async = doc_.IsAsynchronous();
    const int active = doc_.editing.activeChannel;
    int fileChannel = 0;  // the channel read when only one is
    if (!docStereo && f.stereo) {
        if (!shell_.ChooseChannel(fileChannel)) return false;
    } else if (async && f.stereo) {
        fileChannel = active;
    }
    const bool bothChannels = docStereo && !async;

    // The document's buffers grow to hold the whole file.  When they
    // cannot, the file is refused: part of it under the file's own name
    // would be written back over the file by the next Save.
    const std::int64_t n = f.count;
    if (!doc_.GrowBuffers(n)) {
        prompt.Error(OutOfMemoryMessage(kMemoryErrorText, path));
        return false;
    }
    // Read into buffers of the file's size, so that a failed read leaves
    // the document as it was (no memory for them is told by OpenPath).
    std::vector<std::int16_t> left(static_cast<std::size_t>(n));
    std::vector<std::int16_t> right(bothChannels ? static_cast<std::size_t>(n) : 0);
    // The samples are read away from the window; its messages follow.
    std::int64_t got = -1;
    DeferredPrompt messages;
    const bool ran = doc_.RunLongWork("Open", [&](hq::ui::SharedProgress&) {
        if (wav) {
            WaveInfo info;
            info.path = path;
            info.sampleCount = static_cast<int>(n);
            info.left = left.data();
            info.right = bothChannels ? right.data() : nullptr;
            info.channelSelect = bothChannels ? 2 : fileChannel;
            if (ReadWave(info, messages, WaveProgram::WaveEditor)) got = info.sampleCount;
        } else {
            voice.channelSelect = static_cast<std::uint16_t>(bothChannels ? kChannelBoth : fileChannel);
            if (voice.Read(path, left.data(), bothChannels ? right.data() : nullptr, static_cast<std::uint32_t>(n)))
                got = voice.sampleCount;
            else
                messages.Error(VoiceFileStatusMessage(voice.status, WaveProgram::WaveEditor, path));
        }
    });
    messages.Replay(prompt);
    if (!ran || got < 0) return false;
    if (bothChannels && !f.stereo) right = left;  // a mono file into both channels

    // The document's names are made before it changes, so that running out
    // of memory cannot leave it half changed.
    const bool sameShape = docStereo == f.stereo && !async;
    std::string pathName = sameShape ? std::filesystem::absolute(path).string() : UntitledPath();
    std::string title = sameShape ? FileNameOf(path) : std::string(kUntitledName);
    std::string folder = FolderOf(std::filesystem::absolute(path).string());

    // The read succeeded: keep the old voice for Undo, then take the new one
    // (only then: a voice the store cannot keep is not replaced).
    if (doc_.countL != 0 && !StoreWholeUndo(kUndoOpen, kUndoOpenLabel)) return false;
    if (route == OpenRoute::Command) view_.ClearRedo();
    const auto count = static_cast<std::int32_t>(got);
    const int target = async ? active : kChannelL;
    std::copy_n(left.begin(), count, doc_.Buffer(target).begin());
    doc_.Count(target) = count;
    if (bothChannels) {
        std::copy_n(right.begin(), count, doc_.bufferR.begin());
        doc_.countR = count;
    }
    doc_.fs = f.fs;
    doc_.UpdateDurations();
    if (wav) {
        doc_.fileFormat = 0;
    } else {
        doc_.fileFormat = voice.kind == kVoiceOwn ? 1 : 2;
        doc_.voiceKind = voice.kind;
    }

    // The document takes the file's name only when it holds the file as it
    // is; otherwise a Save would overwrite the file with other channels.
    doc_.pathName.swap(pathName);
    doc_.title.swap(title);
    doc_.untitled = !sameShape;
    // The voice is the document's now; what follows tells and shows it.
    // Out of memory there leaves the voice opened, and says so.
    try {
        if (docStereo && !async && !f.stereo) {
            prompt.Warning(kMonoIntoBothText);
        } else if (async) {
            prompt.Warning(f.stereo ? kStereoIntoActiveText : kMonoIntoActiveText);
        }
        if (sameShape) shell_.AddToRecentFiles(doc_.pathName);
        FinishOpen(folder);
    } catch (const std::bad_alloc&) {
        prompt.Error(OutOfMemoryMessage(kMemoryErrorText, path));
    }
    return true;
}

void WedtFileCommands::FinishOpen(const std::string& folder) {
    doc_.lastFolder = folder;
    doc_.modified = false;
    view_.ResetPosition();
    doc_.MonitorRebuild();
    view_.Repaint();
}

bool WedtFileCommands::WriteVoiceFile(const std::string& path, int kind, int first, int count, bool stereo,
                                      int channel) {
    UserPrompt& prompt = shell_.Prompt();
    if (doc_.fs > 0xFFFF) {  // the voice file's rate field cannot hold it
        prompt.Error(WithDetail(kWaveFileErrors.write,
                                path + Format("\nA voice file cannot hold a sampling rate of %d Hz.", doc_.fs)));
        return false;
    }
    CQuvoFile file;
    file.kind = static_cast<std::uint16_t>(kind);
    file.sampleCount = static_cast<std::uint32_t>(count);
    file.fs = static_cast<std::uint16_t>(doc_.fs);
    file.stereo = stereo ? 1 : 0;
    const std::int16_t* left = doc_.Buffer(stereo ? kChannelL : channel).data() + first;
    const std::int16_t* right = stereo ? doc_.bufferR.data() + first : nullptr;
    bool written = false;
    if (!doc_.RunLongWork("Save", [&](hq::ui::SharedProgress&) { written = file.Write(path, left, right); })) return false;
    if (!written) {
        prompt.Error(VoiceFileStatusMessage(file.status, WaveProgram::WaveEditor, path, true, file.writeError));
        return false;
    }
    return true;
}

bool WedtFileCommands::WriteWaveFile(const std::string& path, bool sixteenBit, int first, int count, bool stereo,
                                     int channel) {
    WaveInfo info;
    info.is16Bit = sixteenBit ? 1 : 0;
    info.fs = doc_.fs;
    info.sampleCount = count;
    info.path = path;
    info.stereo = stereo ? 1 : 0;
    info.left = doc_.Buffer(stereo ? kChannelL : channel).data() + first;
    info.right = stereo ? doc_.bufferR.data() + first : nullptr;
    VoiceHeaderBlock header;
    header.present = 1;
    header.header = VoiceFileHeader::Own(static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(doc_.fs),
                                         stereo);
    // Written away from the window; its messages follow.
    int written = 0;
    DeferredPrompt messages;
    if (!doc_.RunLongWork("Save", [&](hq::ui::SharedProgress&) {
            written = WriteWaveEx(info, header, {}, messages, WaveProgram::WaveEditor);
        }))
        return false;
    messages.Replay(shell_.Prompt());
    return written != 0;
}

bool WedtFileCommands::StorePath(const std::string& path) {
    if (doc_.IsBusy()) return false;
    const bool stereo = doc_.IsStereo();
    bool ok;
    bool lossy;
    if (HasExtension(path, ".pcm")) {
        ok = WriteVoiceFile(path, doc_.voiceKind, 0, doc_.countL, stereo && doc_.voiceKind == kVoiceOwn, kChannelL);
        lossy = doc_.voiceKind != kVoiceOwn;  // 12-bit mono kinds
    } else if (HasExtension(path, ".wav")) {
        ok = WriteWaveFile(path, doc_.wave16Bit != 0, 0, doc_.countL, stereo, kChannelL);
        lossy = doc_.wave16Bit == 0;
    } else {
        // A voice file opened under another extension: no format is known
        // for it, so it is left as it is.
        shell_.Prompt().Error(
            WithDetail(kWaveFileErrors.write, path + "\nSave As a name ending in .pcm or .wav to choose its format."));
        return false;
    }
    if (ok && !lossy) doc_.modified = false;
    return ok;
}

void WedtFileCommands::Save() {
    if (!CanSave() || doc_.pathName.empty()) return;
    // A document without a file of its own is named first.
    if (doc_.untitled) {
        SaveAs();
        return;
    }
    StorePath(doc_.pathName);
}

void WedtFileCommands::SaveAs() {
    if (!CanSaveAs()) return;
    UserPrompt& prompt = shell_.Prompt();
    const bool async = doc_.IsAsynchronous();
    const int channel = doc_.ShownChannel();
    const int channelCount = doc_.Count(channel);
    int first = 0;
    int count = channelCount;
    if (view_.MouseState() == 3) {
        int start = 0, end = 0;
        view_.GetSelection(start, end);
        first = start;
        count = end - start + 1;
        if (!prompt.AskOkCancel(async ? kWarnActiveSelectionText : kWarnSelectionText)) return;
    } else if (async) {
        if (!prompt.AskOkCancel(kWarnActiveOnlyText)) return;
    }
    if (first < 0 || count <= 0 || first + count > channelCount) return;

    FileDialogSpec spec;
    spec.save = true;
    spec.title = "Save Voice File As ...";
    spec.filter = kSaveFilter;
    spec.initialFolder = doc_.lastFolder;
    spec.filterIndex = doc_.fileFormat == 1 ? 0 : doc_.fileFormat == 0 ? 1 : 2;
    std::string path;
    if (!shell_.ChooseFile(spec, path)) return;
    path = std::filesystem::absolute(path).string();
    doc_.lastFolder = FolderOf(path);

    const bool docStereo = doc_.IsStereo();
    const bool bothChannels = docStereo && !async;
    bool ok;
    bool fewerBits = false;
    bool stereoWritten = bothChannels;
    if (HasExtension(path, ".wav")) {
        const bool sixteen = doc_.bitSize != 8;
        ok = WriteWaveFile(path, sixteen, first, count, bothChannels, channel);
        if (ok) {
            doc_.wave16Bit = sixteen ? 1 : 0;
            doc_.fileFormat = 0;
        }
        fewerBits = !sixteen;
    } else if (spec.filterIndex == 0) {
        ok = WriteVoiceFile(path, kVoiceOwn, first, count, bothChannels, channel);
        if (ok) {
            doc_.fileFormat = 1;
            doc_.voiceKind = kVoiceOwn;
        }
    } else {
        // MIRANU: 12-bit mono, from the active channel (L unless
        // asynchronous with R active).
        stereoWritten = false;
        fewerBits = true;
        ok = WriteVoiceFile(path, kVoiceMiranu, first, count, false, channel);
        if (ok) {
            doc_.fileFormat = 2;
            doc_.voiceKind = kVoiceMiranu;
        }
    }
    if (!ok) return;
    doc_.pathName = path;
    doc_.title = FileNameOf(path);
    doc_.untitled = false;
    shell_.AddToRecentFiles(path);
    // A file that holds less than the document (one of two channels, fewer
    // bits or part of the samples) does not make the document saved.
    const bool fewerChannels = docStereo && !stereoWritten;
    const bool part = count < channelCount || (bothChannels && doc_.countR != doc_.countL);
    doc_.modified = fewerChannels || fewerBits || part ? true : false;
}

void WedtFileCommands::Exit() {
    if (!CanExit()) return;
    if (doc_.modified && !shell_.Prompt().AskYesNo(kModifiedQuestion)) return;
    shell_.CloseMainWindow();
}

void WedtFileCommands::Setup() {
    if (!CanSetup()) return;
    SetupValues v;
    v.fs = doc_.fs;
    v.monitorMode = doc_.monitorMode;
    v.bitSize = doc_.bitSize;
    v.userMemory = doc_.userMemory;
    v.stMo = doc_.stMo;
    v.lineMic = doc_.lineMic;
    v.inGain = doc_.inGain;
    if (!shell_.RunSetupDialog(doc_.dialogVariant, v)) return;

    // Undo snapshot: the old settings and the channels.
    SetupRecord record;
    record.words[0] = doc_.fs;
    record.words[2] = doc_.monitorMode;
    record.words[5] = doc_.bitSize;
    record.words[6] = doc_.userMemory;
    if (!StoreChannelsUndo(kUndoSetup, kUndoSetupLabel, record.words, sizeof record.words, nullptr)) return;
    view_.ClearRedo();

    // The rate labels the data: samples are not converted.
    doc_.fs = v.fs;
    doc_.monitorMode = v.monitorMode;
    doc_.bitSize = v.bitSize;
    if (doc_.dialogVariant == 1) {
        doc_.lineMic = v.lineMic;
        doc_.inGain = v.inGain;
    }
    if (v.userMemory > doc_.userMemory) doc_.GrowBuffers(std::int64_t(v.userMemory) * 1024);
    doc_.userMemory = v.userMemory;
    doc_.UpdateDurations();

    if (v.stMo != doc_.stMo) {
        if (!doc_.modified || shell_.Prompt().AskYesNo(kModifiedQuestion)) {
            doc_.stMo = v.stMo;
            doc_.OnNewDocument();
            view_.ResetForNewDocument();
        }
    }
    if (doc_.countL > 0 || doc_.countR > 0) doc_.MonitorRebuild();
    view_.Repaint();
}

}  // namespace hq::wedt
