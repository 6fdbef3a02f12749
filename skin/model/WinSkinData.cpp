/*
 * Holds the skin data component and the helpers its model uses: parsing colour and image-entry
 * values, drawing the built-in scroll track and menu glyphs, the built-in class-to-painter list
 * and the process-wide manager slot. A skin's bytes reach mSkinBytes from a file (SetSkinFile) or
 * a stored stream (ReadSkinStream). LoadSkinData then opens them and loads Model, and it clears
 * mNotLoaded only on success. LoadedCore, run when reading ends, creates and registers the manager
 * and acts on flags stored while reading. SetActive then sends commands through that manager, and
 * ApplySkin creates one through LoadedCore when a factory is set.
 */
#include "skin/model/WinSkinData.h"

#include "base/AsciiText.h"
#include "skin/model/SkinPlatform.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

namespace orlent {

// ---------------------------------------------------------------------------
// Values of the description

TColor SkinColourFromString(std::string_view text, TColor def)
{
    // Blank text gives def; any other text gives a colour, and a channel that no number reaches
    // stays 0.
    text = TrimView(text);
    if (text.empty())
        return def;
    int channels[3] = {0, 0, 0};
    int stored = 0;
    std::uint64_t pending = 0;
    bool havePending = false;
    bool tooLarge = false;
    // Ends one run of digits: its low eight bits fill the next of the three channels, and runs
    // after the third are counted but dropped. E.g. "255, 128, 300" gives 255, 128 and 44 (300 &
    // 0xFF).
    auto store = [&] {
        // A number beyond 32 bits is no colour number: it is skipped.
        if (!tooLarge && stored < 3)
            channels[stored] = static_cast<int>(pending & 0xFF);
        if (!tooLarge)
            ++stored;
        pending = 0;
        havePending = tooLarge = false;
    };
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            pending = pending * 10 + static_cast<std::uint64_t>(ch - '0');
            // Once past 32 bits the run is marked and restarted from zero. Its later digits still
            // accumulate, but store skips the whole run without counting it, so the next run takes
            // its channel.
            if (pending > std::numeric_limits<std::uint32_t>::max()) {
                tooLarge = true;
                pending = 0;
            }
            havePending = true;
        } else if (havePending) {
            store();
        }
    }
    // Trailing digits count only as the blue of a red,green,blue triple.
    if (havePending && stored == 2)
        store();
    // E.g. "12 34" ends with stored at 1, so 34 is dropped and the colour is red 12 alone.
    return MakeColor(channels[0], channels[1], channels[2]);
}

std::string SkinImageEntryName(std::string_view value)
{
    static constexpr std::string_view kBmp = ".bmp";
    // The extension test is case-sensitive: "a.BMP" names no entry and gives an empty string.
    if (value.size() < kBmp.size() || value.substr(value.size() - kBmp.size()) != kBmp)
        return {};
    // Only the part after the last backslash or colon is kept, so "skins\a.bmp" and "c:a.bmp" both
    // give "a.bmp"; a forward slash is not cut.
    std::size_t cut = value.find_last_of("\\:");
    return std::string(cut == std::string_view::npos ? value : value.substr(cut + 1));
}

TBitmap SkinBuiltinTrack(bool vertical)
{
    static constexpr const char* kTrack[] = {"LLDDDDDDDDDDDDWW", "LLWWWWWWWWWWWWWW", "DLWWWWWWWWWWWWWW",
                                             "LLWWWWWWWWWWWWWW"};
    static constexpr const char* kTrackVert[] = {"LLDL", "LLLL", "DWWW", "DWWW", "DWWW", "DWWW",
                                                 "DWWW", "DWWW", "DWWW", "DWWW", "DWWW", "DWWW",
                                                 "DWWW", "DWWW", "WWWW", "WWWW"};
    // Letter L gives C0 grey, D gives 80 grey, and any other letter gives white.
    auto colourOf = [](char letter) {
        switch (letter) {
        case 'L':
            return MakeColor(0xC0, 0xC0, 0xC0);
        case 'D':
            return MakeColor(0x80, 0x80, 0x80);
        default:
            return MakeColor(0xFF, 0xFF, 0xFF);
        }
    };
    // Horizontal gives 16 x 4 pixels and vertical 4 x 16. The width comes from the first row, so
    // every row must be as long as it.
    std::span<const char* const> rows = vertical ? std::span<const char* const>(kTrackVert)
                                                 : std::span<const char* const>(kTrack);
    const int width = static_cast<int>(std::strlen(rows[0]));
    TBitmap image(width, static_cast<int>(rows.size()));
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, colourOf(rows[static_cast<std::size_t>(y)][x]));
    return image;
}

namespace {

constexpr int kGlyphSide = 16;
constexpr TColor kGlyphInk = 0;

// A window outline with a caption bar two pixels high.
void DrawGlyphWindow(TBitmap& strip, int x0, int left, int top, int right, int bottom)
{
    // Rows top, top+1 and bottom are drawn across, then columns left and right down, all shifted
    // by x0 into the glyph's slot.
    for (int x = left; x <= right; ++x)
        for (int y : {top, top + 1, bottom})
            strip.SetPixel(x0 + x, y, kGlyphInk);
    for (int y = top; y <= bottom; ++y)
        for (int x : {left, right})
            strip.SetPixel(x0 + x, y, kGlyphInk);
}

} // namespace

TBitmap SkinMenuGlyphs()
{
    enum { giRestore, giMaximize, giMinimize, giClose };
    // One 16 x 16 slot per glyph, side by side and indexed by the enum above; the background is
    // white and every stroke is kGlyphInk.
    TBitmap strip(kSkinMenuGlyphs * kGlyphSide, kGlyphSide);
    strip.Fill(clWhite);
    const int restore = giRestore * kGlyphSide;
    // Restore draws the back window, blanks the square the front one covers, then draws the front
    // one, so the back outline shows only above and to the right of it.
    DrawGlyphWindow(strip, restore, 5, 2, 13, 9);
    for (int y = 5; y <= 12; ++y) // the front window hides the back one
        for (int x = 2; x <= 10; ++x)
            strip.SetPixel(restore + x, y, clWhite);
    DrawGlyphWindow(strip, restore, 2, 5, 10, 12);
    DrawGlyphWindow(strip, giMaximize * kGlyphSide, 3, 3, 12, 12);
    // Minimize is a bar two rows high near the bottom of its slot.
    for (int y = 11; y <= 12; ++y)
        for (int x = 4; x <= 10; ++x)
            strip.SetPixel(giMinimize * kGlyphSide + x, y, kGlyphInk);
    // Close is two crossing diagonals, each two pixels wide except at one end. At i==7 on the
    // first diagonal and at i==0 on the second, both dx values land on the same pixel.
    for (int i = 0; i < 8; ++i)
        for (int dx : {0, 1}) {
            strip.SetPixel(giClose * kGlyphSide + 4 + i + dx - (i == 7 ? dx : 0), 4 + i, kGlyphInk);
            strip.SetPixel(giClose * kGlyphSide + 11 - i + dx - (i == 0 ? dx : 0), 4 + i, kGlyphInk);
        }
    return strip;
}

// ---------------------------------------------------------------------------
// The model (its load is in SkinLoad)

TSkinModel::TSkinModel()
    : Title(std::make_unique<TDataSkinTitle>("Personality")),
      Buttons(std::make_unique<TDataSkinButton>("Buttons")),
      Left(std::make_unique<TDataSkinBorder>("Personality")),
      Right(std::make_unique<TDataSkinBorder>("Personality")),
      Top(std::make_unique<TDataSkinBorder>("Personality")),
      Bottom(std::make_unique<TDataSkinBorder>("Personality"))
{
}

bool SkinDrawsCaption(const TSkinModel& model)
{
    const TBitmap& image = model.Top->Image;
    // A Frame of 0 or below counts as one frame. Each frame must be at least one pixel high: e.g.
    // a 2-pixel image cut into 3 frames gives 0 and no caption.
    return !image.Empty() && image.Height() / std::max(model.Top->Frame, 1) >= 1;
}

// ---------------------------------------------------------------------------
// Class names mapped to painter kinds

const std::vector<std::string>& SkinBuiltin3rd()
{
    // Each line is "ClassName=kind". The list is built once, on first call, and TSkinDataCore
    // starts with a copy of it in Skin3rd.
    static const std::vector<std::string> kLines = {
        "TCategoryButtons=scrollbar", "TPngSpeedbutton=pngspeedbutton", "TPngBitBtn=pngbitbtn",
        "TVirtualStringTree=scrollbar", "TVirtualDrawTree=scrollbar", "TTBXDockablePanel=Panel",
        "TAdvPanelGroup=scrollbar", "TComboboxex=combobox", "TRxSpeedButton=speedbutton", "THTMLViewer=scrollbar",
        "TDBCtrlGrid=scrollbar", "TfrSpeedButton=speedbutton", "TfrTBButton=speedbutton", "TControlBar=Panel",
        "TTBDock=Panel", "TTBToolbar=Panel", "TImageEnMView=scrollbar", "TImageEnView=scrollbar",
        "TAdvMemo=scrollbar", "TDBAdvMemo=scrollbar",
        "TcxDBLookupComboBox=combobox", "TcxDBComboBox=combobox", "TcxDBDateEdit=combobox",
        "TcxDBImageComboBox=combobox", "TcxDBCalcEdit=combobox", "TcxDBBlobEdit=combobox",
        "TcxDBPopupEdit=combobox", "TcxDBFontNameComboBox=combobox", "TcxDBShellComboBox=combobox",
        "TRxLookupEdit=combobox", "TRxDBLookupCombo=combobox",
        "TRzGroup=panel", "TRzButton=button", "TRzBitbtn=bitbtn", "TRzMenuButton=menubtn",
        "TRzCheckGroup=CheckGroup", "TRzRadioGroup=Radiogroup", "TRzDBRadioGroup=Radiogroup",
        "TRzButtonEdit=Edit", "TRzDBRadioButton=Radiobutton", "TRzDateTimeEdit=combobox",
        "TRzColorEdit=combobox", "TRzDateTimePicker=combobox", "TRzDBDateTimeEdit=combobox",
        "TRzDbColorEdit=combobox", "TRzDBDateTimePicker=combobox",
        "TLMDCalculator=panel", "TLMDGROUPBOX=Panel", "TLMDSIMPLEPANEL=Panel", "TLMDDBCalendar=Panel",
        "TLMDButtonPanel=Panel", "TLMDLMDCalculator=Panel", "TLMDHeaderPanel=Panel", "TLMDTechnicalLine=Panel",
        "TLMDLMDClock=Panel", "TLMDTrackbar=panel",
        "TLMDListCombobox=combobox", "TLMDCheckListCombobox=combobox", "TLMDHeaderListCombobox=combobox",
        "TLMDImageCombobox=combobox", "TLMDColorCombobox=combobox", "TLMDFontCombobox=combobox",
        "TLMDFontSizeCombobox=combobox", "TLMDFontSizeCombobox=combobox", "TLMDPrinterCombobox=combobox",
        "TLMDDriveCombobox=combobox", "TLMDCalculatorComboBox=combobox", "TLMDTrackBarComboBox=combobox",
        "TLMDCalendarComboBox=combobox", "TLMDTreeComboBox=combobox",
        "TLMDButton=bitbtn", "TLMDCheckGroup=CheckGroup", "TLMDDBCheckGroup=CheckGroup",
        "TLMDRADIOGROUP=radiogroup", "TLMDDBRADIOGROUP=radiogroup", "TLMDCalculatorEdit=edit",
        "TLMDEDIT=Edit", "TLMDMASKEDIT=Edit", "TLMDBROWSEEDIT=Edit", "TLMDEXTSPINEDIT=Edit",
        "TLMDCALENDAREDIT=Edit", "TLMDFILEOPENEDIT=Edit", "TLMDFILESAVEEDIT=Edit", "TLMDCOLOREDIT=Edit",
        "TLMDDBEDIT=Edit", "TLMDDBMASKEDIT=Edit", "TLMDDBEXTSPINEDIT=Edit", "TLMDDBSPINEDIT=Edit",
        "TLMDDBEDITDBLookup=Edit", "TLMDEDITDBLookup=Edit", "TLMDRadiobutton=Radiobutton",
        "TLMDGroupBox=Groupbox", "TDBCheckboxEh=Checkbox", "TDBCheckboxEh=Checkbox", "TLMDCHECKBOX=Checkbox",
        "TLMDDBCHECKBOX=Checkbox",
        "TDBLookupCombobox=Combobox", "TWWDBCombobox=Combobox", "TWWDBLookupCombo=Combobox",
        "TWWDBCombobox=Combobox", "TWWKeyCombo=Combobox", "TWWTempKeyCombo=combobox",
        "TWWDBDateTimePicker=Combobox", "TWWRADIOGROUP=radiogroup", "TWWDBEDIT=Edit",
        "TcxButton=bitbtn", "TcxDBRadioGroup=radiogroup", "TcxRadioGroup=radiogroup", "TcxGroupbox=groupbox",
        "TOVCPICTUREFIELD=Edit", "TOVCDBPICTUREFIELD=Edit", "TOVCSLIDEREDIT=Edit", "TOVCDBSLIDEREDIT=Edit",
        "TOVCSIMPLEFIELD=Edit", "TOVCDBSIMPLEFIELD=Edit", "TO32DBFLEXEDIT=Edit", "TOVCNUMERICFIELD=Edit",
        "TOVCDBNUMERICFIELD=Edit",
    };
    return kLines;
}

const std::string& SkinBuiltin3rdText()
{
    // The text is joined once, and every line, the last included, ends in CR LF.
    static const std::string kText = [] {
        std::string text;
        for (const std::string& line : SkinBuiltin3rd())
            text += line + "\r\n";
        return text;
    }();
    return kText;
}

// ---------------------------------------------------------------------------
// The process-wide skin manager, as far as the skin data sees it

namespace {

// The factory and the one manager live in function-local statics, so they exist from first use for
// the rest of the process.
TSkinManagerFactory& ManagerFactory()
{
    static TSkinManagerFactory factory;
    return factory;
}

std::unique_ptr<TSkinManagerLink>& ManagerInstance()
{
    static std::unique_ptr<TSkinManagerLink> manager;
    return manager;
}

} // namespace

// A new factory serves only later creations; a manager already made stays.
void SetSkinManagerFactory(TSkinManagerFactory factory) { ManagerFactory() = std::move(factory); }

TSkinManagerLink* SkinManager() { return ManagerInstance().get(); }

TSkinManagerLink* CreateSkinManagerOnce()
{
    // The factory is called only while no manager exists. If it returns none, the next call tries
    // again.
    if (!ManagerInstance() && ManagerFactory())
        ManagerInstance() = ManagerFactory()();
    return ManagerInstance().get();
}

// Afterwards SkinManager answers null until CreateSkinManagerOnce runs again.
void DestroySkinManager() { ManagerInstance().reset(); }

// ---------------------------------------------------------------------------
// TSkinDataCore

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Each stored skin stream begins with its byte count in this many bytes, least significant first.
constexpr std::size_t kStreamCountBytes = 4;

// A name's position is the bit SetValue gives it. A position in kFormTypeNames is the
// TSkinFormType value it stores.
constexpr const char* kControlTypeNames[] = {
    "xcMainMenu", "xcPopupMenu", "xcMenuItem", "xcToolbar", "xcControlbar", "xcCombo", "xcCheckBox",
    "xcRadioButton", "xcProgress", "xcScrollbar", "xcEdit", "xcButton", "xcBitBtn", "xcSpeedButton",
    "xcSpin", "xcPanel", "xcGroupBox", "xcStatusBar", "xcTab", "xcTrackBar", "xcSystemMenu", "xcFastReport"};
constexpr const char* kOptionNames[] = {
    "xoMDIScrollbar", "xoMenuMerge", "xoTransparent", "xoPreview", "xoParentBackGround", "xoNoFocusRect",
    "xoToolbarBK", "xoToolbarButton", "xoMDIChildBorder", "xoMenuBG", "xoCaptionButtonHint", "xoFormScrollbar"};
constexpr const char* kFormTypeNames[] = {"sfMainform", "sfOnlyThisForm", "sfDialog", "sfDLL"};

// A set comes either as a number, cut to one bit per name (22 names keep the low 22 bits), or as
// text. E.g. "[xcMenuItem, xcEdit]" gives bits 2 and 10, 0x404. Any other value type gives
// nullopt.
std::optional<std::uint32_t> SetValue(const TStoredValue& value, std::span<const char* const> names)
{
    if (const auto* mask = std::get_if<long long>(&value))
        return static_cast<std::uint32_t>(*mask) & ((1u << names.size()) - 1);
    const auto* text = std::get_if<std::string_view>(&value);
    if (!text)
        return std::nullopt;
    std::string_view rest = TrimView(*text);
    if (rest.size() < 2 || rest.front() != '[' || rest.back() != ']')
        return std::nullopt;
    rest = rest.substr(1, rest.size() - 2);
    std::uint32_t set = 0;
    // An unknown or empty member, as in "[a,,b]", refuses the whole set. "[]" gives 0, a trailing
    // comma is ignored, and a repeated member sets its bit once.
    while (!TrimView(rest).empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view member = TrimView(rest.substr(0, comma));
        auto it = std::find(names.begin(), names.end(), member);
        if (it == names.end())
            return std::nullopt;
        set |= 1u << static_cast<unsigned>(it - names.begin());
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return set;
}

// The name is used as given, so a relative one is looked up in the working
// directory. A folder of that name may open but fails to read: no skin file.
// A file above limit bytes is no skin either; it is not read to its end.
bool ReadWholeFile(const std::string& name, TBytes& bytes, std::size_t limit)
{
    std::ifstream file(name, std::ios::binary);
    if (!file)
        return false;
    TBytes content;
    try {
        constexpr std::size_t kChunk = 64 * 1024;
        std::vector<char> chunk(kChunk);
        while (file.read(chunk.data(), kChunk) || file.gcount() > 0) {
            const auto got = static_cast<std::size_t>(file.gcount());
            // content never exceeds limit, so limit - content.size() cannot wrap. A file of
            // exactly limit bytes is read whole.
            if (got > limit - content.size())
                return false;
            content.insert(content.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        }
    } catch (const std::exception&) {
        return false;
    }
    if (file.bad())
        return false;
    // bytes is written only on success, so a caller keeps what it had when the read fails.
    bytes = std::move(content);
    return true;
}

} // namespace

// Starts with a copy of the built-in class list and freshly drawn menu glyphs.
TSkinDataCore::TSkinDataCore() : Skin3rd(SkinBuiltin3rd()), mMenuGlyphs(SkinMenuGlyphs()) {}

TSkinDataCore::~TSkinDataCore()
{
    // The form is unregistered only when a manager exists; the manager itself lives on.
    if (TSkinManagerLink* manager = SkinManager())
        manager->Unregister(this);
}

// Applies one value read from a stored form. It returns true only when the name is known and the
// value has the type that name takes; e.g. Active given as a number is refused.
bool TSkinDataCore::SetStoredProperty(std::string_view name, const TStoredValue& value)
{
    const auto* text = std::get_if<std::string_view>(&value);
    const auto* flag = std::get_if<bool>(&value);
    const auto* number = std::get_if<long long>(&value);
    if (name == "Active" && flag) {
        SetActive(*flag);
    } else if (name == "DisableTag" && number) {
        DisableTag = static_cast<int>(*number);
    } else if (name == "SkinControls") {
        // Takes either a number or a bracketed name list. A set that does not parse leaves the old
        // one and refuses the property.
        auto set = SetValue(value, kControlTypeNames);
        if (!set)
            return false;
        SkinControls = *set;
    } else if (name == "Options") {
        auto set = SetValue(value, kOptionNames);
        if (!set)
            return false;
        Options = static_cast<TSkinOptions>(*set);
    } else if (name == "Skin3rd.Strings" && text) {
        // Replaces the whole class list, the built-in lines included.
        Skin3rd = SplitSkinLines(*text);
    } else if (name == "SkinFile" && text) {
        SetSkinFile(std::string(*text));
    } else if ((name == "Left" || name == "Top") && number) {
        // The designer's position of the component; nothing at run time.
    } else if ((name == "SkinStore" || name == "Version") && text) {
        // Stored for the designer; writing either changes nothing at run time.
    } else if (name == "SkinFormtype" && text) {
        auto it = std::find(std::begin(kFormTypeNames), std::end(kFormTypeNames), *text);
        if (it == std::end(kFormTypeNames))
            return false;
        SkinFormtype = static_cast<TSkinFormType>(it - std::begin(kFormTypeNames));
    } else if (name == "MenuUpdate" && flag) {
        MenuUpdate = *flag;
    } else if (name == "MenuMerge" && flag) {
        MenuMerge = *flag;
    } else if (name == "SkinStream" && text) {
        // The text's bytes are the stream as stored: the count prefix, then the skin.
        ReadSkinStream(TByteSpan(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
    } else {
        return false;
    }
    return true;
}

void TSkinDataCore::SetSkinFile(const std::string& value)
{
    // The name is kept and the skin marked not loaded before reading. An empty or unreadable name
    // therefore leaves the old bytes and model, but with the not-loaded flag set.
    mNotLoaded = true;
    mSkinFile = value;
    TBytes bytes;
    if (value.empty() || !ReadWholeFile(value, bytes, kMaxSkinFileBytes))
        return;
    mSkinBytes = std::move(bytes);
    LoadSkinData();
    // ApplySkin runs whether or not the load succeeded.
    ApplySkin();
}

void TSkinDataCore::ReadSkinStream(TByteSpan stored)
{
    // A stream shorter than its count prefix is ignored, as is a bad count, and the current skin
    // bytes stay.
    if (stored.size() < kStreamCountBytes)
        return;
    std::uint32_t raw = 0;
    for (std::size_t i = 0; i < kStreamCountBytes; ++i)
        raw |= static_cast<std::uint32_t>(stored[i]) << (8 * i);
    // The count is read as signed, so a prefix of 2^31 or more counts as negative and is refused.
    // E.g. the prefix 10 00 00 00 takes the next 16 bytes and ignores any after them.
    const auto count = static_cast<std::int32_t>(raw);
    // A count beyond the stored bytes is a damaged form: nothing is taken.
    if (count <= 0 || static_cast<std::size_t>(count) > stored.size() - kStreamCountBytes)
        return;
    mSkinBytes.assign(stored.begin() + kStreamCountBytes, stored.begin() + kStreamCountBytes + count);
    // Unlike SetSkinFile, nothing is applied here.
    LoadSkinData();
}

TBytes TSkinDataCore::WriteSkinStream() const
{
    TBytes out;
    // The size goes out as four little-endian bytes, the form ReadSkinStream reads back. An empty
    // skin writes a count of 0, which ReadSkinStream then ignores.
    const auto count = static_cast<std::uint32_t>(mSkinBytes.size());
    for (std::size_t i = 0; i < kStreamCountBytes; ++i)
        out.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    out.insert(out.end(), mSkinBytes.begin(), mSkinBytes.end());
    return out;
}

bool TSkinDataCore::LoadSkinData()
{
    mNotLoaded = true;
    // A skin that cannot be held (too many pixels, memory running out) is
    // a skin not loaded: the program goes on with the ordinary look.
    try {
        // The reader reports through OnSkinMessage. The rules are the defaults, so the pixel
        // budget and the need for a caption both apply.
        TSkinReader reader;
        reader.OnMessage = OnSkinMessage;
        TQuickIni ini;
        if (!OpenSkinFile(mSkinBytes, reader, ini))
            return false;
        Model.Load(ini, reader, TSkinLoadRules{});
        ModelLoaded();
        // The skin counts as loaded only after Load and ModelLoaded both return; a throw from
        // either leaves mNotLoaded set.
        mNotLoaded = false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool OpenSkinFile(TByteSpan bytes, TSkinReader& reader, TQuickIni& ini)
{
    // A skin the reader refuses gives false with ini untouched. Otherwise the description part is
    // fed to the ini from offset 0.
    if (!reader.LoadSkin(bytes, kMaxSkinLoadImage))
        return false;
    TBytes entry;
    std::string entryName;
    reader.FindEntry(kSkinDescriptionPart, entry, entryName);
    ini.LoadFromStream(&entry, 0);
    return true;
}

void TSkinDataCore::LoadSkinModel(const TQuickIni& ini, const TSkinReader& reader)
{
    // Load's default rules apply here and nothing is caught: an exception reaches the caller with
    // mNotLoaded unchanged.
    Model.Load(ini, reader);
    ModelLoaded();
    mNotLoaded = false;
}

void TSkinDataCore::LoadedCore()
{
    // Runs when reading ends, so flags stored while reading, such as Active and SkinFormtype, are
    // acted on here.
    mReading = false;
    // Without scroll bar information, the scroll bar kind is dropped from the set.
    if (!ScrollBarInfoAvailable())
        SkinControls &= ~SkinSetBit(xcScrollbar);
    TSkinManagerLink* manager = CreateSkinManagerOnce();
    if (manager)
        manager->Register(this);
    CreateCaptionFont();
    // A form other than the main one switches skinning on, calls AdvanceStarted and, if active,
    // hands over its owner form. It returns before the menu bits and the icon are touched.
    if (SkinFormtype != sfMainform) {
        if (manager) {
            manager->SetSkinning(true);
            manager->AdvanceStarted();
            if (mActive)
                manager->SkinOwnerForm(this);
        }
        return;
    }
    if (manager)
        manager->InstallHook();
    // The main form activates only a loaded skin; asked to be active without one, it turns Active
    // off.
    if (mActive) {
        if (mNotLoaded) {
            mActive = false;
        } else if (manager) {
            manager->SetCurrent(this);
            manager->Command(scmActivate, kSkinCommandDelay);
        }
    }
    // With skinned frames the menu bar carries its own items; without, only
    // the system menu is left to take over.
    if (SkinSetHas(SkinControls, xcMainMenu))
        SkinControls &= ~SkinSetBit(xcMenuItem);
    else
        SkinControls &= ~SkinSetBit(xcSystemMenu);
    TakeApplicationIcon();
}

void TSkinDataCore::SetActive(bool value)
{
    // Setting the same value does nothing. Otherwise the flag is stored first, and while reading
    // or without a manager that is all that happens.
    if (value == mActive)
        return;
    mActive = value;
    TSkinManagerLink* manager = SkinManager();
    if (mReading || !manager)
        return;
    switch (SkinFormtype) {
    case sfMainform:
        // An unloaded skin is not activated, though the flag stays set. Only the main form marks
        // the manager as started.
        if (value && mNotLoaded)
            return;
        manager->SetCurrent(this);
        manager->Command(value ? scmActivate : scmDeactivate, kSkinCommandDelay);
        if (value)
            manager->MarkStarted();
        break;
    case sfOnlyThisForm:
        // This form becomes current before the loaded check, so even an unloaded skin makes it
        // current.
        manager->SetCurrent(this);
        if (value && mNotLoaded)
            return;
        manager->Command(value ? scmActivate : scmDeactivate, kSkinCommandDelay);
        break;
    // Dialogs and DLL forms only store the flag.
    case sfDialog:
    case sfDLL:
        break;
    }
}

void TSkinDataCore::ApplySkin()
{
    if (mReading)
        return;
    TSkinManagerLink* manager = SkinManager();
    // With no manager yet, LoadedCore creates and registers one when a factory is set; without a
    // factory, nothing happens.
    if (!manager) {
        // Until a manager can exist there is nothing to apply the skin to.
        if (!ManagerFactory())
            return;
        LoadedCore();
        manager = SkinManager();
        if (!manager)
            return;
    }
    manager->SetCurrent(this);
    manager->ReskinAll();
    // The changed-skin command goes out only once the manager has started; before that only
    // ReskinAll runs.
    if (manager->Started())
        manager->Command(scmSkinChanged, kSkinCommandDelay);
}

void TSkinDataCore::FilterWindow(std::uintptr_t handle, const std::string& className, bool& doSkin)
{
    // The handle is recorded before any rule, whichever way the window is judged.
    mLastFiltered = handle;
    // A handler replaces the built-in rules entirely and decides doSkin itself.
    if (OnFormSkin) {
        OnFormSkin(this, className, doSkin);
        return;
    }
    // Otherwise doSkin is only ever cleared: always for month calendars, and for classes beginning
    // "Tfr" (case-sensitive) when xcFastReport is in SkinControls.
    if (className == "SysMonthCal32")
        doSkin = false;
    else if (SkinSetHas(SkinControls, xcFastReport) && StartsWith(className, "Tfr"))
        doSkin = false;
}

void TSkinDataCore::NotifySkinChanged()
{
    if (OnSkinChanged)
        OnSkinChanged(this);
}

} // namespace orlent
