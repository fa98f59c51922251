// The programs' standard messages for a failed file access: one text each
// for a file that cannot be opened, read or written.
#pragma once

namespace hq {

struct FileErrorTexts {
    const char* open;
    const char* read;
    const char* write;
};

// The ROM file editor's texts.
inline constexpr FileErrorTexts kRomFileErrors{"File open error.", "File read error.",
                                               "File write error."};
// The wave editor's and composite playback's texts.
inline constexpr FileErrorTexts kWaveFileErrors{"File Open Error.", "File Read Error.",
                                                "File Write Error."};

}  // namespace hq
