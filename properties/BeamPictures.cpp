// The fixed pictures of the beam section dialogs: each section filled in palette colour 14 with
// its dimension lines, arrow heads and letters in colour 0, drawn through the device routines
// on the dialog's picture frame. They do not scale with the typed values.
#include <cstdint>

#include "graphics/Device.h"
#include "graphics/GraphicsWindow.h"
#include "platform/ui/ui.h"
#include "properties/BeamSections.h"
#include "shell/Dialogs.h"

namespace {

constexpr int AreaColour = ColourYellow;   // 14
constexpr int DimensionColour = ColourBlack;   // 0
// The face of dialogs and menus, which the hollow parts show.
constexpr int MenuColourIndex = 250;
// BeginPicture writes this grey into slot 250 of the picture's own palette, so the slot holds the
// right colour only after that call.
constexpr raster::Rgb MenuColour{192, 192, 192};
constexpr int PictureControl = 100;

const DeviceRoutines& Dev() { return DeviceRoutineTable; }

// Takes the dialog's picture frame as the drawing context (the graphics window's back buffer
// stays as it was) and lays the dialog face under the picture.
int BeginPicture(ui::WindowId dialog)
{
    // A return of 0 means no drawing context was taken, so the callers leave at once without
    // EndPicture. The frame's size is tested first, so an empty picture is never acquired.
    raster::Image* picture = ui::ControlImage(dialog, PictureControl);
    if (!picture || picture->width <= 0 || picture->height <= 0) return 0;
    if (!AcquirePictureDC(picture)) return 0;
    // The palette slot is set before the fill, which writes only the index 250. The box and pipe
    // later paint their hollow parts with the same index, so these match the background exactly.
    picture->palette[MenuColourIndex] = MenuColour;
    raster::FillRect(*picture, raster::MakeState(static_cast<uint8_t>(MenuColourIndex)),
                     raster::ImageRect(*picture));
    // The area colour is left selected, which is why the rectangle, circle, box and pipe pictures
    // start filling without setting a colour.
    Dev().DevSetColour(AreaColour);
    return 1;
}

// Each successful BeginPicture needs this call, since it releases the picture context. It returns
// 1 so that a picture function can end with it directly.
int EndPicture()
{
    Dev().DevSetColour(DimensionColour);
    ReleasePictureDC();
    return 1;
}

void Letter(int x, int y, const char* letter) { Dev().DevText(x, y, letter, 1); }

// A dimension line with outward heads at both ends.
void HorizontalDimension(int x1, int x2, int y)
{
    // Pass x1 as the left end and x2 as the right one, or the heads point inward. For 20 to 90 the
    // head strokes run back to x 24 and x 86, inside the line.
    Dev().DevLine(x1, y, x2, y);
    ArrowHeadLeft(x1, y);
    ArrowHeadRight(x2, y);
}

void VerticalDimension(int x, int y1, int y2)
{
    // y grows downward here, so y1 is the upper end and must be the smaller value.
    Dev().DevLine(x, y1, x, y2);
    ArrowHeadUp(x, y1);
    ArrowHeadDown(x, y2);
}

// Two short lines at height y ending in heads on the faces `left` and `right` of a wall.
void InwardPair(int left, int right, int y)
{
    // The heads face each other across the wall and leave the wall itself free. For faces 30 and
    // 40 the lines run from 20 to 30 and from 50 to 40.
    Dev().DevLine(left - 10, y, left, y);
    ArrowHeadRight(left, y);
    Dev().DevLine(right + 10, y, right, y);
    ArrowHeadLeft(right, y);
}

void FilledPolygon(int n, const int* xs, const int* ys)
{
    // The colour is set again here because a dimension may have been drawn before. The outline
    // follows the fill, along the same points.
    Dev().DevSetColour(AreaColour);
    Dev().DevFillPolygon(n, xs, ys);
    Dev().DevPolyline(n, xs, ys);
}

// Corners of the I, paired by index with IY and running clockwise on the screen from the top left.
// The top flange spans y 30 to 44, the web x 50 to 70, the bottom flange y 83 to 100. Dimension
// lines in DrawISection and DrawDataSection repeat these numbers, so change them together.
const int IX[12] = {30, 90, 90, 70, 70, 90, 90, 30, 30, 50, 50, 30};
const int IY[12] = {30, 30, 44, 44, 83, 83, 100, 100, 83, 83, 44, 44};

}  // namespace

// ---- Arrow heads ------------------------------------------------------------------------

int ArrowHeadLeft(int x, int y)
{
    // Both strokes start at the tip and run back 4 along the line and 3 to either side: a tip at
    // (20, 64) gives ends at (24, 67) and (24, 61).
    Dev().DevLine(x, y, x + 4, y + 3);
    Dev().DevLine(x, y, x + 4, y - 3);
    return 1;
}

int ArrowHeadRight(int x, int y)
{
    Dev().DevLine(x, y, x - 4, y + 3);
    Dev().DevLine(x, y, x - 4, y - 3);
    return 1;
}

int ArrowHeadUp(int x, int y)
{
    Dev().DevLine(x, y, x + 3, y + 4);
    Dev().DevLine(x, y, x - 3, y + 4);
    return 1;
}

int ArrowHeadDown(int x, int y)
{
    Dev().DevLine(x, y, x + 3, y - 4);
    Dev().DevLine(x, y, x - 3, y - 4);
    return 1;
}

int ArrowHeadUpLeft(int x, int y)
{
    // For the diagonal heads each stroke keeps close to one axis, 1 by 5 and 5 by 1, so the
    // diagonal halves the angle between them. A tip at (46, 36) gives ends at (47, 41) and (51,
    // 37).
    Dev().DevLine(x, y, x + 1, y + 5);
    Dev().DevLine(x, y, x + 5, y + 1);
    return 1;
}

int ArrowHeadUpRight(int x, int y)
{
    Dev().DevLine(x, y, x - 5, y + 1);
    Dev().DevLine(x, y, x - 1, y + 5);
    return 1;
}

int ArrowHeadDownLeft(int x, int y)
{
    Dev().DevLine(x, y, x + 1, y - 5);
    Dev().DevLine(x, y, x + 5, y - 1);
    return 1;
}

int ArrowHeadDownRight(int x, int y)
{
    Dev().DevLine(x, y, x - 5, y - 1);
    Dev().DevLine(x, y, x - 1, y - 5);
    return 1;
}

// ---- The pictures -------------------------------------------------------------------------

int DrawRectangleSection(ui::WindowId dialog)
{
    // A dialog without a usable picture frame is not treated as a failure: the result is 1 and
    // nothing is drawn.
    if (!BeginPicture(dialog)) return 1;
    // The arguments are corner, width and height: 20 + 70 and 10 + 40 give the right edge 90 and
    // the lower edge 50, where the dimension lines end.
    Dev().DevFilledRectangle(20, 10, 70, 40);
    Dev().DevRectangle(20, 10, 70, 40);
    Dev().DevSetColour(DimensionColour);
    HorizontalDimension(20, 90, 64);
    Letter(51, 64, "w");
    VerticalDimension(100, 10, 50);
    Letter(105, 22, "h");
    return EndPicture();
}

int DrawCircleSection(ui::WindowId dialog)
{
    if (!BeginPicture(dialog)) return 1;
    Dev().DevFilledCircle(40, 40, 30);
    Dev().DevCircle(40, 40, 30);
    Dev().DevSetColour(DimensionColour);
    VerticalDimension(80, 10, 70);
    Letter(90, 32, "d");
    // Extension lines from the circle's top (40 - 30 = 10) and bottom (40 + 30 = 70) cross the
    // dimension line at x 80.
    Dev().DevLine(70, 10, 90, 10);
    Dev().DevLine(70, 70, 90, 70);
    return EndPicture();
}

int DrawBoxSection(ui::WindowId dialog)
{
    if (!BeginPicture(dialog)) return 1;
    Dev().DevFilledRectangle(30, 45, 70, 40);
    Dev().DevRectangle(30, 45, 70, 40);
    // The hollow is painted over the filled section, so it must come second. It covers x 40 to 90
    // and y 49 to 81, leaving side walls of 10 and horizontal walls of 4.
    Dev().DevSetColour(MenuColourIndex);
    Dev().DevFilledRectangle(40, 49, 50, 32);
    Dev().DevSetColour(DimensionColour);
    HorizontalDimension(30, 100, 95);
    Letter(61, 95, "w");
    VerticalDimension(110, 45, 85);
    Letter(115, 57, "h");
    InwardPair(30, 40, 65);   // the side wall
    Letter(50, 55, "a");
    // InwardPair only handles upright walls, so the pair for the top wall, y 45 to 49, is drawn
    // stroke by stroke.
    Dev().DevLine(65, 35, 65, 45);   // the top wall
    ArrowHeadDown(65, 45);
    Dev().DevLine(65, 59, 65, 49);
    ArrowHeadUp(65, 49);
    Letter(69, 25, "b");
    return EndPicture();
}

int DrawPipeSection(ui::WindowId dialog)
{
    if (!BeginPicture(dialog)) return 1;
    Dev().DevFilledCircle(65, 55, 36);
    Dev().DevCircle(65, 55, 36);
    Dev().DevSetColour(MenuColourIndex);
    // Radius 26 inside 36 leaves a wall of 10. At the height of the centre its left part spans x
    // 29 to 39, the faces given to InwardPair below.
    Dev().DevFilledCircle(65, 55, 26);
    Dev().DevSetColour(DimensionColour);
    VerticalDimension(111, 19, 91);
    Letter(115, 51, "d");
    Dev().DevLine(101, 19, 121, 19);
    Dev().DevLine(101, 91, 121, 91);
    InwardPair(29, 39, 55);   // the wall
    Letter(15, 45, "a");
    // The pressure pushes on the inner wall from near the centre.
    Letter(63, 45, "p");
    // The arrow tips lie on or close to the inner circle, as here at 65 + 26 = 91. No arrow points
    // left, because the inner stroke of the wall dimension already occupies x 39 to 49 at that
    // height.
    Dev().DevLine(81, 55, 91, 55);
    ArrowHeadRight(91, 55);
    Dev().DevLine(65, 39, 65, 29);
    ArrowHeadUp(65, 29);
    Dev().DevLine(65, 71, 65, 81);
    ArrowHeadDown(65, 81);
    Dev().DevLine(76, 43, 83, 36);
    ArrowHeadUpRight(83, 36);
    Dev().DevLine(53, 66, 46, 73);
    ArrowHeadDownLeft(46, 73);
    Dev().DevLine(76, 66, 83, 73);
    ArrowHeadDownRight(83, 73);
    Dev().DevLine(53, 43, 46, 36);
    ArrowHeadUpLeft(46, 36);
    return EndPicture();
}

int DrawISection(ui::WindowId dialog)
{
    if (!BeginPicture(dialog)) return 1;
    FilledPolygon(12, IX, IY);
    Dev().DevSetColour(DimensionColour);
    HorizontalDimension(30, 90, 114);
    Letter(56, 114, "w");
    VerticalDimension(20, 30, 100);
    Letter(24, 55, "h");
    // The two flanges have their own letters because their thicknesses are separate values: b
    // spans 14 units here and c 17.
    VerticalDimension(100, 30, 44);
    Letter(104, 29, "b");
    VerticalDimension(100, 83, 100);
    Letter(104, 81, "c");
    InwardPair(50, 70, 65);
    Letter(56, 55, "a");
    return EndPicture();
}

int DrawTSection(ui::WindowId dialog)
{
    if (!BeginPicture(dialog)) return 1;
    static const int xs[8] = {30, 90, 90, 70, 70, 50, 50, 30};
    static const int ys[8] = {30, 30, 44, 44, 100, 100, 44, 44};
    FilledPolygon(8, xs, ys);
    Dev().DevSetColour(DimensionColour);
    // The width goes above the section, next to the flange; the web reaches down to y 100.
    HorizontalDimension(30, 90, 20);
    Letter(60, 5, "w");
    VerticalDimension(20, 30, 100);
    Letter(25, 60, "h");
    VerticalDimension(100, 30, 44);
    Letter(105, 32, "b");
    InwardPair(50, 70, 65);
    Letter(57, 55, "a");
    return EndPicture();
}

int DrawCSection(ui::WindowId dialog)
{
    if (!BeginPicture(dialog)) return 1;
    // The web is the left strip, x 50 to 70, and both flanges run right to x 100, so the heights b
    // and c are marked on the open side at x 110.
    static const int xs[8] = {50, 100, 100, 70, 70, 100, 100, 50};
    static const int ys[8] = {30, 30, 44, 44, 82, 82, 100, 100};
    FilledPolygon(8, xs, ys);
    Dev().DevSetColour(DimensionColour);
    HorizontalDimension(50, 100, 114);
    Letter(71, 114, "w");
    VerticalDimension(30, 30, 100);
    Letter(20, 55, "h");
    VerticalDimension(110, 30, 44);
    Letter(114, 27, "b");
    VerticalDimension(110, 82, 100);
    Letter(114, 81, "c");
    InwardPair(50, 70, 65);
    Letter(57, 55, "a");
    return EndPicture();
}

int DrawLSection(ui::WindowId dialog)
{
    if (!BeginPicture(dialog)) return 1;
    static const int xs[6] = {50, 70, 70, 100, 100, 50};
    static const int ys[6] = {30, 30, 86, 86, 100, 100};
    FilledPolygon(6, xs, ys);
    Dev().DevSetColour(DimensionColour);
    HorizontalDimension(50, 100, 115);
    Letter(75, 115, "w");
    VerticalDimension(30, 30, 100);
    Letter(20, 55, "h");
    InwardPair(50, 70, 65);
    Letter(57, 55, "a");
    VerticalDimension(110, 82, 100);
    Letter(115, 81, "b");
    return EndPicture();
}

int DrawDataSection(ui::WindowId dialog)
{
    if (!BeginPicture(dialog)) return 1;
    FilledPolygon(12, IX, IY);
    Dev().DevSetColour(DimensionColour);
    HorizontalDimension(30, 90, 114);
    Letter(56, 114, "w");
    VerticalDimension(20, 30, 100);
    Letter(24, 61, "h");
    // The section axes s and t from the centre.
    Dev().DevLine(60, 69, 60, 16);
    ArrowHeadUp(60, 16);
    Letter(64, 16, "s");
    Dev().DevLine(60, 69, 100, 69);
    ArrowHeadRight(100, 69);
    Letter(102, 69, "t");
    return EndPicture();
}
