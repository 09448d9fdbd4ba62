// The printed page of the graphics window, the printer test and the progress bar.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <memory>

#include "graphics/Device.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/ScreenImage.h"
#include "graphics/ShadedDraw.h"
#include "graphics/ViewControl.h"
#include "graphics/ViewMatrix.h"
#include "platform/ui/ui.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/ProjectCommands.h"
#include "shell/Tables.h"

// Composes a printed page from the window's picture, hands it to a print job, and keeps the
// counters behind a progress bar on the main window. PrintResults fits the page to the raster
// limit, and DrawPrintPage lays it out and either redraws the view at page resolution or stretches
// the back buffer. The finished page is then moved into the job's queue. The redraw temporarily
// replaces global view, device and shading state, which PageRedrawScope saves and puts back. The
// progress calls share ProgressBar and run in the order start, step, end.
ProgressBarRecord ProgressBar;

namespace {

// The bar control sits on the main window over the message list, 3, 2 from its corner.
constexpr int ProgressBarControl = 951;

// Measured up from the bottom of the main window: a height of 600 and a list height of 50 give 600
// - 104 = 496. A short window gives a negative result, which ProgressStart clamps to 0.
int MessageListTop() {
  const ui::Rect r = ui::WindowPlace(MainWindow);
  return r.height - (2 * ScreenLayout.MessageListHeight + 4);
}

// The screen's drawing state that a redraw onto a page changes; the destructor puts it back,
// whichever way the redraw ends.
struct PageRedrawScope {
  float View[16];
  float Scale;
  ViewMatrixStackRecord Stack;
  DeviceRoutines Routines;
  int Colour, ScreenOnly, DrawWindow, ClearCount, ShadeToScreen, Foreign;
  WindowDCRecord DC;
  ShadingStateRecord Shading;

  // The initialisers run before the body, so the old values are taken before the body changes the
  // globals they came from.
  PageRedrawScope(raster::Image& picture, int window, float scale, float textScale)
      : Scale(ViewScale),
        Stack(ViewMatrixStack),
        Routines(DeviceRoutineTable),
        Colour(CurrentColourIndex),
        ScreenOnly(ScreenOnlyFlag),
        DrawWindow(DrawWindowIndex),
        ClearCount(WindowClearCount),
        ShadeToScreen(ShadeToScreenFlag),
        Foreign(ForeignPictureShown),
        DC(WindowDC),
        Shading(std::move(ShadingState)) {
    std::memcpy(View, ViewMatrix, sizeof View);
    // The move above leaves ShadingState with unspecified content, so the page starts from a fresh
    // record.
    ShadingState = ShadingStateRecord{};
    // The context is taken afresh on the page.
    if (WindowDC.Held || WindowDC.Owner != -1) ReleaseWindowDC(WindowDC.Owner);
    // PageDrawing keeps a bare pointer to the picture, so the picture must outlive this scope. It
    // is set after the old context is released, so that release still happens in screen state.
    PageDrawing = PageDrawingRecord{1, window, &picture, scale, textScale};
    // The view maps the model onto the page's pixels: the screen's picture, `scale` times finer.
    for (int i = 0; i < 4; ++i) {
      // Two of each four elements are scaled, those that give x and y on the page; the other two
      // keep their values. With scale 4 an x term of 0.5 becomes 2.0.
      ViewMatrix[4 * i + 0] *= scale;
      ViewMatrix[4 * i + 1] *= scale;
    }
    ViewScale = static_cast<float>(static_cast<double>(ViewScale) * scale);
    ScreenOnlyFlag = 0;
    ShadeToScreenFlag = 0;
    InstallScreenDevice();
  }

  ~PageRedrawScope() {
    // The page's context is released first, while PageDrawing still names the page; the globals go
    // back after that.
    if (WindowDC.Held || WindowDC.Owner != -1) ReleaseWindowDC(WindowDC.Owner);
    PageDrawing = PageDrawingRecord{0, -1, nullptr, 1.0f, 1.0f};
    std::memcpy(ViewMatrix, View, sizeof View);
    ViewScale = Scale;
    ViewMatrixStack = Stack;
    DeviceRoutineTable = Routines;
    CurrentColourIndex = Colour;
    ScreenOnlyFlag = ScreenOnly;
    DrawWindowIndex = DrawWindow;
    WindowClearCount = ClearCount;
    ShadeToScreenFlag = ShadeToScreen;
    ForeignPictureShown = Foreign;
    WindowDC = DC;
    ShadingState = std::move(Shading);
  }

  // A copy would run the destructor a second time and write old values over newer state.
  PageRedrawScope(const PageRedrawScope&) = delete;
  PageRedrawScope& operator=(const PageRedrawScope&) = delete;
};

}  // namespace

// Ratio of page to screen resolution, held between 1 and the picture's scale. If the screen had 96
// dots per inch, a 600 dpi page would give 6.25, cut to 5 for a picture scale of 5. An unknown
// resolution (0 or less) takes the picture's scale.
float PageTextScale(float pictureScale, int dotsPerInch) {
  float t = dotsPerInch > 0 ? static_cast<float>(dotsPerInch) / static_cast<float>(ScreenDotsPerInch)
                            : pictureScale;
  // Text larger than the picture's own scale would push the legend out of its place.
  if (t > pictureScale) t = pictureScale;
  return t < 1.0f ? 1.0f : t;
}

int PagePictureRedrawable() {
  // Tested before the modes: ShowCurrent sets this flag after a hand edit or a loaded BMP, which
  // the model cannot reproduce.
  if (ForeignPictureShown) return 0;
  const int m = ViewContentMode;
  if (m >= 1 && m <= 10) return 1;
  return (m == 342 || m == 343 || CurveCount >= 1) ? 1 : 0;
}

int RedrawPictureOnPage(raster::Image& picture, int width, int height, float scale, float textScale) {
  // Written as !(scale > 0) so that a NaN is refused as well. A refusal leaves the picture
  // untouched.
  if (width <= 0 || height <= 0 || !(scale > 0.0f) || !(textScale > 0.0f)) return 0;
  raster::InitImage(picture, width, height, static_cast<uint8_t>(ColourWhite));
  ApplyPaletteToImage(picture);
  // The scope lives until the return, so the screen's state is back before the caller goes on.
  PageRedrawScope scope(picture, CurrentWindowIndex, scale, textScale);
  RedrawView();
  return 1;
}

// A 2550 x 3300 page has margin 183, header at 207, 330 and picture top at 825. The width left is
// 2184 and the box height 2184 * 2550 / 3300 = 1687. A 1024 x 512 picture then gets the smaller
// ratio, 2184 / 1024 = 2.1328125, and comes out 2184 x 1092.
int LayoutPrintPage(int W, int H, int cw, int ch, PrintPageLayout* out) {
  if (!out || W <= 0 || H <= 0 || cw <= 0 || ch <= 0) return 0;
  // The raised height goes back in PageHeight, and DrawPrintPage must size its raster by that, not
  // by its own H.
  if (H < 600) H = 600;
  PrintPageLayout l{};
  l.PageHeight = H;
  if (W >= H) {
    l.Margin = H / 9;
    l.HeaderX = H / 9 + H / 40;
    l.HeaderY = H / 20;
    l.PictureY = H / 10;
  } else {
    l.Margin = H / 18;
    l.HeaderX = H / 18 + H / 136;
    l.HeaderY = H / 10;
    l.PictureY = H / 4;
  }
  l.PictureX = l.HeaderX;
  const int w = W - 2 * l.Margin;
  // The product is taken in 64 bits, as two sides of 50000 would already overflow an int.
  const int h = static_cast<int>(static_cast<int64_t>(w) * W / H);
  const float sx = static_cast<float>(w) / static_cast<float>(cw);
  const float sy = static_cast<float>(h) / static_cast<float>(ch);
  float s = sx < sy ? sx : sy;
  // The picture is not shrunk below its screen size. On a small page it can therefore run past the
  // edge, which the stretch loop in DrawPrintPage clips.
  if (s < 1.0f) s = 1.0f;
  l.Scale = s;
  l.PictureWidth = static_cast<int>(cw * s);
  l.PictureHeight = static_cast<int>(ch * s);
  *out = l;
  return 1;
}

int FormatPrintHeader(const char* project, const struct tm& t, char* out, int outSize) {
  char when[64];
  // The tm fields count months from 0 and years from 1900: tm_mon 2 prints as 03 and tm_year 100
  // as 2000.
  std::snprintf(when, sizeof when, "%02d/%02d/%d/ %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday,
                t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  // A long project name is cut to fit. outSize becomes a size_t, so it must not be negative.
  std::snprintf(out, static_cast<size_t>(outSize), "QZ Analyzer:    %s    %s ", project ? project : "",
                when);
  return 1;
}

int PrintHeaderFontHeight(const PrintPageLayout& l, int dotsPerInch) {
  constexpr int ScreenEm = 11;
  // Eleven points in page pixels: 600 * 11 / 72 = 91 at 600 dpi, 45 at 300. The cap at three
  // quarters of the gap above the picture comes next, and the floor of 11 comes last, so it wins
  // over the cap.
  int em = dotsPerInch > 0 ? dotsPerInch * 11 / 72 : ScreenEm;
  const int room = (l.PictureY - l.HeaderY) * 3 / 4;
  if (em > room) em = room;
  return em < ScreenEm ? ScreenEm : em;
}

// Needs a back buffer even when the view is redrawn, because its size sets the picture's
// proportions and its palette becomes the page's.
int DrawPrintPage(raster::Image& page, int W, int H, const char* header, int dotsPerInch) {
  if (W <= 0 || H <= 0 || !BackBuffer.Exists) return 0;
  const raster::Image& src = BackBuffer.Image;
  PrintPageLayout l;
  if (!LayoutPrintPage(W, H, src.width, src.height, &l)) return 0;
  raster::InitImage(page, W, l.PageHeight, static_cast<uint8_t>(ColourWhite));
  // The stretch below copies palette indices, not colours, so page and source must share one
  // palette.
  page.palette = src.palette;
  raster::DrawState st = raster::MakeState(static_cast<uint8_t>(ColourBlack));
  // The screen's font is some 11 pixels high: on a page of 300 or 600 dots per inch it would
  // be a line of two points. The header is set in a font of the page's own resolution.
  const raster::Font font = raster::MakeFont("MS Shell Dlg", -PrintHeaderFontHeight(l, dotsPerInch), 400, 0);
  raster::DrawText(page, st, font, l.HeaderX, l.HeaderY, header, static_cast<int>(std::strlen(header)));
  if (PagePictureRedrawable()) {
    // The window's picture drawn again at the page's resolution.
    raster::Image picture;
    if (RedrawPictureOnPage(picture, l.PictureWidth, l.PictureHeight, l.Scale,
                            PageTextScale(l.Scale, dotsPerInch))) {
      raster::CopyImage(page, raster::MakeState(0), l.PictureX, l.PictureY, picture,
                        raster::ImageRect(picture));
      return 1;
    }
  }
  // A picture the redraw cannot repeat: nearest-pixel stretch of the back buffer, its colours
  // unchanged.
  for (int y = 0; y < l.PictureHeight; ++y) {
    const int py = l.PictureY + y;
    if (py < 0 || py >= page.height) continue;
    // Maps a page row back to its source row: at scale 2.5, rows 0 to 2 read source row 0 and row
    // 3 reads row 1. The min keeps rounding from stepping past the last row.
    const int sy = std::min(src.height - 1, static_cast<int>(y / l.Scale));
    for (int x = 0; x < l.PictureWidth; ++x) {
      const int px = l.PictureX + x;
      if (px < 0 || px >= page.width) continue;
      const int sx = std::min(src.width - 1, static_cast<int>(x / l.Scale));
      page.pixels[static_cast<size_t>(py) * page.width + px] =
          src.pixels[static_cast<size_t>(sy) * src.width + sx];
    }
  }
  return 1;
}

// Shrinks both sides and the resolution by one factor, so the paper size they describe stays about
// the same. With a limit of 5000, a 10000 x 5000 page at 600 dpi would become 5000 x 2500 at 300.
// A resolution of 0 stays 0, meaning unknown.
void FitPageToRaster(ui::PrintSetup* setup) {
  const int side = std::max(setup->pageWidth, setup->pageHeight);
  if (side <= raster::MaxRasterSide) return;
  const double f = static_cast<double>(raster::MaxRasterSide) / side;
  setup->pageWidth = std::max(1, static_cast<int>(setup->pageWidth * f));
  setup->pageHeight = std::max(1, static_cast<int>(setup->pageHeight * f));
  if (setup->dotsPerInch > 0) setup->dotsPerInch = std::max(1, static_cast<int>(setup->dotsPerInch * f));
}

// The window argument picks the owner of the dialogs; the picture comes from BackBuffer and
// CurrentWindowIndex.
int PrintResults(int window) {
  ui::WindowId owner = MainWindow;
  if (window >= 0 && window < WindowTableSize && WindowTable[window].Handle)
    owner = WindowTable[window].Handle;
  if (PrintJobRunning()) {
    ui::ShowMessageBox(owner, "Printer Message", "A print job is running; wait for it to end.",
                       ui::BoxOk, ui::IconInfo);
    return 0;
  }
  ui::PrintSetup setup;
  if (!ui::AskPrint(owner, "Print", &setup)) return 0;
  // Must come before DrawPrintPage, which allocates a raster of these sizes.
  FitPageToRaster(&setup);
  // The header is built here, in the job's own storage.
  char header[400];
  const std::time_t now = std::time(nullptr);
  struct tm t {};
  localtime_r(&now, &t);
  FormatPrintHeader(ProjectName, t, header, sizeof header);
  // The page is the job's snapshot: composed from the back buffer before the job starts, so
  // the job's thread reads nothing the window may change meanwhile.
  auto page = std::make_shared<PrintJobPage>();
  page->IsPicture = 1;
  if (!DrawPrintPage(page->Picture, setup.pageWidth, setup.pageHeight, header, setup.dotsPerInch)) return 0;
  // The lambda shares ownership of the page, so the page survives this function's return. It moves
  // the page into the queue and can therefore deliver it once.
  return RunPrintJob(owner, setup, "QZ Analyzer Result Printing",
                     [page](PrintJobQueue& queue) { queue.Push(std::move(*page)); });
}

int StartPrintThread() {
  if (PrintJobRunning()) {
    ui::ShowMessageBox(MainWindow, "Printer Message", "A print job is running; wait for it to end.",
                       ui::BoxOk, ui::IconInfo);
    return 0;
  }
  // The result is not passed on: 1 here means that no job was running, not that a page was
  // printed.
  PrintResults(CurrentWindowIndex);
  return 1;
}

int CheckPrinter() {
  if (ui::PrinterAvailable()) return 1;
  char text[64];
  std::snprintf(text, sizeof text, "Printer setting is Not correct! %d", 0);
  ui::ShowMessageBox(MainWindow, "Printer Message", text, ui::BoxOk, ui::IconInfo);
  return 0;
}

// ---- Progress bar ---------------------------------------------------------------------------

int ProgressStart(int n, int kind) {
  // Ends a bar still open from an earlier run, so its control does not linger under the new one.
  if (ProgressBar.Exists) ProgressEnd();
  switch (kind) {
    case 0:
    case 1: ShowMessage(307); break;
    case 2: ShowMessage(132); break;
    case 3: ShowMessage(306); break;
    case 4: ShowMessage(311); break;
    default: break;
  }
  if (n < 0) n = 0;
  int u = 1, steps = n;
  if (n > 100) {
    // Keeps a long run to between 100 and 199 bar steps: n = 250 gives 2 units a step and 125
    // steps, n = 1000 gives 10 and 100. With n = 1099 the last 9 units do not move the bar.
    u = n / 100;
    steps = n / u;
  }
  // The counters are set up even without a main window, so ProgressStep works with no control to
  // show.
  ProgressBar = ProgressBarRecord{1, steps, 0, steps, u, 0};
  if (MainWindow) {
    ui::ControlSpec desc;
    desc.kind = ui::ControlProgress;
    desc.id = ProgressBarControl;
    desc.x = 3;
    desc.y = std::max(0, MessageListTop()) + 2;
    desc.width = 300;
    desc.height = 13;
    ui::RemoveControl(MainWindow, ProgressBarControl);
    if (ui::AddControl(MainWindow, desc)) ui::SetProgressRange(MainWindow, ProgressBarControl, 0, steps);
  }
  return 1;
}

int ProgressStep() {
  if (!ProgressBar.Exists) return 0;
  // Units counts calls, and the bar moves once per UnitsPerStep of them. Calls beyond the
  // announced total leave Position at Steps.
  if (++ProgressBar.Units >= ProgressBar.UnitsPerStep) {
    ProgressBar.Units = 0;
    if (ProgressBar.Position < ProgressBar.Steps) ++ProgressBar.Position;
    if (ProgressBar.StepsLeft > 0) --ProgressBar.StepsLeft;
    if (MainWindow) ui::SetProgressPosition(MainWindow, ProgressBarControl, ProgressBar.Position);
  }
  return 1;
}

int ProgressEnd() {
  // Calling this with no bar open is allowed and still returns 1.
  if (ProgressBar.Exists && MainWindow) ui::RemoveControl(MainWindow, ProgressBarControl);
  ProgressBar.Exists = 0;
  return 1;
}
