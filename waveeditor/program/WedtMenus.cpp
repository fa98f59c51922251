/*
 * Describes the wave editor's main window controls: the tool bar with its pictures and status-pane
 * widths, the menu bar, the accelerator table and the popup menu's command list. MenuItem tables
 * feed AddItems, which shifts each command number through WxId into the toolkit's id range. The
 * View toggles already use ids in that range and pass unchanged. Tool pictures come from the art
 * provider where it has one, else from small bitmaps drawn with a text or a shape.
 */
#include "WedtMenus.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>

#include "hq/ui/FrameLayout.h"

namespace hq::wedt {

namespace {

// A 16 x 15 tool picture: a short text on a light face.
wxBitmap TextTool(const wxString& text, const wxColour& colour = *wxBLACK) {
    // The text and shape pictures are 16 x 15 at 24 bits on a light grey face, while art-provider
    // pictures are asked for at 16 x 16.
    wxBitmap bitmap(16, 15, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(236, 236, 236)));
    dc.Clear();
    wxFont font(wxFontInfo(wxSize(0, 10)).Family(wxFONTFAMILY_SWISS).Bold());
    dc.SetFont(font);
    dc.SetTextForeground(colour);
    const wxSize extent = dc.GetTextExtent(text);
    // Centres the text by integer division: an extent of 10 x 12 draws at (3, 1). A text wider
    // than 16 pixels gets a negative x and is clipped on both sides.
    dc.DrawText(text, (16 - extent.x) / 2, (15 - extent.y) / 2);
    // Deselecting the bitmap from the memory DC ends the drawing, so the returned bitmap holds the
    // finished picture.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// The stream tools: a red dot (Rec.), green triangles (Play, Repeat with a
// bar, double speed with two) and a black square (Stop).
enum class Shape { Dot, Play, Repeat, Double, Square };

wxBitmap ShapeTool(Shape shape) {
    wxBitmap bitmap(16, 15, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(236, 236, 236)));
    dc.Clear();
    const wxColour green(0, 140, 0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // Each triangle has a vertical back edge at x0 from y 3 to y 11 and its tip at (x1, 7), so it
    // points right. Double places two such triangles that touch at x 8.
    auto triangle = [&](int x0, int x1) {
        const wxPoint points[] = {{x0, 3}, {x1, 7}, {x0, 11}};
        dc.DrawPolygon(3, points);
    };
    switch (shape) {
        case Shape::Dot:
            dc.SetBrush(*wxRED_BRUSH);
            // Radius 5 around (8, 7) covers x 3 to 13 and y 2 to 12, inside the 16 x 15 face.
            dc.DrawCircle(8, 7, 5);
            break;
        case Shape::Play:
            dc.SetBrush(wxBrush(green));
            triangle(4, 12);
            break;
        case Shape::Repeat:
            dc.SetBrush(wxBrush(green));
            triangle(6, 13);
            // The bar at x 2 to 3 stands left of the triangle starting at x 6, marking Repeat
            // apart from Play.
            dc.DrawRectangle(2, 3, 2, 9);
            break;
        case Shape::Double:
            dc.SetBrush(wxBrush(green));
            triangle(2, 8);
            triangle(8, 14);
            break;
        case Shape::Square:
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.DrawRectangle(4, 3, 9, 9);
            break;
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxBitmap ArtTool(const wxArtID& id, const wxString& fallback) {
    // When the provider has no picture for the id, the returned bitmap is not valid and the
    // one-letter text picture stands in.
    wxBitmap b = wxArtProvider::GetBitmap(id, wxART_TOOLBAR, wxSize(16, 16));
    return b.IsOk() ? b : TextTool(fallback);
}

// A menu row: id 0 makes a separator, and check turns the item into a check item.
struct MenuItem {
    int id;  // 0: separator
    const char* text;
    const char* help;
    bool check = false;
};

// The prompts of the status bar (first pane) and the tool tips.
const MenuItem kFileMenu[] = {
    {kCmdNew, "&New\tCtrl+N", "Create a new document"},
    {kCmdOpen, "&Open...\tCtrl+O", "Open an existing document"},
    {kCmdSave, "&Save\tCtrl+S", "Save the active document"},
    {kCmdSaveAs, "Save &As...\tAlt+A", "Save the active document with a new name"},
};
// Synchronous is the only check item among the Edit rows; the {0, "", ""} rows become separators.
const MenuItem kEditMenu[] = {
    {kCmdUndo, "&Undo\tCtrl+Z", "Undo the last action"},
    {kCmdRedo, "&Redo\tCtrl+Y", "Redo the previously undone action"},
    {0, "", ""},
    {kCmdCut, "Cu&t\tCtrl+X", "Cut the selection and put it on the Clipboard"},
    {kCmdCopy, "&Copy\tCtrl+C", "Copy the selection and put it on the Clipboard"},
    {kCmdPaste, "&Paste\tCtrl+V", "Insert Clipboard contents"},
    {kCmdDelete, "Delete\tCtrl+D", "Delete the selection"},
    {kCmdSelectAll, "Select All\tCtrl+A", "Select the whole waveform"},
    {0, "", ""},
    {kCmdAmplitude, "Amplitude\tCtrl+Shift+A", "Change the amplitude of the selection"},
    {kCmdFadeIn, "&Fade In\tCtrl+F", "Fade the selection in"},
    {kCmdFadeOut, "Fade &Out\tCtrl+Alt+F", "Fade the selection out"},
    {kCmdSilence, "&Silence\tCtrl+L", "Make the selection silent"},
    {kCmdMixing, "&Mixing\tCtrl+M", "Mix the Clipboard into the selection"},
    {0, "", ""},
    {kCmdInsertSilence, "&Insert Silence\tCtrl+I", "Insert silence"},
    {kCmdInsertWave, "Insert &Wave\tCtrl+W", "Insert a generated wave"},
    {kCmdInsertFile, "Insert Fi&le\tAlt+I", "Insert a voice file"},
    {0, "", ""},
    {kCmdChangePitch, "C&hange Pitch\tCtrl+P", "Change the pitch of the selection"},
    {kCmdChangeFs, "Chan&ge Fs\tAlt+F", "Change the sampling rate"},
    {0, "", ""},
    {kCmdSynchronous, "Synchronous\tCtrl+Shift+S", "Synchronous Stereo for Edit", true},
};
// The same five stream commands, in the same order, end the tool bar with drawn shapes.
const MenuItem kOperationMenu[] = {
    {kCmdRec, "&Rec.\tF1", "Start recording operation"},
    {0, "", ""},
    {kCmdPlay, "&Play\tF2", "Start playing operation"},
    {kCmdRepeat, "R&epeat\tF3", "Start repeated playing"},
    {kCmdPlayDoubleSpeed, "Play [Double Speed]\tF4", "Play at double speed"},
    {0, "", ""},
    {kCmdStop, "&Stop\tF5", "Stop recording or playing"},
};
// The two toggles use wxID_HIGHEST + 1 and + 2, the values of kToolbarToggle and kStatusBarToggle.
// Being below kFirstOwnId, AddItems leaves them unshifted.
const MenuItem kViewMenu[] = {
    {wxID_HIGHEST + 1, "&Toolbar\tCtrl+Alt+T", "Show or hide the toolbar", true},
    {wxID_HIGHEST + 2, "&Status Bar\tCtrl+Alt+S", "Show or hide the status bar", true},
    {0, "", ""},
    {kCmdExpandTime, "Expand Time Scale\tCtrl+Right", "Expand the time scale"},
    {kCmdShrinkTime, "Shrink Time Scale\tCtrl+Left", "Shrink the time scale"},
    {0, "", ""},
    {kCmdExpandLevel, "Expand Level Scale\tCtrl+Up", "Expand the level scale"},
    {kCmdShrinkLevel, "Shrink Level Scale\tCtrl+Down", "Shrink the level scale"},
};
// Ids above this are command numbers that must go through WxId: 32772 becomes 2772 and 57600
// becomes 7600, both inside the toolkit's range.
constexpr int kFirstOwnId = 30000;

// Walks exactly n rows, taken with std::size from a table, so every table row appears in order.
void AddItems(wxMenu* menu, const MenuItem* items, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (items[i].id == 0)
            menu->AppendSeparator();
        else
            menu->Append(items[i].id > kFirstOwnId ? WxId(items[i].id) : items[i].id, wxString::FromUTF8(items[i].text), wxString::FromUTF8(items[i].help),
                         items[i].check ? wxITEM_CHECK : wxITEM_NORMAL);
    }
}

}  // namespace

// Tools are added in display order, with separators between groups. Mixing, Insert File, Change
// Pitch, Change Fs and Select All have no tool and are reached only through menus or keys.
hq::ui::MainFrameSpec WedtFrameSpec() {
    using hq::ui::ToolSpec;
    hq::ui::MainFrameSpec spec;
    spec.layout = hq::ui::WaveEditorFrameLayout();
    // Each tool's id is shifted through WxId like the menu items, so a tool and the menu item for
    // the same command share one id.
    auto tool = [&](int id, wxBitmap bitmap, const char* tip, const char* help) {
        spec.tools.push_back(ToolSpec{WxId(id), bitmap, wxString::FromUTF8(tip), wxString::FromUTF8(help), false});
    };
    // A separator entry carries wxID_SEPARATOR and no bitmap.
    auto sep = [&] { spec.tools.push_back(ToolSpec{wxID_SEPARATOR, wxNullBitmap, "", "", false}); };
    tool(kCmdNew, ArtTool(wxART_NEW, "N"), "New", "Create a new document");
    tool(kCmdOpen, ArtTool(wxART_FILE_OPEN, "O"), "Open", "Open an existing document");
    tool(kCmdSave, ArtTool(wxART_FILE_SAVE, "S"), "Save", "Save the active document");
    tool(kCmdSaveAs, ArtTool(wxART_FILE_SAVE_AS, "A"), "Save As", "Save the active document with a new name");
    sep();
    tool(kCmdUndo, ArtTool(wxART_UNDO, "U"), "Undo", "Undo the last action");
    tool(kCmdRedo, ArtTool(wxART_REDO, "R"), "Redo", "Redo the previously undone action");
    sep();
    tool(kCmdCut, ArtTool(wxART_CUT, "X"), "Cut", "Cut the selection");
    tool(kCmdCopy, ArtTool(wxART_COPY, "C"), "Copy", "Copy the selection");
    tool(kCmdPaste, ArtTool(wxART_PASTE, "V"), "Paste", "Insert Clipboard contents");
    tool(kCmdDelete, ArtTool(wxART_DELETE, "D"), "Delete", "Delete the selection");
    sep();
    tool(kCmdAmplitude, TextTool("A"), "Amplitude", "Change the amplitude of the selection");
    tool(kCmdFadeIn, TextTool("<"), "Fade In", "Fade the selection in");
    tool(kCmdFadeOut, TextTool(">"), "Fade Out", "Fade the selection out");
    tool(kCmdSilence, TextTool("0"), "Silence", "Make the selection silent");
    sep();
    tool(kCmdInsertSilence, TextTool("I0"), "Insert Silence", "Insert silence");
    tool(kCmdInsertWave, TextTool("I~"), "Insert Wave", "Insert a generated wave");
    sep();
    tool(kCmdSynchronous, TextTool("LR"), "Synchronous", "Synchronous Stereo for Edit");
    sep();
    tool(kCmdExpandTime, TextTool("T+"), "Expand Time Scale", "Expand the time scale");
    tool(kCmdShrinkTime, TextTool("T-"), "Shrink Time Scale", "Shrink the time scale");
    tool(kCmdExpandLevel, TextTool("L+"), "Expand Level Scale", "Expand the level scale");
    tool(kCmdShrinkLevel, TextTool("L-"), "Shrink Level Scale", "Shrink the level scale");
    sep();
    tool(kCmdRec, ShapeTool(Shape::Dot), "Rec.", "Start recording operation");
    tool(kCmdPlay, ShapeTool(Shape::Play), "Play", "Start playing operation");
    tool(kCmdRepeat, ShapeTool(Shape::Repeat), "Repeat", "Start repeated playing");
    tool(kCmdPlayDoubleSpeed, ShapeTool(Shape::Double), "Play [Double Speed]", "Play at double speed");
    tool(kCmdStop, ShapeTool(Shape::Square), "Stop", "Stop recording or playing");
    // Pane 0 stretches; the view sets the widths of panes 1 to 4.
    spec.paneWidths = {-1, 80, 96, 80, 64};
    return spec;
}

// Menu order is File, Edit, Operation, Options, View, Help. Exit, Setup and About are appended
// directly with WxId because no table holds them.
wxMenuBar* BuildWedtMenuBar(wxMenu*& recent) {
    auto* menuBar = new wxMenuBar;
    auto* file = new wxMenu;
    AddItems(file, kFileMenu, std::size(kFileMenu));
    file->AppendSeparator();
    // The recent-file submenu is created empty and owned by the File menu once appended. The
    // caller receives it through recent so it can fill it.
    recent = new wxMenu;
    file->AppendSubMenu(recent, "Recent File");
    file->AppendSeparator();
    file->Append(WxId(kCmdExit), "E&xit\tAlt+F4", "Quit the application; prompts to save documents");
    menuBar->Append(file, "&File");
    auto* edit = new wxMenu;
    AddItems(edit, kEditMenu, std::size(kEditMenu));
    menuBar->Append(edit, "&Edit");
    auto* operation = new wxMenu;
    AddItems(operation, kOperationMenu, std::size(kOperationMenu));
    menuBar->Append(operation, "&Operation");
    auto* options = new wxMenu;
    options->Append(WxId(kCmdSetup), "&Setup\tAlt+S", "Change the recording and playing settings");
    menuBar->Append(options, "O&ptions");
    auto* viewMenu = new wxMenu;
    AddItems(viewMenu, kViewMenu, std::size(kViewMenu));
    menuBar->Append(viewMenu, "&View");
    auto* help = new wxMenu;
    help->Append(WxId(kCmdAbout), "&About Hq7Wedt...", "Display program information, version number and copyright");
    menuBar->Append(help, "&Help");
    return menuBar;
}

// Beyond the keys the menus show, this table adds Ctrl+Insert for Copy, Shift+Delete for Cut,
// Alt+Backspace for Undo, Ctrl+Alt+Y for Synchronous, and Alt+Right/Left for scrolling. The two
// View toggles use their unshifted ids, matching the View menu items.
std::vector<wxAcceleratorEntry> WedtAccelerators() {
    constexpr int ctrl = wxACCEL_CTRL, alt = wxACCEL_ALT, shift = wxACCEL_SHIFT, none = wxACCEL_NORMAL;
    return {
        {ctrl, 'A', WxId(kCmdSelectAll)},
        {alt, 'A', WxId(kCmdSaveAs)},
        {ctrl | shift, 'A', WxId(kCmdAmplitude)},
        {ctrl, 'C', WxId(kCmdCopy)},
        {ctrl, WXK_INSERT, WxId(kCmdCopy)},
        {ctrl, 'D', WxId(kCmdDelete)},
        {ctrl, 'F', WxId(kCmdFadeIn)},
        {alt, 'F', WxId(kCmdChangeFs)},
        {ctrl | alt, 'F', WxId(kCmdFadeOut)},
        {ctrl, 'I', WxId(kCmdInsertSilence)},
        {alt, 'I', WxId(kCmdInsertFile)},
        {ctrl, 'L', WxId(kCmdSilence)},
        {ctrl, 'M', WxId(kCmdMixing)},
        {ctrl, 'N', WxId(kCmdNew)},
        {ctrl, 'O', WxId(kCmdOpen)},
        {ctrl, 'P', WxId(kCmdChangePitch)},
        {ctrl, 'S', WxId(kCmdSave)},
        {alt, 'S', WxId(kCmdSetup)},
        {ctrl | alt, 'S', kStatusBarToggle},
        {ctrl | shift, 'S', WxId(kCmdSynchronous)},
        {ctrl | alt, 'Y', WxId(kCmdSynchronous)},
        {ctrl | alt, 'T', kToolbarToggle},
        {ctrl, 'V', WxId(kCmdPaste)},
        {ctrl, 'W', WxId(kCmdInsertWave)},
        {ctrl, 'X', WxId(kCmdCut)},
        {shift, WXK_DELETE, WxId(kCmdCut)},
        {ctrl, 'Y', WxId(kCmdRedo)},
        {ctrl, 'Z', WxId(kCmdUndo)},
        {alt, WXK_BACK, WxId(kCmdUndo)},
        {ctrl, WXK_UP, WxId(kCmdExpandLevel)},
        {ctrl, WXK_DOWN, WxId(kCmdShrinkLevel)},
        {ctrl, WXK_RIGHT, WxId(kCmdExpandTime)},
        {ctrl, WXK_LEFT, WxId(kCmdShrinkTime)},
        {alt, WXK_RIGHT, WxId(kCmdScrollRight)},
        {alt, WXK_LEFT, WxId(kCmdScrollLeft)},
        {none, WXK_F1, WxId(kCmdRec)},
        {none, WXK_F2, WxId(kCmdPlay)},
        {none, WXK_F3, WxId(kCmdRepeat)},
        {none, WXK_F4, WxId(kCmdPlayDoubleSpeed)},
        {alt, WXK_F4, WxId(kCmdExit)},
        {none, WXK_F5, WxId(kCmdStop)},
    };
}

// Built once as a function-local static, so the returned reference stays valid. It repeats the
// Edit menu from Undo through Insert Silence and holds raw command numbers, so its user must shift
// them through WxId as the menus do.
const std::vector<int>& PopupCommands() {
    static const std::vector<int> items = {kCmdUndo,    kCmdRedo,      0,           kCmdCut,   kCmdCopy,
                                           kCmdPaste,   kCmdDelete,    kCmdSelectAll, 0,       kCmdAmplitude,
                                           kCmdFadeIn,  kCmdFadeOut,   kCmdSilence, kCmdMixing, 0,
                                           kCmdInsertSilence};
    return items;
}



}  // namespace hq::wedt
