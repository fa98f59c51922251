// Pictures of the screen for window tests, taken inside the test process:
// the display's own image of its root window (every window on it as the
// user sees it), read through Xlib on a connection of the picture's own, so
// that any thread may take one while the window thread goes on.
//
// HQ_TEST_PICTURES names a folder where the pictures a test takes are kept
// for a person to look at; without it they stay in memory.
#pragma once

#include <string>

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace hq::ui::test {

// The screen (or the part `area` of it) as it shows now; an image that is
// not Ok() when the display cannot be read or the area lies off it.
wxImage ScreenPicture(const wxRect& area = {});

// HQ_TEST_PICTURES names a folder: pictures are kept.
bool KeepingPictures();

// Keeps `picture` as <name>.png in the HQ_TEST_PICTURES folder, when that
// is set; returns the file's path ("" when not kept).
std::string KeepPicture(const wxImage& picture, const std::string& name);

// Lets the windows handle what is pending until the screen stands still
// (two pictures alike: animated check marks and bars have settled, or at
// most a few seconds), keeps the last picture as `name` and returns it.
wxImage SettledPicture(const std::string& name);

}  // namespace hq::ui::test
