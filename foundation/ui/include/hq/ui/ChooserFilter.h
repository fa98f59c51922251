// The file choosers' filters.  The programs write a chooser's filter the
// way the original platform took it ("HEX Files (*.hex)|*.hex||", blanks
// around the parts allowed); on that platform a pattern matched a name
// whatever its case, so "*.hex" found DEMO.HEX.  The platform's chooser here
// tells cases apart, so every pattern is also given in a form whose letters
// match either case.
#pragma once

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

}  // namespace hq::ui
