// The drawing context of the window records, the graphics area's size and the back buffer.
#include "graphics/GraphicsWindow.h"
#include "graphics/ScreenImage.h"

#include "graphics/Device.h"
#include "graphics/GraphicsServices.h"
#include "platform/ui/ui.h"
#include "shell/MainWindow.h"
#include "shell/Pending.h"
#include "shell/Settings.h"

// Keeps the single drawing context and decides which raster it stands for: a held dialog picture,
// the page picture, or the window's own. A drawer takes the context with AcquireWindowDC and
// strokes land on WindowSurface; MirrorSurface names the back buffer when they must be repeated
// there, and ReleaseWindowDC shows the result. The clear, capture and repaint routines copy or
// fill pixels inside that same bracket. WindowDC, HeldPicture, PageDrawing and BackBuffer are
// shared, so setting one redirects the calls that follow.
WindowDCRecord WindowDC = {-1, 0, 0, 0, raster::DRAW_COPY};
int DrawWindowIndex = 0;
BackBufferRecord BackBuffer;
int WindowClearCount = 0;
PageDrawingRecord PageDrawing = {0, -1, nullptr, 1.0f, 1.0f};
int ForeignPictureShown = 0;

namespace {

// The range test comes first because the later terms index the table. A record in use but without
// a handle counts as no window.
int ValidRecord(int window) {
  return window >= 0 && window < WindowTableSize && WindowTable[window].InUse &&
         WindowTable[window].Handle != 0;
}

int IsMainWindowRecord(int window) {
  return ValidRecord(window) && MainWindow != 0 && WindowTable[window].Handle == MainWindow;
}

// Active without a picture does not count, so callers may use PageDrawing.Picture after this test.
int DrawingOnPage() { return PageDrawing.Active && PageDrawing.Picture; }

raster::Image* RecordPicture(int window) {
  if (!ValidRecord(window)) return nullptr;
  if (DrawingOnPage() && window == PageDrawing.Window) return PageDrawing.Picture;
  return ui::WindowPicture(WindowTable[window].Handle);
}

// A window size in page pixels while a page is drawn.
int PageSize(int screenPixels) {
  // The result is cut, not rounded: 101 pixels at Scale 2.5 give 252. DrawingPixels rounds
  // instead.
  if (!DrawingOnPage()) return screenPixels;
  return static_cast<int>(static_cast<float>(screenPixels) * PageDrawing.Scale);
}

// The panels and the backend's copy of the window follow the screen, not a page.
void LayoutPanels() {
  if (!DrawingOnPage()) LayoutMenuPanels();
}

int SurfaceOwner() { return WindowDC.Held ? WindowDC.Owner : CurrentWindowIndex; }

// The picture frame held as the drawing context, and the window context it displaced.
raster::Image* HeldPicture = nullptr;
WindowDCRecord DisplacedDC = {-1, 0, 0, 0, raster::DRAW_COPY};

// Only the low eight bits of the index are used, so 256 fills with index 0.
void FillImage(raster::Image& img, int index) {
  raster::FillRect(img, raster::MakeState(static_cast<uint8_t>(index & 0xff)),
                   raster::ImageRect(img));
}

void MainClientSize(int* w, int* h) { DrawingClientSize(w, h); }

}  // namespace

// The dialog picture is tested first because AcquirePictureDC empties WindowDC, and the owner rule
// would then fall back to the current window.
raster::Image* WindowSurface() {
  if (HeldPicture) return HeldPicture;
  return RecordPicture(SurfaceOwner());
}

// Without a page and without a main window the size is 0 by 0. Either pointer may be null when the
// caller needs one dimension.
int DrawingClientSize(int* width, int* height) {
  int w = 0, h = 0;
  if (DrawingOnPage()) {
    w = PageDrawing.Picture->width;
    h = PageDrawing.Picture->height;
  } else if (MainWindow) {
    ui::ClientSize(MainWindow, &w, &h);
  }
  if (width) *width = w;
  if (height) *height = h;
  return 1;
}

int DrawingPixels(int screenPixels) {
  if (!DrawingOnPage()) return screenPixels;
  // Halves round away from zero: 3 at TextScale 2.5 is 7.5 and becomes 8, and -3 becomes -8.
  const double v = static_cast<double>(screenPixels) * PageDrawing.TextScale;
  return static_cast<int>(v < 0.0 ? v - 0.5 : v + 0.5);
}

double PicturePixels(double windowPixels) {
  return DrawingOnPage() ? windowPixels * PageDrawing.Scale : windowPixels;
}

raster::Font DrawingFont() {
  const raster::Font screen = raster::DefaultGuiFont();
  if (!DrawingOnPage()) return screen;
  // The sign is dropped before scaling and put back after the lower limit of 1: a screen height of
  // -12 at TextScale 4 gives -48.
  const int em = DrawingPixels(screen.height < 0 ? -screen.height : screen.height);
  return raster::MakeFont(screen.face, -(em < 1 ? 1 : em), screen.weight, screen.italic);
}

raster::Image* MirrorSurface() {
  if (HeldPicture || !BackBuffer.Exists || DrawingOnPage()) return nullptr;
  return IsMainWindowRecord(SurfaceOwner()) ? &BackBuffer.Image : nullptr;
}

int ShowWindowSurface() {
  const int w = SurfaceOwner();
  if (!ValidRecord(w)) return 0;
  return ui::ShowPicture(WindowTable[w].Handle);
}

int AcquireWindowDC(int window) {
  if (WindowDC.Held && WindowDC.Owner == window) return 0;
  // Only one record can hold the context, so another owner's is released, and its picture shown,
  // first. If the new record then proves invalid, 0 is returned with nothing held.
  if (WindowDC.Held || WindowDC.Owner != -1) ReleaseWindowDC(WindowDC.Owner);
  if (!ValidRecord(window)) return 0;
  WindowDC.Owner = window;
  WindowDC.Held = 1;
  // A context is taken fresh: no window origin.
  WindowDC.OriginX = 0;
  WindowDC.OriginY = 0;
  if (raster::Image* p = RecordPicture(window)) ApplyPaletteToImage(*p);
  return 1;
}

int AcquirePictureDC(raster::Image* picture) {
  if (!picture || HeldPicture) return 0;
  // The whole record is saved, mix mode and origin included. There is one save slot, which is why
  // a second picture is refused while one is held.
  DisplacedDC = WindowDC;
  WindowDC = WindowDCRecord{-1, 0, 0, 0, raster::DRAW_COPY};
  HeldPicture = picture;
  ApplyPaletteToImage(*picture);
  return 1;
}

int ReleasePictureDC() {
  if (!HeldPicture) return 0;
  HeldPicture = nullptr;
  WindowDC = DisplacedDC;
  DisplacedDC = WindowDCRecord{-1, 0, 0, 0, raster::DRAW_COPY};
  return 1;
}

int ReleaseWindowDC(int window) {
  (void)window;   // the context goes back whichever record the caller names
  if (!WindowDC.Held && WindowDC.Owner == -1) return 0;
  // Copied before the fields are cleared, because the picture to show is looked up by owner
  // afterwards. MixMode is not reset here.
  const int owner = WindowDC.Owner;
  WindowDC.Held = 0;
  WindowDC.Owner = -1;
  WindowDC.OriginX = 0;
  WindowDC.OriginY = 0;
  // While a page is drawn its window's own picture was not the target, so there is nothing new to
  // show for it.
  if (ValidRecord(owner) && !(DrawingOnPage() && owner == PageDrawing.Window))
    ui::ShowPicture(WindowTable[owner].Handle);
  return 0;
}

// Leaves no context held, whichever record had it: taking a different record releases the old one,
// and the second call releases the new one. The AcquireWindowDC that follows therefore starts with
// a zero origin.
int RefreshWindowDC() {
  AcquireWindowDC(DrawWindowIndex);
  ReleaseWindowDC(DrawWindowIndex);
  return 0;
}

int SelectGraphicsWindow(int window) {
  DrawWindowIndex = window;
  // The inner origin is set only on a held context, and a fresh acquire zeroes it. A caller that
  // needs the offset must select after acquiring.
  if (WindowDC.Held && ValidRecord(window)) {
    WindowDC.OriginX = WindowTable[window].InnerX;
    WindowDC.OriginY = WindowTable[window].InnerY;
  }
  SetColour(ColourWhite);
  return 1;
}

int SelectPanelWindow(int window) {
  DrawWindowIndex = window;
  SetColour(ColourBlack);
  return 1;
}

int GraphicsWindowWidth(int) {
  if (!MainWindow) return 0;
  return PageSize(ui::WindowPlace(MainWindow).width);
}

// The argument is ignored and the main window measured. Four line heights and three frame widths
// are taken off: 800 high with LineHeight 20 and FrameWidth 4 leaves 708.
int GraphicsWindowHeight(int) {
  if (!MainWindow) return 0;
  const ScreenLayoutRecord& s = ScreenLayout;
  return PageSize(ui::WindowPlace(MainWindow).height - s.FrameWidth - s.LineHeight -
                  (3 * s.LineHeight + 2 * s.FrameWidth));
}

int ForegroundColour() { return ForegroundColourIndex; }

int FitBackBufferToWindow() {
  if (!BackBuffer.Exists) return 0;
  if (DrawingOnPage()) return 1;   // the buffer keeps the screen's picture and size
  int w = 0, h = 0;
  MainClientSize(&w, &h);
  if (w == BackBuffer.Image.width && h == BackBuffer.Image.height) return 1;
  // The window changed size: a buffer of the new size keeps what fits of the old picture.
  raster::Image fresh;
  raster::InitImage(fresh, w, h, static_cast<uint8_t>(BackgroundFillIndex(BackgroundScheme)));
  ApplyPaletteToImage(fresh);
  // Copied from the top left corner: growing from 800 by 600 to 1000 by 700 leaves 200 columns and
  // 100 rows in the background colour. The old image must live until this copy is done.
  raster::CopyImage(fresh, raster::MakeState(0), 0, 0, BackBuffer.Image,
                    raster::ImageRect(BackBuffer.Image));
  BackBuffer.Image = std::move(fresh);
  return 1;
}

int CreateBackBuffer() {
  DeleteBackBuffer();
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  int w = 0, h = 0;
  MainClientSize(&w, &h);
  raster::InitImage(BackBuffer.Image, w, h, static_cast<uint8_t>(ColourWindow));
  ApplyPaletteToImage(BackBuffer.Image);
  BackBuffer.Exists = 1;
  // Without a window picture the buffer still exists, filled with ColourWindow.
  if (raster::Image* p = RecordPicture(CurrentWindowIndex))
    raster::CopyImage(BackBuffer.Image, raster::MakeState(0), 0, 0, *p, raster::ImageRect(*p));
  ReleaseWindowDC(CurrentWindowIndex);
  return 1;
}

int DeleteBackBuffer() {
  BackBuffer.Exists = 0;
  BackBuffer.Image = raster::Image();
  return 1;
}

int PaintFromBackBuffer() {
  if (DrawingOnPage()) return 1;
  // Fitted before the copy so that the buffer has the client size of the window it is painted on.
  FitBackBufferToWindow();
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  raster::Image* p = RecordPicture(CurrentWindowIndex);
  // The buffer holds the main window's picture, so another current window is only taken and
  // released, not overwritten.
  if (p && BackBuffer.Exists && IsMainWindowRecord(CurrentWindowIndex))
    raster::CopyImage(*p, raster::MakeState(0), 0, 0, BackBuffer.Image,
                      raster::ImageRect(BackBuffer.Image));
  ReleaseWindowDC(CurrentWindowIndex);
  LayoutPanels();
  return 1;
}

int ClearGraphicsWindow(int window) {
  const int scheme = BackgroundScheme;
  if (DrawingOnPage()) {
    // A page is cleared to the window's background colour; a background picture is a
    // screen's decoration and leaves the paper white.
    RefreshWindowDC();
    AcquireWindowDC(window);
    const int picture = scheme == 211 || scheme == 212 || scheme == 213 || scheme == 216 || scheme == 217;
    if (raster::Image* p = RecordPicture(window)) FillImage(*p, picture ? ColourWhite : BackgroundFillIndex(scheme));
    ReleaseWindowDC(window);
    return picture ? 0 : 1;
  }
  // A page clear has returned by now, so it neither advances the count nor ends a foreign picture
  // on the screen.
  ++WindowClearCount;
  ForeignPictureShown = 0;
  RefreshWindowDC();
  AcquireWindowDC(window);
  if (scheme == 211 || scheme == 212 || scheme == 213 || scheme == 216 || scheme == 217) {
    DrawBackground();
    ForeignPictureShown = 0;   // the background picture is no picture of its own
    ReleaseWindowDC(CurrentWindowIndex);
    LayoutPanels();
    return 0;
  }
  // White, grey, black and any other scheme: the window and the back buffer are cleared to the
  // same colour, so a repaint shows the background the window shows.
  const int fill = BackgroundFillIndex(scheme);
  if (raster::Image* p = RecordPicture(window)) FillImage(*p, fill);
  ReleaseWindowDC(window);
  if (IsMainWindowRecord(window) && BackBuffer.Exists) {
    // Fitted first so that the fill covers the present client area.
    FitBackBufferToWindow();
    FillImage(BackBuffer.Image, fill);
  }
  LayoutPanels();
  return 1;
}

int CaptureToBackBuffer() {
  if (!BackBuffer.Exists || DrawingOnPage()) return 1;
  FitBackBufferToWindow();
  // Cleared first, so parts the window picture does not cover keep nothing of an earlier capture.
  FillImage(BackBuffer.Image, ColourWindow);
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  if (raster::Image* p = RecordPicture(CurrentWindowIndex))
    raster::CopyImage(BackBuffer.Image, raster::MakeState(0), 0, 0, *p, raster::ImageRect(*p));
  ReleaseWindowDC(CurrentWindowIndex);
  return 1;
}

int ClearBcLoadShownMarks() {
  GraphicsServices.ClearBcLoadShown();
  return 1;
}

void ResetGraphicsWindows() {
  ResetScreenImage();
  // Dropped without ReleasePictureDC, which would bring the displaced context back; the saved
  // record is emptied as well.
  HeldPicture = nullptr;
  DisplacedDC = WindowDCRecord{-1, 0, 0, 0, raster::DRAW_COPY};
  WindowDC = WindowDCRecord{-1, 0, 0, 0, raster::DRAW_COPY};
  DrawWindowIndex = 0;
  PageDrawing = PageDrawingRecord{0, -1, nullptr, 1.0f, 1.0f};
  ForeignPictureShown = 0;
  DeleteBackBuffer();
}
