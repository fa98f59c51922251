// The layout run on a worksheet document, after every change that can move
// data.
#include "hq/romf/Layout.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq {

void LayoutRom(WorksheetContents& document) {
    const LayoutResult result = LayoutLines(document.Lines, document.Device);
    document.DataEnd = result.DataEnd;
    document.LastEndCode = result.LastEndCode;
    document.SeqArea = result.SeqArea;
    document.LaidOut = result.LaidOut;
}

}  // namespace hq
