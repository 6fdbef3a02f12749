// The skin data component's portable part: its settings as a stored form
// sets them, the skin from file or stream, Loaded, Active and the filter.
#include "tests/skin/SkinFixture.h"

#include "skin/model/WinSkinData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>

using namespace orlent;
using namespace orlent::test;
using namespace std::string_view_literals;

namespace {

// Records what the component asks of the manager.
class TFakeManager : public TSkinManagerLink {
public:
    // The log is held by reference, so the vector passed in must outlive this manager; the fixture
    // passes its own log_.
    explicit TFakeManager(std::vector<std::string>& log) : log_(log) {}
    void Register(TSkinDataCore*) override { log_.push_back("Register"); }
    void Unregister(TSkinDataCore*) override { log_.push_back("Unregister"); }
    void InstallHook() override { log_.push_back("InstallHook"); }
    // SetCurrent records nothing, so it never appears in any expected log.
    void SetCurrent(TSkinDataCore*) override {}
    // Kind and delay are logged as decimal numbers, giving entries such as "Command 1 250".
    void Command(int kind, int delay) override { log_.push_back("Command " + std::to_string(kind) + " " + std::to_string(delay)); }
    // Started turns true after MarkStarted sets the count to 1, and AdvanceStarted only raises it
    // further.
    bool Started() const override { return started_ > 0; }
    void MarkStarted() override { started_ = 1; }
    void AdvanceStarted() override { ++started_; }
    void SetSkinning(bool on) override { log_.push_back(on ? "SkinningOn" : "SkinningOff"); }
    void SkinOwnerForm(TSkinDataCore*) override { log_.push_back("SkinOwnerForm"); }
    void ReskinAll() override { log_.push_back("ReskinAll"); }

private:
    std::vector<std::string>& log_;
    int started_ = 0;
};

// A working directory of its own for each test, holding what the test puts there.
class SkinDataFolder : public ::testing::Test {
protected:
    // The folder is named after the running test, so each test gets its own directory, and
    // remove_all first clears anything an earlier run left there.
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        folder_ = std::filesystem::temp_directory_path() /
                  ("orlent-skindata-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // Making the folder the working directory is what lets the bare name default.skn, read as
        // the SkinFile value, find the file a test put here.
        std::filesystem::current_path(folder_);
    }
    void TearDown() override
    {
        // The old working directory is restored before the folder is removed, so later tests do
        // not run inside a deleted directory.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
        // Resetting the factory and the manager keeps a fake built on this fixture's log_ from
        // being used by a later test.
        SetSkinManagerFactory(nullptr);
        DestroySkinManager();
    }
    // Bytes are written verbatim in binary mode and replace any file of that name; an empty TBytes
    // gives an empty file.
    void Put(const std::string& name, const TBytes& bytes)
    {
        std::ofstream out(folder_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void UseFakeManager()
    {
        // The factory captures this, so every manager it makes writes into this fixture's log_.
        SetSkinManagerFactory([this] { return std::make_unique<TFakeManager>(log_); });
    }
    // The main window's stored values, in stream order.
    static void ReadMainFormValues(TSkinDataCore& data, std::string_view stream = "\0\0\0\0"sv)
    {
        data.BeginReading();
        // SkinStream comes last, and once it is set the tests expect the skin from the stream or
        // from default.skn to be loaded already, before LoadedCore. The default stream of four
        // zero bytes matches what WriteSkinStream gives for a component with no skin.
        const std::pair<std::string_view, TStoredValue> props[] = {
            {"Active", true},
            {"DisableTag", 99LL},
            {"SkinControls",
             "[xcMainMenu, xcPopupMenu, xcToolbar, xcControlbar, xcCombo, xcCheckBox, xcRadioButton, xcProgress, "
             "xcScrollbar, xcEdit, xcButton, xcBitBtn, xcSpeedButton, xcSpin, xcPanel, xcGroupBox, xcStatusBar, "
             "xcTab, xcTrackBar, xcSystemMenu]"sv},
            {"Options", "[xoPreview, xoToolbarBK, xoCaptionButtonHint]"sv},
            {"Skin3rd.Strings", std::string_view(SkinBuiltin3rdText())},
            {"SkinFile", "default.skn"sv},
            {"SkinStore", "(none)"sv},
            {"SkinFormtype", "sfMainform"sv},
            {"Version", "5.40.07.15"sv},
            {"MenuUpdate", true},
            {"MenuMerge", false},
            {"SkinStream", stream},
        };
        // A refused value fails the test and names the property; being an ASSERT inside a helper,
        // it returns only from this helper, not from the calling test.
        for (const auto& [name, value] : props)
            ASSERT_TRUE(data.SetStoredProperty(name, value)) << name;
    }
    // Reads the main window's values with whatever default.skn is there,
    // expecting no skin to load and Active to end off.
    static void ExpectStartsUnskinned(TSkinDataCore& data)
    {
        ReadMainFormValues(data);
        EXPECT_TRUE(data.NotLoaded());
        // LoadedCore is the step that switches Active off when reading left no skin loaded.
        data.LoadedCore();
        EXPECT_FALSE(data.Active());
    }
    // The least a skin needs to be taken: a caption image.
    static TSkinFixture NamedSkin(const std::string& name)
    {
        // The SkinName key is what the tests read back as Model.SkinName, and the 30 x 20 image is
        // the caption piece.
        return TSkinFixture("[TitlebarSkin]\nSkinName=" + name + "\n[Personality]\nTop=top.bmp\n")
            .Image("top.bmp", BandedImage(30, 20));
    }

    // previous_ is the working directory to restore in TearDown; folder_ is this test's own
    // directory.
    std::filesystem::path previous_, folder_;
    // Entries from the fake manager, in the order of the calls.
    std::vector<std::string> log_;
};

TEST(SkinDataDefaults, PublishedValuesAtCreation)
{
    TSkinDataCore data;
    EXPECT_FALSE(data.Active());
    EXPECT_EQ(data.DisableTag, 99);
    EXPECT_EQ(data.SkinControls, 0x1FFFFBu); // bits 0..20 without xcMenuItem
    EXPECT_EQ(data.Options, SkinSetBit(xoPreview) | SkinSetBit(xoToolbarBK) | SkinSetBit(xoCaptionButtonHint));
    EXPECT_EQ(data.SkinStore(), "(none)");
    EXPECT_EQ(data.Version(), "5.40.07.15");
    EXPECT_EQ(data.SkinFormtype, sfMainform);
    EXPECT_TRUE(data.MenuUpdate);
    EXPECT_FALSE(data.MenuMerge);
    EXPECT_TRUE(data.NotLoaded());
    EXPECT_TRUE(data.Painting);
    // The default stored stream is four zero bytes: a zero count with no skin bytes after it.
    EXPECT_EQ(data.WriteSkinStream(), TBytes(4, 0));
}

TEST(SkinDataDefaults, Skin3rdHas118LinesThreeTwice)
{
    const std::vector<std::string>& lines = SkinBuiltin3rd();
    ASSERT_EQ(lines.size(), 118u);
    EXPECT_EQ(lines.front(), "TCategoryButtons=scrollbar");
    EXPECT_EQ(lines.back(), "TOVCDBNUMERICFIELD=Edit");
    std::map<std::string, int> counts;
    for (const std::string& line : lines) {
        // Every line must hold exactly one '=', which separates a class name from the control kind
        // it is skinned as.
        EXPECT_EQ(std::count(line.begin(), line.end(), '='), 1) << line;
        // Whole lines are counted, so a duplicate means both the name and the value match exactly,
        // case included.
        ++counts[line];
    }
    std::vector<std::string> twice;
    for (const auto& [line, n] : counts)
        if (n > 1)
            twice.push_back(line + "x" + std::to_string(n));
    EXPECT_EQ(twice, (std::vector<std::string>{"TDBCheckboxEh=Checkboxx2", "TLMDFontSizeCombobox=comboboxx2",
                                               "TWWDBCombobox=Comboboxx2"}));
    TSkinDataCore data;
    // A new component starts out with the built-in list.
    EXPECT_EQ(data.Skin3rd, lines);
    // Stored text is split at both "\r\n" and "\n", and the trailing newline adds no empty line.
    ASSERT_TRUE(data.SetStoredProperty("Skin3rd.Strings", "A=nil\r\nB=edit\n"sv));
    EXPECT_EQ(data.Skin3rd, (std::vector<std::string>{"A=nil", "B=edit"}));
}

TEST(SkinDataProperties, RefusesUnknownNamesAndMembers)
{
    TSkinDataCore data;
    // An unknown property name is refused.
    EXPECT_FALSE(data.SetStoredProperty("Colour", 1LL));
    // A set naming an unknown member is refused as a whole.
    EXPECT_FALSE(data.SetStoredProperty("SkinControls", "[xcNothing]"sv));
    EXPECT_FALSE(data.SetStoredProperty("SkinFormtype", "sfEverything"sv));
    // A value of the wrong kind is refused: Active takes a boolean, not text.
    EXPECT_FALSE(data.SetStoredProperty("Active", "yes"sv));
    // An empty set is accepted and clears every bit.
    ASSERT_TRUE(data.SetStoredProperty("SkinControls", "[]"sv));
    EXPECT_EQ(data.SkinControls, 0u);
    // Members separated by commas without spaces are accepted as well.
    ASSERT_TRUE(data.SetStoredProperty("Options", "[xoMDIScrollbar,xoFormScrollbar]"sv));
    EXPECT_EQ(data.Options, SkinSetBit(xoMDIScrollbar) | SkinSetBit(xoFormScrollbar));
    ASSERT_TRUE(data.SetStoredProperty("SkinFormtype", "sfDLL"sv));
    EXPECT_EQ(data.SkinFormtype, sfDLL);
}

TEST_F(SkinDataFolder, MainFormLoadsDefaultSknFromTheWorkingDirectory)
{
    Put("default.skn", NamedSkin("From file").Pack());
    TSkinDataCore data;
    // Reading the stored values alone loads the file; LoadedCore is not needed for that.
    ReadMainFormValues(data);
    EXPECT_FALSE(data.NotLoaded());
    EXPECT_EQ(data.Model.SkinName, "From file");
    EXPECT_EQ(data.SkinFile(), "default.skn");
    // With a skin loaded, LoadedCore leaves Active on.
    data.LoadedCore();
    EXPECT_TRUE(data.Active());
    // With the main menu skinned, menu items are left to the menu bar.
    EXPECT_FALSE(SkinSetHas(data.SkinControls, xcMenuItem));
    EXPECT_TRUE(SkinSetHas(data.SkinControls, xcSystemMenu));
}

TEST_F(SkinDataFolder, WithoutSkinFileActiveIsSwitchedOff)
{
    TSkinDataCore data;
    ReadMainFormValues(data);
    // Active stays on as read until LoadedCore finds no skin and switches it off.
    EXPECT_TRUE(data.Active());
    EXPECT_TRUE(data.NotLoaded());
    data.LoadedCore();
    EXPECT_FALSE(data.Active());
}

TEST_F(SkinDataFolder, UnreadableSkinFileSwitchesActiveOff)
{
    const std::pair<const char*, TBytes> cases[] = {
        {"garbage", TBytes{1, 2, 3, 4, 5, 6, 7, 8}},
        {"empty", TBytes{}},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Each round overwrites the same default.skn with that case's bytes.
        Put("default.skn", bytes);
        TSkinDataCore data;
        ReadMainFormValues(data);
        data.LoadedCore();
        EXPECT_FALSE(data.Active());
    }
    // A directory named default.skn is put where the file was, so the name exists but cannot be
    // read as a file.
    std::filesystem::remove(folder_ / "default.skn");
    std::filesystem::create_directory(folder_ / "default.skn");
    TSkinDataCore data;
    ReadMainFormValues(data);
    data.LoadedCore();
    EXPECT_FALSE(data.Active());
}

// Every image key of a 171 KB file names one 1-bit 8192 x 8192 picture:
// refused within the pixel budget, so start-up goes on unskinned.
TEST_F(SkinDataFolder, HostileSkinIsNotLoadedAndActiveEndsOff)
{
    Put("default.skn", HostileSkin());
    TSkinDataCore data;
    ExpectStartsUnskinned(data);
}

// A skin whose caption image did not load would give a window without
// caption or close button: it is not loaded, and a skin loaded before stays.
TEST_F(SkinDataFolder, SkinWithoutUsableCaptionImageIsNotLoaded)
{
    // named has no [Personality] section at all; withTop adds a Top key naming top.bmp.
    const std::string named = "[TitlebarSkin]\nSkinName=Broken\n";
    const std::string withTop = named + "[Personality]\nTop=top.bmp\n";
    // Dropping the last 10 bytes leaves the pixel rows short of what the header claims.
    TBytes truncated = BandedImage(30, 20).SaveToBmp();
    truncated.resize(truncated.size() - 10);
    TBytes compressed = BandedImage(30, 20).SaveToBmp();
    compressed[30] = 4; // a JPEG inside the BMP header
    struct Case {
        const char* what;
        TSkinFixture skin;
    } cases[] = {
        {"truncated caption image", TSkinFixture(withTop).Raw("top.bmp", truncated)},
        {"caption image in a form not read", TSkinFixture(withTop).Raw("top.bmp", compressed)},
        {"caption image missing", TSkinFixture(withTop)},
        {"no caption key", TSkinFixture(named).Image("top.bmp", BandedImage(30, 20))},
        {"more frames than rows", TSkinFixture(withTop + "TopFrame=21\n").Image("top.bmp", BandedImage(30, 20))},
        // The description found first has no border keys; the one after it does.
        {"first description without border keys",
         TSkinFixture(named).Raw("more.ini", TBytes(withTop.begin(), withTop.end())).Image("top.bmp",
                                                                                         BandedImage(30, 20))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSkinDataCore data;
        // Each case starts from a loaded skin named Before, so the test can see that a refused
        // load leaves the model untouched.
        ASSERT_TRUE(LoadFixture(data, NamedSkin("Before")));
        data.SetSkinBytes(c.skin.Pack());
        EXPECT_FALSE(data.LoadSkinData());
        EXPECT_EQ(data.Model.SkinName, "Before");
        // The same bytes are then tried as default.skn at start-up, where they must end in Active
        // off.
        Put("default.skn", c.skin.Pack());
        TSkinDataCore started;
        ExpectStartsUnskinned(started);
    }
    // The same skin with its caption image is taken.
    Put("default.skn", TSkinFixture(withTop + "TopFrame=20\n").Image("top.bmp", BandedImage(30, 20)).Pack());
    TSkinDataCore data;
    ReadMainFormValues(data);
    EXPECT_FALSE(data.NotLoaded());
    EXPECT_EQ(data.Model.SkinName, "Broken");
}

TEST_F(SkinDataFolder, SkinFileAboveTheSizeCapIsNotRead)
{
    // Bytes after the compressed stream are never decoded: only the size
    // of the file decides.
    TBytes file = NamedSkin("Padded").Pack();
    // The exact cap must load and one byte over it must not; the same vector keeps growing, so the
    // second pass is the first one plus one zero byte.
    for (const auto& [size, loads] : {std::pair{kMaxSkinFileBytes, true}, std::pair{kMaxSkinFileBytes + 1, false}}) {
        SCOPED_TRACE(size);
        // Zeros are padded after the packed stream, so only the file's size changes between the
        // two passes.
        file.resize(size, 0);
        Put("default.skn", file);
        TSkinDataCore data;
        ReadMainFormValues(data);
        EXPECT_EQ(data.NotLoaded(), !loads);
        // A file that is not read leaves SkinName empty.
        EXPECT_EQ(data.Model.SkinName, loads ? "Padded" : "");
    }
}

// The window-system step at the end of a load runs out of memory.
class TOutOfMemorySkinData : public TSkinDataCore {
protected:
    // The throw comes from the last step of a load; for the test to pass it must end as not
    // loaded, not escape ExpectStartsUnskinned.
    void ModelLoaded() override { throw std::bad_alloc(); }
};

TEST_F(SkinDataFolder, AllocationFailureWhileLoadingMeansNotLoaded)
{
    Put("default.skn", NamedSkin("x").Pack());
    TOutOfMemorySkinData data;
    ExpectStartsUnskinned(data);
}

TEST_F(SkinDataFolder, StoredStreamWinsOverFileAndEmptyStreamKeepsFile)
{
    Put("default.skn", NamedSkin("From file").Pack());
    TSkinDataCore embedded;
    TBytes stream;
    {
        // A separate component turns the packed skin into the stored stream form; it is destroyed
        // before the stream is used.
        TSkinDataCore source;
        source.SetSkinBytes(NamedSkin("Embedded").Pack());
        stream = source.WriteSkinStream();
    }
    // The view is built with an explicit size, so zero bytes inside the stream do not cut it
    // short.
    ReadMainFormValues(embedded, std::string_view(reinterpret_cast<const char*>(stream.data()), stream.size()));
    EXPECT_EQ(embedded.Model.SkinName, "Embedded");
    // Writing the stream back gives the same bytes that were read.
    EXPECT_EQ(embedded.WriteSkinStream(), stream);

    TSkinDataCore fromFile;
    ReadMainFormValues(fromFile, "\xFF\xFF\xFF\xFF"sv); // n = -1: nothing happens
    EXPECT_EQ(fromFile.Model.SkinName, "From file");
}

TEST(SkinDataStream, CountBeyondTheStoredBytesIsRefused)
{
    TSkinDataCore data;
    TBytes skin = TSkinFixture("[TitlebarSkin]\nSkinName=x\n").Pack();
    // The count is four bytes, low byte first, one more than the bytes that follow: a 300-byte
    // skin gives 301, stored as 0x2D, 0x01, 0, 0. Only the two low bytes are filled, which holds
    // while the packed skin stays under 65536 bytes.
    TBytes stream{static_cast<std::uint8_t>(skin.size() + 1), static_cast<std::uint8_t>((skin.size() + 1) >> 8), 0, 0};
    stream.insert(stream.end(), skin.begin(), skin.end());
    data.ReadSkinStream(stream);
    // A refused stream keeps no skin bytes at all.
    EXPECT_TRUE(data.SkinBytes().empty());
    EXPECT_TRUE(data.NotLoaded());
    data.ReadSkinStream(TBytes{1, 0}); // shorter than the count itself
    EXPECT_TRUE(data.NotLoaded());
}

TEST_F(SkinDataFolder, MenuMembersAdjustedAtLoaded)
{
    TSkinDataCore data;
    // Without xcMainMenu in the set, LoadedCore keeps xcMenuItem and removes xcSystemMenu, the
    // reverse of what the main form test sees with the default set.
    ASSERT_TRUE(data.SetStoredProperty("SkinControls", "[xcPopupMenu, xcMenuItem, xcSystemMenu]"sv));
    data.LoadedCore();
    EXPECT_EQ(data.SkinControls, SkinSetBit(xcPopupMenu) | SkinSetBit(xcMenuItem));
}

TEST_F(SkinDataFolder, ManagerStepsOfLoadedAndActive)
{
    Put("default.skn", NamedSkin("x").Pack());
    UseFakeManager();
    {
        TSkinDataCore data;
        ReadMainFormValues(data);
        data.LoadedCore();
        // At LoadedCore with a skin loaded, the component registers, then asks for the hook, then
        // sends command 1.
        EXPECT_EQ(log_, (std::vector<std::string>{"Register", "InstallHook", "Command 1 250"}));
        log_.clear();
        data.SetActive(true); // unchanged: no second command
        EXPECT_TRUE(log_.empty());
        data.SetActive(false);
        data.SetActive(true);
        // Switching off sends command 2 and switching back on sends command 1 again, one command
        // per real change.
        EXPECT_EQ(log_, (std::vector<std::string>{"Command 2 250", "Command 1 250"}));
        log_.clear();
        data.SetSkinFile("default.skn"); // a run-time change re-applies
        EXPECT_EQ(log_, (std::vector<std::string>{"ReskinAll", "Command 3 250"}));
        log_.clear();
    }
    // Destroying the component at the end of the scope unregisters it.
    EXPECT_EQ(log_, std::vector<std::string>{"Unregister"});
}

TEST_F(SkinDataFolder, ActiveWithoutSkinSendsNothing)
{
    UseFakeManager();
    TSkinDataCore data;
    data.LoadedCore();
    // Whatever LoadedCore logged is cleared, so only SetActive's effect is checked.
    log_.clear();
    data.SetActive(true);
    EXPECT_TRUE(data.Active());
    EXPECT_TRUE(log_.empty());
}

TEST_F(SkinDataFolder, OnlyThisFormSkinsItsOwnerAtLoaded)
{
    Put("default.skn", NamedSkin("x").Pack());
    UseFakeManager();
    TSkinDataCore data;
    ReadMainFormValues(data);
    // The form type is changed after reading, so LoadedCore sees sfOnlyThisForm.
    ASSERT_TRUE(data.SetStoredProperty("SkinFormtype", "sfOnlyThisForm"sv));
    data.LoadedCore();
    // For this form type there is no InstallHook and no command: skinning is switched on and only
    // the owner form is skinned.
    EXPECT_EQ(log_, (std::vector<std::string>{"Register", "SkinningOn", "SkinOwnerForm"}));
    EXPECT_TRUE(data.Active());
}

TEST(SkinDataFilter, DefaultFilterAndHandler)
{
    TSkinDataCore data;
    struct Case {
        const char* className;
        bool fastReport;
        bool expected;
    } cases[] = {
        {"SysMonthCal32", false, false}, {"TfrDesigner", false, true}, {"TfrDesigner", true, false},
        {"TFRDesigner", true, true},     {"TMainForm", true, true},
    };
    for (const Case& c : cases) {
        // With xcFastReport in the set, TfrDesigner is not skinned, while TFRDesigner still is, so
        // the name is matched with its case.
        data.SkinControls = c.fastReport ? kDefaultSkinControls | SkinSetBit(xcFastReport) : kDefaultSkinControls;
        // doSkin starts true each time, so a false result comes from the filter.
        bool doSkin = true;
        data.FilterWindow(42, c.className, doSkin);
        EXPECT_EQ(doSkin, c.expected) << c.className << " " << c.fastReport;
    }
    // The handle of the last window passed through the filter is kept.
    EXPECT_EQ(data.LastFilteredWindow(), 42u);
    // A handler replaces the default rule: now SysMonthCal32 is skinned and every other class is
    // not.
    data.OnFormSkin = [](TSkinDataCore*, const std::string& name, bool& doSkin) { doSkin = name == "SysMonthCal32"; };
    bool doSkin = true;
    data.FilterWindow(7, "SysMonthCal32", doSkin);
    EXPECT_TRUE(doSkin);
    // doSkin comes in true from the call before, and the handler sets it false.
    data.FilterWindow(7, "TMainForm", doSkin);
    EXPECT_FALSE(doSkin);
}

} // namespace
