/*
 * The Setup property sheet holds one SetupValues copy, and its three pages edit it through
 * references, so every change lands in CSetupSheet::values. The Create page reads its text boxes
 * only when it is left. The Color page writes colours at once from a colour dialog and repaints
 * swatches that read the values directly. The View page updates each display column's shown flag
 * and order as they change, and its contents id when the page is left. Leaving Create or View runs
 * that page's Leave check, both on switching tabs and on OK, and a failed check keeps that page in
 * front.
 */
#include "SetupSheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "hq/ui/DialogKeys.h"
#include "hq/ui/WxPrompt.h"

namespace {

// COLORREF 0x00BBGGRR.
wxColour ToColour(std::uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// Packs the components back as 0x00BBGGRR, the inverse of ToColour: red 0x12, green 0x34 and blue
// 0x56 give 0x00563412.
std::uint32_t FromColour(const wxColour& c) {
    return static_cast<std::uint32_t>(c.Red()) | (static_cast<std::uint32_t>(c.Green()) << 8) |
           (static_cast<std::uint32_t>(c.Blue()) << 16);
}

// A colour swatch: filled with its colour whenever it paints.
class Swatch : public wxWindow {
public:
    // Holds a reference to one entry of lineColor, so each repaint shows that entry's current
    // value; the referenced value must outlive the swatch.
    Swatch(wxWindow* parent, int id, const std::uint32_t& colour)
        : wxWindow(parent, id, wxDefaultPosition, wxSize(48, 20), wxBORDER_SIMPLE), colour_(colour) {
        // The paint handler fills the whole client area itself, which is what wxBG_STYLE_PAINT
        // declares and what wxAutoBufferedPaintDC expects.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            dc.SetBrush(wxBrush(ToColour(colour_)));
            // With no pen, the rectangle has no outline; the visible frame comes from
            // wxBORDER_SIMPLE.
            dc.SetPen(*wxTRANSPARENT_PEN);
            const wxSize s = GetClientSize();
            dc.DrawRectangle(0, 0, s.x, s.y);
        });
    }

private:
    const std::uint32_t& colour_;
};

}  // namespace

// ---- "Create" ----------------------------------------------------------------

CSetupPage1::CSetupPage1(wxWindow* parent, hq::SetupValues& values, hq::UserPrompt* prompt)
    : wxPanel(parent, wxID_ANY), values_(values), prompt_(this, prompt) {
    // Two columns, label and control; column 1 grows so the title box widens with the page.
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 10));
    grid->AddGrowableCol(1);
    // Puts a unit label to the right of an edit box in one horizontal row.
    auto withUnit = [this](wxWindow* edit, const char* unit) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(new wxStaticText(this, wxID_ANY, unit), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
        return row;
    };
    grid->Add(new wxStaticText(this, wxID_ANY, "Title :"), 0, wxALIGN_CENTER_VERTICAL);
    title = new wxTextCtrl(this, 1002, wxString::FromUTF8(values.title), wxDefaultPosition, wxSize(260, -1));
    // Caps the title at 127 characters as it is typed.
    title->SetMaxLength(127);
    grid->Add(title, 1, wxEXPAND);

    grid->Add(new wxStaticText(this, wxID_ANY, "Create ROM File :"), 0, wxALIGN_CENTER_VERTICAL);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    hexOnly = new wxRadioButton(this, 1020, "HEX only", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // The doubled ampersand shows a single & instead of marking a mnemonic.
    hexBinary = new wxRadioButton(this, 1021, "HEX && Binary");
    radios->Add(hexOnly, 0, wxRIGHT, 12);
    radios->Add(hexBinary, 0);
    grid->Add(radios, 0);

    grid->Add(new wxStaticText(this, wxID_ANY, "Playing Buffer Size :"), 0, wxALIGN_CENTER_VERTICAL);
    playBuffer = new wxTextCtrl(this, 1055, wxString::FromUTF8(hq::PlayBufferText(values.playBufferMB)),
                                wxDefaultPosition, wxSize(80, -1));
    grid->Add(withUnit(playBuffer, "[Mbyte]"), 0);

    grid->Add(new wxStaticText(this, wxID_ANY, "Blank Area Data :"), 0, wxALIGN_CENTER_VERTICAL);
    blankData = new wxTextCtrl(this, 1057, wxString::FromUTF8(hq::BlankDataText(values.blankData)),
                               wxDefaultPosition, wxSize(80, -1));
    grid->Add(withUnit(blankData, "(00 - FF)"), 0);

    // Any nonzero binaryMake shows as HEX & Binary.
    hexOnly->SetValue(values.binaryMake == 0);
    hexBinary->SetValue(values.binaryMake != 0);
    // The radio buttons write binaryMake at once, while the three text boxes are read only in
    // Leave.
    hexOnly->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { values_.binaryMake = 0; });
    hexBinary->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { values_.binaryMake = 1; });

    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(grid, 1, wxALL | wxEXPAND, 16);
    SetSizer(box);
}

// Hands the title, buffer size and blank data texts, together with values_, to LeaveCreatePage. No
// result means the page may be left; otherwise the returned text is shown as an error and the page
// stays.
bool CSetupPage1::Leave() {
    const auto fault = hq::LeaveCreatePage(playBuffer->GetValue().utf8_string(), blankData->GetValue().utf8_string(),
                                           title->GetValue().utf8_string(), values_);
    if (!fault) return true;
    prompt_.Error(*fault);
    return false;
}

// ---- "Color" -----------------------------------------------------------------

CSetupPage2::CSetupPage2(wxWindow* parent, hq::SetupValues& values) : wxPanel(parent, wxID_ANY), values_(values) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Color");
    wxWindow* group = box->GetStaticBox();
    // Five columns: row label, background swatch, its button, character swatch, its button. The
    // header row puts its two titles over the swatch columns and pads the other cells with
    // spacers.
    auto* grid = new wxFlexGridSizer(5, wxSize(10, 10));
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(group, wxID_ANY, "Background"), 0, wxALIGN_CENTER);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(group, wxID_ANY, "Character"), 0, wxALIGN_CENTER);
    grid->AddSpacer(0);

    // Both tables are indexed by colour index 0 to 4, so colour i gets swatch id kSwatch[i] and
    // button id kButton[i]; for example, colour 3 gets 1049 and 1052.
    constexpr int kSwatch[5] = {1022, 1023, 1024, 1049, 1050};
    constexpr int kButton[5] = {1025, 1026, 1027, 1052, 1053};
    // Fills the next two grid cells with the swatch for colour i and its "Sel..." button.
    auto swatchAndButton = [&](int i) {
        swatches[static_cast<std::size_t>(i)] = new Swatch(group, kSwatch[i], values_.lineColor[static_cast<std::size_t>(i)]);
        grid->Add(swatches[static_cast<std::size_t>(i)], 0, wxALIGN_CENTER_VERTICAL);
        auto* button = new wxButton(group, kButton[i], "Sel...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        button->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { ChooseColour(i); });
        grid->Add(button, 0, wxALIGN_CENTER_VERTICAL);
    };
    // Rows: "Joining (1)" and "Joining (2)" share their character colour
    // (Line Color 4); "Selected Line" has its own (Line Color 5).
    grid->Add(new wxStaticText(group, wxID_ANY, "Joining (1)"), 0, wxALIGN_CENTER_VERTICAL);
    swatchAndButton(0);
    swatchAndButton(3);
    grid->Add(new wxStaticText(group, wxID_ANY, "Joining (2)"), 0, wxALIGN_CENTER_VERTICAL);
    swatchAndButton(1);
    // After the background colour of Joining (2), its two character cells stay empty, because that
    // row shares colour 3 with Joining (1).
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(group, wxID_ANY, "Selected Line"), 0, wxALIGN_CENTER_VERTICAL);
    swatchAndButton(2);
    swatchAndButton(4);
    box->Add(grid, 0, wxALL, 10);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(box, 0, wxALL, 16);
    SetSizer(outer);
}

// The dialog opens on colour i, and Cancel leaves that colour unchanged. After OK, all five
// swatches are refreshed, and each repaints from the values it references.
void CSetupPage2::ChooseColour(int i) {
    wxColourData data;
    data.SetColour(ToColour(values_.lineColor[static_cast<std::size_t>(i)]));
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK) return;
    values_.lineColor[static_cast<std::size_t>(i)] = FromColour(dialog.GetColourData().GetColour());
    for (wxWindow* s : swatches) s->Refresh();
}

// ---- "View" ------------------------------------------------------------------

CSetupPage3::CSetupPage3(wxWindow* parent, hq::SetupValues& values, hq::UserPrompt* prompt)
    : wxPanel(parent, wxID_ANY), values_(values), prompt_(this, prompt) {
    // Four columns: item label, View checkbox, Contents choice and Order choice; the first row
    // holds the headings.
    auto* grid = new wxFlexGridSizer(4, wxSize(10, 4));
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, wxID_ANY, "View"), 0, wxALIGN_CENTER);
    grid->Add(new wxStaticText(this, wxID_ANY, "Contents"), 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Order"), 0);
    // Set while the controls are first filled, so that OnShown and OnOrder ignore anything raised
    // during setup.
    Updating = 1;
    for (std::size_t k = 0; k < hq::kDisplayColumnCount; ++k) {
        const int item = static_cast<int>(k);
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::Format("Item %d :", item + 1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        // Each control kind takes a block of ten ids: item k uses 1049+k, 1059+k and 1069+k.
        shown[k] = new wxCheckBox(this, 1049 + item, "");
        grid->Add(shown[k], 0, wxALIGN_CENTER);
        wxArrayString texts;
        for (const std::string& s : hq::ColumnContents(k)) texts.Add(wxString::FromUTF8(s));
        contents[k] = new wxChoice(this, 1059 + item, wxDefaultPosition, wxSize(230, -1), texts);
        grid->Add(contents[k], 0);
        wxArrayString orders;
        // Item k's order list offers 1 to OrderChoices(k). Positions are zero-based, so order n
        // sits at index n-1.
        for (int n = 1; n <= hq::OrderChoices(k); ++n) orders.Add(wxString::Format("%d", n));
        order[k] = new wxChoice(this, 1069 + item, wxDefaultPosition, wxSize(60, -1), orders);
        grid->Add(order[k], 0);

        const hq::DisplayColumn& c = values_.dispInfo[k];
        shown[k]->SetValue(c.Shown == 1);
        // A column id that item k does not offer gives a negative index and leaves the contents
        // choice empty.
        const int index = hq::ContentsIndex(k, c.ColumnId);
        contents[k]->SetSelection(index >= 0 ? index : wxNOT_FOUND);
        // Only Shown == 1 counts as shown, and the contents and order choices are enabled only
        // then.
        contents[k]->Enable(c.Shown == 1);
        order[k]->Enable(c.Shown == 1);
        shown[k]->Bind(wxEVT_CHECKBOX, [this, item](wxCommandEvent&) { OnShown(item); });
        order[k]->Bind(wxEVT_CHOICE, [this, item](wxCommandEvent&) { OnOrder(item); });
    }
    // Orders are set in one pass after all the combos exist, through the same routine that OnOrder
    // uses.
    ShowOrders();
    Updating = 0;
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(grid, 0, wxALL, 16);
    SetSizer(box);
}

void CSetupPage3::ShowOrders() {
    for (std::size_t k = 0; k < hq::kDisplayColumnCount; ++k) {
        const int o = values_.dispInfo[k].Order - 1;
        // An order the combo cannot show (item 1..9 at order 10) shows none.
        order[k]->SetSelection(o >= 0 && o < static_cast<int>(order[k]->GetCount()) ? o : wxNOT_FOUND);
    }
}

// The flag is toggled from the stored value rather than read from the checkbox, and the checkbox
// is then set to match. A stored value other than 1 becomes 1; for example, Shown 0 becomes 1 and
// enables both choices.
void CSetupPage3::OnShown(int k) {
    if (Updating) return;
    hq::DisplayColumn& c = values_.dispInfo[static_cast<std::size_t>(k)];
    c.Shown = c.Shown == 1 ? 0 : 1;
    shown[static_cast<std::size_t>(k)]->SetValue(c.Shown == 1);
    contents[static_cast<std::size_t>(k)]->Enable(c.Shown == 1);
    order[static_cast<std::size_t>(k)]->Enable(c.Shown == 1);
}

// The zero-based selection becomes a one-based order: selecting index 2 asks MoveColumnOrder to
// give item k order 3. MoveColumnOrder works on the whole dispInfo array, so every item's order
// combo is shown again, under Updating so that the redisplay is not taken as a new choice.
void CSetupPage3::OnOrder(int k) {
    if (Updating) return;
    const int sel = order[static_cast<std::size_t>(k)]->GetSelection();
    if (sel == wxNOT_FOUND) return;
    hq::MoveColumnOrder(values_.dispInfo, static_cast<std::size_t>(k), sel + 1);
    Updating = 1;
    ShowOrders();
    Updating = 0;
}

bool CSetupPage3::Leave() {
    for (std::size_t k = 0; k < hq::kDisplayColumnCount; ++k) {
        // Without a choice (an id the item does not offer) the id is kept.
        const int sel = contents[k]->GetSelection();
        // The stored id packs the item and the choice: item k=2 (Item 3) with selection 4 gives
        // 10*3+4 = 34.
        if (sel != wxNOT_FOUND) values_.dispInfo[k].ColumnId = 10 * static_cast<int>(k + 1) + sel;
    }
    // At least one column must be shown; otherwise kMsgSelectContents is shown and the page is not
    // left.
    if (hq::AnyColumnShown(values_.dispInfo)) return true;
    prompt_.Error(hq::kMsgSelectContents);
    return false;
}

// ---- the sheet -----------------------------------------------------------------

CSetupSheet::CSetupSheet(wxWindow* parent, const hq::SetupValues& initial, hq::UserPrompt* prompt) : values(initial) {
    // Create builds the sheet and its book control, so GetBookCtrl and the page setup below can
    // only follow it.
    Create(parent, wxID_ANY, "Setup");
    CreateButtons(wxOK | wxCANCEL);
    wxBookCtrlBase* book = GetBookCtrl();
    // All three pages receive the sheet's own values member, not initial, so their edits are what
    // the caller reads back from values.
    create = new CSetupPage1(book, values, prompt);
    colour = new CSetupPage2(book, values);
    view = new CSetupPage3(book, values, prompt);
    // Page indexes follow this order (0 Create, 1 Color, 2 View), which Accept relies on; true
    // shows Create first.
    book->AddPage(create, "Create", true);
    book->AddPage(colour, "Color");
    book->AddPage(view, "View");
    LayoutDialog();
    hq::ui::DialogKeys(this);

    // A page that refuses to be left keeps the user on it.
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [this, book](wxBookCtrlEvent& e) {
        // With no old page (wxNOT_FOUND), nothing is vetoed. The Color page has no check and can
        // always be left.
        const int old = e.GetOldSelection();
        wxWindow* page = old == wxNOT_FOUND ? nullptr : book->GetPage(static_cast<std::size_t>(old));
        if ((page == create && !create->Leave()) || (page == view && !view->Leave())) e.Veto();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
    }, wxID_OK);
}

// Both checked pages run Leave even if they were never visited, Create first. A failing page is
// brought forward with ChangeSelection, which sends no page-changing event, so its Leave does not
// run a second time and the switch cannot be vetoed.
bool CSetupSheet::Accept() {
    wxBookCtrlBase* book = GetBookCtrl();
    if (!create->Leave()) {
        book->ChangeSelection(0);
        return false;
    }
    if (!view->Leave()) {
        book->ChangeSelection(2);
        return false;
    }
    return true;
}
