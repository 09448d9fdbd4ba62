// The engine's desktop window on the ui layer: caption "Analyzer...", the project name and
// analysis title, the positioned status lines, the status list (newest line on top) and the
// progress bar with its percentage text, all drawn into the window's own picture (the status list
// is a list control). It runs on the window thread and only shows what the
// worker posts; the Escape prompt pauses the worker and Yes cancels it.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/MpiSolver.h"
#include "engine/Window.h"
#include "platform/raster/raster.h"
#include "platform/ui/ui.h"

namespace {

enum EngineControlId { IdStatusList = 1 };

// Colours of the window's picture.
enum EngineColour : uint8_t {
  ColourFace = 1,       // the button face the window is cleared with
  ColourText = 2,       // status lines, project name and title
  ColourBarFrame = 3,   // progress bar border
  ColourBar = 4,        // progress bar fill
  ColourEmblem = 5,
  ColourEmblemText = 6,
  ColourBarBack = 7,
};

ui::WindowId EngineWindowId = 0;
int ProgressX = 0, ProgressY = 0, ProgressW = 0;
constexpr int ScrollBarHeight = 16;
constexpr int WindowWidth = 500, WindowHeight = 354;
constexpr int ListX = 4, ListY = 276, ListW = 487, ListH = 62;
constexpr int TextRight = 490;   // status lines clear their rectangle up to here

// The progress bar as the window shows it: range, position, percentage; shown while `Active`.
struct BarState {
  int Active = 0, Range = 0, Position = 0, Percent = 0;
};
BarState Bar;

void SetPalette(raster::Image& img) {
  img.palette[ColourFace] = {240, 240, 240};
  img.palette[ColourText] = {0, 0, 0};
  img.palette[ColourBarFrame] = {160, 160, 160};
  img.palette[ColourBar] = {6, 176, 37};
  img.palette[ColourEmblem] = {0, 84, 166};
  img.palette[ColourEmblemText] = {255, 255, 255};
  img.palette[ColourBarBack] = {230, 230, 230};
}

raster::Image* Picture() { return ui::WindowPicture(EngineWindowId); }

// The text with the background behind its rectangle cleared first (up to `right`).
void DrawLine(int x, int y, const std::string& text, const raster::Font& font, int right) {
  raster::Image* img = Picture();
  if (!img) return;
  int w = 0, h = 0;
  raster::GetTextExtent(font, text.c_str(), static_cast<int>(text.size()), &w, &h);
  const int clearTo = std::min(x + w, right);
  if (clearTo > x) raster::FillRect(*img, raster::MakeState(ColourFace), raster::MakeRect(x, y, clearTo - x, h));
  raster::DrawText(*img, raster::MakeState(ColourText), font, x, y, text.c_str(), static_cast<int>(text.size()));
}

raster::Font TitleFont() { return raster::MakeFont("Book Antiqua", -13, 400); }

// What the status lines left on each row (by y): where each was placed and where its text ends,
// so a line replaces what stood from its column on and never covers a label to its left.
struct RowText {
  int Column = 0, End = 0;
};
std::map<int, std::vector<RowText>> StatusRows;
constexpr int LabelGap = 4;   // blank pixels kept between a label and a value pushed past it

void DrawStatusLine(int column, int x, int y, const std::string& text, const raster::Font& font) {
  raster::Image* img = Picture();
  if (!img) return;
  std::vector<RowText>& row = StatusRows[y];
  row.erase(std::remove_if(row.begin(), row.end(), [&](const RowText& t) { return t.Column >= column; }), row.end());
  for (const RowText& t : row) x = std::max(x, t.End + LabelGap);
  int w = 0, h = 0;
  raster::GetTextExtent(font, text.c_str(), static_cast<int>(text.size()), &w, &h);
  if (TextRight > x) raster::FillRect(*img, raster::MakeState(ColourFace), raster::MakeRect(x, y, TextRight - x, h));
  raster::DrawText(*img, raster::MakeState(ColourText), font, x, y, text.c_str(), static_cast<int>(text.size()));
  row.push_back({column, x + w});
}

// The emblem at the top left: a framed square with the program's letters.
void DrawEmblem() {
  raster::Image* img = Picture();
  if (!img) return;
  raster::FillRect(*img, raster::MakeState(ColourEmblem), raster::MakeRect(20, 20, 60, 60));
  raster::DrawRect(*img, raster::MakeState(ColourText), raster::MakeRect(20, 20, 60, 60));
  const raster::Font f = raster::MakeFont("Book Antiqua", -24, 700);
  int w = 0, h = 0;
  raster::GetTextExtent(f, "QZ", 2, &w, &h);
  raster::DrawText(*img, raster::MakeState(ColourEmblemText), f, 50 - w / 2, 50 - h / 2, "QZ", 2);
}

// The progress bar and its percentage text, or the face where they were.
void DrawBar() {
  raster::Image* img = Picture();
  if (!img) return;
  const int x = ProgressX, y = ProgressY - 12, w = ProgressW - 16, h = ScrollBarHeight;
  raster::FillRect(*img, raster::MakeState(ColourFace), raster::MakeRect(x, y, ProgressW + 40, h));
  if (!Bar.Active) return;
  raster::FillRect(*img, raster::MakeState(ColourBarBack), raster::MakeRect(x, y, w, h));
  const int filled = Bar.Range > 0 ? std::clamp(Bar.Position, 0, Bar.Range) * (w - 2) / Bar.Range : 0;
  if (filled > 0) raster::FillRect(*img, raster::MakeState(ColourBar), raster::MakeRect(x + 1, y + 1, filled, h - 2));
  raster::DrawRect(*img, raster::MakeState(ColourBarFrame), raster::MakeRect(x, y, w, h));
  char text[16];
  std::snprintf(text, sizeof text, "%d%s", Bar.Percent, "%");
  DrawLine(x + w + 10, y, text, raster::DefaultGuiFont(), x + w + 50);
}

int EngineWindowHandler(const ui::Event& event) {
  if (event.kind == ui::EventKeyDown && event.key == ui::KeyEscape) {
    RequestWorkerPause();
    int answer = ui::ShowMessageBox(EngineWindowId, "QZANAL",
                                    "Request for program termination\nDo you wish to terminate the program",
                                    ui::BoxYesNo, ui::IconQuestion);
    if (answer == ui::AnswerYes) RequestWorkerCancel();
    else ResumeWorker();
    return 1;
  }
  if (event.kind == ui::EventClose) {
    RequestWorkerCancel();   // the worker leaves at its next pause point
    return 1;
  }
  return 0;
}

int MapBoxAnswer(int answer) {
  switch (answer) {
    case ui::AnswerYes: return AnswerYes;
    case ui::AnswerNo: return AnswerNo;
    case ui::AnswerOk: return AnswerOk;
    default: return AnswerCancel;
  }
}

}  // namespace

int (*EngineProcessCount)() = DistributedProcessCount;

int OpenEngineWindow() {
  // Centred on the screen, as a small fixed window of its own.
  const ui::ScreenMetrics m = ui::GetScreenMetrics();
  ui::WindowSpec desc;
  desc.kind = "Analyzer...";
  // A run over several MPI processes names their count in the caption.
  const int processes = EngineProcessCount ? EngineProcessCount() : 1;
  const std::string caption =
      processes > 1 ? "Analyzer... (" + std::to_string(processes) + " processes)" : std::string("Analyzer...");
  desc.title = caption.c_str();
  desc.x = m.workLeft + std::max(0, m.workWidth / 2 - WindowWidth / 2);
  desc.y = m.workTop + std::max(0, m.workHeight / 2 - 180);
  desc.width = WindowWidth;
  desc.height = WindowHeight;
  desc.style = ui::StyleFrame | ui::StyleCaption | ui::StyleVisible | ui::StyleMinimiseBox;
  desc.handler = EngineWindowHandler;
  desc.background = ColourFace;
  Bar = BarState{};
  StatusRows.clear();
  EngineWindowId = ui::OpenWindow(desc);
  if (!EngineWindowId) return 0;
  raster::Image* img = Picture();
  if (img) {
    SetPalette(*img);
    raster::ClearImage(*img, ColourFace);
  }
  int width = WindowWidth, height = WindowHeight;
  ui::ClientSize(EngineWindowId, &width, &height);
  // The list sits at its place and keeps within the client area (the frame of this desktop
  // may take more than the list's margin).
  ui::ControlSpec list;
  list.kind = ui::ControlList;
  list.id = IdStatusList;
  list.x = ListX;
  list.y = std::min(ListY, std::max(0, height - 3 * ScrollBarHeight - 4));
  list.width = std::min(ListW, std::max(0, width - 2 * ListX));
  list.height = std::min(ListH, std::max(3 * ScrollBarHeight, height - list.y - 4));
  list.flags = ui::ControlScrollBar;
  ui::AddControl(EngineWindowId, list);
  ProgressX = 48;
  ProgressY = std::min(height - 66, list.y - 4);
  ProgressW = width - 96;
  DrawEmblem();
  ui::ShowPicture(EngineWindowId);
  return 1;
}

int EngineWindow() { return EngineWindowId; }

int ShowEngineEvent(const EngineEvent& e, int* finishedStatus) {
  switch (e.Kind) {
    case EventStatusLine: {
      ui::InsertItem(EngineWindowId, IdStatusList, 0, e.Text.c_str());
      const int x = 16 * e.Column - 11, y = 22 * e.Row - 20;
      DrawStatusLine(e.Column, x < 0 ? 0 : x, y < 0 ? 0 : y, e.Text, e.Font ? TitleFont() : raster::DefaultGuiFont());
      break;
    }
    case EventTitle:
      DrawLine(117, 46, e.Text, TitleFont(), TextRight);
      break;
    case EventProjectName:
      DrawLine(117, 12, e.Text, raster::MakeFont("Book Antiqua", -16, 400), TextRight);
      break;
    case EventProgressStart:
      Bar = BarState{1, e.Range, 0, 0};
      DrawBar();
      break;
    case EventProgress:
      Bar.Position = e.Value;
      Bar.Percent = e.Percent;
      DrawBar();
      break;
    case EventProgressEnd:
      Bar = BarState{};
      DrawBar();
      break;
    case EventBox: {
      int buttons = e.BoxKind == BoxYesNo ? ui::BoxYesNo
                    : e.BoxKind == BoxYesNoCancel ? ui::BoxYesNoCancel : ui::BoxOk;
      int icon = e.BoxKind == BoxInformation ? ui::IconInfo : ui::IconQuestion;
      ReplyToBox(MapBoxAnswer(ui::ShowMessageBox(EngineWindowId, e.Caption.c_str(), e.Text.c_str(), buttons, icon)));
      break;
    }
    case EventFinished:
      ui::DisposeWindow(EngineWindowId);
      EngineWindowId = 0;
      if (finishedStatus) *finishedStatus = e.Value;
      return 0;
    default:
      break;
  }
  ui::ShowPicture(EngineWindowId);
  return 1;
}

int RunEngineWindowLoop() {
  EngineEvent e;
  for (;;) {
    ui::PumpEvents(ui::PumpNoWait);
    if (!TakeEngineEvent(e, 20)) continue;
    int status = 0;
    if (!ShowEngineEvent(e, &status)) return status;
  }
}
