/*
 * Uses the document string's first line as the window title, or the whole string when it has no
 * newline. That title is prefixed with the document name and " - ".
 */
#include "hq/ui/WindowTitle.h"

namespace hq::ui {

std::string WindowTitleOf(std::string_view documentString) {
    return std::string(documentString.substr(0, documentString.find('\n')));
}

std::string DocumentWindowTitle(std::string_view documentName, std::string_view documentString) {
    return std::string(documentName) + " - " + WindowTitleOf(documentString);
}

}  // namespace hq::ui
