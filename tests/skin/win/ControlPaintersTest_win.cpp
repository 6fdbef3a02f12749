// Control painters on real windows: push buttons and edit boxes of a
// framework form and of a foreign dialog, painted from the shipped skin.
// Input is posted through the message loop; pixels are read from the screen
// and compared with what the portable composer makes of the same skin.
#include "skin/win/SkinButton_win.h"
#include "skin/win/SkinEdit_win.h"
#include "skin/win/SkinGdi_win.h"
#include "skin/manage/SkinMessages.h"
#include "skin/win/WinSkinData_win.h"
#include "skin/win/WinSkinForm_win.h"
#include "skin/win/WinSubClass_win.h"
#include "tests/skin/PaintTestUtil_win.h"
#include "tests/skin/SkinFixture.h"

#include "forms/Dialogs_win.h"
#include "forms/Forms_win.h"
#include "forms/WindowSubclass_win.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <memory>
#include <string>

namespace orlent {
namespace {

using test::CaptureScreen;
using test::RunLoop;

using test::Pump;

// The pixels within `band` of the edges (where no text or focus rectangle
// goes) that differ between the two pictures.
int EdgeDifferences(const TBitmap& a, const TBitmap& b, int band = 3)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return -1;
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const bool edge = x < band || y < band || x >= a.Width() - band || y >= a.Height() - band;
            differ += edge && (a.Pixel(x, y) & 0xFFFFFF) != (b.Pixel(x, y) & 0xFFFFFF);
        }
    return differ;
}

LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

class TPainterForm : public TForm {
public:
    TPainterForm() : TForm(nullptr)
    {
        SetWindowClassName(L"TPainterForm");
        Caption = L"Painters";
        BorderStyle = bsSingle;
        ClientWidth = 320;
        ClientHeight = 200;
        Left = 100;
        Top = 100;
        Plain = AddButton("Plain", L"常规股", 10, 0);
        Default = AddButton("Default", L"ST股", 80, 1);
        Default->Default = true;
        Disabled = AddButton("Disabled", L"新股", 150, 2);
        Opaque99 = AddButton("Tag99", L"计算", 220, 3);
        Opaque99->Tag = 99;
        Lines = AddButton("Lines", L"Up||Down", 10, 4, 60, 40);
        Edit = AddEdit("Edit", 10, 100, 5);
        Edit->OnKeyPress = [](char& key) {
            if (key != '\b' && (key < '0' || key > '9'))
                key = 0;
        };
        Edit99 = AddEdit("Edit99", 150, 100, 6);
        Edit99->Tag = 99;
        Data = new TSkinData(this);
        Data->Name = "SkinData1";
    }

    TButton* AddButton(const char* name, const wchar_t* caption, int left, int tab, int width = 57, int height = 25)
    {
        auto* b = new TButton(this);
        b->Name = name;
        b->Caption = caption;
        b->Left = left;
        b->Top = 10;
        b->Width = width;
        b->Height = height;
        b->TabOrder = tab;
        b->OnClick = [this, b] { ++Clicks[b]; };
        return b;
    }
    TEdit* AddEdit(const char* name, int left, int top, int tab)
    {
        auto* e = new TEdit(this);
        e->Name = name;
        e->Left = left;
        e->Top = top;
        e->Width = 121;
        e->Height = 21;
        e->TabOrder = tab;
        return e;
    }

    TButton *Plain, *Default, *Disabled, *Opaque99, *Lines;
    TEdit *Edit, *Edit99;
    TSkinData* Data;
    std::map<TButton*, int> Clicks;
};

class ControlPainters : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sApplication = new TApplication;
        sApplication->Initialize();
        sApplication->SetTitle(L"Orlent");
    }
    static void TearDownTestSuite()
    {
        delete sApplication;
        sApplication = nullptr;
    }

    void SetUp() override
    {
        form = std::make_unique<TPainterForm>();
        ASSERT_TRUE(test::LoadShippedSkin(*form->Data));
        form->Show();
        EnableWindow(form->Disabled->Handle(), FALSE);
        SetForegroundWindow(form->Handle());
        Pump();
        frame = std::make_unique<TWinSkinForm>(form->Handle(), *form->Data, form.get(), "TPainterForm");
        SkinFormControls(*frame);
        // Keep the mouse away until a test brings it over a control.
        SetCursorPos(1, 1);
        RunLoop();
    }
    void TearDown() override
    {
        frame.reset();
        form.reset();
        Pump();
    }

    TSkinButton* ButtonPainter(TButton* b)
    {
        return dynamic_cast<TSkinButton*>(FindControlPainter(*frame, b->Handle()));
    }
    // What the portable composer makes of the skin for this button and frame.
    TBitmap Expected(TButton* b, int frameNumber) const
    {
        TBitmap face(b->Width, b->Height, TPixelFormat::pf32bit);
        const TColor background = ResolveColour(form->Data->Model.Colour(scButtonFace));
        ComposeButtonFace(face, *form->Data->Model.Buttons, frameNumber, &background);
        return face;
    }
    void Hover(TButton* b)
    {
        RECT r;
        GetWindowRect(b->Handle(), &r);
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PostMessageW(b->Handle(), WM_MOUSEMOVE, 0, Point(b->Width / 2, b->Height / 2));
        RunLoop();
    }

    static TApplication* sApplication;
    std::unique_ptr<TPainterForm> form;
    std::unique_ptr<TWinSkinForm> frame;
};

TApplication* ControlPainters::sApplication = nullptr;

TEST_F(ControlPainters, FourButtonsAndOneEditGetPaintersTag99KeepsTheSystemLook)
{
    std::vector<std::wstring> kinds;
    for (auto& p : frame->ControlPainters())
        kinds.push_back(dynamic_cast<TSkinButton*>(p.get()) ? L"button" : dynamic_cast<TSkinEdit*>(p.get()) ? L"edit" : L"?");
    EXPECT_EQ(kinds, (std::vector<std::wstring>{L"button", L"button", L"button", L"button", L"edit"}));
    EXPECT_EQ(FindControlPainter(*frame, form->Opaque99->Handle()), nullptr);
    EXPECT_EQ(FindControlPainter(*frame, form->Edit99->Handle()), nullptr);
    EXPECT_EQ(SendMessageW(form->Opaque99->Handle(), WM_SKIN_QUERY, 0, 0), 0);
    EXPECT_EQ(SendMessageW(form->Plain->Handle(), WM_SKIN_QUERY, 0, 0), 1);
    // The system look of the Tag 99 button is not the skin's.
    EXPECT_GT(EdgeDifferences(CaptureScreen(form->Opaque99->Handle()), Expected(form->Opaque99, 1)), 20);
    // Skinning again gives no second painter.
    SkinFormControls(*frame);
    EXPECT_EQ(frame->ControlPainters().size(), 5u);
}

TEST_F(ControlPainters, EachButtonStateShowsItsFrameOnScreen)
{
    SetFocus(form->Edit->Handle());
    RunLoop();
    EXPECT_EQ(ButtonPainter(form->Plain)->LastFrame(), kButtonFrameNormal);
    EXPECT_EQ(EdgeDifferences(CaptureScreen(form->Plain->Handle()), Expected(form->Plain, 1)), 0);
    // The default button shows frame 5 while the edit box has the focus.
    EXPECT_EQ(ButtonPainter(form->Default)->LastFrame(), kButtonFrameFocused);
    EXPECT_EQ(EdgeDifferences(CaptureScreen(form->Default->Handle()), Expected(form->Default, 5)), 0);
    EXPECT_EQ(ButtonPainter(form->Disabled)->LastFrame(), kButtonFrameDisabled);
    EXPECT_EQ(EdgeDifferences(CaptureScreen(form->Disabled->Handle()), Expected(form->Disabled, 3)), 0);

    Hover(form->Plain);
    EXPECT_EQ(ButtonPainter(form->Plain)->LastFrame(), kButtonFrameMouseOver);
    EXPECT_EQ(EdgeDifferences(CaptureScreen(form->Plain->Handle()), Expected(form->Plain, 4)), 0);

    PostMessageW(form->Plain->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 10));
    RunLoop();
    EXPECT_EQ(ButtonPainter(form->Plain)->LastFrame(), kButtonFramePressed);
    EXPECT_EQ(EdgeDifferences(CaptureScreen(form->Plain->Handle()), Expected(form->Plain, 2)), 0);
    EXPECT_EQ(GetFocus(), form->Plain->Handle()) << "a press focuses the button";

    PostMessageW(form->Plain->Handle(), WM_LBUTTONUP, 0, Point(10, 10));
    RunLoop();
    EXPECT_EQ(form->Clicks[form->Plain], 1);
    EXPECT_EQ(ButtonPainter(form->Plain)->LastFrame(), kButtonFrameMouseOver);

    // A disabled button keeps frame 3 under the mouse.
    Hover(form->Disabled);
    PostMessageW(form->Disabled->Handle(), WM_MOUSEMOVE, 0, Point(5, 5));
    RunLoop();
    EXPECT_EQ(ButtonPainter(form->Disabled)->LastFrame(), kButtonFrameDisabled);
    EXPECT_EQ(EdgeDifferences(CaptureScreen(form->Disabled->Handle()), Expected(form->Disabled, 3)), 0);
}

TEST_F(ControlPainters, ClicksMousePressOutsideSpaceAndEnter)
{
    TButton* b = form->Plain;
    Hover(b);
    PostMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 10));
    PostMessageW(b->Handle(), WM_LBUTTONUP, 0, Point(10, 10));
    RunLoop();
    EXPECT_EQ(form->Clicks[b], 1) << "a mouse click";

    // Pressed, then the mouse leaves and is released over the form.
    PostMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 10));
    RunLoop();
    SetCursorPos(1, 1);
    PostMessageW(b->Handle(), WM_MOUSEMOVE, MK_LBUTTON, Point(-50, -50));
    EXPECT_TRUE(test::PumpUntil([&] { return !ButtonPainter(b)->State().Pressed; })) << "the mouse left";
    PostMessageW(form->Handle(), WM_LBUTTONUP, 0, Point(300, 180));
    RunLoop();
    EXPECT_EQ(form->Clicks[b], 1) << "a press released outside does not click";

    SetFocus(b->Handle());
    PostMessageW(b->Handle(), WM_KEYDOWN, VK_SPACE, 0x00390001);
    RunLoop();
    EXPECT_EQ(ButtonPainter(b)->LastFrame(), kButtonFramePressed) << "space held shows pressed";
    PostMessageW(b->Handle(), WM_KEYUP, VK_SPACE, 0xC0390001);
    RunLoop();
    EXPECT_EQ(form->Clicks[b], 2) << "space clicks once";

    // Enter on the default button goes through dialog navigation: one click.
    TButton* def = form->Default;
    SetFocus(def->Handle());
    PostMessageW(def->Handle(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageW(def->Handle(), WM_KEYUP, VK_RETURN, 0xC01C0001);
    RunLoop();
    EXPECT_EQ(form->Clicks[def], 1) << "enter clicks once";
    EXPECT_EQ(form->Clicks[b], 2);
}

TEST_F(ControlPainters, SetSkinnedOffBehavesAsWithoutPainterUntilSwitchedOn)
{
    TButton* b = form->Plain;
    SendMessageW(b->Handle(), WM_SKIN_SETSKINNED, 0, 0);
    EXPECT_EQ(SendMessageW(b->Handle(), WM_SKIN_QUERY, 0, 0), 0) << "the query reaches the control";
    RedrawWindow(b->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RunLoop();
    EXPECT_GT(EdgeDifferences(CaptureScreen(b->Handle()), Expected(b, 1)), 20) << "system look";
    // The control takes the press itself now and clicks once on release.
    PostMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 10));
    PostMessageW(b->Handle(), WM_LBUTTONUP, 0, Point(10, 10));
    RunLoop();
    EXPECT_EQ(form->Clicks[b], 1);

    SendMessageW(b->Handle(), WM_SKIN_SETSKINNED, 1, 0);
    RunLoop();
    EXPECT_EQ(SendMessageW(b->Handle(), WM_SKIN_QUERY, 0, 0), 1);
    EXPECT_EQ(EdgeDifferences(CaptureScreen(b->Handle()), Expected(b, ButtonPainter(b)->LastFrame())), 0);
}

TEST_F(ControlPainters, EditBoxShowsTheThreeLineBorderAndStillTypesSelectsAndPastes)
{
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RunLoop();
    const TColor shadow = ResolveColour(form->Data->Model.Colour(scButtonShadow)) & 0xFFFFFF;
    const TBitmap edit = CaptureScreen(form->Edit->Handle());
    for (auto [x, y] : {std::pair{0, 0}, {120, 20}, {60, 0}, {0, 10}})
        EXPECT_EQ(edit.Pixel(x, y) & 0xFFFFFF, shadow) << x << "," << y;
    for (auto [x, y] : {std::pair{1, 1}, {2, 2}, {60, 1}, {60, 2}, {118, 18}, {119, 19}})
        EXPECT_EQ(edit.Pixel(x, y) & 0xFFFFFF, clWhite) << x << "," << y;
    const TBitmap plain = CaptureScreen(form->Edit99->Handle());
    EXPECT_NE(plain.Pixel(0, 0) & 0xFFFFFF, shadow) << "a Tag 99 box keeps the system edge";

    HWND wnd = form->Edit->Handle();
    SetFocus(wnd);
    for (wchar_t c : std::wstring(L"1a2b3"))
        PostMessageW(wnd, WM_CHAR, c, 1);
    RunLoop();
    EXPECT_EQ(form->Edit->Text(), "123") << "the filter still sees every key";
    PostMessageW(wnd, EM_SETSEL, 1, 3);
    RunLoop();
    EXPECT_EQ(form->Edit->SelText(), "23");
    if (OpenClipboard(form->Handle())) {
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(L"45"));
        memcpy(GlobalLock(memory), L"45", sizeof(L"45"));
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    }
    PostMessageW(wnd, WM_PASTE, 0, 0);
    RunLoop();
    EXPECT_EQ(form->Edit->Text(), "145");
    // Typing repainted the box; its border is still the skin's.
    EXPECT_EQ(CaptureScreen(wnd).Pixel(0, 0) & 0xFFFFFF, shadow);
}

TEST_F(ControlPainters, CaptionWithDoubleBarsIsDrawnOnTwoLines)
{
    // The dark (text) pixels span two lines of the button's font, one above the other.
    const TBitmap shot = CaptureScreen(form->Lines->Handle());
    auto dark = [](TColor c) { return ColorRed(c) + ColorGreen(c) + ColorBlue(c) < 300; };
    int first = -1, last = -1;
    for (int y = 3; y < shot.Height() - 3; ++y)
        for (int x = 3; x < shot.Width() - 3; ++x)
            if (dark(shot.Pixel(x, y))) {
                first = first < 0 ? y : first;
                last = y;
            }
    const int lineHeight = MeasureTextHeight(form->Lines->FontHandle());
    EXPECT_GT(last - first + 1, lineHeight + lineHeight / 2) << first << ".." << last << " line " << lineHeight;
    EXPECT_LE(last - first + 1, 2 * lineHeight);
}

TEST_F(ControlPainters, TransparentButtonShowsTheFormUnderTheImagesMagenta)
{
    frame.reset();
    form->Plain->Tag = kTransparentButtonTag;
    frame = std::make_unique<TWinSkinForm>(form->Handle(), *form->Data, form.get(), "TPainterForm");
    SkinFormControls(*frame);
    ASSERT_TRUE(ButtonPainter(form->Plain)->Transparent());
    EXPECT_FALSE(ButtonPainter(form->Default)->Transparent());
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RunLoop();
    // The image's corner pixel is magenta: the form's colour shows there,
    // where an ordinary button shows the skin's background colour.
    EXPECT_EQ(CaptureScreen(form->Plain->Handle()).Pixel(0, 0) & 0xFFFFFF, ColorToRGB(form->Color));
    EXPECT_EQ(CaptureScreen(form->Default->Handle()).Pixel(0, 0) & 0xFFFFFF,
              ResolveColour(form->Data->Model.Colour(scButtonFace)) & 0xFFFFFF);
}

TEST_F(ControlPainters, ApplicationHandlerIsAskedFirstAndItsPainterIsKept)
{
    frame.reset();
    std::vector<std::string> asked;
    form->Data->OnSkinControl = [&](TWinSkinForm* f, TSkinData* d, TForm* owner, TWinControl* control,
                                    const std::string& className, std::unique_ptr<TSkinControl>& skinned) {
        EXPECT_EQ(d, form->Data);
        EXPECT_EQ(owner, form.get());
        EXPECT_NE(f, nullptr);
        asked.push_back(className);
        if (control == form->Plain)
            skinned = std::make_unique<TSkinControl>(TPainterKind::SpeedButton);
    };
    frame = std::make_unique<TWinSkinForm>(form->Handle(), *form->Data, form.get(), "TPainterForm");
    SkinFormControls(*frame);
    form->Data->OnSkinControl = nullptr;
    EXPECT_EQ(FindControlPainter(*frame, form->Plain->Handle())->Kind(), TPainterKind::SpeedButton);
    EXPECT_EQ(FindControlPainter(*frame, form->Default->Handle())->Kind(), TPainterKind::Button);
    // Asked once per control that may be skinned (the Tag 99 ones are not).
    EXPECT_EQ(asked, (std::vector<std::string>{"TBUTTON", "TBUTTON", "TBUTTON", "TBUTTON", "TEDIT"}));
}

// A container of another family that publishes ParentBackground and
// Transparent, as panels do.
class TPanelLike : public TWinControl {
public:
    explicit TPanelLike(TComponent* owner) : TWinControl(owner) {}
    bool ParentBackground = true;
    bool Transparent = false;
    std::optional<std::string> PublishedProperty(std::string_view name) const override
    {
        if (name == "ParentBackground")
            return ParentBackground ? "True" : "False";
        if (name == "Transparent")
            return Transparent ? "True" : "False";
        return TWinControl::PublishedProperty(name);
    }
    bool SetPublishedProperty(std::string_view name, std::string_view value) override
    {
        if (name == "ParentBackground")
            ParentBackground = value == "True";
        else if (name == "Transparent")
            Transparent = value == "True";
        else
            return TWinControl::SetPublishedProperty(name, value);
        return true;
    }

protected:
    const wchar_t* WindowClassName() const override { return L"TPanelLike"; }
};

TEST_F(ControlPainters, PanelKindSwitchesParentBackgroundAndColourWhileAttached)
{
    frame.reset();
    auto* panel = new TPanelLike(form.get());
    panel->Left = 250;
    panel->Top = 100;
    panel->Width = 40;
    panel->Height = 40;
    panel->Color = 0x00123456;
    panel->CreateHandle(form->Handle());
    form->Data->Skin3rd.push_back("TPanelLike=panel");
    const TColor skinFace = form->Data->Model.Colour(scButtonFace);

    frame = std::make_unique<TWinSkinForm>(form->Handle(), *form->Data, form.get(), "TPainterForm");
    SkinFormControls(*frame);
    ASSERT_NE(FindControlPainter(*frame, panel->Handle()), nullptr);
    EXPECT_EQ(FindControlPainter(*frame, panel->Handle())->Kind(), TPainterKind::Box);
    EXPECT_TRUE(panel->Transparent);
    EXPECT_FALSE(panel->ParentBackground);
    EXPECT_EQ(panel->Color, skinFace);
    frame.reset();
    EXPECT_TRUE(panel->ParentBackground) << "given back on release";
    EXPECT_EQ(panel->Color, 0x00123456);

    // The skin data's option leaves ParentBackground alone.
    form->Data->Options |= static_cast<TSkinOptions>(SkinSetBit(xoParentBackGround));
    frame = std::make_unique<TWinSkinForm>(form->Handle(), *form->Data, form.get(), "TPainterForm");
    SkinFormControls(*frame);
    EXPECT_TRUE(panel->ParentBackground);
    EXPECT_EQ(panel->Color, skinFace);
}

TEST_F(ControlPainters, ReskinScrollReplacesTheScrollPainterOfThatWindow)
{
    auto listView = CreateControlPainter(TPainterKind::ListView);
    listView->SetColourFlag(true);
    TSkinControl& old = *listView;
    frame->ControlPainters().push_back(std::move(listView));
    old.AttachControl(*frame, *form->Edit99, true);
    const std::size_t count = frame->ControlPainters().size();
    ReskinScroll(*frame, form->Edit99->Handle());
    EXPECT_EQ(frame->ControlPainters().size(), count);
    TSkinControl* fresh = FindControlPainter(*frame, form->Edit99->Handle());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Kind(), TPainterKind::ListView);
    EXPECT_FALSE(fresh->ColourFlag()) << "a new painter, not the old one";
    EXPECT_EQ(SendMessageW(form->Edit99->Handle(), WM_SKIN_QUERY, 0, 0), 1);
    // Any other scroll painter comes back as a plain scroll-bar painter.
    ReskinScroll(*frame, form->Plain->Handle());
    EXPECT_EQ(FindControlPainter(*frame, form->Plain->Handle())->Kind(), TPainterKind::Scrollbar);
}

// Small test skins: a five-frame button image of plain bands with a text
// colour of its own, and a skin without a button image.
class SmallSkins : public ControlPainters {
protected:
    void Reskin(const test::TSkinFixture& fixture)
    {
        frame.reset();
        ASSERT_TRUE(test::LoadFixture(*form->Data, fixture));
        frame = std::make_unique<TWinSkinForm>(form->Handle(), *form->Data, form.get(), "TPainterForm");
        SkinFormControls(*frame);
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        RunLoop();
    }
};

TEST_F(SmallSkins, BandedButtonShowsItsFrameAndTheSkinsTextColour)
{
    Reskin(test::TSkinFixture("[Buttons]\nBitmap=b.bmp\nNormalColour2=200,0,0\n[Colours]\nButtonFace=250,250,250\n")
               .Image("b.bmp", test::BandedImage(50, 10, 5)));
    SetFocus(form->Edit->Handle());
    RunLoop();
    const TBitmap plain = CaptureScreen(form->Plain->Handle());
    EXPECT_EQ(plain.Pixel(1, 1) & 0xFFFFFF, test::BandedImage(50, 10, 5).Pixel(0, 0)) << "frame 1";
    const TBitmap def = CaptureScreen(form->Default->Handle());
    EXPECT_EQ(def.Pixel(1, 1) & 0xFFFFFF, test::BandedImage(50, 10, 5).Pixel(40, 0)) << "frame 5";
    // Smoothed text: count the clearly red pixels; nothing else on the button is red.
    int redText = 0;
    for (int y = 0; y < plain.Height(); ++y)
        for (int x = 0; x < plain.Width(); ++x) {
            const TColor c = plain.Pixel(x, y);
            redText += ColorRed(c) > ColorGreen(c) + 60 && ColorRed(c) > ColorBlue(c) + 60;
        }
    EXPECT_GT(redText, 5) << "the caption in the skin's normal text colour";
}

TEST_F(SmallSkins, WithoutAButtonImageTheControlPaintsItself)
{
    Reskin(test::TSkinFixture("[Colours]\nButtonFace=250,250,250\n"));
    ASSERT_TRUE(form->Data->Model.Buttons->Image.Empty());
    EXPECT_EQ(SendMessageW(form->Plain->Handle(), WM_SKIN_QUERY, 0, 0), 1);
    // The system's raised edge: light at the top left, dark at the bottom right.
    const TBitmap shot = CaptureScreen(form->Plain->Handle());
    auto light = [](TColor c) { return ColorRed(c) + ColorGreen(c) + ColorBlue(c); };
    EXPECT_GT(light(shot.Pixel(1, 1)), light(shot.Pixel(shot.Width() - 2, shot.Height() - 2)) + 100);
    // Clicks still arrive once.
    test::PostClick(form->Plain->Handle());
    RunLoop();
    EXPECT_EQ(form->Clicks[form->Plain], 1);
}

TEST_F(ControlPainters, ReleasePutsBackTheControlsOwnMessageMethod)
{
    frame.reset();
    EXPECT_EQ(SendMessageW(form->Plain->Handle(), WM_SKIN_QUERY, 0, 0), 0);
    SendMessageW(form->Plain->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->Clicks[form->Plain], 1);
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RunLoop();
    EXPECT_GT(EdgeDifferences(CaptureScreen(form->Plain->Handle()), Expected(form->Plain, 1)), 20);
}

// The frame painter's hook on the form's message method: a layer that wraps
// the method after it keeps its chain when the painter lets go (and when the
// painter is gone), and a window that cannot be taken over gets no hook.
TEST_F(ControlPainters, FormHookKeepsALaterLayersChainAndIsNeverHalfInstalled)
{
    frame.reset();
    constexpr UINT kLayerMessage = WM_APP + 7;
    auto seen = std::make_shared<int>(0);
    {
        TWinSkinForm painter(form->Handle(), *form->Data, form.get(), "TPainterForm");
        painter.TakeOver();
        ASSERT_EQ(SendMessageW(form->Handle(), WM_SKIN_PROBE, 0, kSkinMagic), kSkinMagic);
        TWndMethod below = form->WindowProc;
        form->WindowProc = [seen, below](UINT m, WPARAM w, LPARAM l) {
            if (m == kLayerMessage)
                ++*seen;
            return below(m, w, l);
        };
        painter.Release();
        SendMessageW(form->Handle(), kLayerMessage, 0, 0);
        EXPECT_EQ(*seen, 1) << "the later layer was cut out of the chain";
        EXPECT_NE(SendMessageW(form->Handle(), WM_SKIN_PROBE, 0, kSkinMagic), kSkinMagic) << "ours only passes on";
    }
    // The painter is gone; its place in the chain still passes on.
    SendMessageW(form->Handle(), kLayerMessage, 0, 0);
    EXPECT_EQ(*seen, 2);
    SendMessageW(form->Plain->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->Clicks[form->Plain], 1);

    TWindowSubclass other;
    ASSERT_TRUE(other.Install(form->Handle(), [&](UINT m, WPARAM w, LPARAM l) { return other.CallOld(m, w, l); }));
    {
        TWinSkinForm painter(form->Handle(), *form->Data, form.get(), "TPainterForm");
        painter.TakeOver();
        EXPECT_NE(SendMessageW(form->Handle(), WM_SKIN_PROBE, 0, kSkinMagic), kSkinMagic)
            << "a form hook without the window's own procedure";
        painter.Release();
        EXPECT_NE(SendMessageW(form->Handle(), WM_SKIN_PROBE, 0, kSkinMagic), kSkinMagic);
    }
    other.Remove();
}

// A foreign dialog: its push button posts WM_COMMAND with its identifier to
// the dialog, its edit box gets the border, its static text nothing, its
// check box a painter that leaves it as it is.
INT_PTR CALLBACK RecordingDialog(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        auto* seen = reinterpret_cast<std::vector<std::pair<WPARAM, LPARAM>>*>(GetWindowLongPtrW(dlg, DWLP_USER));
        seen->emplace_back(wParam, lParam);
        return TRUE;
    }
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        return TRUE;
    }
    return FALSE;
}

TEST_F(ControlPainters, ForeignDialogButtonPostsItsCommandAndEditGetsTheBorder)
{
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    // A dialog from a template in memory: a default push button, an edit box and a static text.
    test::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT, 160, 60);
    t.Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 35, 50, 14, IDOK, test::DialogTemplate::Button);
    t.Add(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 10, 80, 12, 100, test::DialogTemplate::Edit);
    t.Add(SS_LEFT, 100, 10, 50, 10, 101, test::DialogTemplate::Static);
    t.Add(BS_AUTOCHECKBOX | WS_TABSTOP, 100, 35, 50, 10, 102, test::DialogTemplate::Button);
    HWND box = CreateDialogIndirectParamW(nullptr, t.Get(), form->Handle(), RecordingDialog, reinterpret_cast<LPARAM>(&seen));
    ASSERT_TRUE(box);
    SetWindowTextW(GetDlgItem(box, IDOK), L"OK");
    RunLoop();
    TWinSkinForm dialogFrame(box, *form->Data, nullptr, "#32770");
    SkinForeignChildren(dialogFrame);
    ASSERT_EQ(dialogFrame.ControlPainters().size(), 3u);
    // A check box gets its kind of painter, which paints nothing: the box
    // answers that it is skinned and keeps the system's look.
    HWND check = GetDlgItem(box, 102);
    TSkinControl* checkPainter = FindControlPainter(dialogFrame, check);
    ASSERT_NE(checkPainter, nullptr);
    EXPECT_EQ(checkPainter->Kind(), TPainterKind::CheckBox);
    EXPECT_EQ(SendMessageW(check, WM_SKIN_QUERY, 0, 0), 1);
    const TBitmap before = CaptureScreen(check);
    SendMessageW(check, WM_SKIN_SETSKINNED, 0, 0);
    RedrawWindow(check, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RunLoop();
    EXPECT_TRUE(CaptureScreen(check) == before);
    HWND ok = GetDlgItem(box, IDOK);
    auto* button = dynamic_cast<TSkinButton*>(FindControlPainter(dialogFrame, ok));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(dynamic_cast<TSkinEdit*>(FindControlPainter(dialogFrame, GetDlgItem(box, 100))), nullptr);
    EXPECT_EQ(FindControlPainter(dialogFrame, GetDlgItem(box, 101)), nullptr);
    RunLoop();
    SetFocus(GetDlgItem(box, 100));
    RunLoop();
    EXPECT_EQ(button->LastFrame(), kButtonFrameFocused) << "a default push button looks default";

    test::PostClick(ok);
    RunLoop();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(LOWORD(seen[0].first), IDOK);
    EXPECT_EQ(seen[0].second, reinterpret_cast<LPARAM>(ok));
    DestroyWindow(box);
    RunLoop();
    SetCursorPos(1, 1);
}

TEST_F(ControlPainters, OnlyPushButtonsAndEditBoxesOfADialogLookSkinned)
{
    // Each control of a foreign dialog, as the window system creates it, seen
    // with its painter on and then off: only push buttons and edit boxes
    // change; the other kinds answer that they are skinned and keep the
    // system's look.
    struct Case {
        const char* what;
        WORD classAtom;
        DWORD style;
        bool painted;
    };
    using T = test::DialogTemplate;
    const Case cases[] = {
        {"push button", T::Button, BS_PUSHBUTTON, true},
        {"default push button", T::Button, BS_DEFPUSHBUTTON, true},
        {"edit box", T::Edit, WS_BORDER | ES_AUTOHSCROLL, true},
        {"check box", T::Button, BS_AUTOCHECKBOX, false},
        {"radio button", T::Button, BS_AUTORADIOBUTTON, false},
        {"drop-down list", T::ComboBox, CBS_DROPDOWNLIST, false},
        {"scroll bar", T::ScrollBar, SBS_HORZ, false},
    };
    T t(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT, 200, 20 + 16 * std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        t.Add(cases[i].style, 10, static_cast<short>(8 + 16 * i), 90, 12, static_cast<WORD>(200 + i), cases[i].classAtom);
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    HWND box = CreateDialogIndirectParamW(nullptr, t.Get(), form->Handle(), RecordingDialog, reinterpret_cast<LPARAM>(&seen));
    ASSERT_TRUE(box);
    SetFocus(nullptr);
    RunLoop();
    TWinSkinForm dialogFrame(box, *form->Data, nullptr, "#32770");
    SkinForeignChildren(dialogFrame);
    RunLoop();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        HWND control = GetDlgItem(box, static_cast<int>(200 + i));
        EXPECT_EQ(SendMessageW(control, WM_SKIN_QUERY, 0, 0), 1) << cases[i].what;
        const TBitmap skinned = CaptureScreen(control);
        SendMessageW(control, WM_SKIN_SETSKINNED, 0, 0);
        RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        RunLoop();
        EXPECT_EQ(!(CaptureScreen(control) == skinned), cases[i].painted) << cases[i].what;
    }
    DestroyWindow(box);
    RunLoop();
}

} // namespace
} // namespace orlent

namespace orlent {
namespace {

enum class CloseBy { Click, Enter, Escape };

// Skins every message dialog activated on this thread as the skin manager
// does (a frame painter over it, painters for its controls), looks at its
// OK button once it is drawn, and closes it as told.
class DialogSkinner {
public:
    // skin = false only closes the box, to see what it answers unskinned.
    DialogSkinner(TSkinData& data, CloseBy how, bool skin = true) : mData(data), mHow(how), mSkin(skin)
    {
        sActive = this;
        mHook = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~DialogSkinner()
    {
        UnhookWindowsHookEx(mHook);
        sActive = nullptr;
        SetCursorPos(1, 1);
    }

    std::wstring className;
    int painters = -1;
    int okFrame = 0;
    int okEdgeDifferences = -1;
    bool skinnedAnswer = false;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        HWND wnd = reinterpret_cast<HWND>(wParam);
        if (sActive && code == HCBT_ACTIVATE && !sActive->mBox) {
            const std::wstring cls = test::ClassNameOf(wnd);
            if (cls == L"#32770" || cls == L"TMessageForm") {
                sActive->className = cls;
                sActive->mBox = wnd;
                if (sActive->mSkin)
                    sActive->SkinBox(cls);
                SetCursorPos(1, 1);
                SetTimer(nullptr, 0, kInspectDelayMs, Inspect);
            }
        }
        // The frame painter lets go while the controls are still there.
        if (sActive && code == HCBT_DESTROYWND && wnd == sActive->mBox)
            sActive->mFrame.reset();
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    // The system box names its button in the user's language; its identifier is IDOK.
    void SkinBox(const std::wstring& cls)
    {
        auto* form = dynamic_cast<TForm*>(TWinControl::FromHandle(mBox));
        mFrame = std::make_unique<TWinSkinForm>(mBox, mData, form, std::string(cls.begin(), cls.end()));
        if (form)
            SkinFormControls(*mFrame);
        else
            SkinForeignChildren(*mFrame);
    }

    static void CALLBACK Inspect(HWND, UINT, UINT_PTR id, DWORD)
    {
        KillTimer(nullptr, id);
        DialogSkinner* self = sActive;
        if (!self || !self->mBox)
            return;
        HWND ok = test::OkButtonOf(self->mBox);
        RECT r{};
        GetWindowRect(ok, &r);
        self->painters = self->mFrame ? static_cast<int>(self->mFrame->ControlPainters().size()) : 0;
        auto* painter = self->mFrame ? dynamic_cast<TSkinButton*>(FindControlPainter(*self->mFrame, ok)) : nullptr;
        if (painter) {
            self->skinnedAnswer = SendMessageW(ok, WM_SKIN_QUERY, 0, 0) == 1;
            self->okFrame = painter->LastFrame();
            TBitmap expected(r.right - r.left, r.bottom - r.top, TPixelFormat::pf32bit);
            const TColor background = ResolveColour(self->mData.Model.Colour(scButtonFace));
            ComposeButtonFace(expected, *self->mData.Model.Buttons, painter->LastFrame(), &background);
            self->okEdgeDifferences = EdgeDifferences(CaptureScreen(ok), expected, 2);
        }
        if (self->mHow == CloseBy::Click)
            test::PostClick(ok);
        else
            test::PostKey(GetFocus(), self->mHow == CloseBy::Enter ? VK_RETURN : VK_ESCAPE);
    }

    // Long enough for the box to be drawn and a stray mouse-over to have left.
    static constexpr UINT kInspectDelayMs = 300;
    TSkinData& mData;
    CloseBy mHow;
    bool mSkin;
    HHOOK mHook;
    HWND mBox = nullptr;
    std::unique_ptr<TWinSkinForm> mFrame;
    static DialogSkinner* sActive;
};

DialogSkinner* DialogSkinner::sActive = nullptr;

int ShowErrorBox(HWND owner)
{
    return MessageBoxW(owner, L"'abc' is not a valid floating point value.", L"Orlent", MB_OK | MB_ICONSTOP);
}

// The system message box, as the error box shows it, skinned and not: OK
// clicked, Enter and Esc give the same answers either way.
TEST_F(ControlPainters, SkinnedSystemMessageBoxAnswersAsTheSystemOne)
{
    for (CloseBy how : {CloseBy::Click, CloseBy::Enter, CloseBy::Escape}) {
        SCOPED_TRACE(static_cast<int>(how));
        int system = 0;
        {
            DialogSkinner closer(*form->Data, how, false);
            system = ShowErrorBox(form->Handle());
        }
        DialogSkinner skinner(*form->Data, how);
        EXPECT_EQ(ShowErrorBox(form->Handle()), system);
        EXPECT_EQ(skinner.className, L"#32770");
        EXPECT_EQ(skinner.painters, 1) << "the OK button; the icon and text get none";
        EXPECT_TRUE(skinner.skinnedAnswer);
        EXPECT_EQ(skinner.okFrame, kButtonFrameFocused) << "focused default button";
        EXPECT_EQ(skinner.okEdgeDifferences, 0) << "the skin's button image on screen";
    }
}

// The framework's own message box: OK by mouse and Enter give OK, Esc
// cancels, as unskinned.
TEST_F(ControlPainters, SkinnedTMessageFormClosesAsBefore)
{
    for (CloseBy how : {CloseBy::Click, CloseBy::Enter, CloseBy::Escape}) {
        SCOPED_TRACE(static_cast<int>(how));
        int system = 0;
        {
            DialogSkinner closer(*form->Data, how, false);
            TMessageForm box(L"昨收盘价不能为空!");
            system = box.ShowModal();
        }
        EXPECT_EQ(system, how == CloseBy::Escape ? IDCANCEL : IDOK);
        DialogSkinner skinner(*form->Data, how);
        TMessageForm box(L"昨收盘价不能为空!");
        EXPECT_EQ(box.ShowModal(), system);
        EXPECT_EQ(skinner.className, L"TMessageForm");
        EXPECT_EQ(skinner.painters, 1);
        EXPECT_EQ(skinner.okFrame, kButtonFrameFocused);
        EXPECT_EQ(skinner.okEdgeDifferences, 0);
    }
}

} // namespace
} // namespace orlent
