// Message texts of ROM image building, as the ROM file editor shows them
// (all with the stop icon).
#pragma once

#include "hq/FileErrors.h"

namespace hq {

inline constexpr const char* kMsgFileOpenError = kRomFileErrors.open;
inline constexpr const char* kMsgFileReadError = kRomFileErrors.read;
inline constexpr const char* kMsgFileWriteError = kRomFileErrors.write;
inline constexpr const char* kMsgInsufficientMemory = "Insufficient memory error.";
inline constexpr const char* kMsgConvertInitError = "Convert initialize error.";
inline constexpr const char* kMsgConvertError = "Convert error.";
inline constexpr const char* kMsgOversized = "Oversized data error.";
inline constexpr const char* kMsgMiranuRefused = "Unable to support MIRANU file.";

}  // namespace hq
