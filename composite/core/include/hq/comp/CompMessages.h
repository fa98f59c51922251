// Composite playback's messages and labels, as the program shows them.
#pragma once

namespace hq::comp {

inline constexpr const char* kProgramName = "Hq7Comp";
// The name Title gives a document that has never been saved.
inline constexpr const char* kUntitledName = "Untitled.CMB";

inline constexpr const char* kFileOpenError = "File Open Error.";                      // 61446
inline constexpr const char* kFileReadError = "File Read Error.";                      // 61447
inline constexpr const char* kFileWriteError = "File Write Error.";                    // 61448
inline constexpr const char* kInsufficientMemory = "Insufficient Memory Error.";       // 61449
inline constexpr const char* kVoiceExceedsMemory = "Voice data size exceeds memory size.";  // 61451
// The embedded newline puts the question on its own line.
inline constexpr const char* kModifiedContinue = "Worksheet is modified, but is Not saved.\nContinue ?";  // 61452
inline constexpr const char* kInvalidWorksheet = "Invalidate worksheet file.";         // 61453
inline constexpr const char* kFailToUndo = "Fail to undo error.";                      // 61454
inline constexpr const char* kRateNotSupported = "This sampling frequency is not supported.";  // 61456
inline constexpr const char* kInvalidBufferSize = "Invalid 'Buffer Size' value error.";  // 61458
inline constexpr const char* kConvertInitError = "Convert initialize error.";          // 61459
inline constexpr const char* kConvertError = "Convert error.";                         // 61460
inline constexpr const char* kFpgaOpenError = "Unable to open FPGA file error.";       // 61461
inline constexpr const char* kFpgaInitError = "FPGA initialize error.";                // 61462
// Both formats take one %s, filled printf-style.
inline constexpr const char* kNotFoundFormat = "%s isn't found !";
inline constexpr const char* kChangeToFormat = "Change %s to ...";

inline constexpr const char* kOpenTitle = "Open Hq7Comp File";
inline constexpr const char* kSaveAsTitle = "Save Hq7Comp File As";
// Description and pattern separated by '|', with an empty pair closing the list.
inline constexpr const char* kWorksheetFilter = "Worksheet Files (*.cmb)|*.cmb||";

// Undo kinds and labels of the document-wide snapshots.
inline constexpr int kUndoKindNew = 0;
inline constexpr int kUndoKindOpen = 1;
inline constexpr int kUndoKindSetup = 9;
// The text after the tab is the shortcut shown at the right of the Undo menu item; each label
// belongs with the kind of the same name.
inline constexpr const char* kUndoNewLabel = "Undo [New]\tCtrl+Z";
inline constexpr const char* kUndoOpenLabel = "Undo [Open]\tCtrl+Z";
inline constexpr const char* kUndoSetupLabel = "Undo [Setup]\tCtrl+Z";

// Names of the ten monitor methods (index = AdpcmMethod).
inline constexpr const char* kMonitorNames[10] = {
    "4bit ADPCM",  "2bit ADPCM2",         "4bit ADPCM2",       "5bit ADPCM2", "6bit ADPCM2",
    "7bit ADPCM2", "8bit ADPCM2", "8bit Nonlinear PCM", "8bit Straight PCM", "16bit PCM"};

}  // namespace hq::comp
