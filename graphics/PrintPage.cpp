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
#include "platform/ui/ui.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/ProjectCommands.h"

ProgressBarRecord ProgressBar;

namespace {

// The bar control sits on the main window over the message list, 3, 2 from its corner.
constexpr int ProgressBarControl = 951;

int MessageListTop() {
  const ui::Rect r = ui::WindowPlace(MainWindow);
  return r.height - (2 * ScreenLayout.MessageListHeight + 4);
}

}  // namespace

int LayoutPrintPage(int W, int H, int cw, int ch, PrintPageLayout* out) {
  if (!out || W <= 0 || H <= 0 || cw <= 0 || ch <= 0) return 0;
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
  const int h = static_cast<int>(static_cast<int64_t>(w) * W / H);
  const float sx = static_cast<float>(w) / static_cast<float>(cw);
  const float sy = static_cast<float>(h) / static_cast<float>(ch);
  float s = sx < sy ? sx : sy;
  if (s < 1.0f) s = 1.0f;
  l.Scale = s;
  l.PictureWidth = static_cast<int>(cw * s);
  l.PictureHeight = static_cast<int>(ch * s);
  *out = l;
  return 1;
}

int FormatPrintHeader(const char* project, const struct tm& t, char* out, int outSize) {
  char when[64];
  std::snprintf(when, sizeof when, "%02d/%02d/%d/ %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday,
                t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  std::snprintf(out, static_cast<size_t>(outSize), "QZ Analyzer:    %s    %s ", project ? project : "",
                when);
  return 1;
}

int PrintHeaderFontHeight(const PrintPageLayout& l, int dotsPerInch) {
  constexpr int ScreenEm = 11;
  int em = dotsPerInch > 0 ? dotsPerInch * 11 / 72 : ScreenEm;
  const int room = (l.PictureY - l.HeaderY) * 3 / 4;
  if (em > room) em = room;
  return em < ScreenEm ? ScreenEm : em;
}

int DrawPrintPage(raster::Image& page, int W, int H, const char* header, int dotsPerInch) {
  if (W <= 0 || H <= 0 || !BackBuffer.Exists) return 0;
  const raster::Image& src = BackBuffer.Image;
  PrintPageLayout l;
  if (!LayoutPrintPage(W, H, src.width, src.height, &l)) return 0;
  raster::InitImage(page, W, l.PageHeight, static_cast<uint8_t>(ColourWhite));
  page.palette = src.palette;
  raster::DrawState st = raster::MakeState(static_cast<uint8_t>(ColourBlack));
  // The screen's font is some 11 pixels high: on a page of 300 or 600 dots per inch it would
  // be a line of two points. The header is set in a font of the page's own resolution.
  const raster::Font font = raster::MakeFont("MS Shell Dlg", -PrintHeaderFontHeight(l, dotsPerInch), 400, 0);
  raster::DrawText(page, st, font, l.HeaderX, l.HeaderY, header, static_cast<int>(std::strlen(header)));
  // Nearest-pixel stretch of the back buffer, its colours unchanged.
  for (int y = 0; y < l.PictureHeight; ++y) {
    const int py = l.PictureY + y;
    if (py < 0 || py >= page.height) continue;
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
  return RunPrintJob(owner, setup, "QZ Analyzer Result Printing",
                     [page](PrintJobQueue& queue) { queue.Push(std::move(*page)); });
}

int StartPrintThread() {
  if (PrintJobRunning()) {
    ui::ShowMessageBox(MainWindow, "Printer Message", "A print job is running; wait for it to end.",
                       ui::BoxOk, ui::IconInfo);
    return 0;
  }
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
    u = n / 100;
    steps = n / u;
  }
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
  if (++ProgressBar.Units >= ProgressBar.UnitsPerStep) {
    ProgressBar.Units = 0;
    if (ProgressBar.Position < ProgressBar.Steps) ++ProgressBar.Position;
    if (ProgressBar.StepsLeft > 0) --ProgressBar.StepsLeft;
    if (MainWindow) ui::SetProgressPosition(MainWindow, ProgressBarControl, ProgressBar.Position);
  }
  return 1;
}

int ProgressEnd() {
  if (ProgressBar.Exists && MainWindow) ui::RemoveControl(MainWindow, ProgressBarControl);
  ProgressBar.Exists = 0;
  return 1;
}
