/*
 * Fills in the look of the "Processing..." progress window, using its dialog and control ids, with
 * an optional delay before it appears.
 */
#include "ProcessingDlg.h"

hq::ui::ProgressLook ProcessingLook(std::chrono::milliseconds delay) {
    hq::ui::ProgressLook look;
    look.title = "Processing...";
    look.firstLine = "Message 1";
    look.id = IDD_PROCESSING;
    look.firstLineId = IDC_PROC_MESSAGE1;
    look.barId = IDC_PROC_PROGRESS;
    look.secondLineId = IDC_PROC_MESSAGE2;
    look.delay = delay;
    return look;
}
