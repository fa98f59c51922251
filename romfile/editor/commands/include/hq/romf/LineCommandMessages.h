// Message texts of the worksheet line commands and their dialogs, as the
// ROM file editor shows them (all with the stop icon).
#pragma once

namespace hq::romf {

inline constexpr const char* kInsufficientMemory = "Insufficient memory error.";
inline constexpr const char* kMonoStereoMix = "Unable to Joininig between Stereo and Monaural.";
// A command that would push a used line past the last of the 1024 lines.
inline constexpr const char* kWorksheetFull = "Worksheet is full error.\n(No room below the last used line.)";

inline constexpr const char* kUnselectedVoiceFile = "Unselected voice file error.";
inline constexpr const char* kUndefinedPhrase = "Undefined 'Phrase No.' error.";
inline constexpr const char* kIllegalPhrase = "Illegal 'Phrase No.' value error.";
inline constexpr const char* kUndefinedUserAddress = "Undefined 'User Address' error.";
inline constexpr const char* kIllegalUserAddress = "Illegal 'User Address' value error.";
inline constexpr const char* kIllegalAdditionalSilence = "Illegal 'Additional Silence' value error.";
inline constexpr const char* kInsufficientDataSize = "Insufficient data size.\n(Be sure above %d.)";
inline constexpr const char* kStereoNotForDevice = "Unable to select Stereo File for this Device.";
inline constexpr const char* kUndefinedLength = "Undefined 'Length' error.";
inline constexpr const char* kIllegalLength = "Illegal 'Length' value error.";

}  // namespace hq::romf
