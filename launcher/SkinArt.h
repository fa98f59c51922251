// The launcher's pictures, drawn at start: the window skin, the four state
// pictures of every button and the program icon.
#pragma once

#include <optional>
#include <string>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/icon.h>
#include <wx/region.h>

namespace hq7 {

// Colour of the skin's surroundings: outside the window's shape.
inline const wxColour kSkinKey(255, 0, 255);
// The skin's face, on which the buttons sit.
inline const wxColour kSkinFace(0x2B, 0x3A, 0x4A);

// The skin: a rounded panel on the key colour.
wxBitmap DrawSkin(const wxSize& size);

// The picture of a button by name: caption + "U" (up), "D" (down),
// "F" (focused) or "X" (disabled), drawn over `background` (the part of the
// skin under the button) or over the skin's face colour.  An unknown name
// gives an invalid bitmap.
wxBitmap DrawButtonPicture(const std::string& name, const wxSize& size,
                           const wxBitmap& background = wxNullBitmap);

// The window shape of a picture: every pixel that differs from the key
// colour (the bottom-left pixel's when none is given).  Empty when the
// picture cannot be read.
wxRegion RegionFromBitmap(const wxBitmap& bitmap, std::optional<wxColour> key = std::nullopt);

wxIcon ProgramIcon(int size);

}  // namespace hq7
