// Message texts of ROM image building, as the ROM file editor shows them
// (all with the stop icon).
#pragma once

namespace hq {

inline constexpr const char* kMsgFileOpenError = "File open error.";
inline constexpr const char* kMsgFileReadError = "File read error.";
inline constexpr const char* kMsgFileWriteError = "File write error.";
inline constexpr const char* kMsgInsufficientMemory = "Insufficient memory error.";
inline constexpr const char* kMsgConvertInitError = "Convert initialize error.";
inline constexpr const char* kMsgConvertError = "Convert error.";
inline constexpr const char* kMsgMiranuRefused = "Unable to support MIRANU file.";

}  // namespace hq
