#pragma once
// TSkinData as a component of a stored form: the portable core plus what
// needs the window system (caption font, background brush, application icon,
// the container's message box).

#include "skin/model/WinSkinData.h"

#include "forms/Controls_win.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace orlent {

class TForm;
class TWinSkinForm;
class TSkinControl;
class TSkinData;

// Asked first for every control a frame painter visits (class name upper
// case): a painter left in `skinned` is attached to the control in place of
// the one its class would get, and nothing else is tried for it.
using TOnSkinControl = std::function<void(TWinSkinForm* frame, TSkinData* data, TForm* form, TWinControl* control,
                                          const std::string& className, std::unique_ptr<TSkinControl>& skinned)>;

// A framework form taken over by a frame painter: the form, its window and
// its class name.
using TOnSkinForm = std::function<void(TForm* form, HWND wnd, const std::string& className)>;

class TSkinData : public TComponent, public TSkinDataCore {
public:
    explicit TSkinData(TComponent* owner);

    // Before a frame painter starts on a framework form, and once it has
    // finished its first layout.
    TOnSkinForm OnBeforeSkinForm;
    TOnSkinForm OnAfterSkinForm;
    TOnSkinControl OnSkinControl;

    void SetProperty(const TPropValue& prop) override;
    void Loaded() override;

    // Client background of skinned windows, in the skin's ButtonFace colour.
    HBRUSH BackgroundBrush() const { return mBrush.get(); }
    HFONT CaptionFont() const { return mCaptionFont.get(); }
    // The application's small icon on magenta, magenta being transparent.
    const TBitmap& IconBitmap() const { return mIcon; }
    int MaximizedWidth() const { return mMaxWidth; }
    int MaximizedHeight() const { return mMaxHeight; }

    // Caption-button hints (with xoCaptionButtonHint): shown below-right of
    // rect's top-left corner, one at a time.
    void ShowButtonHint(const RECT& rect, const std::wstring& text);
    void HideButtonHint();
    HWND HintWindow() const { return mHint.get(); }
    bool HintShown() const { return mHintShown; }

protected:
    void ModelLoaded() override;
    bool ScrollBarInfoAvailable() const override;
    void CreateCaptionFont() override;
    void TakeApplicationIcon() override;

private:
    struct WindowDeleter {
        void operator()(HWND wnd) const { DestroyWindow(wnd); }
    };
    std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter> mHint;
    std::wstring mHintText;
    bool mHintShown = false;
    UniqueBrush mBrush;
    UniqueFont mCaptionFont;
    TBitmap mIcon;
    int mMaxWidth = 0;
    int mMaxHeight = 0;
};

// Makes "TSkinData" known to the form reader; components read from a stored
// form start in the reading state. Safe to call more than once.
void RegisterSkinDataClass();

} // namespace orlent
