/*
 * Moves blocks of worksheet lines through the wxWidgets system clipboard as raw bytes, under a
 * custom format built from hq::kClipFormatName. Put, Get and Has each open the clipboard with a
 * wxClipboardLocker for the length of the call and report failure when it cannot be opened, so
 * they need no call order.
 */
#include "WxLineClipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace romf {
namespace {

wxDataFormat LineFormat() { return wxDataFormat(wxString(hq::kClipFormatName.data(), hq::kClipFormatName.size())); }

}  // namespace

bool WxLineClipboard::Put(std::vector<std::uint8_t> block) {
    wxClipboardLocker lock;
    if (!lock) return false;
    // The clipboard takes ownership of a data object handed to SetData, so it is allocated with
    // new and never deleted here.
    auto* data = new wxCustomDataObject(LineFormat());
    data->SetData(block.size(), block.data());
    return wxTheClipboard->SetData(data);
}

std::optional<std::vector<std::uint8_t>> WxLineClipboard::Get() {
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(LineFormat())) return std::nullopt;
    wxCustomDataObject data(LineFormat());
    if (!wxTheClipboard->GetData(data)) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(data.GetData());
    return std::vector<std::uint8_t>(bytes, bytes + data.GetSize());
}

bool WxLineClipboard::Has() {
    wxClipboardLocker lock;
    return !!lock && wxTheClipboard->IsSupported(LineFormat());
}

}  // namespace romf
