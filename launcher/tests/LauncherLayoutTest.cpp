/*
 * Checks the launcher's button table, which covers order, ids, texts, actions and pixel
 * rectangles, along with the lookup by id, the argument list of a program start, the executable
 * test for a program file, and the parsing of a saved window position.
 */
#include "LauncherLayout.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "hq/TestFolder.h"

namespace {

TEST(LauncherLayout, ButtonsInWindowOrder) {
    struct Row {
        int id;
        const char* caption;
        const char* tooltip;
        hq7::ButtonAction action;
        const char* program;
        hq7::PixelRect pixels;
    };
    using A = hq7::ButtonAction;
    // The table order is the window order, so id 1006 comes before 1005. The rectangles are the
    // pixel values after DluToPixels.
    const Row rows[] = {
        {1000, "HQ7WEDT", "Wave Editor", A::StartProgram, "Hq7Wedt", {4, 19, 31, 37}},
        {1001, "HQ7COMP", "Composite Playback", A::StartProgram, "Hq7Comp", {34, 19, 31, 37}},
        {1002, "HQ7ROMF", "ROM File", A::StartProgram, "Hq7Romf", {64, 19, 31, 37}},
        {1003, "HQ7ROMW", "ROM Writer", A::StartProgram, "Hq7Romw", {94, 19, 31, 37}},
        {1006, "HQ7WEB", "Samples", A::OpenSupportPage, "", {124, 19, 31, 37}},
        {1005, "CLOSE", "Close", A::Close, "", {156, 14, 16, 22}},
    };
    const auto buttons = hq7::LauncherButtons();
    ASSERT_EQ(buttons.size(), std::size(rows));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(rows[i].caption);
        EXPECT_EQ(buttons[i].id, rows[i].id);
        EXPECT_STREQ(buttons[i].caption, rows[i].caption);
        EXPECT_STREQ(buttons[i].tooltip, rows[i].tooltip);
        EXPECT_EQ(buttons[i].action, rows[i].action);
        EXPECT_STREQ(buttons[i].program, rows[i].program);
        EXPECT_EQ(hq7::DluToPixels(buttons[i].rect), rows[i].pixels);
        // FindButton must return a pointer into the same storage that LauncherButtons returns, not
        // a copy.
        EXPECT_EQ(hq7::FindButton(rows[i].id), &buttons[i]);
    }
    // Id 1004 belongs to no button.
    EXPECT_EQ(hq7::FindButton(1004), nullptr);
    // Every button lies inside the skin.
    const hq7::PixelRect skin = hq7::DluToPixels(hq7::kSkinRect);
    for (const auto& b : buttons) {
        const hq7::PixelRect p = hq7::DluToPixels(b.rect);
        // Only the right and bottom edges are checked, against the skin's width and height.
        EXPECT_LE(p.x + p.width, skin.width);
        EXPECT_LE(p.y + p.height, skin.height);
    }
}

TEST(LauncherLayout, ProgramStartIsThePathAlone) {
    // A folder with blanks and shell characters stays one argument.
    const std::filesystem::path folder = "/opt/my tools/$(x);hq7";
    // The whole path is one element with no quoting and no shell, so the blanks, "$(x)" and ";"
    // stay literal.
    EXPECT_EQ(hq7::ProgramArgv(folder, "Hq7Wedt"),
              std::vector<std::string>{"/opt/my tools/$(x);hq7/Hq7Wedt"});
}

TEST(LauncherLayout, ProgramAvailableNeedsAnExecutableFile) {
    const hq::test::TestFolder dir("hq7_layout_");
    const std::filesystem::path& folder = dir.Path();
    std::filesystem::create_directories(folder / "Hq7Romf");  // a folder, not a program
    std::ofstream(folder / "Hq7Wedt") << "x";
    std::ofstream(folder / "Hq7Comp") << "x";
    ::chmod((folder / "Hq7Wedt").c_str(), 0755);
    EXPECT_TRUE(hq7::ProgramAvailable(folder, "Hq7Wedt"));
    EXPECT_FALSE(hq7::ProgramAvailable(folder, "Hq7Comp"));  // not executable
    EXPECT_FALSE(hq7::ProgramAvailable(folder, "Hq7Romf"));
    EXPECT_FALSE(hq7::ProgramAvailable(folder, "Hq7Romw"));  // missing
    EXPECT_FALSE(hq7::ProgramAvailable(folder, ""));
}

TEST(LauncherLayout, PositionTextOrDefault) {
    struct Case {
        const char* text;
        hq::ui::WindowPos pos;
    };
    // Exactly two numeric fields are accepted, and a leading minus and five digits are allowed. An
    // empty text, one field, three fields or a non-digit gives the default 10,10.
    const Case cases[] = {
        {"", {10, 10}},          {"0200 0150", {200, 150}}, {"-050 0007", {-50, 7}},
        {"0200", {10, 10}},      {"02x0 0150", {10, 10}},   {"0200 0150 0001", {10, 10}},
        {"12000 0040", {12000, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hq7::PositionFromText(c.text), c.pos);
    }
}

}  // namespace
