// The file choosers' filters.  The programs write a chooser's filter the
// way the original platform took it ("HEX Files (*.hex)|*.hex||", blanks
// around the parts allowed); on that platform a pattern matched a name
// whatever its case, so "*.hex" found DEMO.HEX.  The platform's chooser here
// tells cases apart, so every pattern is also given in a form whose letters
// match either case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hq::ui {

// "*.hex" -> "*.[hH][eE][xX]": each ASCII letter as a class of its two
// cases; other characters unchanged.
std::string AnyCasePattern(std::string_view pattern);

// The filter as the chooser takes it: description and patterns separated
// by '|', blanks around them and the empty pair at the end dropped, and
// after each pattern with letters its any-case form ("*.hex;*.[hH][eE][xX]").
// The written pattern stays first, as the chooser takes the extension it
// adds to a typed name from the first pattern of the chosen filter.
std::string ChooserWildcard(std::string_view filter);

// One choice of a chooser's filter list.
struct ChooserFilterChoice {
    std::string description;
    std::vector<std::string> patterns;
};
// The choices of a filter in either form (as written, or as ChooserWildcard
// gives it).
std::vector<ChooserFilterChoice> ChooserChoices(std::string_view filter);

// The extension a save chooser gives a name that has none: that of the
// first pattern of the chosen filter ("*.cmb" -> "cmb"); empty when that
// pattern names none ("*").
std::string ChooserExtension(std::string_view filter, std::size_t choice);

// The path a save chooser gave, as the user named it.  The chooser opens
// with its initial name ("Untitled.CMB") and selects only the part before
// the extension, so a typed "reloc.cmb" takes that part's place and comes
// back as "reloc.cmb.CMB": a second copy of the chosen filter's extension
// behind a name that already ends in it (in either case) goes.  A name
// without an extension gets the chosen filter's; any other name is kept.
std::string SaveChooserName(std::string_view path, std::string_view filter, std::size_t choice);

// A path whose file name holds a wildcard character ('*' or '?') names no
// file but the files to show ("/w/*.hex").
bool NamesPattern(std::string_view path);

// What one chooser does on OK while its user names patterns, as the
// original platform's choosers did: a name with wildcard characters is
// never taken as a file; the chooser stays open and shows the files that
// the pattern matches (in either case), as one more choice after the
// written ones.  A file's name closes the chooser, with its written choices
// back and the one that showed before the first pattern was named.
class TypedPatterns {
public:
    // `wildcard`: the chooser's filter as it takes it (ChooserWildcard).
    explicit TypedPatterns(std::string wildcard);

    // The filter list a chooser shows, as it takes it, and its choice.
    struct Shown {
        std::string wildcard;
        std::size_t choice = 0;
    };
    struct Step {
        bool close = false;         // the chooser closes with the paths given
        std::optional<Shown> show;  // what it shows from now on; nullopt: as it is
    };
    // OK with `paths` (the names the chooser gives) while the chooser shows
    // choice `shown` of its list.  A pattern that holds the list's own
    // separator ('|') keeps the chooser open as it is.
    Step Ok(const std::vector<std::string>& paths, std::size_t shown);

private:
    std::string wildcard_;
    std::size_t written_;
    std::size_t before_ = 0;
};

}  // namespace hq::ui
