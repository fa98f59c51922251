// "Processing...": the progress window of Rename & Copy and Register All,
// with two message lines and a progress bar, on the window library's
// long-work runner; Amplitude - All and Insert Silence - All show it only
// once they last.
#pragma once

#include "hq/ui/LongWorkWindow.h"

enum { IDD_PROCESSING = 137, IDC_PROC_MESSAGE1 = 1012, IDC_PROC_PROGRESS = 1005, IDC_PROC_MESSAGE2 = 1013 };

// The window as the batch commands show it; with a delay it shows only
// once the work has lasted that long.
hq::ui::ProgressLook ProcessingLook(std::chrono::milliseconds delay = std::chrono::milliseconds(0));
