#include "skin/manage/WinSkinData_win.h"
#include "app/Main.h"

#include "app/KeyFilters.h"
#include "app/MakerSite.h"
#include "app/OrlentIcon.h"
#include "app/UsageReport.h"
#include "base/NumText.h"
#include "forms/Dialogs_win.h"
#include "forms/WinText_win.h"

#include <shellapi.h>

#include <array>

namespace orlent {

StockKind CurStockKind = skNone;

namespace {

float ParsePrice(const std::string& text) { return RoundToSingle(ParseFloatText(text)); }

HICON CreateOrlentIcon()
{
    const IconPixels pixels = OrlentIconPixels();
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = kIconSize;
    header.bV5Height = -kIconSize;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    WindowDC screen(nullptr);
    UniqueBitmap colour(CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                         nullptr, 0));
    if (!colour)
        return nullptr;
    memcpy(bits, pixels.data(), sizeof pixels);
    // The mask is what a drawing without alpha uses: set (transparent) where
    // the image is fully transparent. CreateBitmap without bits leaves it
    // undefined.
    constexpr int kMaskStride = (kIconSize + 15) / 16 * 2; // rows of whole words
    std::array<uint8_t, kMaskStride * kIconSize> maskBits{};
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x)
            if (pixels[static_cast<size_t>(y * kIconSize + x)] >> 24 == 0)
                maskBits[static_cast<size_t>(y * kMaskStride + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    UniqueBitmap mask(CreateBitmap(kIconSize, kIconSize, 1, 1, maskBits.data()));
    ICONINFO info{TRUE, 0, 0, mask.get(), colour.get()};
    return CreateIconIndirect(&info);
}

} // namespace

TMainForm::TMainForm() : TForm(nullptr)
{
    RegisterSkinDataClass();
    ReadDescription(MainFormDescription());
    auto label = [&](const char* name) { return Find<TLabel>(name); };
    auto edit = [&](const char* name) { return Find<TEdit>(name); };
    auto button = [&](const char* name) { return Find<TButton>(name); };
    Label2 = label("Label2");
    edit_lastPrice = edit("edit_lastPrice");
    Label3 = label("Label3");
    edit_ztPrice = edit("edit_ztPrice");
    Label4 = label("Label4");
    edit_dtPrice = edit("edit_dtPrice");
    Button1 = button("Button1");
    Button2 = button("Button2");
    Button3 = button("Button3");
    Label5 = label("Label5");
    edit_num = edit("edit_num");
    Label6 = label("Label6");
    Button4 = button("Button4");
    Label1 = label("Label1");
    edit_upPrice = edit("edit_upPrice");
    Label7 = label("Label7");
    edit_downPrice = edit("edit_downPrice");
    Label8 = label("Label8");
    edit_name = edit("edit_name");
    Label9 = label("Label9");
    Label10 = label("Label10");
    Label11 = label("Label11");
    SkinData1 = FindComponent("SkinData1");
    Label12 = label("Label12");
    Label13 = label("Label13");
    Label11->Caption = Utf8ToWide(MakerHost(MakerUrl()));
    Label11->AdjustBounds();
    // The program's own icon from its resources; a build without them still
    // gets the drawn one.
    UniqueIcon big = LoadProgramIcon(SM_CXICON);
    SetIcons(big ? std::move(big) : UniqueIcon(CreateOrlentIcon()), LoadProgramIcon(SM_CXSMICON));
}

std::function<void()> TMainForm::FindNotifyMethod(std::string_view name)
{
    if (name == "Button1Click")
        return [this] { Button1Click(); };
    if (name == "Button2Click")
        return [this] { Button2Click(); };
    if (name == "Button3Click")
        return [this] { Button3Click(); };
    if (name == "Button4Click")
        return [this] { Button4Click(); };
    if (name == "Label11Click")
        return [this] { Label11Click(); };
    if (name == "FormShow")
        return [this] { FormShow(); };
    return TForm::FindNotifyMethod(name);
}

std::function<void(char&)> TMainForm::FindKeyPressMethod(std::string_view name)
{
    if (name == "FloatKeyPress")
        return [this](char& key) { FloatKeyPress(key); };
    if (name == "IntKeyPress")
        return [this](char& key) { IntKeyPress(key); };
    return TForm::FindKeyPressMethod(name);
}

void TMainForm::ShowDayLimits(StockKind kind, float price)
{
    const TZDT pair = GetZDT(kind, price);
    edit_dtPrice->SetText(pair.dtPrice);
    edit_ztPrice->SetText(pair.ztPrice);
}

void TMainForm::Button1Click()
{
    const std::string priceText = edit_lastPrice->Text();
    if (priceText.empty()) {
        ShowMessage(SPriceEmpty);
        return;
    }
    const float price = ParsePrice(priceText);
    CurStockKind = KindFromName(edit_name->Text(), SystemCodePage());
    ShowDayLimits(CurStockKind, price);
}

// The special-treatment and new-stock buttons set the kind before the price
// is converted, so the kind stays chosen even when the price is refused.
void TMainForm::KindButtonClick(StockKind kind)
{
    const std::string priceText = edit_lastPrice->Text();
    if (priceText.empty()) {
        ShowMessage(SPriceEmpty);
        return;
    }
    CurStockKind = kind;
    ShowDayLimits(kind, ParsePrice(priceText));
}

void TMainForm::Button2Click() { KindButtonClick(skSpecial); }

void TMainForm::Button3Click() { KindButtonClick(skNew); }

void TMainForm::Button4Click()
{
    const std::string priceText = edit_lastPrice->Text();
    if (priceText.empty()) {
        ShowMessage(SPriceEmpty);
        return;
    }
    const std::string countText = edit_num->Text();
    if (countText.empty()) {
        ShowMessage(SCountEmpty);
        return;
    }
    const float price = ParsePrice(priceText);
    const int32_t count = ParseIntText(countText);
    if (count <= 0) {
        ShowMessage(SCountNotPositive);
        return;
    }
    const TZDT result = GetSeriesZDT(CurStockKind, count, price);
    edit_upPrice->SetText(result.ztPrice);
    edit_downPrice->SetText(result.dtPrice);
}

void TMainForm::FloatKeyPress(char& key)
{
    FilterFloatKey(key, edit_lastPrice->Text(), edit_lastPrice->SelText(), DecimalSeparator());
}

void TMainForm::IntKeyPress(char& key) { FilterIntKey(key, edit_num->Text(), edit_num->SelText()); }

void TMainForm::Label11Click()
{
    // Whether a browser opens is the shell's business; nothing is reported.
    ShellExecuteW(Handle(), L"Open", Utf8ToWide(MakerUrl()).c_str(), L"", L"", SW_SHOWNORMAL);
}

void TMainForm::FormShow()
{
    // The answer is of no use here; only sending the report matters.
    GetUrlText(UsageReportUrl(MakerUrl()));
}

std::unique_ptr<TMainForm> CreateMainForm() { return std::make_unique<TMainForm>(); }

} // namespace orlent
