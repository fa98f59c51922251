/*
 * Moves wave data between the editor and the system clipboard through wxWidgets, under the custom
 * format named by kClipWaveFormat. Copy builds the complete byte image before it opens the
 * clipboard, and Paste copies the bytes out and closes the clipboard before it parses them. Each
 * call opens and closes the clipboard through ClipboardLock, so the calls can come in any order,
 * and each returns 1 on success and 0 otherwise.
 */
#include "ClipSupport.h"

#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "hq/wedt/ClipWave.h"

namespace {

wxDataFormat WaveFormat() { return wxDataFormat(wxString(hq::wedt::kClipWaveFormat)); }

// Holds the clipboard open for one transfer and closes it on every path.
class ClipboardLock {
public:
    // The result of Open is kept so that the destructor closes only a clipboard this object
    // actually opened.
    ClipboardLock() : open_(wxTheClipboard->Open()) {}
    ~ClipboardLock() {
        if (open_) wxTheClipboard->Close();
    }
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

}  // namespace

int CClipSupport::Copy(const std::int16_t* left, const std::int16_t* right, int fs, int count) {
    std::vector<std::uint8_t> bytes;
    // A buffer that cannot be turned into wave bytes fails before the clipboard is touched.
    if (!hq::wedt::BuildClipWave(left, right, fs, count, bytes)) return 0;
    ClipboardLock lock;
    if (!lock.IsOpen()) return 0;
    auto* data = new wxCustomDataObject(WaveFormat());
    data->SetData(bytes.size(), bytes.data());
    return wxTheClipboard->SetData(data) ? 1 : 0;  // the clipboard owns data
}

int CClipSupport::Paste(std::int16_t* left, std::int16_t* right, int& fs, int& count, int& channel) {
    std::vector<std::uint8_t> bytes;
    {
        ClipboardLock lock;
        if (!lock.IsOpen() || !wxTheClipboard->IsSupported(WaveFormat())) return 0;
        wxCustomDataObject data(WaveFormat());
        if (!wxTheClipboard->GetData(data)) return 0;
        const auto* p = static_cast<const std::uint8_t*>(data.GetData());
        // The bytes are copied out because data's buffer goes away with data at the end of the
        // scope.
        bytes.assign(p, p + data.GetSize());
    }
    hq::wedt::ClipPasteResult result;
    // count and channel go in as capacity and targets, and the parsed result replaces them only on
    // success.
    if (!hq::wedt::ParseClipWave(bytes, left, right, count, channel, result)) return 0;
    fs = result.fs;
    count = result.count;
    channel = result.channel;
    return 1;
}

int CClipSupport::IsDataAvailable() {
    ClipboardLock lock;
    return lock.IsOpen() && wxTheClipboard->IsSupported(WaveFormat()) ? 1 : 0;
}
