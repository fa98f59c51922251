// The launcher's buttons and geometry, and how a program is started: plain
// C++ so that it is tested without a display.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hq/ui/Placement.h"

namespace hq7 {

// Profile section and value of the launcher's position.
inline constexpr const char* kPositionSection = "Window Position";
inline constexpr const char* kPositionKey = "Pos";

inline constexpr const char* kWindowTitle = "Hq7 Launcher";
inline constexpr const char* kAboutItem = "&About Hq7...";
inline constexpr const char* kAboutTitle = "About Hq7";
inline constexpr const char* kVersionText = "Hq7 Version 1.1.1";
inline constexpr const char* kFpgaFile = "RecPlay.bin";
inline constexpr const char* kNoBrowser = "No web browser could be started to open the support page:\n";

// A rectangle in dialog units.
struct DluRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The same in pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Dialog units of the launcher's layout to pixels: 3/2 pixels across and
// 13/8 pixels down per unit (the proportions of the classic dialog font).
PixelRect DluToPixels(const DluRect& rect);

enum class ButtonAction { StartProgram, OpenSupportPage, Close };

struct LauncherButton {
    int id;
    const char* caption;  // names its pictures: caption + "U", "D", "F", "X"
    DluRect rect;
    const char* tooltip;
    ButtonAction action;
    const char* program;  // program file for StartProgram, else empty
};

// The six buttons, in the order of the window.
std::span<const LauncherButton> LauncherButtons();
const LauncherButton* FindButton(int id);

// The skin picture's place in the window.
inline constexpr DluRect kSkinRect{0, 0, 135, 48};

// Suffixes of a button's four pictures.
inline constexpr const char* kStateSuffixes[4] = {"U", "D", "F", "X"};

// Argument vector of a program start: the program file's full path and
// nothing else.
std::vector<std::string> ProgramArgv(const std::filesystem::path& folder, std::string_view program);

// True when `folder` holds `program` as an executable regular file.
bool ProgramAvailable(const std::filesystem::path& folder, std::string_view program);

// Position from the stored "Pos" text; the default for an empty, short or
// malformed text.
hq::ui::WindowPos PositionFromText(std::string_view text);

}  // namespace hq7
