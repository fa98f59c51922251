// The choosers find the suite's files whatever the case of their names.  A
// name is matched as the platform's chooser matches it: by shell patterns
// (fnmatch), against the patterns of the chosen filter.
#include "hq/ui/ChooserFilter.h"

#include <fnmatch.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool ChooserShows(const std::string& filter, std::size_t choice, const std::string& name) {
    const auto choices = hq::ui::ChooserChoices(hq::ui::ChooserWildcard(filter));
    if (choice >= choices.size()) return false;
    for (const std::string& pattern : choices[choice].patterns)
        if (::fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
    return false;
}

TEST(ChooserFilter, EveryChooserFindsItsFilesInAnyCase) {
    // The filters as the programs write them.
    const std::string hex = "HEX Files (*.hex)|*.hex||";
    const std::string makeRom = "HEX file (*.hex) | *.hex ||";
    const std::string voice = "Voice Files (*.wav;*.pcm)|*.wav;*.pcm||";
    const std::string worksheet = "Hq7 ROM worksheet file (*.rmf)|*.rmf|Hq6 ROM worksheet file (*.mkr)|*.mkr||";
    const std::string composite = "Worksheet Files (*.cmb)|*.cmb||";
    const std::string save = "Hq7 Files (*.pcm)|*.pcm|WAVE Files (*.wav)|*.wav|MIRANU Files (*.pcm)|*.pcm||";
    const std::string info = "Information Files (*.inf)|*.inf||";
    struct Case {
        const std::string& filter;
        std::size_t choice;
        const char* name;
        bool shown;
    };
    const Case cases[] = {
        {hex, 0, "DEMO.HEX", true},
        {hex, 0, "demo.hex", true},
        {hex, 0, "Demo.Hex", true},
        {hex, 0, "DEMO1.HEX", true},
        {hex, 0, "DEMO.BIN", false},
        {hex, 0, "demo.hex.bak", false},
        {hex, 0, "demohex", false},
        {makeRom, 0, "OUT.HEX", true},
        {makeRom, 0, "out.hex", true},
        {voice, 0, "HELLO.WAV", true},
        {voice, 0, "hello.wav", true},
        {voice, 0, "Hello.Wav", true},
        {voice, 0, "A.PCM", true},
        {voice, 0, "a.pcm", true},
        {voice, 0, "a.pCm", true},
        {voice, 0, "a.wave", false},
        {voice, 0, "a.adp", false},
        {worksheet, 0, "DEMO.RMF", true},
        {worksheet, 0, "demo.rmf", true},
        {worksheet, 0, "OLD.MKR", false},
        {worksheet, 1, "OLD.MKR", true},
        {worksheet, 1, "old.mkr", true},
        {worksheet, 1, "old.rmf", false},
        {composite, 0, "SET.CMB", true},
        {composite, 0, "set.Cmb", true},
        {composite, 0, "set.cmbx", false},
        {save, 0, "V.PCM", true},
        {save, 1, "V.WAV", true},
        {save, 1, "V.PCM", false},
        {save, 2, "v.pcm", true},
        {info, 0, "OUT.INF", true},
        {info, 0, "out.inf", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooserShows(c.filter, c.choice, c.name), c.shown) << c.filter << " #" << c.choice << " " << c.name;
}

TEST(ChooserFilter, EverySaveChooserKeepsTheNameTyped) {
    // The save choosers' filters as the programs write them, and what the
    // chooser hands back.  The chooser opens with an initial name
    // ("Untitled.CMB", or "Untitled" given ".rmf") or none, and replaces
    // only the part before its extension with what is typed.
    const std::string composite = "Worksheet Files (*.cmb)|*.cmb||";
    const std::string worksheet = "Hq7 ROM worksheet file (*.rmf)|*.rmf||";
    const std::string makeRom = "HEX file (*.hex) | *.hex ||";
    const std::string selectHex = "HEX Files (*.hex)|*.hex||";
    const std::string voice = "Hq7 Files (*.pcm)|*.pcm|WAVE Files (*.wav)|*.wav|MIRANU Files (*.pcm)|*.pcm||";
    struct Case {
        const std::string& filter;
        std::size_t choice;
        const char* returned;
        const char* saved;
    };
    const Case cases[] = {
        // Typed with the extension, over "Untitled.CMB".
        {composite, 0, "/w/reloc.cmb.CMB", "/w/reloc.cmb"},
        {composite, 0, "/w/RELOC.CMB.CMB", "/w/RELOC.CMB"},
        {composite, 0, "/w/Reloc.Cmb.CMB", "/w/Reloc.Cmb"},
        // Typed without it, or over an empty name.
        {composite, 0, "/w/reloc.CMB", "/w/reloc.CMB"},
        {composite, 0, "/w/reloc.cmb", "/w/reloc.cmb"},
        {composite, 0, "/w/reloc", "/w/reloc.cmb"},
        {composite, 0, "/w/reloc.", "/w/reloc.cmb"},
        // Another extension, or dots in the folder, stay as they are.
        {composite, 0, "/w/reloc.txt", "/w/reloc.txt"},
        {composite, 0, "/w/reloc.txt.CMB", "/w/reloc.txt.CMB"},
        {composite, 0, "/w.cmb/reloc", "/w.cmb/reloc.cmb"},
        {composite, 0, "/w.cmb/.cmb", "/w.cmb/.cmb.cmb"},
        {worksheet, 0, "/w/demo.rmf.rmf", "/w/demo.rmf"},
        {worksheet, 0, "/w/DEMO.RMF.rmf", "/w/DEMO.RMF"},
        {worksheet, 0, "/w/demo", "/w/demo.rmf"},
        {makeRom, 0, "/w/out.hex.hex", "/w/out.hex"},
        {makeRom, 0, "/w/OUT.HEX.hex", "/w/OUT.HEX"},
        {makeRom, 0, "/w/OUT.hex", "/w/OUT.hex"},
        {makeRom, 0, "/w/OUT", "/w/OUT.hex"},
        {selectHex, 0, "/w/demo", "/w/demo.hex"},
        {selectHex, 0, "/w/DEMO.HEX", "/w/DEMO.HEX"},
        // The wave editor's Save As: the extension of the chosen filter.
        {voice, 0, "/w/v", "/w/v.pcm"},
        {voice, 1, "/w/v", "/w/v.wav"},
        {voice, 2, "/w/v", "/w/v.pcm"},
        {voice, 1, "/w/V.WAV", "/w/V.WAV"},
        {voice, 0, "/w/v.PCM", "/w/v.PCM"},
        {voice, 1, "/w/v.wav.wav", "/w/v.wav"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hq::ui::SaveChooserName(c.returned, c.filter, c.choice), c.saved)
            << c.filter << " #" << c.choice << " " << c.returned;
    // A filter without a fixed extension adds none.
    EXPECT_EQ(hq::ui::SaveChooserName("/w/x", "All (*)|*", 0), "/w/x");
}

// A name with wildcard characters is never taken as a file: each OK the
// user gives one chooser in turn, what the chooser then shows, and whether
// it closes.
TEST(ChooserFilter, APatternNamedIsShownAsAFilterAndNeverChosen) {
    const std::string makeRom = hq::ui::ChooserWildcard("HEX file (*.hex) | *.hex ||");
    const std::string voice =
        hq::ui::ChooserWildcard("Hq7 Files (*.pcm)|*.pcm|WAVE Files (*.wav)|*.wav|MIRANU Files (*.pcm)|*.pcm||");
    struct Ok {
        std::vector<std::string> paths;
        std::size_t shown;  // the choice the chooser shows at the OK
        bool close;
        std::string wildcard;  // what it shows then ("" as it was)
        std::size_t choice;
    };
    struct Session {
        const char* what;
        std::string wildcard;
        std::vector<Ok> oks;
    };
    const Session sessions[] = {
        {"Make ROM File: Enter on the pattern, then a name",
         makeRom,
         {{{"/w/*.hex"}, 0, false, makeRom + "|*.hex|*.hex;*.[hH][eE][xX]", 1},
          {{"/w/*.hex"}, 1, false, makeRom + "|*.hex|*.hex;*.[hH][eE][xX]", 1},
          {{"/w/out"}, 1, true, makeRom, 0}}},
        {"a file's name at once", makeRom, {{{"/w/out.hex"}, 0, true, "", 0}}},
        {"wildcards in a folder's name only", makeRom, {{{"/w*/out?/out.hex"}, 0, true, "", 0}}},
        {"a second pattern takes the first one's place; the choice before comes back",
         voice,
         {{{"/w/demo?.wav"}, 1, false, voice + "|demo?.wav|demo?.wav;[dD][eE][mM][oO]?.[wW][aA][vV]", 3},
          {{"/w/*"}, 3, false, voice + "|*|*", 3},
          {{"/w/v"}, 3, true, voice, 1}}},
        {"a written choice picked after the pattern stays",
         voice,
         {{{"/w/*.pcm;*.wav"}, 0, false, voice + "|*.pcm;*.wav|*.pcm;*.[pP][cC][mM];*.wav;*.[wW][aA][vV]", 3},
          {{"/w/v"}, 2, true, "", 0}}},
        {"one pattern among the names chosen",
         voice,
         {{{"/w/a.pcm", "/w/*.pcm"}, 0, false, voice + "|*.pcm|*.pcm;*.[pP][cC][mM]", 3}}},
        {"a pattern that cannot be a filter", voice, {{{"/w/a|*.pcm"}, 0, false, "", 0}}},
        {"a chooser without a filter", "", {{{"/w/*.bin"}, 0, false, "*.bin|*.bin;*.[bB][iI][nN]", 0}}},
        {"no name", makeRom, {{{}, 0, true, "", 0}}},
    };
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.what);
        hq::ui::TypedPatterns patterns(session.wildcard);
        for (const Ok& ok : session.oks) {
            const hq::ui::TypedPatterns::Step step = patterns.Ok(ok.paths, ok.shown);
            EXPECT_EQ(step.close, ok.close) << ok.paths.size();
            EXPECT_EQ(step.show.has_value(), !ok.wildcard.empty());
            if (step.show && !ok.wildcard.empty()) {
                EXPECT_EQ(step.show->wildcard, ok.wildcard);
                EXPECT_EQ(step.show->choice, ok.choice);
            }
        }
    }
    for (const char* path : {"/w/*.hex", "/w/A?.HEX", "*", "?"}) EXPECT_TRUE(hq::ui::NamesPattern(path)) << path;
    for (const char* path : {"/w/out.hex", "/w*/out.hex", "/w/[ab].hex", ""})
        EXPECT_FALSE(hq::ui::NamesPattern(path)) << path;
}

TEST(ChooserFilter, WrittenPatternStaysFirstForTheAddedExtension) {
    EXPECT_EQ(hq::ui::ChooserWildcard("HEX file (*.hex) | *.hex ||"), "HEX file (*.hex)|*.hex;*.[hH][eE][xX]");
    EXPECT_EQ(hq::ui::ChooserWildcard("Voice Files (*.wav;*.pcm)|*.wav;*.pcm||"),
              "Voice Files (*.wav;*.pcm)|*.wav;*.[wW][aA][vV];*.pcm;*.[pP][cC][mM]");
    EXPECT_EQ(hq::ui::ChooserWildcard("All (*)|*"), "All (*)|*");
    EXPECT_EQ(hq::ui::AnyCasePattern("ROM?.BIN"), "[rR][oO][mM]?.[bB][iI][nN]");
}

}  // namespace
