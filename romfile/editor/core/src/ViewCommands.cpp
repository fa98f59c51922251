// View menu: Sort and Information.
#include <cstdio>
#include <set>
#include <utility>

#include "hq/romf/DocHelpers.h"
#include "hq/Format.h"
#include "hq/romf/Hq7RomfDoc.h"
#include "hq/romf/Layout.h"

namespace hq {

void CHq7RomfDoc::OnViewSort() {
    if (!CanRunCommand()) return;
    PushUndo(WorksheetUndoKind::Sort);
    // After a successful sort, identical voices are synced and the ROM is laid out again before
    // the worksheet is marked modified.
    if (!SortByUserAddress(doc_, prompt_)) return;
    SyncIdenticalVoices(doc_);
    LayoutRom(doc_);
    SetModifiedFlag(true);
    NotifyChanged();
}

void CHq7RomfDoc::OnViewInformation() {
    if (!CanRunCommand()) return;
    // The layout is run first so that DataEnd is current for the unused-size lines.
    LayoutRom(doc_);
    dialogs_.ShowInformation(InformationText(doc_));
}

// Builds the information text as sections separated by CRLF blank lines. The text stops after the
// data size when the chip's size is unlimited.
std::string InformationText(const WorksheetDocument& doc) {
    const DeviceParams& device = doc.Device;
    const std::string blankLine = "\r\n\r\n";
    std::string text;

    // Without a serial ROM ("No Use") the chip stands alone, as in the
    // status bar's device pane.
    const std::string serial = device.SerialRomNumber;
    // A chip with NamePrefix 1 is shown with the ZN prefix, and its serial ROM is not shown.
    if (device.NamePrefix == 1)
        text += Format("Target Device : ZN%s", device.ChipNumber);
    else if (serial.empty() || serial == "No Use")
        text += Format("Target Device : KVK%s", device.ChipNumber);
    else
        text += Format("Target Device : KVK%s [ KVK%s ]", device.ChipNumber, serial.c_str());
    text += blankLine;

    // Distinct voices: a phrase number with its voice file counted once.
    std::set<std::pair<std::int32_t, std::string>> voices;
    int words = 0;
    for (const WorksheetLine& l : doc.Lines) {
        if (l.used == 0) continue;
        if (l.kind == LineKind::Voice) voices.insert({l.phraseNumber, ReadText(l.path)});
        // A word is an unchained line or the first or single line of a chain, so a chain counts
        // once.
        if (l.chained == 0 || l.position == ChainPosition::First || l.position == ChainPosition::Single) ++words;
    }
    // The maximum is shown as MaxPhrase - 1.
    text += Format("Max. Phrase Number : %3d ( Used : %3d )", device.MaxPhrase - 1, static_cast<int>(voices.size()));
    text += blankLine;
    // The word line appears only for chips whose EditRomKind is nonzero.
    if (device.EditRomKind != 0) {
        text += Format("Max. Word Number   : %3d ( Used : %3d )", device.UserAddressCount - 1, words);
        text += blankLine;
    }

    if (device.MaxDataSize == 0) {
        text += "Max. Data Size    : Unlimited";
        text += blankLine;
        return text;
    }
    text += Format("Max. Data Size    : %XH", static_cast<unsigned>(device.MaxDataSize));
    text += blankLine;
    const std::int64_t unused = static_cast<std::int64_t>(device.MaxDataSize) - doc.DataEnd;
    // A negative difference means the data is larger than the chip allows.
    if (unused < 0)
        text += "Data Size Unused  : --- Over ---";
    else
        text += Format("Data Size Unused  : %XH", static_cast<unsigned>(unused));
    text += blankLine;

    const std::array<std::int32_t, 3> rates = GetTopSamplingRates(doc);
    const double factor = device.AdpcmSet != 0 ? 2.0 : 1.0;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const std::int32_t r = rates[i];
        if (r == 0) continue;
        // For example, 32768 unused bytes with AdpcmSet nonzero (factor 2) at 8000 Hz give 32768 *
        // 2 / 8000 = 8.19 seconds. Zero rates are skipped.
        const double seconds = static_cast<double>(unused) * factor / r;
        // Only index 0 carries the label; later rates are indented to line up under it.
        const char* lead = i == 0 ? "Voice Time Unused : " : "                    ";
        text += lead + Format("%7.2f[sec] (at Fs : %6.3fkHz)", seconds, r / 1000.0);
        text += blankLine;
    }
    return text;
}

}  // namespace hq
