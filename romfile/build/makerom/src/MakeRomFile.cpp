#include "hq/romf/MakeRomFile.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

#include "hq/AtomicFile.h"
#include "hq/romf/DocHelpers.h"
#include "hq/romf/EncoderMessages.h"
#include "hq/FileSet.h"
#include "hq/FolderEntries.h"
#include "hq/romf/InfoFile.h"
#include "hq/IntelHex.h"
#include "hq/MessageDetail.h"
#include "hq/romf/Layout.h"
#include "hq/Paths.h"
#include "hq/romf/VoiceHelpers.h"

namespace hq {

namespace {

std::string HexMessage(const char* format, int32_t value) {
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    return text;
}

bool KeepsUnpaddedCopy(int32_t family) { return family == 13 || family == 19; }
bool UsesAddressList(int32_t family) { return family == 17 || family == 18 || family == 20; }

// The most samples of one voice, both channels counted, that any ROM of the
// chip can take: its data area, or as many of the largest ROM units as
// there may be HEX files, at four samples a byte (2-bit codes, the densest
// method).
uint64_t MostSamplesForChip(const DeviceParams& device) {
    const uint64_t bytes = device.MaxDataSize > 0 ? static_cast<uint64_t>(device.MaxDataSize)
                                                  : static_cast<uint64_t>(kMaxHexFiles) *
                                                        static_cast<uint64_t>(RomUnitSize(kRomSizeCount - 1));
    return 4 * bytes;
}

// The longest voice of the worksheet in samples, both channels of a stereo
// voice counted (some builders read them one after the other).  A line
// cannot claim more samples than its file can hold: a larger count comes
// from a damaged worksheet, and the build reports that voice's file when it
// reads it.  A line claiming more than the chip could ever take sizes
// nothing: the command refuses it before any voice is read.
int64_t LongestVoice(const WorksheetDocument& doc) {
    const uint64_t most = MostSamplesForChip(doc.Device);
    int64_t longest = 0;
    for (const WorksheetLine& line : doc.Lines) {
        if (line.used == 0 || line.kind != LineKind::Voice || line.sampleCount <= 0) continue;
        const uint64_t claimed = static_cast<uint64_t>(line.sampleCount) * (line.stereo ? 2u : 1u);
        if (claimed <= static_cast<uint64_t>(longest)) continue;  // the file need not be asked
        if (claimed > most) continue;
        const uint64_t held = std::min(claimed, FileSizeOf(ReadText(line.path)));
        longest = std::max<int64_t>(longest, static_cast<int64_t>(held));
    }
    return longest;
}

constexpr std::string_view kAnotherRunInFolder = "Another Create ROM File is replacing the files in this folder.";
constexpr std::string_view kUnfinishedEarlierSet =
    "An earlier Create ROM File into this folder was stopped while it replaced its files, and they could not be "
    "finished.";
constexpr std::string_view kUnreadableEarlierSet =
    "It is the journal of an earlier Create ROM File into this folder, and it cannot be read: whether that run "
    "left its files unfinished cannot be told.";
constexpr std::string_view kPartlyLostEarlierSet =
    "It is the journal of an earlier Create ROM File into this folder that was stopped while it replaced its "
    "files, which are no longer as it left them; some of them are files of this ROM and some are not, so this "
    "ROM's files would stay unfinished while that journal stands.";
constexpr std::string_view kUnlistedFolder =
    "The folder cannot be read: whether an earlier Create ROM File into it left its files unfinished cannot be "
    "told.";

// The extensions of the files the command writes beside the HEX files.
constexpr std::array<std::string_view, 3> kSideFiles{".BIN", ".INF", ".CNT"};

// Every name the command may write for base.
std::vector<std::string> PossibleOutputs(const std::string& base) {
    std::vector<std::string> names{HexFileName(base, 0, 1)};
    for (std::string_view side : kSideFiles) names.push_back(base + std::string(side));
    for (int32_t i = 0; i < kMaxHexFiles; ++i) names.push_back(HexFileName(base, i, kMaxHexFiles));
    return names;
}

// The files of folder that a temporary file "<name>.tmp<pid>_<n>" beside
// them was made for, when name is one the command gives its outputs (its
// extension ".HEX" or one of the side files', upper-cased as the command
// writes them).
std::vector<std::filesystem::path> OutputsWithTemporaries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> names;
    std::error_code ec;
    for (const std::filesystem::path& entry : FolderEntries(folder, ec)) {
        if (TemporaryOwner(entry) == 0) continue;
        const std::string name = entry.filename().string();
        const std::string_view target = std::string_view(name).substr(0, name.rfind(".tmp"));
        const auto isOutput = [&](std::string_view extension) { return target.ends_with(extension); };
        if (isOutput(".HEX") || std::any_of(kSideFiles.begin(), kSideFiles.end(), isOutput))
            names.push_back(folder / std::string(target));
    }
    return names;
}

// Why a file of the set cannot be written: another run holds its folder,
// or the system's reason.
std::string MemberProblem(const std::filesystem::path& file, std::error_code error) {
    return FileSetLock::Busy(error) ? std::string(kAnotherRunInFolder)
                                                              : WriteProblem(file, error);
}

// Clears the busy mark, and gives up the output folder's lock, however
// the command ends.
class CommandScope {
public:
    CommandScope(MakeRomUi& ui, std::optional<FileSetLock>& lock) : ui_(ui), lock_(lock) { ui_.SetBusy(true); }
    ~CommandScope() {
        lock_.reset();
        ui_.SetBusy(false);
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    MakeRomUi& ui_;
    std::optional<FileSetLock>& lock_;
};

// The detail of an unpadded copy that cannot be read back: the file, what
// it is, and why it cannot be read.
std::string UnpaddedCopyDetail(const std::filesystem::path& path) {
    const std::string problem = FileProblem(path, FileAccess::Read);
    return PathAndProblem(path, "It is the build's copy of the image before the blank fill.\n" +
                                    (problem.empty() ? std::string("It could not be read back whole.") : problem));
}

}  // namespace

MakeRomFile::MakeRomFile(WorksheetDocument& doc, UserPrompt& prompt, MakeRomUi& ui, Progress& progress,
                         NoiseReductionAsk* ask)
    : doc_(doc), prompt_(prompt), ui_(ui), progress_(progress), ask_(ask), table_(&DefaultBuilderTable()) {}

std::filesystem::path MakeRomFile::WorkFolder() const {
    return workFolder_.empty() ? ProcessFolder("Hq7Romf") : workFolder_;
}

MakeRomOutcome MakeRomFile::Stop(const std::string& message) {
    prompt_.Error(message);
    return MakeRomOutcome::Stopped;
}

bool MakeRomFile::CheckWorksheet() {
    const DeviceParams& device = doc_.Device;
    const int32_t family = device.RomFamily;
    int32_t value = 0;
    if (FindDuplicateUserAddress(doc_, value)) {
        prompt_.Error(HexMessage("'User No : %X' are duplicated with different line.", value));
        return false;
    }
    if (FindDuplicatePhrase(doc_, value)) {
        prompt_.Error(HexMessage("'Phrase No : %X' are duplicate with different voice data.", value));
        return false;
    }
    if (!UsesAddressList(family) && FindOverlongSequence(doc_, value)) {
        prompt_.Error(HexMessage("'User No : %X' is too many sequence error.", value));
        return false;
    }
    if (family == 17) {
        if (HasSilenceAtSequenceEnd(doc_)) {
            prompt_.Error(kMsgSilenceAtSequenceEnd);
            return false;
        }
        if (FindOverlongSilence17(doc_, value)) {
            prompt_.Error(HexMessage("'User No : %X' has a silence of 512ms or more, too long for edit Rom.", value));
            return false;
        }
    }
    return true;
}

bool MakeRomFile::ChooseOutputs() {
    std::string chosen;
    if (!ui_.ChooseHexFile(doc_.LastAccessFolder, chosen) || chosen.empty()) return false;
    const OutputNames names = OutputNamesOf(chosen);
    // ".hex" alone leaves no name to make the files from.
    if (names.name.empty()) {
        prompt_.Error(WithDetail(kMsgFileOpenError, chosen + "\nThe name has nothing before \".hex\" to name the files."));
        return false;
    }
    doc_.LastAccessFolder = names.folder;
    doc_.OutputPath = names.base + ".HEX";
    doc_.OutputName = names.name;
    base_ = names.base;
    // One Create ROM File at a time replaces files in a folder: this one
    // holds the folder's lock from here to its end, and another that holds
    // it refuses this one at once.
    const std::filesystem::path folder(names.folder.empty() ? std::string(".") : names.folder);
    lock_.emplace(folder);
    if (!lock_->Held()) {
        prompt_.Error(WithDetail(kMsgFileWriteError, PathAndProblem(doc_.OutputPath,
                                                                    MemberProblem(doc_.OutputPath, lock_->Error()))));
        return false;
    }
    // So do the folders that the names of the set lead into (a name that is
    // a symlink to a file elsewhere), before anything there is touched: a
    // folder another run holds refuses this run as the folder itself does.
    // A folder that cannot be held for another reason is left to the write
    // of the file, which then says why.
    const std::vector<std::string> outputs = PossibleOutputs(base_);
    for (const std::string& name : outputs) {
        std::error_code error;
        const std::filesystem::path resolved = ResolveLinks(name, error);
        if (!error && !lock_->AlsoHold(resolved.parent_path().empty() ? "." : resolved.parent_path(), error) &&
            FileSetLock::Busy(error)) {
            prompt_.Error(WithDetail(kMsgFileWriteError, PathAndProblem(name, kAnotherRunInFolder)));
            return false;
        }
    }
    // Every run into this folder that was killed while it replaced its
    // files, whatever name it wrote, is finished (or cleared away) first,
    // before the names are looked at.  A set the system does not let
    // recovery finish keeps its journal and its temporary files for a later
    // run: the command stops here and says which file is in the way; so
    // does a journal that cannot be read.  A set whose files are lost stays
    // unfinished to its readers, unless this run replaces every file of it;
    // one that names some of this run's files and others besides would keep
    // this run's files unfinished too: the command stops and names its
    // journal.
    superseded_.clear();
    const std::vector<std::filesystem::path> outputFiles(outputs.begin(), outputs.end());
    for (const FileSetLeftover& left : lock_->Recover()) {
        switch (left.kind) {
        case FileSetLeftover::Kind::Lost:
            switch (CoverOf(left, outputFiles)) {
            case LostSetCover::Whole: superseded_.push_back(left.journal); continue;
            case LostSetCover::None: continue;
            case LostSetCover::Part: break;
            }
            prompt_.Error(WithDetail(kMsgFileWriteError, PathAndProblem(left.journal, kPartlyLostEarlierSet)));
            return false;
        case FileSetLeftover::Kind::Refused:
            prompt_.Error(WithDetail(kMsgFileWriteError, PathAndProblem(left.file, WithDetail(kUnfinishedEarlierSet,
                                                                           MemberProblem(left.file, left.error)))));
            return false;
        case FileSetLeftover::Kind::Unreadable:
            prompt_.Error(WithDetail(kMsgFileWriteError,
                                     PathAndProblem(left.file, WithDetail(kUnreadableEarlierSet,
                                                                          SystemProblem(left.error, FileAccess::Read)))));
            return false;
        case FileSetLeftover::Kind::Unlisted:
            prompt_.Error(WithDetail(kMsgFileWriteError,
                                     PathAndProblem(left.file, WithDetail(kUnlistedFolder,
                                                                          SystemProblem(left.error, FileAccess::Read)))));
            return false;
        }
    }
    if (OutputNameTaken(doc_.OutputPath) &&
        !prompt_.AskYesNo(doc_.OutputPath + "\nThis file is existing.\nOver-write?"))
        return false;
    return true;
}

MakeRomOutcome MakeRomFile::Run() {
    CommandScope scope(ui_, lock_);
    try {
        const DeviceParams& device = doc_.Device;
        const int32_t family = device.RomFamily;
        base_.clear();

        // The addresses must match the worksheet as it is now, whatever the
        // caller did before.
        LayoutRom(doc_);

        if (!CheckWorksheet()) return MakeRomOutcome::Stopped;

        if (IsTopEndSilenceChip(device)) {
            bool go = false;
            ui_.RunLongWork([&] { go = CheckTopEndSilence(doc_, prompt_, progress_); });
            if (!go) return MakeRomOutcome::Stopped;
        } else {
            doc_.SilenceMissing = 0;
            doc_.SilenceTotal = 0;
            doc_.SilenceTable.fill(PhraseSilence{});
        }

        const auto sizeMessage = [&]() -> const char* {
            if (device.MaxDataSize != 0) {
                const int64_t used = static_cast<int64_t>(doc_.DataEnd) + (family == 15 ? 3 : doc_.SilenceTotal);
                if (used > device.MaxDataSize) return kMsgOversized;
            }
            if (family == 16 && doc_.LastEndCode > 0x1FFF) return kMsgOversized16;
            return nullptr;
        };
        if (const char* message = sizeMessage()) return Stop(message);

        const bool synced = SyncIdenticalVoices(doc_);
        const bool completed = CompleteSequences(doc_);
        if (synced || completed) {
            ui_.LinesChanged();
            // New phrase numbers can move the sequence-table figures of the
            // address-list families: lay out again and test the size again.
            LayoutRom(doc_);
            if (const char* message = sizeMessage()) return Stop(message);
        }
        if (device.AdpcmSet != 0 && UsesAdpcm1Method(doc_)) {
            NoiseReductionSettings& nr = doc_.NoiseReduction;
            int32_t enabled = nr.Enabled, global = nr.Global;
            int32_t frequency = static_cast<int32_t>(nr.Frequency);
            double level = nr.Level;
            if (!ui_.AskNoiseReduction(enabled, global, frequency, level)) return MakeRomOutcome::Stopped;
            nr.Enabled = enabled;
            nr.Global = global;
            nr.Frequency = frequency;
            nr.Level = level;
        }

        if (!ChooseOutputs()) return MakeRomOutcome::Stopped;

        const std::array<bool, kRomSizeCount> available = RomSizeAvailability(device);
        int32_t selection = static_cast<int32_t>(std::find(available.begin(), available.end(), true) - available.begin());
        if (!ui_.ChooseRomSize(available, selection)) return MakeRomOutcome::Stopped;
        if (selection < 0 || selection >= kRomSizeCount || !available[static_cast<std::size_t>(selection)])
            return MakeRomOutcome::Stopped;
        doc_.RomSizeIndex = selection;
        doc_.RomSizeName = kRomSizeNames[static_cast<std::size_t>(selection)];
        doc_.UnitSize = RomUnitSize(selection);

        const FamilyBuilderEntry* builder = FindBuilder(*table_, family);
        if (!builder) return Stop(kMsgNoBuilder);
        const int64_t count = HexFileCountFor(doc_);
        if (!doc_.LaidOut || count <= 0) return Stop(kMsgNoRomData);
        if (count > kMaxHexFiles) return Stop(kMsgTooManyHexFiles);
        if (family == 16) {
            if (count != 1) return Stop(kMsgTooManyHexFiles);
            doc_.HexFileCount = 2;  // the upper and lower halves of the one unit
        } else {
            doc_.HexFileCount = static_cast<int32_t>(count);
        }
        // The work buffers are sized only for data that the ROM takes: a
        // worksheet refused above has sized nothing.
        if (!GrowWorkBuffers(doc_, LongestVoice(doc_), prompt_)) return MakeRomOutcome::Stopped;

        progress_.SetText("Now Initializing hardware !!!");
        progress_.SetText("Intermediate File creating !!!");
        progress_.SetRange(CountVoiceLines(doc_));
        progress_.SetPos(0);

        std::error_code ec;
        const std::filesystem::path work = WorkFolder();
        std::filesystem::create_directories(work, ec);
        const std::filesystem::path unpadded = work / "TmpBinary.bin";
        ImageBuild build(doc_, prompt_, progress_, ask_);
        build.tempBinaryPath = unpadded;
        // The image is built in memory at its final size, whole ROM units,
        // and written only as the output files.  No voice can take more
        // than the image: a voice file whose header counts more is refused
        // before its samples are read.
        const std::size_t padded = static_cast<std::size_t>(doc_.UnitSize) * static_cast<std::size_t>(doc_.HexFileCount);
        build.image.bytes.reserve(padded);
        build.encoder.SetByteCapacity(static_cast<int64_t>(padded));
        int built = 0;
        ui_.RunLongWork([&] { built = BuildRomImageInMemory(build, *table_); });
        if (built != 1) {
            std::filesystem::remove(unpadded, ec);
            return MakeRomOutcome::Stopped;
        }

        // Whole ROM units: a shorter image is filled with the blank byte, a
        // longer one is left as it is.
        std::vector<uint8_t>& image = build.image.bytes;
        if (image.size() < padded) image.resize(padded, static_cast<uint8_t>(doc_.BlankData));

        // Families 13 and 19 make the binary image from the copy before the
        // fill: it is read before any output file is written, so a missing
        // copy leaves all of the user's files as they were.
        std::vector<uint8_t> copy;
        if (doc_.BinaryMake != 0 && KeepsUnpaddedCopy(family)) {
            const bool read = ReadWholeFile(unpadded, copy);
            const std::string detail = read ? std::string() : UnpaddedCopyDetail(unpadded);
            std::filesystem::remove(unpadded, ec);
            if (!read) return Stop(WithDetail(kMsgFileReadError, detail));
        }
        std::filesystem::remove(unpadded, ec);
        if (!WriteOutputs(image, KeepsUnpaddedCopy(family) ? copy : image)) return MakeRomOutcome::Stopped;

        prompt_.Show(kMsgRomFilesDone, MsgIcon::None, MsgButtons::Ok);
        return MakeRomOutcome::Done;
    } catch (const std::bad_alloc&) {
        prompt_.Error(OutOfMemoryMessage(kMsgInsufficientMemory));
        return MakeRomOutcome::Stopped;
    }
}

bool MakeRomFile::WriteOutputs(const std::vector<uint8_t>& image, const std::vector<uint8_t>& binaryImage) {
    const int32_t family = doc_.Device.RomFamily;
    // The files of one ROM are replaced together: each is written whole to
    // a temporary file first, and none replaces its old file unless all of
    // them are complete.
    FileSet set(*lock_, std::filesystem::path(base_).filename().string());
    for (const std::filesystem::path& journal : superseded_) set.Supersede(journal);
    std::vector<std::string> written;
    const auto add = [&](const std::string& target) -> AtomicFile* {
        AtomicFile* file = set.Add(target);
        if (!file && !set.Clash().empty()) {
            prompt_.Error(WithDetail(kMsgFileOpenError,
                                     PathAndProblem(target, "It and " + set.Clash().string() +
                                                                " lead to the same file, and each is a file of "
                                                                "this ROM.")));
        } else if (!file) {
            prompt_.Error(WithDetail(kMsgFileOpenError, PathAndProblem(target, MemberProblem(target, set.Error()))));
        }
        written.push_back(target);
        return file;
    };
    const auto writeFailed = [&](const std::filesystem::path& target, std::error_code error) {
        prompt_.Error(WriteErrorMessage(kMsgFileWriteError, target, error));
        return false;
    };

    CIntelHex hex;
    hex.SetMode(doc_.RomSizeIndex >= 6 ? 1 : 0);
    const std::size_t unit = static_cast<std::size_t>(doc_.UnitSize);
    for (int32_t i = 0; i < doc_.HexFileCount; ++i) {
        const std::string target = HexFileName(base_, i, doc_.HexFileCount);
        AtomicFile* file = add(target);
        if (!file) return false;
        const std::span<const uint8_t> part(image.data() + unit * static_cast<std::size_t>(i), unit);
        if (!hex.Write(part, file->Stream())) return writeFailed(target, file->Error());
    }
    if (doc_.BinaryMake != 0) {
        const std::string target = base_ + ".BIN";
        AtomicFile* file = add(target);
        if (!file) return false;
        if (!file->Write(binaryImage)) return writeFailed(target, file->Error());
    }
    const std::string infPath = base_ + ".INF";
    const std::string info = UsesAddressList(family)
                                 ? InfFileAddressListText(doc_, infPath, doc_.RomSizeIndex, doc_.HexFileCount)
                                 : InfFileText(doc_);
    AtomicFile* inf = add(infPath);
    if (!inf) return false;
    if (!inf->Write(ToCrLf(info))) return writeFailed(infPath, inf->Error());
    if (KeepsUnpaddedCopy(family)) {
        const std::string cntPath = base_ + ".CNT";
        AtomicFile* cnt = add(cntPath);
        if (!cnt) return false;
        if (!cnt->Write(CntFileBytes(doc_))) return writeFailed(cntPath, cnt->Error());
    }
    // The files of an earlier run under this name that this one does not
    // write (HEX files of other ROM units, a binary image not kept, a
    // control table) go with the set they belonged to.
    for (const std::string& name : PossibleOutputs(base_))
        if (std::find(written.begin(), written.end(), name) == written.end()) set.Remove(name);
    if (!set.Commit()) return writeFailed(set.FailedTarget(), set.Error());
    // The temporary files of killed runs go now that the set is in place,
    // but those a journal still names for the recovery of its set.  The set
    // is written whatever becomes of this: memory that runs out leaves them
    // for the next run.
    try {
        std::vector<std::filesystem::path> temporaries = OutputsWithTemporaries(lock_->Folder());
        for (const std::string& name : PossibleOutputs(base_)) temporaries.push_back(name);
        lock_->RemoveStaleTemporaries(temporaries);
    } catch (const std::bad_alloc&) {
    }
    return true;
}

}  // namespace hq
