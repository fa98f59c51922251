/*
 * Holds the launcher's fixed button table and the display-free helpers around it: unit-to-pixel
 * conversion, lookup by id, a program's argument vector and executable check, and parsing of the
 * stored position.
 */
#include "LauncherLayout.h"

#include <array>
#include <system_error>

#include <unistd.h>

namespace hq7 {

namespace {

// Order is the window order, not the id order (1006 comes before 1005); FindButton looks up by id.
constexpr std::array<LauncherButton, 6> kButtons{{
    {1000, "HQ7WEDT", {3, 12, 21, 23}, "Wave Editor", ButtonAction::StartProgram, "Hq7Wedt"},
    {1001, "HQ7COMP", {23, 12, 21, 23}, "Composite Playback", ButtonAction::StartProgram, "Hq7Comp"},
    {1002, "HQ7ROMF", {43, 12, 21, 23}, "ROM File", ButtonAction::StartProgram, "Hq7Romf"},
    {1003, "HQ7ROMW", {63, 12, 21, 23}, "ROM Writer", ButtonAction::StartProgram, "Hq7Romw"},
    {1006, "HQ7WEB", {83, 12, 21, 23}, "Samples", ButtonAction::OpenSupportPage, ""},
    {1005, "CLOSE", {104, 9, 11, 14}, "Close", ButtonAction::Close, ""},
}};

}  // namespace

PixelRect DluToPixels(const DluRect& r) {
    // Integer division truncates: the skin's 135 by 48 units give 202 by 78 pixels.
    return {r.x * 3 / 2, r.y * 13 / 8, r.width * 3 / 2, r.height * 13 / 8};
}

std::span<const LauncherButton> LauncherButtons() { return kButtons; }

const LauncherButton* FindButton(int id) {
    for (const LauncherButton& b : kButtons)
        if (b.id == id) return &b;
    return nullptr;
}

std::vector<std::string> ProgramArgv(const std::filesystem::path& folder, std::string_view program) {
    return {(folder / std::string(program)).string()};
}

bool ProgramAvailable(const std::filesystem::path& folder, std::string_view program) {
    // The support and close entries have an empty program, so they never count as available.
    if (program.empty()) return false;
    const std::filesystem::path file = folder / std::string(program);
    std::error_code ec;
    // The error_code overload turns a failed status query into false instead of an exception.
    return std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

hq::ui::WindowPos PositionFromText(std::string_view text) {
    return hq::ui::ParsePos(text).value_or(hq::ui::kDefaultLauncherPos);
}

}  // namespace hq7
