// The engine's desktop window on the ui layer: caption "Analyzer...", the project name and
// analysis title, the positioned status lines, the status list (newest line on top) and the
// progress bar with its percentage text. It runs on the window thread and only shows what the
// worker posts; the Escape prompt pauses the worker and Yes cancels it.
#include <cstdio>
#include <string>

#include "engine/Window.h"
#include "platform/ui/ui.h"

namespace {

enum EngineControlId {
  IdStatusList = 1,
  IdProjectName = 2,
  IdTitle = 3,
  IdProgress = 4,
  IdPercent = 5,
  IdStatusRowBase = 100   // one label per status row
};

ui::WindowId EngineWindowId = 0;
int ProgressX = 0, ProgressY = 0, ProgressW = 0;
constexpr int ScrollBarHeight = 16;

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

void SetLabel(int id, int x, int y, int width, const std::string& text) {
  if (!ui::HasControl(EngineWindowId, id)) {
    ui::ControlSpec desc;
    desc.kind = ui::ControlLabel;
    desc.id = id;
    desc.text = "";
    desc.x = x;
    desc.y = y;
    desc.width = width;
    desc.height = 18;
    ui::AddControl(EngineWindowId, desc);
  }
  ui::SetControlText(EngineWindowId, id, text.c_str());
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

int OpenEngineWindow() {
  ui::WindowSpec desc;
  desc.kind = "Analyzer...";
  desc.title = "Analyzer...";
  desc.width = 500;
  desc.height = 354;
  desc.style = ui::StyleFrame | ui::StyleCaption | ui::StyleVisible | ui::StyleMinimiseBox;
  desc.handler = EngineWindowHandler;
  EngineWindowId = ui::OpenWindow(desc);
  if (!EngineWindowId) return 0;
  ui::ControlSpec list;
  list.kind = ui::ControlList;
  list.id = IdStatusList;
  list.x = 4;
  list.y = 276;
  list.width = 487;
  list.height = 62;
  list.flags = ui::ControlScrollBar;
  ui::AddControl(EngineWindowId, list);
  int width = 500, height = 354;
  ui::ClientSize(EngineWindowId, &width, &height);
  ProgressX = 48;
  ProgressY = height - 66;
  ProgressW = width - 96;
  return 1;
}

ui::WindowId EngineWindow() { return EngineWindowId; }

int RunEngineWindowLoop() {
  EngineEvent e;
  for (;;) {
    ui::PumpEvents(ui::PumpNoWait);
    if (!TakeEngineEvent(e, 20)) continue;
    switch (e.Kind) {
      case EventStatusLine: {
        ui::InsertItem(EngineWindowId, IdStatusList, 0, e.Text.c_str());
        const int x = 16 * e.Column - 11, y = 22 * e.Row - 20;
        SetLabel(IdStatusRowBase + (e.Row & 63), x < 0 ? 0 : x, y < 0 ? 0 : y, 490 - (x < 0 ? 0 : x), e.Text);
        break;
      }
      case EventTitle:
        SetLabel(IdTitle, 117, 46, 370, e.Text);
        break;
      case EventProjectName:
        SetLabel(IdProjectName, 117, 12, 370, e.Text);
        break;
      case EventProgressStart: {
        ui::RemoveControl(EngineWindowId, IdProgress);
        ui::RemoveControl(EngineWindowId, IdPercent);
        ui::ControlSpec bar;
        bar.kind = ui::ControlProgress;
        bar.id = IdProgress;
        bar.x = ProgressX;
        bar.y = ProgressY - 12;
        bar.width = ProgressW - 16;
        bar.height = ScrollBarHeight;
        ui::AddControl(EngineWindowId, bar);
        ui::SetProgressRange(EngineWindowId, IdProgress, 0, e.Range);
        SetLabel(IdPercent, ProgressX + ProgressW - 6, ProgressY - 12, 40, "0%");
        break;
      }
      case EventProgress: {
        ui::SetProgressPosition(EngineWindowId, IdProgress, e.Value);
        char text[16];
        std::snprintf(text, sizeof text, "%d%s", e.Percent, "%");
        ui::SetControlText(EngineWindowId, IdPercent, text);
        break;
      }
      case EventProgressEnd:
        ui::RemoveControl(EngineWindowId, IdProgress);
        ui::RemoveControl(EngineWindowId, IdPercent);
        break;
      case EventBox: {
        int buttons = e.BoxKind == BoxYesNo ? ui::BoxYesNo
                      : e.BoxKind == BoxYesNoCancel ? ui::BoxYesNoCancel : ui::BoxOk;
        int icon = e.BoxKind == BoxInformation ? ui::IconInfo : ui::IconQuestion;
        ReplyToBox(MapBoxAnswer(ui::ShowMessageBox(EngineWindowId, e.Caption.c_str(), e.Text.c_str(), buttons, icon)));
        break;
      }
      case EventBeep:
        break;
      case EventFinished:
        ui::DisposeWindow(EngineWindowId);
        EngineWindowId = 0;
        return e.Value;
      default:
        break;
    }
  }
}
