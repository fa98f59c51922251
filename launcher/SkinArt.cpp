/*
 * Paints all launcher art with wxGraphicsContext onto 24-bit memory bitmaps. DrawSkin fills the
 * bitmap with kSkinKey and draws the rounded body on it, and RegionFromBitmap turns that bitmap
 * into the window shape through colour-key pixel runs. DrawButtonPicture composes each button
 * picture from the piece of skin under it, a tile shaded by state and a symbol chosen by caption.
 * ProgramIcon reuses the body and wave and masks the key colour. Each graphics context lives in
 * its own scope, so it is destroyed before the memory DC lets go of its bitmap.
 */
#include "SkinArt.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "hq/ui/ColourKey.h"

namespace hq7 {

namespace {

// Picture states, read from the last letter of a picture name: U, D, F, X.
enum class State { Up, Down, Focused, Disabled };

const wxColour kAccent(0x4F, 0xC3, 0xF7);
const wxColour kIconInk(0xF5, 0xF8, 0xFA);
const wxColour kDisabledInk(0x7A, 0x86, 0x92);

void StrokeWith(wxGraphicsContext& gc, const wxColour& colour, double width) {
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour, width)));
}

std::unique_ptr<wxGraphicsContext> Context(wxMemoryDC& dc) {
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    return gc;
}

// The tile behind a button's symbol.
void DrawTile(wxGraphicsContext& gc, const wxSize& size, State state) {
    // Up runs lighter to darker from top to bottom; Down is darker and reversed, so the tile looks
    // pressed; Disabled is one flat colour.
    const double w = size.x, h = size.y;
    wxColour top(0x4A, 0x5D, 0x72), bottom(0x33, 0x44, 0x57);
    if (state == State::Down) {
        top = wxColour(0x22, 0x2E, 0x3B);
        bottom = wxColour(0x2C, 0x3B, 0x4C);
    } else if (state == State::Disabled) {
        top = wxColour(0x36, 0x42, 0x4F);
        bottom = top;
    }
    gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, 0, h, top, bottom));
    wxColour edge = state == State::Focused ? kAccent : wxColour(0x1B, 0x25, 0x30);
    StrokeWith(gc, edge, state == State::Focused ? 2 : 1);
    // An inset of half the pen width keeps the whole stroke inside the tile: 0.5 for the 1-pixel
    // edge, 1.0 for the 2-pixel focus edge.
    const double inset = state == State::Focused ? 1.0 : 0.5;
    gc.DrawRoundedRectangle(inset, inset, w - 2 * inset, h - 2 * inset, 4);
}

void DrawWave(wxGraphicsContext& gc, double cx, double cy, double w, double h) {
    wxGraphicsPath path = gc.CreatePath();
    // 41 points across the width. sin(6πt) gives three full cycles, scaled by the envelope
    // sin(πt), which is zero at both ends and 1 in the middle. At t = 1/12 the envelope is about
    // 0.26 and the carrier is 1, so y sits about 0.26·h/2 above cy.
    const int steps = 40;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double env = std::sin(t * M_PI);
        const double y = cy - env * h / 2 * std::sin(t * 6 * M_PI);
        const double x = cx - w / 2 + t * w;
        if (i == 0)
            path.MoveToPoint(x, y);
        else
            path.AddLineToPoint(x, y);
    }
    gc.StrokePath(path);
}

void DrawGrid(wxGraphicsContext& gc, double cx, double cy, double s, const wxColour& ink,
              bool enabled) {
    const double cell = s / 3;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Checkerboard: cells where row plus column is even (four corners and the centre, five
            // in all) take the accent when enabled; when disabled, all nine use ink.
            const bool lit = (r + c) % 2 == 0;
            gc.SetBrush(wxBrush(lit && enabled ? kAccent : ink));
            // Offsetting by 0.5 and shrinking by 1.5 leaves a gap between neighbouring cells.
            gc.DrawRectangle(cx - s / 2 + c * cell + 0.5, cy - s / 2 + r * cell + 0.5, cell - 1.5,
                             cell - 1.5);
        }
    }
}

void DrawSheet(wxGraphicsContext& gc, double cx, double cy, double w, double h,
               const wxColour& ink) {
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(cx - w / 2, cy - h / 2, w, h);
    // Four rule lines at fifths of the height, kept 2.5 pixels inside the sides.
    for (int i = 1; i <= 4; ++i) {
        const double y = cy - h / 2 + i * h / 5;
        gc.StrokeLine(cx - w / 2 + 2.5, y, cx + w / 2 - 2.5, y);
    }
    StrokeWith(gc, ink, 1);
    gc.StrokeLine(cx - w / 2 + 6, cy - h / 2, cx - w / 2 + 6, cy + h / 2);
}

void DrawChip(wxGraphicsContext& gc, double cx, double cy, double w, double h,
              const wxColour& ink, bool enabled) {
    gc.SetBrush(wxBrush(enabled ? wxColour(0x1B, 0x25, 0x30) : wxColour(0x3A, 0x45, 0x52)));
    gc.DrawRoundedRectangle(cx - w / 2, cy - h / 2, w, h, 1.5);
    for (int i = 0; i < 4; ++i) {
        // Four pins per side, spread evenly from 2.5 pixels below the top to 2.5 above the bottom,
        // each reaching 3 pixels outside the body.
        const double y = cy - h / 2 + 2.5 + i * (h - 5) / 3;
        gc.StrokeLine(cx - w / 2 - 3, y, cx - w / 2, y);
        gc.StrokeLine(cx + w / 2, y, cx + w / 2 + 3, y);
    }
    gc.SetBrush(wxBrush(enabled ? kAccent : ink));
    gc.SetPen(*wxTRANSPARENT_PEN);
    // A 3-pixel dot in the top-left corner, in the accent colour when enabled.
    gc.DrawEllipse(cx - w / 2 + 2, cy - h / 2 + 2, 3, 3);
}

void DrawGlobe(wxGraphicsContext& gc, double cx, double cy, double r) {
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawEllipse(cx - r, cy - r, 2 * r, 2 * r);
    // The inner ellipse has the full height but 1/2.2 of the width; the two latitude lines at half
    // the radius are shortened to 0.85 of it to stay near the outline.
    gc.DrawEllipse(cx - r / 2.2, cy - r, 2 * r / 2.2, 2 * r);
    gc.StrokeLine(cx - r, cy, cx + r, cy);
    gc.StrokeLine(cx, cy - r, cx, cy + r);
    gc.StrokeLine(cx - r * 0.85, cy - r / 2, cx + r * 0.85, cy - r / 2);
    gc.StrokeLine(cx - r * 0.85, cy + r / 2, cx + r * 0.85, cy + r / 2);
}

void DrawCross(wxGraphicsContext& gc, double cx, double cy, double s) {
    gc.StrokeLine(cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2);
    gc.StrokeLine(cx - s / 2, cy + s / 2, cx + s / 2, cy - s / 2);
}

bool DrawSymbol(wxGraphicsContext& gc, const std::string& caption, const wxSize& size,
                State state) {
    const bool enabled = state != State::Disabled;
    const wxColour ink = enabled ? kIconInk : kDisabledInk;
    // A pressed symbol moves one pixel right and down along with the darker tile.
    const double shift = state == State::Down ? 1.0 : 0.0;
    const double cx = size.x / 2.0 + shift, cy = size.y / 2.0 + shift;
    StrokeWith(gc, ink, 1.6);
    // Each branch sets its own pen after the default; the captions must match the layout table's,
    // or the picture is dropped.
    if (caption == "HQ7WEDT") {
        StrokeWith(gc, enabled ? kAccent : ink, 1.6);
        DrawWave(gc, cx, cy, size.x - 10, size.y * 0.5);
    } else if (caption == "HQ7COMP") {
        gc.SetPen(*wxTRANSPARENT_PEN);
        DrawGrid(gc, cx, cy, std::min(size.x, size.y) - 12, ink, enabled);
    } else if (caption == "HQ7ROMF") {
        StrokeWith(gc, ink, 1.2);
        DrawSheet(gc, cx, cy, size.x - 14, size.y - 14, ink);
    } else if (caption == "HQ7ROMW") {
        StrokeWith(gc, ink, 1.2);
        DrawChip(gc, cx, cy, size.x - 16, size.y - 14, ink, enabled);
    } else if (caption == "HQ7WEB") {
        StrokeWith(gc, ink, 1.2);
        DrawGlobe(gc, cx, cy, (std::min(size.x, size.y) - 12) / 2.0);
    } else if (caption == "CLOSE") {
        StrokeWith(gc, ink, 2);
        DrawCross(gc, cx, cy, std::min(size.x, size.y) - 9);
    } else {
        // An unknown caption reports false, which makes DrawButtonPicture return an invalid
        // bitmap.
        return false;
    }
    return true;
}

}  // namespace

wxBitmap DrawSkin(const wxSize& size) {
    // 24 bits and no alpha: the key colour filling the background is the only mark of where the
    // window is cut away.
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kSkinKey));
    dc.Clear();
    {
        auto gc = Context(dc);
        const double w = size.x, h = size.y;
        // The outline stays hard-edged so that the key colour cuts it cleanly.
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        StrokeWith(*gc, wxColour(0x12, 0x1A, 0x22), 1);
        gc->SetBrush(gc->CreateLinearGradientBrush(0, 0, 0, h, wxColour(0x3C, 0x50, 0x66),
                                                  wxColour(0x1E, 0x29, 0x35)));
        // w - 1 and h - 1 keep the one-pixel outline inside the bitmap.
        gc->DrawRoundedRectangle(0, 0, w - 1, h - 1, 12);
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        // The band that carries the program buttons.
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(kSkinFace));
        // The band runs from x 2 to 156, where the close button begins (104 units times 3/2); its
        // height is 0.55 of the skin, about 43 of 78 pixels.
        gc->DrawRoundedRectangle(2, 16, 154, h * 0.55, 5);
        // Name plate under the band.
        gc->SetFont(wxFontInfo(9).Bold().Family(wxFONTFAMILY_SWISS), kIconInk);
        double nameWidth = 0, nameHeight = 0;
        gc->GetTextExtent("Hq7", &nameWidth, &nameHeight);
        // 0.77 of the height, about 60 pixels for the 78-pixel skin.
        const double baseY = h * 0.77;
        gc->DrawText("Hq7", 10, baseY);
        gc->SetFont(wxFontInfo(7).Family(wxFONTFAMILY_SWISS), wxColour(0xA8, 0xB8, 0xC8));
        double subWidth = 0, subHeight = 0;
        gc->GetTextExtent("voice ROM suite", &subWidth, &subHeight);
        // The subtitle starts 6 pixels after the name and is shifted so its bottom sits one pixel
        // above the name's bottom.
        gc->DrawText("voice ROM suite", 10 + nameWidth + 6, baseY + nameHeight - subHeight - 1);
        // Accent line at the top.
        StrokeWith(*gc, kAccent, 2);
        gc->StrokeLine(14, 5, w * 0.45, 5);
    }
    // Deselects the bitmap so it can be returned and drawn elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxBitmap DrawButtonPicture(const std::string& name, const wxSize& size, const wxBitmap& background) {
    if (name.empty()) return wxBitmap();
    // The last letter is the state and the rest is the caption: "HQ7WEDTD" is the wave editor
    // button pressed. A one-letter name leaves an empty caption and, like an unknown suffix, gives
    // an invalid bitmap.
    const std::string caption = name.substr(0, name.size() - 1);
    State state;
    switch (name.back()) {
        case 'U': state = State::Up; break;
        case 'D': state = State::Down; break;
        case 'F': state = State::Focused; break;
        case 'X': state = State::Disabled; break;
        default: return wxBitmap();
    }
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kSkinFace));
    dc.Clear();
    // The skin piece goes over the kSkinFace fill, so without a skin the tile's corners show that
    // face colour.
    if (background.IsOk()) dc.DrawBitmap(background, 0, 0, false);
    bool known = false;
    {
        auto gc = Context(dc);
        DrawTile(*gc, size, state);
        known = DrawSymbol(*gc, caption, size, state);
    }
    dc.SelectObject(wxNullBitmap);
    return known ? bitmap : wxBitmap();
}

wxRegion RegionFromBitmap(const wxBitmap& bitmap, std::optional<wxColour> key) {
    if (!bitmap.IsOk()) return wxRegion();
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk()) return wxRegion();
    const int w = image.GetWidth(), h = image.GetHeight();
    // w × h is multiplied in size_t.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const unsigned char* rgb = image.GetData();
    // wxImage stores 3 bytes per pixel, row by row; each pixel is packed as 0xRRGGBB, the same
    // layout as the key in k.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) |
                    rgb[3 * i + 2];
    std::optional<std::uint32_t> k;
    if (key) k = (std::uint32_t{key->Red()} << 16) | (std::uint32_t{key->Green()} << 8) | key->Blue();
    wxRegion region;
    for (const hq::ui::PixelRun& run : hq::ui::ColourKeyRuns(pixels, w, h, k))
        region.Union(run.x, run.y, run.width, 1);
    return region;
}

wxIcon ProgramIcon(int size) {
    wxBitmap bitmap(size, size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kSkinKey));
        dc.Clear();
        auto gc = Context(dc);
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        StrokeWith(*gc, wxColour(0x12, 0x1A, 0x22), 1);
        gc->SetBrush(gc->CreateLinearGradientBrush(0, 0, 0, size, wxColour(0x3C, 0x50, 0x66),
                                                  wxColour(0x1E, 0x29, 0x35)));
        // The corner radius is a sixth of the icon, about 5.3 pixels at size 32.
        gc->DrawRoundedRectangle(0, 0, size - 1, size - 1, size / 6.0);
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        // Pen width is size/16 but at least 1: 1 at 16, 2 at 32, 3 at 48.
        StrokeWith(*gc, kAccent, std::max(1.0, size / 16.0));
        DrawWave(*gc, size / 2.0, size / 2.0, size * 0.75, size * 0.55);
    }
    wxImage image = bitmap.ConvertToImage();
    // Pixels in kSkinKey, the corners outside the rounded body, become transparent in the icon.
    image.SetMaskColour(kSkinKey.Red(), kSkinKey.Green(), kSkinKey.Blue());
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

}  // namespace hq7
