#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "hq/ByteSource.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/DocHelpers.h"
#include "hq/romf/Layout.h"
#include "hq/MessageDetail.h"
#include "hq/Paths.h"
#include "hq/QuvoFile.h"
#include "hq/WaveFile.h"
#include "hq/romf/WorksheetFiles.h"
#include "hq/romf/WorksheetUndo.h"

namespace hq {
namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Format(const char* pattern, const std::string& path) {
    std::string out(pattern);
    const std::size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, path);
    return out;
}

struct VoiceSize {
    std::int32_t samplingRate = 0;
    std::uint32_t stereo = 0;
    std::int32_t sampleCount = 0;
};

// What one look at a voice file found: whether it opens, and its sampling
// rate, channels and length when its header reads (the WAV probe for
// ".WAV", the voice file header otherwise).
struct VoiceLook {
    bool opens = false;
    bool probed = false;
    VoiceSize size;
};

VoiceLook Look(const std::string& path) {
    VoiceLook look;
    if (path.empty()) return look;
    FileSource source{std::filesystem::path(path)};
    look.opens = source.IsOpen();
    if (!look.opens) return look;
    if (Upper(ExtensionOf(path)) == ".WAV") {
        WaveInfo info;
        info.path = path;
        VoiceHeaderBlock header;
        if (ProbeWaveExQuiet(source, info, &header) != WaveError::None) return look;
        look.size.samplingRate = info.fs;
        look.size.stereo = info.stereo != 0 ? 1 : 0;
        look.size.sampleCount = info.sampleCount;
    } else {
        CQuvoFile voice;
        if (!voice.ReadHeader(source)) return look;
        look.size.samplingRate = voice.fs;
        look.size.stereo = voice.stereo != 0 ? 1 : 0;
        look.size.sampleCount = static_cast<std::int32_t>(voice.sampleCount);
    }
    look.probed = true;
    return look;
}

// The voice files of a worksheet, each looked at once however many lines
// name it (one open of a worksheet relocates and checks them all).
class VoiceLooks {
public:
    const VoiceLook& Of(const std::string& path) {
        const auto [at, fresh] = looks_.try_emplace(path);
        if (fresh) at->second = Look(path);
        return at->second;
    }

private:
    std::unordered_map<std::string, VoiceLook> looks_;
};

// The line takes a found or chosen file.  A melody line keeps its own
// sizing (a melody file has no sampling rate of its own); a voice line
// takes rate, channels and length from the file when they can be read.
void TakeFile(WorksheetLine& line, const std::string& path, VoiceLooks& looks) {
    WriteText(line.path, path);
    WriteText(line.name, StemOf(path));
    if (line.method == CodingMethod::Melody) return;
    const VoiceLook& look = looks.Of(path);
    if (!look.probed) return;
    const VoiceSize& size = look.size;
    line.samplingRate = size.samplingRate;
    line.stereo = size.stereo;
    line.sampleCount = size.sampleCount;
    line.seconds = VoiceSeconds(line.sampleCount, line.samplingRate);
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    if (last == '/' || last == '\\') return folder + name;
    return folder + "/" + name;
}

bool IsVoiceLine(const WorksheetLine& l) { return l.used != 0 && l.kind == LineKind::Voice; }

// Line i was cleared: the member of its sequence after it (it was first)
// or before it (it was last) that is a voice takes its place; silence and
// beep members met on the way are cleared too.
void CloseGap(WorksheetLines& lines, std::size_t i, std::int32_t address, ChainPosition was) {
    const bool forward = was == ChainPosition::First;
    if (!forward && was != ChainPosition::Last) return;
    const std::size_t n = lines.size();
    for (std::size_t k = 1; forward ? i + k < n : k <= i; ++k) {
        const std::size_t j = forward ? i + k : i - k;
        WorksheetLine& l = lines[j];
        if (l.used == 0) continue;  // a line cleared with it
        if (l.chained == 0 || l.userAddress != address) return;
        if (l.kind != LineKind::Voice) {
            ClearLine(l);
            continue;
        }
        if (forward) l.position = l.position == ChainPosition::Last ? ChainPosition::Single : ChainPosition::First;
        else l.position = l.position == ChainPosition::First ? ChainPosition::Single : ChainPosition::Last;
        return;
    }
}

// Relocation of the open: true when any line was relocated, chosen or
// cleared.  The file dialog opens in chooserFolder.
bool RelocateLines(WorksheetContents& sheet, const std::string& chooserFolder, UserPrompt& prompt,
                   FileChooser& chooser, VoiceLooks& looks) {
    bool changed = false;
    WorksheetLines& lines = sheet.Lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!IsVoiceLine(lines[i])) continue;
        const std::string missing = ReadText(lines[i].path);
        if (looks.Of(missing).opens) continue;

        // A folder where moved files were found before.
        const std::string fileName = FileNameOf(missing);
        bool found = false;
        for (const std::string& folder : sheet.Relocations) {
            const std::string candidate = JoinFolder(folder, fileName);
            if (!looks.Of(candidate).opens) continue;
            TakeFile(lines[i], candidate, looks);
            found = changed = true;
            break;
        }
        if (found) continue;

        prompt.Error(Format(kWsUnableToFind, missing));
        FileChoice choice;
        choice.title = Format(kWsSelectFileOf, missing);
        choice.filter = "Voice Files (*.wav;*.pcm)|*.wav;*.pcm||";
        choice.initialFolder = chooserFolder;
        const std::optional<std::string> chosen = chooser.ChooseOpenFile(choice);
        changed = true;
        if (chosen) {
            TakeFile(lines[i], *chosen, looks);
            if (sheet.Relocations.size() < kMaxRelocationFolders) sheet.Relocations.push_back(FolderOf(*chosen));
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                WorksheetLine& other = lines[j];
                if (!IsVoiceLine(other) || ReadText(other.path) != missing) continue;
                WriteText(other.path, ReadText(lines[i].path));
                other.name = lines[i].name;
                if (other.method != CodingMethod::Melody) {
                    other.samplingRate = lines[i].samplingRate;
                    other.stereo = lines[i].stereo;
                    other.sampleCount = lines[i].sampleCount;
                    other.seconds = lines[i].seconds;
                }
            }
            continue;
        }

        // Cancelled: every line of that file goes, and the sequences they
        // were in close up around them.
        std::vector<std::size_t> cleared;
        for (std::size_t j = i; j < lines.size(); ++j) {
            if (IsVoiceLine(lines[j]) && ReadText(lines[j].path) == missing) cleared.push_back(j);
        }
        std::vector<std::pair<std::int32_t, ChainPosition>> places;
        for (std::size_t j : cleared) {
            places.emplace_back(lines[j].chained != 0 ? lines[j].userAddress : 0,
                                lines[j].chained != 0 ? lines[j].position : ChainPosition::None);
            ClearLine(lines[j]);
        }
        for (std::size_t k = 0; k < cleared.size(); ++k)
            CloseGap(lines, cleared[k], places[k].first, places[k].second);
    }
    return changed;
}

// The change check of the open: 1 when a line took over its file's rate
// or length (after the notice), else 0.
int CheckChangedLines(WorksheetContents& sheet, UserPrompt& prompt, VoiceLooks& looks) {
    bool changed = false;
    for (WorksheetLine& l : sheet.Lines) {
        if (!IsVoiceLine(l)) continue;
        const std::string path = ReadText(l.path);
        const std::string ext = Upper(ExtensionOf(path));
        if (ext != ".WAV" && ext != ".PCM") continue;
        const VoiceLook& look = looks.Of(path);
        if (!look.probed) continue;
        const VoiceSize& size = look.size;
        if (size.sampleCount == l.sampleCount && size.samplingRate == l.samplingRate) continue;
        l.sampleCount = size.sampleCount;
        l.samplingRate = size.samplingRate;
        l.seconds = VoiceSeconds(l.sampleCount, l.samplingRate);
        changed = true;
    }
    if (!changed) return 0;
    prompt.Notice(kWsChangedFile);
    return 1;
}

// The open sequence on a worksheet read whole into image, run on `sheet`,
// the document's worksheet as it was, which it turns into the opened one.
OpenResult TakeIn(WorksheetContents& sheet, const std::string& chooserFolder, const std::string& path,
                  WorksheetImage& image, UserPrompt& prompt, FileChooser& chooser) {
    sheet.Header = image.header;
    sheet.Lines = std::move(image.lines);
    sheet.Device = image.device;

    // An older worksheet is saved as the ".rmf" beside it.
    const std::string savePath = RmfPathFor(path);
    const bool imported = savePath != path;
    sheet.PathName = savePath;
    sheet.DocName = StemOf(savePath);
    ApplyDevice(sheet.Device);
    for (WorksheetLine& l : sheet.Lines) l.selected = 0;
    if (sheet.Device.RomFamily == 17) {
        for (WorksheetLine& l : sheet.Lines) {
            if (l.used == 0 || l.chained == 0 || l.kind != LineKind::Voice || l.singleFlag == 0) continue;
            l.singleFlag = 0;
            if (l.position == ChainPosition::Single) {
                l.chained = 0;
                l.position = ChainPosition::None;
            }
        }
    }
    // Each voice file is looked at once for both steps; the sharing and
    // layout below cover the relocated lines too.
    VoiceLooks looks;
    const bool relocated = RelocateLines(sheet, chooserFolder, prompt, chooser, looks);
    const bool changed = CheckChangedLines(sheet, prompt, looks) != 0;
    SyncIdenticalVoices(sheet);
    LayoutRom(sheet);

    OpenResult result;
    result.ok = true;
    result.modified = relocated || changed || imported;
    result.openedPath = path;
    return result;
}

}  // namespace

OpenResult OpenWorksheet(WorksheetDocument& doc, CUndo* undo, const std::string& path, UserPrompt& prompt,
                         FileChooser& chooser) {
    try {
        WorksheetImage image;
        if (!ReadWorksheetImage(doc, path, image, prompt)) return {};
        // The worksheet is made ready beside the document, which takes it
        // only once it is complete.
        WorksheetContents opened = doc;
        OpenResult result = TakeIn(opened, doc.LastAccessFolder2, path, image, prompt, chooser);
        std::string folder = FolderOf(path);
        if (undo) PushUndo(doc, *undo, WorksheetUndoKind::Open);
        // Nothing from here on can fail.
        static_assert(std::is_nothrow_move_assignable_v<WorksheetContents>);
        static_cast<WorksheetContents&>(doc) = std::move(opened);
        doc.LastAccessFolder.swap(folder);
        return result;
    } catch (const std::bad_alloc&) {
        prompt.Error(OutOfMemoryMessage(kWsNoMemoryError, path));
        return {};
    }
}

}  // namespace hq
