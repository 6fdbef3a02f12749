#pragma once
// The skin model (what every painter draws with) and the portable core of the
// skin data component: its published settings, the raw skin bytes and the
// load that turns them into the model. The window-system side (caption font,
// icon, brush, hint) lives in WinSkinData_win.

#include "skin/file/Bitmap.h"
#include "skin/file/ImgUtil.h"
#include "skin/file/SkinRead.h"
#include "skin/file/WinSkinIni.h"
#include "skin/model/SkinLoad.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orlent {

// A colour the skin does not give.
inline constexpr TColor clSkinNone = -1;
// A title text colour the skin does not give.
inline constexpr TColor clTitleNone = 0x1FFFFFFF;

// Base of every skin object: an image of Frame frames side by side, its
// nine-part margins and its flags.
class TDataSkinObject {
public:
    explicit TDataSkinObject(std::string name = {}) : Name(std::move(name)) {}
    virtual ~TDataSkinObject() = default;
    // Moves as well as copies: a load hands its images over without copying
    // their pixels.
    TDataSkinObject(const TDataSkinObject&) = default;
    TDataSkinObject(TDataSkinObject&&) = default;
    TDataSkinObject& operator=(const TDataSkinObject&) = default;
    TDataSkinObject& operator=(TDataSkinObject&&) = default;

    int LeftWidth = 0;
    int TopHeight = 0;
    int RightWidth = 0;
    int BottomHeight = 0;
    TBitmap Image;
    int Trans = 0; // 1: pure magenta is transparent
    int Tile = 0;  // 1: the middle is repeated (borders: 1 stretches)
    std::string Name;
    int Frame = 0;
    int Style = 0;
    TColor NormalColour = clSkinNone;
    TColor MouseOverColour = clSkinNone;
    TColor PressedColour = clSkinNone;
    TColor NormalColour2 = clSkinNone;
    TColor MouseOverColour2 = clSkinNone;
    TColor PressedColour2 = clSkinNone;

    // The margins as one record (left, top, right, bottom).
    TRect Margins() const { return TRect{LeftWidth, TopHeight, RightWidth, BottomHeight}; }
};

// Border pieces, progress bar, tabs, combo button, up-down: a second image.
class TDataSkinBorder : public TDataSkinObject {
public:
    using TDataSkinObject::TDataSkinObject;
    TBitmap Image2;
};

// The caption title. Inherited fields: Image = text background (frames
// stacked vertically), LeftWidth = text shift, TopHeight = vertical text
// shift, RightWidth = right clip, BottomHeight = 0.
class TDataSkinTitle : public TDataSkinObject {
public:
    using TDataSkinObject::TDataSkinObject;
    int TextAlignment = 0;
    int Textbackground = 0;
    int FontHeight = 14;
    int TXTBackleft = 0;
    int TXTBackRight = 0;
    TColor ActiveText = clTitleNone;
    TColor InActiveText = clTitleNone;
};

class TDataSkinButton : public TDataSkinObject {
public:
    using TDataSkinObject::TDataSkinObject;
    TBitmap CheckImage;
    TBitmap RadioImage;
    int RadioButtonFrame = 0;
    int CheckButtonFrame = 0;
    bool HasNormalColour2 = false;
    bool HasMouseOverColour2 = false;
    bool HasPressedColour2 = false;
};

// Visibility codes: when a button of the skin's list shows. Each button has
// two (Visibility, Visibility1), read by VisibilityCodeHolds.
inline constexpr int kVisAlways = 0;
inline constexpr int kVisMaximized = 1;
inline constexpr int kVisNotMaximized = 2;
inline constexpr int kVisActive = 3;
inline constexpr int kVisInactive = 4;
inline constexpr int kVisSizeBox = 6;       // a minimize or maximize box (and, first code, a system menu)
inline constexpr int kVisNoMaximizeBox = 7;
inline constexpr int kVisSizeBox2 = 8;      // the same as 6
inline constexpr int kVisNoMinimizeBox = 9;
inline constexpr int kVisHelpOnly = 10;     // a help box (and, first code, no minimize or maximize box)
inline constexpr int kVisMdiChild = 100;
inline constexpr int kVisPlainDialog = 200;
inline constexpr int kVisAskFirst = 1000;
inline constexpr int kVisAskLast = 2000;

// Caption-button actions: what a click on the button does (the painters'
// CaptionButtonCommand turns them into commands).
inline constexpr int kActClose = 0;
inline constexpr int kActMaximize = 1;
inline constexpr int kActMinimize = 2;
inline constexpr int kActSysMenu = 3;
inline constexpr int kActHelp = 4;
inline constexpr int kActMdiMinimize = 7;  // the buttons of the active MDI child
inline constexpr int kActMdiRestore = 8;
inline constexpr int kActMdiClose = 9;
inline constexpr int kActSysMenuIcon = 11;
inline constexpr int kActSysMenu2 = 12;
inline constexpr int kActMaximize2 = 22;   // second codes for the same buttons
inline constexpr int kActMinimize2 = 23;
inline constexpr int kActMdiMinimize2 = 60;
inline constexpr int kActMdiRestore2 = 61;
inline constexpr int kActMdiClose2 = 62;

// Align values: where a button sits (the painters' PlaceCaptionButton).
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignRight = 1;
inline constexpr int kAlignBeforeText = 2;
inline constexpr int kAlignBeforeText2 = 8;
inline constexpr int kAlignAfterText = 3;
inline constexpr int kAlignAfterText2 = 9;
inline constexpr int kAlignMdiChild = 100;

// One caption button; placing, showing and acting belong to the painter.
class TDataSkinSysButton : public TDataSkinObject {
public:
    using TDataSkinObject::TDataSkinObject;
    int Action = 0;
    int Align = 0;
    int Xcoord = 0;
    int Ycoord = 0;
    int CombineOp = 0;
    int Visibility = 0;
    int Visibility1 = 0;
};

class TDataSkinBoxLabel : public TDataSkinObject {
public:
    using TDataSkinObject::TDataSkinObject;
    int BackgroundLeftShift = 0;
    int BackgroundRightShift = 0;
    int BackgroundAlignment = 0;
};

// Slots of the colour table.
enum TSkinColourSlot {
    scWindowText = 0,
    scTitleTextActive = 1,
    scTitleTextNoActive = 2,
    scButtonFace = 3,
    scButtonText = 4,
    scButtonHilight = 5,
    scButtonlight = 6,
    scButtonShadow = 7,
    scButtonDkShadow = 8,
    scHilightText = 11,
    scHilight = 12,
    scMenubar = 13,
    scMenuBarText = 14,
    scMenuText = 15,
    scMenu = 16,
    scTitle = 17,
    scScrollbar = 18,
};
inline constexpr int kSkinColourSlots = 19;
inline constexpr int kCustomColours = 10;
// Caption buttons and "ColourN" sections one skin may define: real skins
// have a handful; sections beyond these are ignored, so a description of
// many thousands of them neither holds start-up back nor fills the caption.
inline constexpr std::size_t kMaxCaptionButtons = 64;
inline constexpr std::size_t kMaxCustomColourSections = 256;

// A colour string of the description: up to three numbers, red, green, blue.
// Gives def when the text holds nothing.
TColor SkinColourFromString(std::string_view text, TColor def);

// The entry name an image key names: the part after the last backslash or
// colon, and only when the value ends in ".bmp" exactly; empty otherwise.
std::string SkinImageEntryName(std::string_view value);

// The built-in images "TRACK" and "TRACKVERT".
TBitmap SkinBuiltinTrack(bool vertical);

// The 16 x 16 glyphs of the system menu, white being transparent, left to
// right: restore (two windows), maximize (one window), minimize (a bar),
// close (a cross).
inline constexpr int kSkinMenuGlyphs = 4;
TBitmap SkinMenuGlyphs();

// Largest skin file read, and largest decompressed image taken from it.
inline constexpr std::size_t kMaxSkinFileBytes = 16u << 20;
inline constexpr std::size_t kMaxSkinLoadImage = 64u << 20;

// The name part by which the description entry is found in the container.
inline constexpr const char* kSkinDescriptionPart = ".ini";

using TSkinObjectPtr = std::unique_ptr<TDataSkinObject>;
using TSkinBorderPtr = std::unique_ptr<TDataSkinBorder>;

// Everything a loaded skin gives the painters.
class TSkinModel {
public:
    TSkinModel();

    std::string SkinName;
    std::array<TColor, kSkinColourSlots> Colours{};
    std::array<bool, kSkinColourSlots> ColourGiven{};
    std::vector<TColor> CustomColourList; // one per "ColourN" section
    std::array<TColor, kCustomColours> CustomColours{};

    // Always present.
    std::unique_ptr<TDataSkinTitle> Title;
    std::unique_ptr<TDataSkinButton> Buttons;
    TSkinBorderPtr Left, Right, Top, Bottom;
    std::vector<std::unique_ptr<TDataSkinSysButton>> SysButtons; // caption buttons, MDI buttons last

    // Absent (null) when the skin does not give their image.
    TSkinBorderPtr Progress;
    TSkinObjectPtr ProgressChunk; // "Progress.Chunk"
    TSkinObjectPtr MenuBar;       // "menuBar", named "Personality"
    TSkinObjectPtr GroupBoxEdge;
    std::unique_ptr<TDataSkinBoxLabel> GroupBox;
    TSkinBorderPtr Tabs;
    TSkinObjectPtr StatusBarEdges;
    TSkinObjectPtr TabPane; // "Tab.Pane"
    TSkinObjectPtr ToolBars;
    TSkinBorderPtr ComboButton;
    TSkinObjectPtr SunkEdge;
    TSkinObjectPtr ExtraImages;
    TSkinObjectPtr Headerbar;
    TSkinObjectPtr MenuItem;
    TSkinObjectPtr MenuBackground;
    TSkinObjectPtr Scrollbar;
    TSkinObjectPtr HorzScroll, VertScroll;
    TSkinObjectPtr HorzScrollThumb, VertScrollThumb;
    TSkinObjectPtr TrackbarThumbHorz, TrackbarThumbVert, TrackbarThumbLeft, TrackbarThumbRight, TrackbarThumbUp,
        TrackbarThumbDown; // "Trackbar.Thumb..."
    TSkinBorderPtr UpDownHorz, UpDownVert; // "UpDown.Horz", "UpDown.Vert"

    // Present after every load (built in or derived).
    TSkinObjectPtr Track, TrackVert; // "Track", "TRACKVERT"
    TSkinObjectPtr ComboxArrow;
    TSkinObjectPtr Toolbar;

    // Fills the model from an open description and container; a second load
    // rebuilds it (slots missing in the new skin become absent). Each entry
    // is decoded once however many keys name it. Throws ESkinTooLarge when
    // the images would hold more than pixelBudget pixels, and lets an
    // allocation failure through; either way the model stays as it was.
    // Title, Buttons, the borders, ComboxArrow and Toolbar keep their
    // addresses across loads, so painters may hold on to them.
    // This form asks for no caption.
    void Load(const TQuickIni& ini, const TSkinReader& reader, std::uint64_t pixelBudget = kSkinPixelBudget);
    // Also throws ESkinNoCaption when rules ask for a caption the skin cannot draw.
    void Load(const TQuickIni& ini, const TSkinReader& reader, const TSkinLoadRules& rules);

    TColor Colour(TSkinColourSlot slot) const { return Colours[slot]; }

private:
    struct TLoad;
    friend struct TLoad;
};

// True when the model can draw a caption: the top border piece has an
// image at least one pixel high in each of its frames.
bool SkinDrawsCaption(const TSkinModel& model);

// Opens a skin file's bytes as the program does: the container within
// kMaxSkinLoadImage, then the description (the first entry whose name
// contains kSkinDescriptionPart; none leaves ini empty). False when the
// container does not load.
bool OpenSkinFile(TByteSpan bytes, TSkinReader& reader, TQuickIni& ini);

// Published enumerations; a set holds bit k for the member of ordinal k.
enum TSkinControlType {
    xcMainMenu, xcPopupMenu, xcMenuItem, xcToolbar, xcControlbar, xcCombo, xcCheckBox, xcRadioButton,
    xcProgress, xcScrollbar, xcEdit, xcButton, xcBitBtn, xcSpeedButton, xcSpin, xcPanel, xcGroupBox,
    xcStatusBar, xcTab, xcTrackBar, xcSystemMenu, xcFastReport
};
enum TSkinOption {
    xoMDIScrollbar, xoMenuMerge, xoTransparent, xoPreview, xoParentBackGround, xoNoFocusRect, xoToolbarBK,
    xoToolbarButton, xoMDIChildBorder, xoMenuBG, xoCaptionButtonHint, xoFormScrollbar
};
enum TSkinFormType { sfMainform, sfOnlyThisForm, sfDialog, sfDLL };

using TSkinControls = std::uint32_t;
using TSkinOptions = std::uint16_t;
template <typename E> constexpr std::uint32_t SkinSetBit(E member) { return 1u << static_cast<unsigned>(member); }
template <typename S, typename E> constexpr bool SkinSetHas(S set, E member) { return (set & SkinSetBit(member)) != 0; }

inline constexpr TSkinControls kDefaultSkinControls =
    ((1u << (xcFastReport + 1)) - 1) & ~SkinSetBit(xcMenuItem) & ~SkinSetBit(xcFastReport);
inline constexpr TSkinOptions kDefaultSkinOptions =
    static_cast<TSkinOptions>(SkinSetBit(xoPreview) | SkinSetBit(xoToolbarBK) | SkinSetBit(xoCaptionButtonHint));
inline constexpr const char* kSkinDataVersion = "5.40.07.15";
inline constexpr const char* kSkinStoreNone = "(none)";
inline constexpr int kDefaultDisableTag = 99;

// The 118 built-in class-name lines of Skin3rd ("Class=kind").
const std::vector<std::string>& SkinBuiltin3rd();
// The same lines as one text, one line each, as a stored form holds them.
const std::string& SkinBuiltin3rdText();

// Manager commands given with a delay in milliseconds.
enum TSkinCommand { scmActivate = 1, scmDeactivate = 2, scmSkinChanged = 3 };
inline constexpr int kSkinCommandDelay = 250;

class TSkinDataCore;

// What the skin data component needs of the process-wide skin manager. The
// manager registers a factory; until one exists the component only loads.
class TSkinManagerLink {
public:
    virtual ~TSkinManagerLink() = default;
    virtual void Register(TSkinDataCore* data) = 0;
    virtual void Unregister(TSkinDataCore* data) = 0;
    virtual void InstallHook() = 0;
    virtual void SetCurrent(TSkinDataCore* data) = 0;
    virtual void Command(int kind, int delay) = 0;
    virtual bool Started() const = 0;
    virtual void MarkStarted() = 0;  // started state 1
    virtual void AdvanceStarted() = 0; // started state + 1
    virtual void SetSkinning(bool on) = 0;
    virtual void SkinOwnerForm(TSkinDataCore* data) = 0;
    virtual void ReskinAll() = 0;
};
using TSkinManagerFactory = std::function<std::unique_ptr<TSkinManagerLink>()>;
void SetSkinManagerFactory(TSkinManagerFactory factory);
TSkinManagerLink* SkinManager();         // null until created
TSkinManagerLink* CreateSkinManagerOnce(); // null without a factory
void DestroySkinManager();

using TStoredValue = std::variant<long long, bool, std::string_view>;
using TOnFormSkin = std::function<void(TSkinDataCore* sender, const std::string& aName, bool& doSkin)>;

// The portable part of TSkinData.
class TSkinDataCore {
public:
    TSkinDataCore();
    virtual ~TSkinDataCore();
    TSkinDataCore(const TSkinDataCore&) = delete;
    TSkinDataCore& operator=(const TSkinDataCore&) = delete;

    // Published settings.
    bool Active() const { return mActive; }
    int DisableTag = kDefaultDisableTag;
    TSkinControls SkinControls = kDefaultSkinControls;
    TSkinOptions Options = kDefaultSkinOptions;
    std::vector<std::string> Skin3rd;
    const std::string& SkinFile() const { return mSkinFile; }
    std::string SkinStore() const { return kSkinStoreNone; }
    TSkinFormType SkinFormtype = sfMainform;
    std::string Version() const { return kSkinDataVersion; }
    bool MenuUpdate = true;
    bool MenuMerge = false;
    TOnFormSkin OnFormSkin;
    std::function<void(TSkinDataCore* sender)> OnSkinChanged;

    void SetActive(bool value);
    void SetSkinFile(const std::string& value);
    // SkinStream: a 32-bit little-endian count n, then n bytes.
    void ReadSkinStream(TByteSpan stored);
    TBytes WriteSkinStream() const;
    // Applies one stored property by name; false when the name is unknown.
    bool SetStoredProperty(std::string_view name, const TStoredValue& value);

    // The form reader sets this while it reads the owner; Loaded clears it.
    void BeginReading() { mReading = true; }
    bool Reading() const { return mReading; }
    void LoadedCore();

    // Loads the skin bytes with the program's rules (TSkinLoadRules{}): a
    // skin without a usable caption image is not loaded. False, with the
    // model unchanged, for any skin not loaded.
    bool LoadSkinData();
    // Fills the model from an open description and container as they are,
    // asking for no caption.
    void LoadSkinModel(const TQuickIni& ini, const TSkinReader& reader);
    void ApplySkin();
    void FilterWindow(std::uintptr_t handle, const std::string& className, bool& doSkin);
    void NotifySkinChanged();

    bool NotLoaded() const { return mNotLoaded; }
    const TBytes& SkinBytes() const { return mSkinBytes; }
    void SetSkinBytes(TBytes bytes) { mSkinBytes = std::move(bytes); }
    std::uintptr_t LastFilteredWindow() const { return mLastFiltered; }
    // The frame painter holds painting off while the framework rebuilds a menu.
    bool Painting = true;

    TSkinModel Model;
    const TBitmap& MenuGlyphs() const { return mMenuGlyphs; }

    // Where the container reader's older-file message goes.
    std::function<void(const std::string&)> OnSkinMessage;

protected:
    // Window-system steps around the portable ones.
    virtual void ModelLoaded() {}           // after every model load
    virtual bool ScrollBarInfoAvailable() const { return true; }
    virtual void CreateCaptionFont() {}
    virtual void TakeApplicationIcon() {}

private:
    bool mActive = false;
    bool mReading = false;
    bool mNotLoaded = true;
    std::string mSkinFile;
    TBytes mSkinBytes;
    std::uintptr_t mLastFiltered = 0;
    TBitmap mMenuGlyphs;
};

} // namespace orlent
