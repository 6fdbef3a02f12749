#pragma once
// The skin model's border pieces and title as the frame geometry takes them.
// The model keeps the description's field layout (the horizontal pieces hold
// their end margins in LeftWidth/RightWidth, the title its text placement in
// the inherited margins); the painters work on the geometry's plain records.

#include "skin/geometry/CaptionLayout.h"
#include "skin/geometry/FrameCompose.h"
#include "skin/geometry/SkinGeometry.h"
#include "skin/model/WinSkinData.h"

namespace orlent {

// One border piece. The end margins run along the piece: top and bottom
// (TopHeight/BottomHeight) for Left and Right, left and right
// (LeftWidth/RightWidth) for Top and Bottom. The model's Tile field of a
// border already holds the stretch flag (1 stretches), so it is taken as is.
// The piece points at the border's image, which must outlive it.
TBorderPiece BorderPieceOf(TBorderSide side, const TDataSkinBorder& border);

// The four pieces of a loaded model (Left, Right, Top, Bottom always exist).
TBorderPieces BorderPiecesOf(const TSkinModel& model);

// The title's placement of the caption text: LeftWidth is the text shift,
// TopHeight the vertical shift, RightWidth the right clip, Image the text
// background.
TCaptionTitle CaptionTitleOf(const TDataSkinTitle& title);

// What the frame picture takes from the model, with the caption colours and
// the background resolved; pieces are left to the caller, who keeps them
// alive while the look is used. Window state is the caller's too.
TFrameLook FrameLookOf(const TSkinModel& model, const TBorderPieces& pieces, int borderKind, bool active);

} // namespace orlent
