/*
 * Converts the loaded skin model's border and title records into the plain records that the frame
 * geometry and painters work on. BorderPiecesOf builds the four pieces from the model. FrameLookOf
 * combines pieces the caller owns with metrics computed from them, the title record and resolved
 * colours. The returned look points at those pieces and at the model's images, so both must stay
 * alive while the look is used.
 */
#include "skin/model/SkinFrameModel.h"

namespace orlent {

namespace {

bool IsHorizontalSide(TBorderSide side) { return side == TBorderSide::bsTop || side == TBorderSide::bsBottom; }

} // namespace

TBorderPiece BorderPieceOf(TBorderSide side, const TDataSkinBorder& border)
{
    TBorderPiece piece;
    piece.Image = &border.Image;
    piece.Frame = border.Frame;
    piece.Stretch = border.Tile;
    piece.Trans = border.Trans;
    // For Top and Bottom the end margins come from LeftWidth/RightWidth, where the loader stores a
    // horizontal piece's ends. For example, a Top with LeftWidth 8 and RightWidth 12 gives
    // TopHeight 8 and BotHeight 12.
    piece.TopHeight = IsHorizontalSide(side) ? border.LeftWidth : border.TopHeight;
    piece.BotHeight = IsHorizontalSide(side) ? border.RightWidth : border.BottomHeight;
    return piece;
}

TBorderPieces BorderPiecesOf(const TSkinModel& model)
{
    return TBorderPieces{BorderPieceOf(TBorderSide::bsLeft, *model.Left),
                         BorderPieceOf(TBorderSide::bsRight, *model.Right),
                         BorderPieceOf(TBorderSide::bsTop, *model.Top),
                         BorderPieceOf(TBorderSide::bsBottom, *model.Bottom)};
}

TCaptionTitle CaptionTitleOf(const TDataSkinTitle& title)
{
    TCaptionTitle t;
    t.TextAlignment = title.TextAlignment;
    t.TextShift = title.LeftWidth;
    t.TextShiftVert = title.TopHeight;
    t.TextRightClip = title.RightWidth;
    t.TXTBackleft = title.TXTBackleft;
    t.TXTBackRight = title.TXTBackRight;
    t.TextBack = &title.Image;
    return t;
}

TFrameLook FrameLookOf(const TSkinModel& model, const TBorderPieces& pieces, int borderKind, bool active)
{
    TFrameLook look;
    look.Pieces = &pieces;
    // Metrics come from the pieces passed in, not from the model, so they describe whatever pieces
    // the caller supplies.
    look.Metrics = ComputeFrameMetrics(pieces, borderKind);
    look.Active = active;
    look.Background = ResolveColour(model.Colour(scButtonFace));
    look.Title = CaptionTitleOf(*model.Title);
    look.Window.BorderKind = borderKind;
    look.TitleTextActive = ResolveColour(model.Colour(scTitleTextActive));
    look.TitleTextNoActive = ResolveColour(model.Colour(scTitleTextNoActive));
    return look;
}

} // namespace orlent
