// The skin load: reads every section and key of the description, decodes the
// images it names within the pixel budget, derives the objects a skin does
// not give, and fills a model that replaces the old one only when the whole
// load succeeds.
#include "skin/model/SkinLoad.h"

#include "base/AsciiText.h"
#include "skin/geometry/SkinGeometry.h"
#include "skin/model/SkinPlatform.h"
#include "skin/model/WinSkinData.h"

#include <algorithm>
#include <map>

namespace orlent {

namespace {

// Frame counts that FixedFrames sets on the title and the push-button image whatever the
// description says.
constexpr int kFrameTitle = 2;
constexpr int kFrameButtons = 5;
// Upper limit that Run applies to each of the tab pane's four margins.
constexpr int kMarginCapTabPane = 4;
// Scroll thumb frame count used when the thumb's section has no FrameCount key.
constexpr int kDefaultThumbFrames = 3;
// The four margins of the built-in track image used when a skin gives no track section.
constexpr int kTrackMargin = 3;
// White, the default for every CustomcolorsN key that is missing.
constexpr TColor kDefaultCustomColour = 0xFFFFFF;
// Frames per MDI button; each button takes this many consecutive cells of the strip.
constexpr int kMdiFrames = 4;
// The three buttons of a maximized MDI child, in the order of their images.
constexpr int kMdiButtonActions[] = {kActMdiMinimize, kActMdiRestore, kActMdiClose};
// The [MDICONTROLS] strip is split into this many equal cells: three buttons of four frames each.
constexpr int kMdiImageFrames = 12;
// Size in pixels of one cell of the combo composite strip.
constexpr int kComboCellWidth = 50;
constexpr int kComboCellHeight = 21;
// Side of each square arrow cell cut from the combo composite.
constexpr int kArrowSide = 17;
// Size of the toolbar gradient bitmap.
constexpr int kToolbarWidth = 10;
constexpr int kToolbarHeight = 40;
constexpr TColor kToolbarGrey = 0x808080;
// The weight handed to Blend for both ends of the toolbar gradient.
constexpr int kBlendPerMille = 150;

// One colour slot: its model slot, its key under [Colours], and the system colour index used when
// the key is absent. A negative index means the ButtonFace value already read is used instead.
struct TColourKey {
    TSkinColourSlot slot;
    const char* key;
    int sysColour;
};

// In the order they are read: Menubar defaults to the ButtonFace just read.
constexpr TColourKey kColourKeys[] = {
    {scWindowText, "WindowText", 8},       {scButtonFace, "ButtonFace", 15},
    {scScrollbar, "Scrollbar", 0},         {scHilightText, "HilightText", 14},
    {scHilight, "Hilight", 13},            {scMenubar, "Menubar", -1},
    {scMenu, "Menu", 4},                   {scMenuText, "MenuText", 7},
    {scButtonText, "ButtonText", 18},      {scButtonHilight, "ButtonHilight", 20},
    {scButtonlight, "Buttonlight", 20},    {scButtonShadow, "ButtonShadow", 16},
    {scButtonDkShadow, "ButtonDkShadow", 21}, {scMenuBarText, "MenuBarText", 7},
    {scTitleTextActive, "TitleTextActive", 9}, {scTitleTextNoActive, "TitleTextNoActive", 19},
};

// substr with position 0 never throws and clamps the length, so a prefix longer than the text
// simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Width of one frame when frames sit side by side. A count of zero or less counts as one frame, so
// there is never a division by zero; a 90-wide image with 3 frames gives 30.
int FrameWidth(const TBitmap& image, int frames) { return frames > 0 ? image.Width() / frames : image.Width(); }
// Height of one frame when frames are stacked top to bottom, with the same guard against counts
// below 1.
int FrameHeight(const TBitmap& image, int frames) { return frames > 0 ? image.Height() / frames : image.Height(); }

// Copies src's area `from` to dest at (x, y), unscaled and clipped to both
// bitmaps; when transparent, magenta pixels are holes that leave dest as it
// was. The loader only ever moves whole cells, so unlike the painters'
// StretchCopy it never scales and needs no sampling rule.
void CopyCell(TBitmap& dest, int x0, int y0, const TBitmap& src, const TRect& from, bool transparent)
{
    // An empty or inverted source area copies nothing.
    if (from.Width() <= 0 || from.Height() <= 0)
        return;
    for (int y = y0; y < y0 + from.Height(); ++y) {
        const int sy = from.Top + (y - y0);
        // Each row and column is clipped on its own, so a cell partly outside either bitmap still
        // copies its visible part. With x0 = -5, copying starts at column 5 of the source area.
        if (y < 0 || y >= dest.Height() || sy < 0 || sy >= src.Height())
            continue;
        for (int x = x0; x < x0 + from.Width(); ++x) {
            const int sx = from.Left + (x - x0);
            if (x < 0 || x >= dest.Width() || sx < 0 || sx >= src.Width())
                continue;
            const TColor c = src.Pixel(sx, sy);
            if (!transparent || c != clMagenta)
                dest.SetPixel(x, y, c);
        }
    }
}

// Nine-part drawing of frame `frame` (from 1) of an object into rect, the
// middle stretched: the frame's nine-slice composition laid over a magenta
// ground, so parts the composer leaves out stay transparent, then copied with
// magenta skipped when transparent.
void DrawNinePart(TBitmap& dest, const TRect& rect, const TDataSkinObject& object, int frame, bool transparent)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    TNineSlice slice;
    slice.Image = &object.Image;
    slice.Margins = object.Margins();
    slice.FrameCount = object.Frame;
    slice.FrameNumber = frame;
    // The composition is drawn into a temporary bitmap placed at the origin and then moved to
    // rect, so DrawNineSlice never writes outside the target area.
    TBitmap part(rect.Width(), rect.Height());
    part.Fill(clMagenta);
    DrawNineSlice(part, TRect{0, 0, rect.Width(), rect.Height()}, slice);
    // When not transparent, the magenta ground is copied too, so the whole rect in dest is
    // overwritten.
    CopyCell(dest, rect.Left, rect.Top, part, TRect{0, 0, rect.Width(), rect.Height()}, transparent);
}

void CopyArea(TBitmap& dest, int dx, int dy, const TBitmap& src, const TRect& from)
{
    CopyCell(dest, dx, dy, src, from, false);
}

// The images of one load. Many keys may name one entry: it is decoded once.
// Every pixel the load holds, decoded entries and the copies the model
// keeps, is counted against the budget before it is allocated, so a small
// file of large, well-compressing pictures cannot ask for gigabytes.
class TSkinImageCache {
public:
    // Keeps references to the reader and to the rules' OnImage callback, so both must outlive the
    // cache.
    TSkinImageCache(const TSkinReader& reader, const TSkinLoadRules& rules)
        : mReader(reader), mBudget(rules.PixelBudget), mOnImage(rules.OnImage)
    {
    }

    // The picture of the entry an image key's value names; empty when the
    // value names none, the entry is missing or empty, or it is no BMP.
    const TBitmap& Entry(const std::string& section, const std::string& key, const std::string& value)
    {
        // The record returned when no entry is named: empty picture, status siMissing.
        static const TDecoded kNone;
        // Entry names are lower-cased, so values that differ only in case share one decoded
        // record.
        TSkinImageRead read{section, key, value, LowerCase(SkinImageEntryName(value))};
        const TDecoded* found = &kNone;
        if (!read.Entry.empty()) {
            // try_emplace inserts a default record only on the first request. Later requests reuse
            // it, including failed decodes, which report the same status again without reading the
            // entry a second time.
            auto [it, fresh] = mDecoded.try_emplace(read.Entry);
            if (fresh) {
                try {
                    Decode(read.Entry, it->second);
                } catch (const ESkinTooLarge&) {
                    // The half-built record is removed. The report carries the refused size from
                    // mLastSize, because no picture exists yet. Rethrowing then aborts the whole
                    // load.
                    mDecoded.erase(it);
                    read.Status = TSkinImageStatus::siOverBudget;
                    read.Width = mLastSize.first;
                    read.Height = mLastSize.second;
                    if (mOnImage)
                        mOnImage(read);
                    throw;
                }
            }
            found = &it->second;
            read.Status = found->status;
            read.Fault = found->fault;
            read.Width = found->picture.Width();
            read.Height = found->picture.Height();
        }
        // Every request is reported, including repeats and values that name no entry.
        if (mOnImage)
            mOnImage(read);
        // std::map nodes keep their address when other entries are inserted, so this reference
        // stays valid for the rest of the load.
        return found->picture;
    }

    void Charge(std::uint64_t pixels)
    {
        // Comparing against the remaining budget avoids overflow in mHeld + pixels. mHeld never
        // exceeds mBudget, so the subtraction cannot wrap. With a budget of 1,000,000 and 900,000
        // held, a 400 x 300 image (120,000) throws.
        if (pixels > mBudget - mHeld)
            throw ESkinTooLarge(SSkinTooLarge);
        mHeld += pixels;
    }
    // Charges the image's current size, so an empty image costs nothing.
    void Charge(const TBitmap& image)
    {
        Charge(static_cast<std::uint64_t>(image.Width()) * static_cast<std::uint64_t>(image.Height()));
    }

private:
    struct TDecoded {
        TBitmap picture;
        TSkinImageStatus status = TSkinImageStatus::siMissing;
        TBmpFault fault = TBmpFault::bfNone;
    };

    void Decode(const std::string& name, TDecoded& into)
    {
        TBytes bytes;
        mReader.GetEntry(name, bytes);
        // An entry that is absent or empty leaves the record at siMissing with an empty picture.
        if (bytes.empty())
            return;
        int width = 0, height = 0;
        // Set before the check, so a BMP the check faults is reported as refused, with the fault
        // attached.
        into.status = TSkinImageStatus::siRefused;
        into.fault = TBitmap::CheckBmp(bytes, width, height);
        if (into.fault != TBmpFault::bfNone)
            return;
        // The size is remembered so the over-budget report can name it, because Charge throws
        // before any picture exists.
        mLastSize = {width, height};
        // Charged before LoadFromBmp, so pixels over the budget are never allocated.
        Charge(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height));
        into.picture.LoadFromBmp(bytes);
        into.status = TSkinImageStatus::siLoaded;
    }

    const TSkinReader& mReader;
    const std::uint64_t mBudget;
    const std::function<void(const TSkinImageRead&)>& mOnImage;
    std::uint64_t mHeld = 0;
    std::pair<int, int> mLastSize{0, 0}; // of the entry being decoded
    // std::less<> allows lookups without building a key string.
    std::map<std::string, TDecoded, std::less<>> mDecoded;
};

// The first limit of SkinLoad.h a loaded model breaks, as one line; empty
// when it breaks none. Frame counts are judged as the model holds them, so a
// count the load guessed from an image's size is judged too.
class TGeometryCheck {
public:
    // Holds a reference to the model, which must outlive the check.
    explicit TGeometryCheck(const TSkinModel& model) : m(model) {}

    // Checks run in a fixed order: border counts and thickness, caption buttons, objects, then the
    // two toggle frame counts. Only the first problem found is returned.
    std::string FirstProblem()
    {
        Borders();
        for (const auto& button : m.SysButtons)
            CaptionButton(*button);
        for (const TDataSkinObject* o : Objects())
            Frames(o->Name, "Frame", o->Frame);
        Frames("Buttons", "RadioButtonFrame", m.Buttons->RadioButtonFrame);
        Frames("Buttons", "CheckButtonFrame", m.Buttons->CheckButtonFrame);
        return mProblem;
    }

private:
    // Later problems are dropped, so the order of the checks decides which one is reported.
    void Say(const std::string& line)
    {
        if (mProblem.empty())
            mProblem = line;
    }

    void Frames(const std::string& section, const std::string& key, int frames)
    {
        // A count of -1 on [Tabs] Frame reports "[Tabs] Frame: -1 frames; an image may have 0 to
        // …" with the limit filled in.
        if (frames < 0 || frames > kMaxSkinFrames)
            Say("[" + section + "] " + key + ": " + std::to_string(frames) + " frames; an image may have 0 to " +
                std::to_string(kMaxSkinFrames));
    }

    void Borders()
    {
        static constexpr const char* kSides[] = {"Left", "Right", "Top", "Bottom"};
        const TDataSkinBorder* pieces[] = {m.Left.get(), m.Right.get(), m.Top.get(), m.Bottom.get()};
        for (int i = 0; i < 4; ++i)
            Frames("Personality", std::string(kSides[i]) + "Frame", pieces[i]->Frame);
        // Once a border's frame count is out of range, the thickness is not measured; only the
        // count problem is reported.
        if (!mProblem.empty())
            return;
        // As the frame's metrics take them: the vertical pieces stack their
        // frames side by side, the horizontal ones top to bottom.
        const int across[] = {FrameWidth(m.Left->Image, m.Left->Frame), FrameWidth(m.Right->Image, m.Right->Frame),
                              FrameHeight(m.Top->Image, m.Top->Frame), FrameHeight(m.Bottom->Image, m.Bottom->Frame)};
        // A Left image 24 pixels wide with Frame 2 is 12 pixels across; a Top image 40 high with
        // Frame 2 is 20.
        for (int i = 0; i < 4; ++i)
            if (across[i] > kMaxSkinBorder)
                Say(std::string("[Personality] ") + kSides[i] + ": a border frame " + std::to_string(across[i]) +
                    " pixels thick; a border may be at most " + std::to_string(kMaxSkinBorder));
    }

    // The MDI child's buttons have no section of their own: they are cut
    // from the one strip of [MDICONTROLS].
    void CaptionButton(const TDataSkinSysButton& b)
    {
        // MdiButtons builds its buttons without a section name, so an empty Name picks them out.
        // Their frame count is fixed at kMdiFrames, so it is not judged.
        const bool mdi = b.Name.empty();
        const std::string where = mdi ? "[MDICONTROLS] Image" : "[" + b.Name + "] ButtonImage";
        if (!mdi)
            Frames(b.Name, "frame", b.Frame);
        // With no image or an out-of-range count, the size is not measured. For named buttons the
        // bad count was already reported just above.
        if (b.Image.Empty() || b.Frame < 0 || b.Frame > kMaxSkinFrames)
            return;
        // max guards against a zero count. A 60 x 18 image with 3 frames gives a 20 x 18 frame.
        const int width = b.Image.Width() / std::max(b.Frame, 1), height = b.Image.Height();
        if (width > kMaxCaptionButtonSide || height > kMaxCaptionButtonSide)
            Say(where + ": a frame of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; a caption button may be at most " + std::to_string(kMaxCaptionButtonSide) + " x " +
                std::to_string(kMaxCaptionButtonSide));
    }

    // Every other object whose frame count the painters divide images by.
    std::vector<const TDataSkinObject*> Objects() const
    {
        // Null slots are objects the skin did not give; they are skipped below.
        const std::initializer_list<const TDataSkinObject*> slots = {
            m.Progress.get(), m.ProgressChunk.get(), m.MenuBar.get(), m.GroupBoxEdge.get(), m.GroupBox.get(),
            m.Tabs.get(), m.StatusBarEdges.get(), m.TabPane.get(), m.ToolBars.get(), m.ComboButton.get(),
            m.SunkEdge.get(), m.ExtraImages.get(), m.Headerbar.get(), m.MenuItem.get(), m.MenuBackground.get(),
            m.Scrollbar.get(), m.HorzScroll.get(), m.VertScroll.get(), m.HorzScrollThumb.get(),
            m.VertScrollThumb.get(), m.TrackbarThumbHorz.get(), m.TrackbarThumbVert.get(),
            m.TrackbarThumbLeft.get(), m.TrackbarThumbRight.get(), m.TrackbarThumbUp.get(),
            m.TrackbarThumbDown.get(), m.UpDownHorz.get(), m.UpDownVert.get(), m.Track.get(), m.TrackVert.get(),
            m.ComboxArrow.get(), m.Toolbar.get()};
        std::vector<const TDataSkinObject*> all;
        for (const TDataSkinObject* o : slots)
            if (o)
                all.push_back(o);
        return all;
    }

    const TSkinModel& m;
    std::string mProblem;
};

} // namespace

// One skin load: the open description and container, and the model filled.
struct TSkinModel::TLoad {
    TSkinModel& m;
    const TQuickIni& ini;
    TSkinImageCache& images;

    // Every read falls back to def when the key is absent.
    int Int(const std::string& section, const std::string& key, int def) const
    {
        return ini.ReadInteger(section, key, def);
    }
    std::string Str(const std::string& section, const std::string& key) const
    {
        return ini.ReadString(section, key, "");
    }
    TColor Colour(const std::string& section, const std::string& key, TColor def) const
    {
        return SkinColourFromString(Str(section, key), def);
    }
    // The image rule of every key: the named BMP entry, or an empty bitmap.
    void Image(TBitmap& bitmap, const std::string& section, const std::string& key) const
    {
        // The raw value is passed, and the cache resolves it to an entry name.
        const TBitmap& picture = images.Entry(section, key, Str(section, key));
        // Each key's copy is charged separately, so an entry named by several keys counts once per
        // key on top of its decoded size.
        images.Charge(picture);
        bitmap = picture;
    }

    void Margins(TDataSkinObject& o, const std::string& k) const
    {
        o.LeftWidth = Int(k, "LeftWidth", 0);
        o.RightWidth = Int(k, "RightWidth", 0);
        o.TopHeight = Int(k, "TopHeight", 0);
        o.BottomHeight = Int(k, "BottomHeight", 0);
    }

    void Colours(TDataSkinObject& o, const std::string& k) const
    {
        // These three are read as plain integers with clSkinNone when absent. The Colour2 values
        // are parsed as colour strings and fall back to ButtonText, so ColourTable must run before
        // any object is read.
        o.NormalColour = Int(k, "NormalColour", clSkinNone);
        o.MouseOverColour = Int(k, "MouseOverColour", clSkinNone);
        o.PressedColour = Int(k, "PressedColour", clSkinNone);
        const TColor text = m.Colours[scButtonText];
        o.NormalColour2 = Colour(k, "NormalColour2", text);
        o.MouseOverColour2 = Colour(k, "MouseOverColour2", text);
        o.PressedColour2 = Colour(k, "PressedColour2", text);
    }

    // Generic body shared by G, D and X; frame is read only by G.
    void Common(TDataSkinObject& o, const std::string& k, bool readFrame) const
    {
        Image(o.Image, k, "Image");
        o.Style = Int(k, "Style", 0);
        Margins(o, k);
        if (readFrame)
            o.Frame = Int(k, "Frame", 0);
        o.Trans = Int(k, "Trans", 0);
        o.Tile = Int(k, "Tile", 0);
        Colours(o, k);
        // Tile values above 1 fall back to 0 here; Tile 2 becomes 0. The border and progress
        // readers instead clamp to 1.
        if (o.Tile > 1)
            o.Tile = 0;
    }

    // An object exists only when its image key has a non-empty value; whether that image actually
    // decodes does not matter.
    template <typename T> std::unique_ptr<T> Create(const std::string& k, const std::string& imageKey) const
    {
        if (Str(k, imageKey).empty())
            return nullptr;
        return std::make_unique<T>(k);
    }

    TSkinObjectPtr Generic(const std::string& k) const
    {
        auto o = Create<TDataSkinObject>(k, "Image");
        if (o)
            Common(*o, k, true);
        return o;
    }

    TSkinBorderPtr TwoImages(const std::string& k, const std::string& secondKey) const
    {
        auto o = Create<TDataSkinBorder>(k, "Image");
        if (!o)
            return o;
        Common(*o, k, false);
        // The second image is read only when named; otherwise Image2 keeps its default.
        if (!Str(k, secondKey).empty())
            Image(o->Image2, k, secondKey);
        return o;
    }

    TSkinBorderPtr LoadProgress() const
    {
        const std::string k = "Progress";
        // Progress is keyed on Bitmap rather than Image, and reads neither a frame count nor
        // colours.
        auto o = Create<TDataSkinBorder>(k, "Bitmap");
        if (!o)
            return o;
        Image(o->Image, k, "Bitmap");
        o->Style = Int(k, "Style", 0);
        Margins(*o, k);
        o->Trans = Int(k, "Trans", 0);
        // Clamped, so Tile 5 becomes 1, unlike Common, which would reset it to 0.
        o->Tile = std::min(Int(k, "Tile", 0), 1);
        return o;
    }

    std::unique_ptr<TDataSkinBoxLabel> LoadGroupBox() const
    {
        const std::string k = "GroupBox";
        auto o = Create<TDataSkinBoxLabel>(k, "Image");
        if (!o)
            return o;
        Common(*o, k, false);
        o->BackgroundAlignment = Int(k, "BackgroundAlignment", 0);
        o->BackgroundLeftShift = Int(k, "BackgroundLeftShift", 0);
        o->BackgroundRightShift = Int(k, "BackgroundRightShift", 0);
        return o;
    }

    TSkinObjectPtr LoadMenuBar() const
    {
        const std::string k = "Personality";
        // The menu bar has no section of its own; it exists only when [Personality] names a
        // menuBar image.
        if (Str(k, "menuBar").empty())
            return nullptr;
        auto o = std::make_unique<TDataSkinObject>(k);
        Image(o->Image, k, "menuBar");
        o->TopHeight = o->BottomHeight = 0;
        // The tile flag and both end widths default to 1 when their keys are missing.
        o->Tile = std::min(Int(k, "TileMenu", 1), 1);
        o->LeftWidth = Int(k, "TileLeftMenu", 1);
        o->RightWidth = Int(k, "TileRightMenu", 1);
        return o;
    }

    void Border(TDataSkinBorder& o, const std::string& s, bool vertical) const
    {
        const std::string k = "Personality";
        // Reassigned from a fresh object, so no field from an earlier load survives.
        o = TDataSkinBorder(k);
        const int first = Int(k, s + "TopHeight", 0);
        const int second = Int(k, s + "BotHeight", 0);
        // Along a horizontal piece the two keys give its end margins.
        if (vertical) {
            o.TopHeight = first;
            o.BottomHeight = second;
        } else {
            o.LeftWidth = first;
            o.RightWidth = second;
        }
        // With no keys at all, a border gets one frame, is stretched and is transparent.
        o.Frame = Int(k, s + "Frame", 1);
        // Clamped so Tile holds the stretch flag as 0 or 1, which BorderPieceOf takes as is; a
        // negative value passes unchanged.
        o.Tile = std::min(Int(k, s + "Stretch", 1), 1);
        o.Trans = Int(k, s + "Trans", 1);
        Image(o.Image, k, s);
    }

    void ColourTable() const
    {
        const std::string k = "Colours";
        // Zeroed first, so slots outside the table, such as scTitle, start at 0 until Run sets
        // them.
        m.Colours.fill(0);
        m.ColourGiven.fill(false);
        for (const TColourKey& c : kColourKeys) {
            const std::string value = Str(k, c.key);
            // Menubar's negative index takes the ButtonFace value read earlier in this same loop,
            // which is why the table order matters.
            const TColor def = c.sysColour < 0 ? m.Colours[scButtonFace] : SysColour(c.sysColour);
            // Records only that the key was present, even if its value then fails to parse and the
            // default is used.
            m.ColourGiven[c.slot] = !value.empty();
            m.Colours[c.slot] = SkinColourFromString(value, def);
        }
    }

    void CustomColours(const std::vector<std::string>& sections) const
    {
        m.CustomColourList.clear();
        for (const std::string& s : sections) {
            const std::string upper = UpperCase(s);
            // The cap is checked for every section, so matching stops once the list is full.
            if (m.CustomColourList.size() >= kMaxCustomColourSections)
                break;
            // Matching is case-insensitive. A section such as "Colour1" counts, while "Colours" is
            // the main table and is excluded.
            if (StartsWith(upper, "COLOUR") && upper != "COLOURS")
                m.CustomColourList.push_back(Colour(s, "color", SysColour(8)));
        }
        // Reads Color0 through Color(kCustomColours-1) from [Customcolors].
        for (int i = 0; i < kCustomColours; ++i)
            m.CustomColours[static_cast<std::size_t>(i)] =
                Colour("Customcolors", "Color" + std::to_string(i), kDefaultCustomColour);
    }

    static bool IsCaptionButtonSection(const std::string& upper)
    {
        // "Button.Close" qualifies. "Buttons", "Button.Radio", "Button.CheckBox" and "Button" are
        // excluded in any case.
        return StartsWith(upper, "BUTTON") && upper != "BUTTONS" && upper != "BUTTON.RADIO" &&
               upper != "BUTTON.CHECKBOX" && upper != "BUTTON";
    }

    void CaptionButtons(const std::vector<std::string>& sections) const
    {
        m.SysButtons.clear();
        bool remembered = false;
        int rememberedX = 0, rememberedY = 0;
        for (const std::string& k : sections) {
            // The cap counts only sections read here. MdiButtons then always adds three more, so
            // the list may end three above kMaxCaptionButtons.
            if (m.SysButtons.size() >= kMaxCaptionButtons)
                break;
            if (!IsCaptionButtonSection(UpperCase(k)))
                continue;
            // A section with Action -1 is skipped unless it explicitly sets Visibility 0. The -1
            // default here differs from the 0 default read below.
            if (Int(k, "Action", 0) == -1 && Int(k, "Visibility", -1) != 0)
                continue;
            // Names are stored upper-cased, so the geometry check reports them that way.
            auto b = std::make_unique<TDataSkinSysButton>(UpperCase(k));
            b->Action = Int(k, "Action", 0);
            b->Align = Int(k, "Align", 0);
            b->Xcoord = Int(k, "Xcoord", 0);
            b->Ycoord = Int(k, "Ycoord", 0);
            b->Visibility = Int(k, "Visibility", 0);
            // Buttons with Action -1 default Visibility1 to -1; all others default it to 0.
            b->Visibility1 = Int(k, "Visibility1", b->Action == -1 ? -1 : 0);
            // The place of a maximize button shown when not maximized is remembered across the
            // loop. Only a help button in a later section takes it over, so section order matters.
            if (b->Action == kActMaximize && b->Visibility == kVisNotMaximized) {
                remembered = true;
                rememberedX = b->Xcoord;
                rememberedY = b->Ycoord;
            } else if (b->Action == kActHelp && remembered) {
                // Without an earlier maximize button the button keeps its own place.
                b->Xcoord = rememberedX;
                b->Ycoord = rememberedY;
            }
            b->CombineOp = Int(k, "CombineOp", -1);
            b->Frame = Int(k, "frame", 0);
            Image(b->Image, k, "ButtonImage");
            // Guessed after the image is read, because the guess looks at the image's proportions.
            if (b->Frame == 0)
                GuessButtonFrames(*b);
            m.SysButtons.push_back(std::move(b));
        }
        MdiButtons();
    }

    static void GuessButtonFrames(TDataSkinSysButton& b)
    {
        // A width-to-height ratio of at most 3.8 means 3 frames, otherwise 6. A 57 x 19 image
        // (3.0) gives 3; 114 x 19 (6.0) gives 6; an empty image gives 6.
        static constexpr double kThreeFrameRatio = 3.8;
        b.Frame = 6;
        if (!b.Image.Empty())
            b.Frame = static_cast<double>(b.Image.Width()) / b.Image.Height() <= kThreeFrameRatio ? 3 : 6;
        if (b.Action < 0)
            b.Frame = 6;
        // The icon and system-menu buttons show the window's icon instead.
        if (b.Action == kActSysMenu || b.Action == kActSysMenuIcon)
            b.Image = TBitmap();
    }

    void MdiButtons() const
    {
        // The strip goes through the cache but is not charged as a copy; only the per-button
        // images below are.
        const TBitmap& strip = images.Entry("MDICONTROLS", "Image", Str("MDICONTROLS", "Image"));
        // A strip narrower than 12 pixels gives a zero cell width, and the buttons get no image or
        // position.
        const int w = strip.Width() / kMdiImageFrames;
        for (int k = 0; k < 3; ++k) {
            auto b = std::make_unique<TDataSkinSysButton>();
            b->Action = kMdiButtonActions[k];
            b->Align = kAlignMdiChild;
            b->Visibility = b->Visibility1 = kVisMdiChild;
            b->Frame = kMdiFrames;
            // Set to zero explicitly, because these buttons are read from no section.
            b->NormalColour = b->MouseOverColour = b->PressedColour = 0;
            b->NormalColour2 = b->MouseOverColour2 = b->PressedColour2 = 0;
            if (!strip.Empty() && w > 0) {
                // Charged before the button's image is allocated.
                images.Charge(static_cast<std::uint64_t>(kMdiFrames) * static_cast<std::uint64_t>(w) *
                              static_cast<std::uint64_t>(strip.Height()));
                b->Image = TBitmap(kMdiFrames * w, strip.Height(), strip.PixelFormat());
                // Button k takes cells 4k to 4k+3. With a 240-wide strip, w is 20 and restore (k =
                // 1) copies columns 80 to 160.
                CopyArea(b->Image, 0, 0, strip, TRect{kMdiFrames * w * k, 0, kMdiFrames * w * (k + 1), strip.Height()});
                // With w = 20 the offsets are 72, 48 and 24 for minimize, restore and close.
                b->Xcoord = (w + 4) * (3 - k);
            }
            m.SysButtons.push_back(std::move(b));
        }
    }

    void LoadButtons() const
    {
        const std::string k = "Buttons";
        // Filled in place, so the object the model already holds keeps its address.
        TDataSkinButton& o = *m.Buttons;
        o = TDataSkinButton(k);
        Margins(o, k);
        o.Trans = Int(k, "Trans", 0);
        Image(o.Image, k, "Bitmap");
        o.Tile = Int(k, "Tile", 0);
        if (o.Tile > 1)
            o.Tile = 0;
        Image(o.CheckImage, k, "CheckButton");
        Image(o.RadioImage, k, "RadioButton");
        o.NormalColour = Int(k, "NormalColour", clSkinNone);
        o.MouseOverColour = Int(k, "MouseOverColour", clSkinNone);
        o.PressedColour = Int(k, "PressedColour", clSkinNone);
        o.RadioButtonFrame = Int(k, "RadioButtonFrame", 0);
        o.CheckButtonFrame = Int(k, "CheckButtonFrame", 0);
        // The Colour2 values always get a value through the ButtonText fallback, so these flags
        // are the only record of whether the skin gave them.
        o.HasNormalColour2 = !Str(k, "NormalColour2").empty();
        o.HasMouseOverColour2 = !Str(k, "MouseOverColour2").empty();
        o.HasPressedColour2 = !Str(k, "PressedColour2").empty();
        const TColor text = m.Colours[scButtonText];
        o.NormalColour2 = Colour(k, "NormalColour2", text);
        o.MouseOverColour2 = Colour(k, "MouseOverColour2", text);
        o.PressedColour2 = Colour(k, "PressedColour2", text);
    }

    void LoadTitle() const
    {
        const std::string k = "Personality";
        TDataSkinTitle& t = *m.Title;
        t = TDataSkinTitle(k);
        Image(t.Image, k, "TextBack");
        // The text placement is stored in the inherited margin fields, where CaptionTitleOf reads
        // it back.
        t.LeftWidth = Int(k, "TextShift", 0);
        t.TopHeight = Int(k, "TextShiftVert", 0);
        t.RightWidth = Int(k, "TextRightClip", 0);
        t.BottomHeight = 0;
        t.TextAlignment = Int(k, "TextAlignment", 0);
        t.Textbackground = Int(k, "Textbackground", 0);
        t.FontHeight = Int("Fonts", "FontHeight", 14);
        t.TXTBackleft = Int(k, "TXTBackleft", 0);
        t.TXTBackRight = Int(k, "TXTBackRight", 0);
        t.ActiveText = TitleColour(k, "ActiveText");
        t.InActiveText = TitleColour(k, "InActiveText");
    }

    TColor TitleColour(const std::string& k, const std::string& prefix) const
    {
        // All three components must be present and non-negative. R=255 and G=0 with B missing
        // gives clTitleNone.
        const int r = Int(k, prefix + "R", -1), g = Int(k, prefix + "G", -1), b = Int(k, prefix + "B", -1);
        return r >= 0 && g >= 0 && b >= 0 ? MakeColor(r, g, b) : clTitleNone;
    }

    // Without a section of its own, the track gets the built-in image with 3-pixel margins and one
    // frame.
    TSkinObjectPtr TrackOrBuiltin(const std::string& k, bool vertical) const
    {
        TSkinObjectPtr o = Generic(k);
        if (o)
            return o;
        o = std::make_unique<TDataSkinObject>(k);
        o->Image = SkinBuiltinTrack(vertical);
        o->LeftWidth = o->TopHeight = o->RightWidth = o->BottomHeight = kTrackMargin;
        o->Tile = 0;
        o->Frame = 1;
        return o;
    }

    // Objects the skin did not give are null and are skipped.
    static void SetFrame(TDataSkinObject* o, int frames)
    {
        if (o)
            o->Frame = frames;
    }

    static int GuessToggleFrames(int frames, const TBitmap& image)
    {
        static constexpr int kSmallGlyph = 13, kLargeGlyph = 16, kMinFrames = 4;
        if (frames != 0)
            return frames;
        // Cells are 13 pixels wide when the image is shorter than 16, otherwise 16, with at least
        // 4 frames. 52 x 13 gives 4, 96 x 16 gives 6, and 26 x 13 gives 2, raised to 4.
        const int unit = image.Height() < kLargeGlyph ? kSmallGlyph : kLargeGlyph;
        return std::max(image.Width() / unit, kMinFrames);
    }

    // Overwrites the counts read from the description for most objects. Only Headerbar (when
    // non-zero), the scroll thumbs' FrameCount and the toggle counts (when non-zero) come from the
    // file. The geometry check later judges these final values.
    void FixedFrames() const
    {
        m.Title->Frame = kFrameTitle;
        m.Buttons->Frame = kFrameButtons;
        if (m.Progress)
            m.Progress->Frame = m.Progress->Style != 0 ? 1 : 2;
        SetFrame(m.MenuBar.get(), 2);
        SetFrame(m.GroupBoxEdge.get(), 2);
        SetFrame(m.GroupBox.get(), 1);
        SetFrame(m.Tabs.get(), 5);
        SetFrame(m.StatusBarEdges.get(), 3);
        SetFrame(m.TabPane.get(), 1);
        SetFrame(m.ToolBars.get(), 5);
        SetFrame(m.ComboButton.get(), 4);
        SetFrame(m.SunkEdge.get(), 4);
        SetFrame(m.ExtraImages.get(), 5);
        if (m.Headerbar && m.Headerbar->Frame == 0)
            m.Headerbar->Frame = 5;
        SetFrame(m.MenuItem.get(), 5);
        SetFrame(m.MenuBackground.get(), 1);
        SetFrame(m.Scrollbar.get(), 23);
        SetFrame(m.HorzScroll.get(), 4);
        SetFrame(m.VertScroll.get(), 4);
        SetFrame(m.HorzScrollThumb.get(), Int("HorzScrollThumb", "FrameCount", kDefaultThumbFrames));
        SetFrame(m.VertScrollThumb.get(), Int("VertScrollThumb", "FrameCount", kDefaultThumbFrames));
        for (auto* thumb : {m.TrackbarThumbHorz.get(), m.TrackbarThumbVert.get(), m.TrackbarThumbLeft.get(),
                            m.TrackbarThumbRight.get(), m.TrackbarThumbUp.get(), m.TrackbarThumbDown.get()})
            SetFrame(thumb, 5);
        SetFrame(m.UpDownHorz.get(), 8);
        SetFrame(m.UpDownVert.get(), 8);
        TDataSkinButton& b = *m.Buttons;
        b.RadioButtonFrame = GuessToggleFrames(b.RadioButtonFrame, b.RadioImage);
        b.CheckButtonFrame = GuessToggleFrames(b.CheckButtonFrame, b.CheckImage);
    }

    // The combo box as one strip: sunk edge, button at the right, glyph on it,
    // the text area cut out in magenta.
    void ComboComposite() const
    {
        // Both objects are needed; otherwise they stay as read.
        if (!m.SunkEdge || !m.ComboButton)
            return;
        TDataSkinObject& sunk = *m.SunkEdge;
        TDataSkinBorder& button = *m.ComboButton;
        // The button area is one scroll-bar arrow width plus 2 pixels.
        const int b = SkinSystemMetric(kSmCxHScroll) + 2;
        // At least one cell is built, even when the sunk edge's frame count is zero.
        const int n = std::max(sunk.Frame, 1);
        TBitmap strip(kComboCellWidth * n, kComboCellHeight);
        strip.Fill(clMagenta);
        const TRect right{kComboCellWidth - b, 0, kComboCellWidth, kComboCellHeight};
        for (int i = 1; i <= n; ++i) {
            TBitmap cell(kComboCellWidth, kComboCellHeight);
            cell.Fill(clMagenta);
            // The sunk edge uses its own Trans flag; the button is always laid on transparently.
            DrawNinePart(cell, TRect{0, 0, kComboCellWidth, kComboCellHeight}, sunk, i, sunk.Trans == 1);
            DrawNinePart(cell, right, button, i, true);
            if (m.ExtraImages)
                DrawCentred(cell, right, *m.ExtraImages, i);
            // Clears the text area to magenta. If the metric were 17, b would be 19, and columns 2
            // to 29 of rows 2 to 17 would be cleared.
            for (int y = 2; y < kComboCellHeight - 3; ++y)
                for (int x = 2; x < kComboCellWidth - 1 - b; ++x)
                    cell.SetPixel(x, y, clMagenta);
            CopyArea(strip, kComboCellWidth * (i - 1), 0, cell, TRect{0, 0, kComboCellWidth, kComboCellHeight});
        }
        // Style 2 marks the button as holding the composite, which ComboArrow checks for.
        button.Style = 2;
        button.LeftWidth = 2;
        button.TopHeight = sunk.TopHeight;
        button.RightWidth = b + 2;
        button.BottomHeight = sunk.BottomHeight;
        // The button gets the strip as built. The sunk edge gets a mirrored copy with the wide
        // margin on the left instead.
        button.Image = strip;
        MirrorBitmap(strip);
        sunk.Image = std::move(strip);
        sunk.LeftWidth = b + 2;
        sunk.RightWidth = 2;
    }

    static void DrawCentred(TBitmap& cell, const TRect& area, const TDataSkinObject& o, int frame)
    {
        const int fw = FrameWidth(o.Image, o.Frame);
        const int fh = o.Image.Height();
        // A glyph larger than the area gives negative offsets, which CopyCell clips.
        const int x = area.Left + (area.Width() - fw) / 2;
        const int y = area.Top + (area.Height() - fh) / 2;
        CopyCell(cell, x, y, o.Image, TRect{(frame - 1) * fw, 0, frame * fw, fh}, true);
    }

    void ComboArrow() const
    {
        if (!m.ComboxArrow)
            m.ComboxArrow = std::make_unique<TDataSkinObject>("ComboxArrow");
        TDataSkinObject& arrow = *m.ComboxArrow;
        // Without a sunk edge, the arrow is the button image with its magenta replaced by
        // ButtonFace.
        if (!m.SunkEdge && m.ComboButton) {
            images.Charge(m.ComboButton->Image);
            arrow.Image = m.ComboButton->Image;
            ReplaceMagenta(arrow.Image, m.Colours[scButtonFace]);
            arrow.Frame = m.ComboButton->Frame;
        } else if (m.SunkEdge && m.ComboButton && m.ComboButton->Style == 2) {
            const int n = std::max(m.SunkEdge->Frame, 1);
            const TBitmap& composite = m.ComboButton->Image;
            const int w = composite.Width() / n;
            TBitmap image(kArrowSide * n, kArrowSide);
            for (int k = 0; k < n; ++k)
                CopyArea(image, kArrowSide * k, 0, composite,
                         TRect{(k + 1) * w - 19, 2, (k + 1) * w - 2, 2 + kArrowSide});
            arrow.Image = std::move(image);
            arrow.Frame = n;
        }
    }

    void ToolbarGradient() const
    {
        if (!m.Toolbar)
            m.Toolbar = std::make_unique<TDataSkinObject>("Toolbar");
        // The colour sampled from the top border, or ButtonFace when it has no image.
        const TColor t = TitleColour();
        const TColor top = Blend(m.Colours[scButtonFace], clWhite, kBlendPerMille);
        TColor bottom = Blend(kToolbarGrey, t, kBlendPerMille);
        const int s = SaturationScore(t);
        // A strongly saturated title colour is blended toward white instead, using integer
        // arithmetic. A score of 155 gives 70*25/140 + 50 = 62; a score of 225 gives 50.
        if (s > 110)
            bottom = Blend(t, clWhite, (225 - s) * 25 / 140 + 50);
        TBitmap image(kToolbarWidth, kToolbarHeight);
        GradientFill(image, TRect{0, 0, kToolbarWidth, kToolbarHeight}, top, true, bottom);
        m.Toolbar->Image = std::move(image);
        m.Toolbar->Frame = 1;
    }

    // A pixel a third into the first frame of the top border.
    TColor TitleColour() const
    {
        const TDataSkinBorder& top = *m.Top;
        if (top.Image.Empty())
            return m.Colours[scButtonFace];
        // A frame count below 1 would divide by zero: the image counts as one frame.
        const int frames = std::max(top.Frame, 1);
        // A 300 x 60 top image with 2 frames gives the pixel at (100, 10).
        return top.Image.Pixel(top.Image.Width() / 3, (top.Image.Height() / frames) / 3);
    }

    // The order is required. Borders come before TitleColour. ColourTable comes before any Colour2
    // default and before ComboArrow's ButtonFace. FixedFrames comes before ComboComposite and
    // ComboArrow, which use its frame counts.
    void Run() const
    {
        std::vector<std::string> sections;
        // Section names, in file order, drive custom colours and caption buttons.
        ini.ReadSections(sections);
        m.SkinName = ini.ReadString("TitlebarSkin", "SkinName", "");
        Border(*m.Left, "Left", true);
        Border(*m.Right, "Right", true);
        Border(*m.Top, "Top", false);
        Border(*m.Bottom, "Bottom", false);
        ColourTable();
        CustomColours(sections);
        CaptionButtons(sections);
        LoadButtons();
        LoadTitle();
        m.Progress = LoadProgress();
        m.ProgressChunk = Generic("Progress.Chunk");
        m.MenuBar = LoadMenuBar();
        m.GroupBoxEdge = Generic("GroupBoxEdge");
        m.GroupBox = LoadGroupBox();
        m.Tabs = TwoImages("Tabs", "Border");
        m.StatusBarEdges = Generic("StatusBarEdges");
        m.TabPane = Generic("Tab.Pane");
        if (m.TabPane)
            for (int* margin : {&m.TabPane->LeftWidth, &m.TabPane->TopHeight, &m.TabPane->RightWidth,
                                &m.TabPane->BottomHeight})
                *margin = std::min(*margin, kMarginCapTabPane);
        m.ToolBars = Generic("ToolBars");
        m.ComboButton = TwoImages("ComboButton", "****");
        m.SunkEdge = Generic("SunkEdge");
        // The 24-bit mirrored copy is charged before it is made. ComboComposite may later replace
        // Image but not this Image2.
        if (m.ComboButton && !m.ComboButton->Image.Empty()) {
            images.Charge(m.ComboButton->Image);
            m.ComboButton->Image2 = m.ComboButton->Image;
            m.ComboButton->Image2.SetPixelFormat(TPixelFormat::pf24bit);
            MirrorBitmap(m.ComboButton->Image2);
        }
        m.ExtraImages = Generic("ExtraImages");
        m.Headerbar = Generic("Headerbar");
        m.MenuItem = Generic("MenuItem");
        m.MenuBackground = Generic("MenuBackground");
        m.Scrollbar = Generic("Scrollbar");
        m.HorzScroll = Generic("HorzScroll");
        m.VertScroll = Generic("VertScroll");
        m.HorzScrollThumb = Generic("HorzScrollThumb");
        m.VertScrollThumb = Generic("VertScrollThumb");
        m.TrackbarThumbHorz = Generic("Trackbar.ThumbHorz");
        m.TrackbarThumbVert = Generic("Trackbar.ThumbVert");
        m.TrackbarThumbLeft = Generic("Trackbar.ThumbLeft");
        m.TrackbarThumbRight = Generic("Trackbar.ThumbRight");
        m.TrackbarThumbUp = Generic("Trackbar.ThumbUp");
        m.TrackbarThumbDown = Generic("Trackbar.ThumbDown");
        m.UpDownHorz = TwoImages("UpDown.Horz", "GlyphImage");
        m.UpDownVert = TwoImages("UpDown.Vert", "GlyphImage");
        m.Track = TrackOrBuiltin("Track", false);
        m.TrackVert = TrackOrBuiltin("TRACKVERT", true);
        FixedFrames();
        ComboComposite();
        ComboArrow();
        ToolbarGradient();
        // Set last, because ColourTable zeroed every slot it does not read.
        m.Colours[scTitle] = TitleColour();
    }
};

// This overload does not require the skin to draw a caption.
void TSkinModel::Load(const TQuickIni& ini, const TSkinReader& reader, std::uint64_t pixelBudget)
{
    TSkinLoadRules rules;
    rules.PixelBudget = pixelBudget;
    rules.NeedCaption = false;
    Load(ini, reader, rules);
}

void TSkinModel::Load(const TQuickIni& ini, const TSkinReader& reader, const TSkinLoadRules& rules)
{
    // Built aside, so a load that fails leaves the model as it was.
    TSkinModel loaded;
    // An arrow image that neither combo rule replaces stays from the previous skin.
    if (ComboxArrow)
        loaded.ComboxArrow = std::make_unique<TDataSkinObject>(*ComboxArrow);
    // The budget counts only this load's pixels, not those of the model being replaced.
    TSkinImageCache images(reader, rules);
    // Any exception from the load leaves this model untouched, because only loaded has been
    // filled.
    TLoad{loaded, ini, images}.Run();
    if (const std::string problem = TGeometryCheck(loaded).FirstProblem(); !problem.empty()) {
        // The limit line reaches the callback before the exception is thrown.
        if (rules.OnLimit)
            rules.OnLimit(problem);
        throw ESkinGeometry(SSkinGeometry);
    }
    // Caption drawing is checked only after the geometry limits have passed.
    if (rules.NeedCaption && !SkinDrawsCaption(loaded))
        throw ESkinNoCaption(SSkinNoCaption);
    // Painters hold pointers into the always-present objects: the new values
    // move into them rather than replacing them.
    auto keepAddress = [](auto& mine, auto& theirs) {
        // When either pointer is null, no swap happens and the final move simply takes the new
        // pointer.
        if (mine && theirs) {
            *mine = std::move(*theirs);
            // The old object now holds the new values. loaded takes its pointer back, so moving
            // loaded into this model restores the same address.
            theirs = std::move(mine);
        }
    };
    keepAddress(Title, loaded.Title);
    keepAddress(Buttons, loaded.Buttons);
    keepAddress(Left, loaded.Left);
    keepAddress(Right, loaded.Right);
    keepAddress(Top, loaded.Top);
    keepAddress(Bottom, loaded.Bottom);
    keepAddress(ComboxArrow, loaded.ComboxArrow);
    keepAddress(Toolbar, loaded.Toolbar);
    *this = std::move(loaded);
}

} // namespace orlent
