// The document programs' window titles from their document strings.
#include <gtest/gtest.h>

#include "hq/ui/WindowTitle.h"

namespace {

// Each case expects the name, then " - ", then the document string up to its first newline; the
// last case has no newline and keeps the whole string.
TEST(WindowTitle, DocumentNameThenTheFirstPartOfTheDocumentString) {
    struct Case {
        const char* name;
        const char* documentString;
        const char* title;
    } cases[] = {
        {"hello.wav",
         "Halcyra3 Wave Editor\n\nHq7Wed\nHq7 Voice Files (*.wav;*.pcm)\n.wav;.pcm\nHq7Wedt.Document\nHq7Wedt Document",
         "hello.wav - Halcyra3 Wave Editor"},
        {"Untitled",
         "Halcyra3 ROM File Editor\n\nHq7Rom\nHq7 Rom Files (*.rmf)\n.rmf\nHq7Romf.Document\nHq7Rom Document",
         "Untitled - Halcyra3 ROM File Editor"},
        {"greeting.cmb",
         "Hq7 Composite Playback\n\nHq7Com\nHq7Com Files (*.cmb)\n.cmb\nHq7Comp.Document\nHq7Com Document",
         "greeting.cmb - Hq7 Composite Playback"},
        {"a", "Only a title", "a - Only a title"},
    };
    for (const Case& c : cases) EXPECT_EQ(hq::ui::DocumentWindowTitle(c.name, c.documentString), c.title);
    // WindowTitleOf on its own returns the text before the first newline, with no name in front.
    EXPECT_EQ(hq::ui::WindowTitleOf("Halcyra3 Wave Editor\n\nHq7Wed"), "Halcyra3 Wave Editor");
}

}  // namespace
