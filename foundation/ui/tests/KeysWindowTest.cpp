/*
 * Drives real windows with simulated keys and pointer moves to check accelerator lookup and the
 * accelerator table taking keys before menu mnemonics and a scrolling view. It also checks Enter
 * and Escape in dialogs and message boxes, where message boxes open and what they show, and tool
 * tips under modal boxes. A global WxEnvironment serves every test, and each test that makes
 * windows destroys them at its end and then calls Flush. Keys for a modal box are queued with
 * TypeIntoModal before the box runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "Toolkit.h"
#include "WxKeys.h"
#include "WxTestEnv.h"
#include "hq/ui/DialogKeys.h"
#include "hq/ui/KeyRouting.h"
#include "hq/ui/Screens.h"
#include "hq/ui/WxPrompt.h"

namespace {

using namespace hq::ui;
using namespace hq::ui::test;

// Registered during static initialisation so gtest sets it up before any test runs; gtest takes
// ownership of the pointer.
const auto* const env = testing::AddGlobalTestEnvironment(new WxEnvironment);

// FindAccelerator needs the modifiers to match exactly and letters in either case; -1 means no
// entry matched.
TEST(Accelerators, KeysMatchExactlyTheirModifiersAndLettersInEitherCase) {
    const std::vector<wxAcceleratorEntry> table = {
        {wxACCEL_ALT, 'F', 1}, {wxACCEL_CTRL | wxACCEL_ALT, 'F', 2}, {wxACCEL_CTRL, WXK_LEFT, 3},
        {wxACCEL_ALT | wxACCEL_SHIFT, 'S', 4}, {wxACCEL_CTRL, WXK_NUMPAD_ADD, 5}, {wxACCEL_NORMAL, WXK_F4, 6}};
    struct Case {
        int key;
        bool ctrl, alt, shift;
        int command;
    };
    // 'f' with Alt finds 1 like 'F'; '+' with Ctrl finds nothing since entry 5 is the keypad plus;
    // F4 with Alt finds nothing since entry 6 takes no modifier.
    const Case cases[] = {
        {'F', false, true, false, 1},  {'f', false, true, false, 1},     {'F', true, true, false, 2},
        {'F', false, false, false, -1}, {'F', false, true, true, -1},    {WXK_LEFT, true, false, false, 3},
        {WXK_LEFT, false, false, false, -1}, {'S', false, true, true, 4}, {'S', false, true, false, -1},
        {WXK_NUMPAD_ADD, true, false, false, 5}, {'+', true, false, false, -1}, {WXK_F4, false, false, false, 6},
        {WXK_F4, false, true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(FindAccelerator(table, c.key, c.ctrl, c.alt, c.shift), c.command);
    }
}

// A window with a menu bar whose File menu has the mnemonic Alt+F and a
// scrolling view that handles arrow keys itself.
struct KeyedFrame {
    KeyedFrame() {
        frame = new wxFrame(nullptr, wxID_ANY, "Keys", wxPoint(200, 150), wxSize(500, 400));
        auto* bar = new wxMenuBar;
        auto* file = new wxMenu;
        file->Append(101, "Change Fs\tAlt+F");
        file->Append(102, "Shrink\tCtrl+Left");
        file->Append(103, "Expand\tCtrl+Right");
        bar->Append(file, "&File");
        frame->SetMenuBar(bar);
        view = new wxScrolledWindow(frame, wxID_ANY);
        view->SetScrollbars(10, 10, 400, 400);
        // Records each key and skips, so the view's own scrolling still acts on keys that reach
        // it.
        view->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            viewKeys.push_back(e.GetKeyCode());
            e.Skip();
        });
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
        frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent&) { ++menusOpened; });
        // Only command 102 (Shrink) follows shrinkEnabled; every other id stays enabled.
        frame->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(e.GetId() != 102 || shrinkEnabled); });
        InstallAccelerators(frame, {{wxACCEL_ALT, 'F', 101}, {wxACCEL_CTRL, WXK_LEFT, 102},
                                    {wxACCEL_CTRL, WXK_RIGHT, 103}});
        frame->Show();
        // Scrolled off the origin so that an arrow key reaching the view would change its view
        // start from 5,5.
        view->Scroll(5, 5);
    }
    // Destroy only schedules a top-level window's deletion; Flush follows it before the next
    // window is made.
    ~KeyedFrame() {
        frame->Destroy();
        Flush();
    }
    wxFrame* frame;
    wxScrolledWindow* view;
    std::vector<int> commands;
    std::vector<int> viewKeys;
    int menusOpened = 0;
    bool shrinkEnabled = true;
};

// Alt+F must run command 101 and not open File by its mnemonic, and Ctrl+arrows must run 103 and
// 102 in the order typed and not scroll the view.
TEST(Accelerators, TableComesBeforeMnemonicsAndTheViewsKeys) {
    KeyedFrame w;
    // Asserted: with the keyboard elsewhere the keys would not pass the view and the checks would
    // mean nothing.
    ASSERT_TRUE(Focus(w.frame, w.view));
    Type({wxMOD_ALT, 'F'});
    Type({wxMOD_CONTROL, WXK_RIGHT});
    Type({wxMOD_CONTROL, WXK_LEFT});
    EXPECT_EQ(w.commands, (std::vector<int>{101, 103, 102}));
    EXPECT_EQ(w.menusOpened, 0);
    EXPECT_EQ(w.view->GetViewStart(), wxPoint(5, 5));
    // A key outside the table still reaches the view.
    Type({wxMOD_CONTROL, WXK_DOWN});
    // Ctrl+Down has no entry in the table, so it has to reach the view's handler.
    EXPECT_NE(std::find(w.viewKeys.begin(), w.viewKeys.end(), WXK_DOWN), w.viewKeys.end());
}

// A key bound to a disabled command is still used up: no command runs, the view does not scroll
// and its handler never sees Ctrl+Left.
TEST(Accelerators, DisabledCommandTakesItsKeyAndDoesNothing) {
    KeyedFrame w;
    // Read by the frame's update-UI handler, which then reports command 102 disabled.
    w.shrinkEnabled = false;
    ASSERT_TRUE(Focus(w.frame, w.view));
    Type({wxMOD_CONTROL, WXK_LEFT});
    EXPECT_TRUE(w.commands.empty());
    EXPECT_EQ(w.view->GetViewStart(), wxPoint(5, 5));
    EXPECT_EQ(std::find(w.viewKeys.begin(), w.viewKeys.end(), WXK_LEFT), w.viewKeys.end());
}

// An edit and OK / Cancel, as the programs' small dialogs have them; OK
// and Cancel count their clicks.
struct EditDialog : wxDialog {
    // With withButtons false only the edit is made, and DialogKeys alone has to end the dialog on
    // Enter or Escape.
    explicit EditDialog(wxWindow* parent, bool withButtons = true) : wxDialog(parent, wxID_ANY, "Edit") {
        auto* column = new wxBoxSizer(wxVERTICAL);
        edit = new wxTextCtrl(this, wxID_ANY, "12");
        column->Add(edit, 0, wxALL, 10);
        if (withButtons) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            ok = new wxButton(this, wxID_OK, "OK");
            cancel = new wxButton(this, wxID_CANCEL, "Cancel");
            row->Add(ok);
            row->Add(cancel);
            column->Add(row, 0, wxALL, 10);
            // Each handler counts its click and ends the modal run with its own id, telling a
            // pressed button from another ending.
            Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++oks; EndModal(wxID_OK); }, wxID_OK);
            Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++cancels; EndModal(wxID_CANCEL); }, wxID_CANCEL);
        }
        SetSizerAndFit(column);
        CentreOnParent();
        DialogKeys(this);
    }
    wxTextCtrl* edit = nullptr;
    wxButton* ok = nullptr;
    wxButton* cancel = nullptr;
    int oks = 0, cancels = 0;
};

TEST(DialogKeys, EnterPressesTheDefaultButtonAndEscapeCancels) {
    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(100, 100), wxSize(600, 400));
    owner->Show();
    // The dialogs centre on their parent, so the owner has to be in place first.
    WaitUntilPlaced(owner);
    // The keyboard starts in the edit; Tab moves it on as a user does.
    struct Case {
        const char* what;
        std::vector<Key> keys;
        bool okEnabled;
        int result;
    };
    // Tab twice moves the keyboard from the edit past OK to Cancel, where Enter presses Cancel;
    // with OK disabled the first Enter ends nothing and Escape then cancels.
    const Case cases[] = {
        {"Enter in the edit", {{0, WXK_RETURN}}, true, wxID_OK},
        {"keypad Enter", {{0, WXK_NUMPAD_ENTER}}, true, wxID_OK},
        {"Escape", {{0, WXK_ESCAPE}}, true, wxID_CANCEL},
        {"Enter on the focused Cancel button", {{0, WXK_TAB}, {0, WXK_TAB}, {0, WXK_RETURN}}, true, wxID_CANCEL},
        {"Enter while OK is disabled, then Escape", {{0, WXK_RETURN}, {0, WXK_ESCAPE}}, false, wxID_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditDialog dialog(owner);
        dialog.ok->Enable(c.okEnabled);
        TypeIntoModal keys(c.keys);
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_FALSE(keys.TimedOut());
        // Exactly one click is counted, on the button whose id the run returned.
        EXPECT_EQ(dialog.oks, c.result == wxID_OK ? 1 : 0);
        EXPECT_EQ(dialog.cancels, c.result == wxID_CANCEL ? 1 : 0);
        EXPECT_EQ(dialog.GetDefaultItem(), dialog.ok);
    }
    {
        SCOPED_TRACE("a dialog without buttons ends with OK or Cancel");
        for (const auto& [key, result] : {std::pair{WXK_RETURN, wxID_OK}, std::pair{WXK_ESCAPE, wxID_CANCEL}}) {
            EditDialog dialog(owner, false);
            TypeIntoModal keys({{0, key}});
            EXPECT_EQ(dialog.ShowModal(), result);
        }
    }
    owner->Destroy();
    Flush();
}

// For each button set the box must take the given owner as parent, answer the keys as listed, and
// open centred on the owner within 40 pixels.
TEST(MessageBoxes, OpenCentredOnTheirOwnerAndAnswerEnterAndEscape) {
    using hq::MsgAnswer;
    using hq::MsgButtons;
    using hq::MsgIcon;
    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(300, 200), wxSize(640, 480));
    owner->Show();
    WaitUntilPlaced(owner);
    struct Case {
        MsgButtons buttons;
        std::vector<Key> keys;
        MsgAnswer answer;
    };
    // MessageEscapeId gives wxID_OK for an OK-only box, so Escape answers Ok there, and wxID_NONE
    // for Yes/No, so Escape does nothing.
    const Case cases[] = {
        {MsgButtons::Ok, {{0, WXK_RETURN}}, MsgAnswer::Ok},
        {MsgButtons::Ok, {{0, WXK_ESCAPE}}, MsgAnswer::Ok},
        {MsgButtons::OkCancel, {{0, WXK_RETURN}}, MsgAnswer::Ok},
        {MsgButtons::OkCancel, {{0, WXK_ESCAPE}}, MsgAnswer::Cancel},
        {MsgButtons::YesNo, {{0, WXK_RETURN}}, MsgAnswer::Yes},
        // Escape does nothing in a Yes/No question; Enter then says Yes.
        {MsgButtons::YesNo, {{0, WXK_ESCAPE}, {0, WXK_RETURN}}, MsgAnswer::Yes},
        {MsgButtons::YesNoCancel, {{0, WXK_ESCAPE}}, MsgAnswer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons) * 10 + static_cast<int>(c.keys.front().code == WXK_ESCAPE));
        wxWindow* parent = nullptr;
        TypeIntoModal keys(c.keys, [&](wxDialog& d) { parent = d.GetParent(); });
        EXPECT_EQ(MessageBox("Question?", MsgIcon::Exclamation, c.buttons, owner), c.answer);
        EXPECT_FALSE(keys.TimedOut());
        EXPECT_EQ(parent, owner);
        const wxRect box = keys.PlacedRect();
        const wxPoint centre = owner->GetScreenRect().GetPosition() + owner->GetSize() / 2;
        EXPECT_NEAR(box.x + box.width / 2, centre.x, 40);
        EXPECT_NEAR(box.y + box.height / 2, centre.y, 40);
    }
    owner->Destroy();
    Flush();
}

// What a shown message box carries: its icons and its lines of text, each
// with the part of it that the box shows.
struct BoxContents {
    std::vector<wxImage> icons;
    std::vector<wxString> lines;
    bool linesInside = true;
    wxSize size;
};

// Looks at the box's direct children only: each static bitmap gives an icon image, each static
// text a line.
BoxContents ContentsOf(wxDialog& box) {
    BoxContents contents;
    contents.size = box.GetSize();
    // Starts at 0,0, the origin children's rectangles are given in, so Contains checks that a text
    // lies within the client area.
    const wxRect client(box.GetClientSize());
    for (wxWindow* child : box.GetChildren()) {
        if (auto* icon = dynamic_cast<wxStaticBitmap*>(child)) contents.icons.push_back(icon->GetBitmap().ConvertToImage());
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            contents.lines.push_back(text->GetLabel());
            // The whole line is drawn: the control is as wide as its text
            // and lies inside the box.
            contents.linesInside = contents.linesInside && client.Contains(text->GetRect()) &&
                                   text->GetSize().x >= text->GetBestSize().x;
        }
    }
    return contents;
}

// Compares the RGB bytes only (width times height times three), so an alpha channel plays no part;
// an invalid image never matches.
bool SameImage(const wxImage& a, const wxImage& b) {
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

// Shows one message box over `owner` and returns what it showed.
BoxContents ShowBox(wxWindow* owner, const std::string& text, hq::MsgIcon icon) {
    BoxContents contents;
    TypeIntoModal keys({{0, WXK_RETURN}}, [&](wxDialog& d) { contents = ContentsOf(d); });
    MessageBox(text, icon, hq::MsgButtons::Ok, owner);
    EXPECT_FALSE(keys.TimedOut());
    return contents;
}

// MessageStyle sets no icon flag for None, and such a box must show no picture; every other kind
// must show exactly one, the art provider's message-box icon for its flag.
TEST(MessageBoxes, CarryTheirIconAndNoneWhereTheyHaveNone) {
    using hq::MsgIcon;
    wxFrame* owner = ShowOwnerFrame("Owner");
    Flush();
    struct Case {
        const char* text;
        MsgIcon icon;
        long sign;  // 0: no icon
    };
    const Case cases[] = {
        {"End of creating ROM files.", MsgIcon::None, 0},
        {"Unknown Oscillation frequency error.", MsgIcon::None, 0},
        {"File open error.", MsgIcon::Stop, wxICON_ERROR},
        {"Voice Data is modified, but is Not saved.\nContinue ?", MsgIcon::Exclamation, wxICON_EXCLAMATION},
        {"Process is successful", MsgIcon::Information, wxICON_INFORMATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BoxContents box = ShowBox(owner, c.text, c.icon);
        if (c.sign == 0) {
            EXPECT_TRUE(box.icons.empty());
        } else {
            ASSERT_EQ(box.icons.size(), 1u);
            EXPECT_TRUE(SameImage(box.icons[0], wxBitmap(wxArtProvider::GetMessageBoxIcon(c.sign)).ConvertToImage()));
        }
    }
    owner->Destroy();
    Flush();
}

// Texts: an error with a path, a path thirty folders deep, a 400-letter unbroken word, and 150
// letters with no blank; each box must fit 1024 by 768, draw every line whole, and lose only
// blanks and line breaks.
TEST(MessageBoxes, LongTextsWrapToFitASmallScreenAndShowEveryCharacter) {
    wxFrame* owner = ShowOwnerFrame("Owner");
    Flush();
    std::string deepPath = "/home/user";
    for (int i = 0; i < 30; ++i) deepPath += "/folder" + std::to_string(i);
    std::string unbroken(400, 'x');
    std::string japanese;
    for (int i = 0; i < 150; ++i) japanese += "\xE3\x83\x86";  // a katakana letter
    const std::string texts[] = {
        "Err2 : <3>\n/home/user/demo/voices/DEMO.HEX, line 12: a record's check sum does not match its bytes.",
        "Err1 : <" + deepPath + "/DEMO.HEX>\n" + deepPath + "/DEMO.HEX: No such file or directory",
        "File Read Error.\n/" + unbroken + ".wav",
        japanese + ".pcm isn't found !",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        const BoxContents box = ShowBox(owner, text, hq::MsgIcon::Stop);
        EXPECT_LE(box.size.x, 1024);
        EXPECT_LE(box.size.y, 768);
        EXPECT_TRUE(box.linesInside);
        // Every character is there; only blanks at the breaks go.
        wxString shown, expected;
        for (const wxString& line : box.lines) shown += line;
        // Expected text is the input without blanks or line breaks, read as UTF-8 so each letter
        // counts once; wrapping may break at either.
        for (wxUniChar c : wxString::FromUTF8(text))
            if (c != ' ' && c != '\n') expected += c;
        shown.Replace(" ", "");
        shown.Replace("\n", "");
        EXPECT_EQ(shown, expected);
    }
    owner->Destroy();
    Flush();
}

// DialogOwner gives a shown window itself, a hidden one the program's top window, and the running
// modal dialog while one runs.
TEST(MessageBoxes, BelongToTheModalDialogInUse) {
    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(100, 100), wxSize(600, 400));
    owner->Show();
    EXPECT_EQ(DialogOwner(owner), owner);
    auto* hidden = new wxFrame(nullptr, wxID_ANY, "Hidden");
    // Gives DialogOwner a top window to fall back on; cleared at the end so later tests start
    // without one.
    wxTheApp->SetTopWindow(owner);
    EXPECT_EQ(DialogOwner(hidden), owner);  // not shown: the program's window
    hidden->Destroy();
    {
        EditDialog dialog(owner);
        wxWindow* seen = nullptr;
        // A message shown for the frame while the dialog runs goes above the
        // dialog.
        TypeIntoModal keys({{0, WXK_ESCAPE}}, [&](wxDialog&) { seen = DialogOwner(owner); });
        dialog.ShowModal();
        EXPECT_EQ(seen, &dialog);
    }
    wxTheApp->SetTopWindow(nullptr);
    owner->Destroy();
    Flush();
}

}  // namespace

// A tool tip that shows when a modal box opens is taken down: it would
// stand over the box while the user answers it.
TEST(ModalBoxes, NoToolTipStaysOverThem) {
    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(100, 100), wxSize(500, 400));
    wxToolBar* bar = owner->CreateToolBar();
    bar->AddTool(wxID_OPEN, "Open", wxArtProvider::GetBitmap(wxART_FILE_OPEN, wxART_TOOLBAR), "Opens a file");
    bar->Realize();
    owner->Show();
    WaitUntilPlaced(owner);
    // The pointer rests on the tool until its tip shows.
    wxUIActionSimulator().MouseMove(bar->GetScreenRect().GetPosition() + wxPoint(12, bar->GetSize().y / 2));
    ASSERT_TRUE(PumpUntil([] { return ToolTipShown(); })) << "no tool tip showed";

    // Starts true, so the check fails if the timer never got to look.
    bool tipOverBox = true;
    {
        wxDialog box(owner, wxID_ANY, "Box");
        new wxButton(&box, wxID_OK, "OK", wxPoint(10, 10));
        wxTimer watch;
        // Runs inside the box's modal loop every 10 ms; ticks before the box is on screen and laid
        // out are ignored, then the tip is checked once and the box ended.
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!box.IsShownOnScreen() || !IsLaidOut(&box)) return;
            tipOverBox = ToolTipShown();
            box.EndModal(wxID_OK);
        });
        watch.Start(10);
        box.ShowModal();
        watch.Stop();
    }
    EXPECT_FALSE(tipOverBox);
    owner->Destroy();
    Flush();
}
