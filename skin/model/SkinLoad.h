#pragma once
// The rules a skin load is judged by and what it reports of each image; the
// load itself is TSkinModel::Load (declared with the model in WinSkinData).

#include "base/SysUtils.h"
#include "skin/file/Bitmap.h"

#include <cstdint>
#include <functional>
#include <string>

namespace orlent {

// A skin load stops with this when its images would hold more pixels than
// the load's budget; the skin is then not loaded.
ORLENT_EXCEPTION_CLASS(ESkinTooLarge, Exception);
inline constexpr const char* SSkinTooLarge = "Skin images exceed the pixel budget";

// Pixels one load may hold, counting every decoded entry and every copy the
// model keeps: far above real skins (a few hundred thousand pixels), far
// below what a small file of large, well-compressing images could ask for.
inline constexpr std::uint64_t kSkinPixelBudget = 1u << 24;

// A skin load stops with this when the top border, which carries the
// caption and its buttons, has no image to draw them with: such a skin
// would give a window without caption or close button, so the program
// keeps the ordinary look instead.
ORLENT_EXCEPTION_CLASS(ESkinNoCaption, Exception);
inline constexpr const char* SSkinNoCaption = "Skin has no usable caption image";

// A skin load stops with this when the skin's geometry is beyond what any
// real skin needs (see the limits below): such a skin would open a window
// whose frame covers the screen, or ask the painters for sheets of many
// thousand frames, so the program keeps the ordinary look instead.
ORLENT_EXCEPTION_CLASS(ESkinGeometry, Exception);
inline constexpr const char* SSkinGeometry = "Skin geometry beyond its limits";

// One frame of a border piece across the window's edge (the caption's height
// for the top piece): real captions are 20 to 60 pixels, edges a handful, and
// two opposite pieces together still leave most of an 800 x 600 screen.
inline constexpr int kMaxSkinBorder = 150;
// One frame of a caption button, each side: real buttons are 14 to 40.
inline constexpr int kMaxCaptionButtonSide = 100;
// Every frame count a skin gives or its images imply: a caption button has
// three to six frames, the scroll bar strip the most, 23.
inline constexpr int kMaxSkinFrames = 32;

// What became of one image key during a load.
enum class TSkinImageStatus {
    siNotNamed, // the value names no ".bmp" entry (empty, other extension)
    siMissing,  // no entry of that name, or an empty one
    siRefused,  // the entry is no BMP the reader takes (see Fault)
    siLoaded,
    siOverBudget, // its pixels would exceed the budget: the load stops here
};
struct TSkinImageRead {
    std::string Section, Key, Value, Entry;
    TSkinImageStatus Status = TSkinImageStatus::siNotNamed;
    TBmpFault Fault = TBmpFault::bfNone;
    int Width = 0, Height = 0;
};

// How a load is judged. The defaults are the program's own.
struct TSkinLoadRules {
    std::uint64_t PixelBudget = kSkinPixelBudget;
    // Refuse (ESkinNoCaption) a skin whose caption image is not usable.
    bool NeedCaption = true;
    // Told of every image key read (in load order, one call per key), before
    // the key's copy is counted against the budget.
    std::function<void(const TSkinImageRead&)> OnImage;
    // Told, before ESkinGeometry is thrown, which limit the skin breaks: one
    // line naming the section and key, the value and the limit.
    std::function<void(const std::string&)> OnLimit;
};

} // namespace orlent
