/*
 * Maps wxWidgets scroll event types to ScrollCode. Up and down become left and right, and thumb
 * release becomes ThumbPosition. Every other type gives Other.
 */
#include "hq/ui/ScrollCodes.h"

namespace hq::ui {

ScrollCode ScrollCodeOf(const wxScrollEvent& event) {
    const wxEventType t = event.GetEventType();
    if (t == wxEVT_SCROLL_LINEUP) return ScrollCode::LineLeft;
    if (t == wxEVT_SCROLL_LINEDOWN) return ScrollCode::LineRight;
    if (t == wxEVT_SCROLL_PAGEUP) return ScrollCode::PageLeft;
    if (t == wxEVT_SCROLL_PAGEDOWN) return ScrollCode::PageRight;
    if (t == wxEVT_SCROLL_THUMBTRACK) return ScrollCode::ThumbTrack;
    if (t == wxEVT_SCROLL_THUMBRELEASE) return ScrollCode::ThumbPosition;
    return ScrollCode::Other;
}

}  // namespace hq::ui
