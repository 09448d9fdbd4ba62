// Dialogs of the Qt backend, laid out from the controls of their template: the places the
// template gives (dialog units, made pixels by the layer) only order the controls into rows;
// a row that starts with a label becomes "label | field", group boxes hold the rows inside
// them, OK, Cancel and the buttons beside them go to the button row at the bottom, and the
// template's size is the least size of the dialog.
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/qt/qt_internal.h"

namespace ui::qt {

namespace {

struct Place {
  int left, top, right, bottom;
  int CentreX() const { return (left + right) / 2; }
  int CentreY() const { return (top + bottom) / 2; }
  long long Area() const { return static_cast<long long>(right - left) * (bottom - top); }
};

Place PlaceOf(const ControlState& c) {
  return Place{c.place.x, c.place.y, c.place.x + std::max(1, c.place.width),
               c.place.y + std::max(1, c.place.height)};
}

int Inside(const Place& outer, const Place& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

int Expands(int kind, int flags) {
  return kind == ControlEdit || kind == ControlCombo || kind == ControlDropList ||
         kind == ControlList || kind == ControlListView || kind == ControlProgress ||
         kind == ControlGroup || kind == ControlTab || (kind == ControlLabel && (flags & ControlMultiLine));
}

int TakesInput(int kind) {
  return kind == ControlEdit || kind == ControlCombo || kind == ControlDropList ||
         kind == ControlList || kind == ControlListView;
}

class Builder {
 public:
  Builder(WindowView& view, const std::vector<ControlState>& controls)
      : view_(view), controls_(controls), places_(controls.size()), container_(controls.size(), -1),
        inButtonRow_(controls.size(), 0) {
    for (size_t i = 0; i < controls_.size(); ++i) places_[i] = PlaceOf(controls_[i]);
    FindContainers();
    FindButtonRow();
  }

  // The rows go into `body`, the button row under it; the caller scrolls the body when the
  // dialog would not fit on the screen.
  void Build(QDialog* dialog, QWidget* body) {
    auto* root = new QVBoxLayout(dialog);
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    int tall = FillGrid(-1, grid, body, 0);
    inner->addLayout(grid);
    if (!tall) inner->addStretch(1);
    root->addWidget(body, 1);
    auto* box = new QDialogButtonBox(dialog);
    std::vector<int> buttons;
    for (size_t i = 0; i < controls_.size(); ++i)
      if (inButtonRow_[i]) buttons.push_back(static_cast<int>(i));
    std::sort(buttons.begin(), buttons.end(),
              [&](int a, int b) { return places_[a].left < places_[b].left; });
    for (int i : buttons) {
      auto* b = static_cast<QPushButton*>(Make(i, box));
      int id = controls_[i].id;
      box->addButton(b, id == 1 ? QDialogButtonBox::AcceptRole
                        : id == 2 ? QDialogButtonBox::RejectRole
                                  : QDialogButtonBox::ActionRole);
    }
    root->addWidget(box);
  }

 private:
  // The smallest group box around each control (by its centre; a group by its whole place).
  void FindContainers() {
    for (size_t i = 0; i < controls_.size(); ++i) {
      long long best = -1;
      for (size_t g = 0; g < controls_.size(); ++g) {
        if (g == i || controls_[g].kind != ControlGroup) continue;
        const Place& o = places_[g];
        const Place& p = places_[i];
        int in = controls_[i].kind == ControlGroup
                     ? Inside(o, p) && o.Area() > p.Area()
                     : p.CentreX() >= o.left && p.CentreX() < o.right && p.CentreY() >= o.top &&
                           p.CentreY() < o.bottom;
        if (in && (best < 0 || o.Area() < best)) {
          best = o.Area();
          container_[i] = static_cast<int>(g);
        }
      }
    }
  }

  // OK and Cancel, and the buttons of the dialog itself on their line.
  void FindButtonRow() {
    int ok = -1;
    for (size_t i = 0; i < controls_.size(); ++i) {
      const ControlState& c = controls_[i];
      if (c.kind == ControlButton && (c.id == 1 || c.id == 2)) {
        inButtonRow_[i] = 1;
        if (ok < 0 || c.id == 1) ok = static_cast<int>(i);
      }
    }
    if (ok < 0) return;
    for (size_t i = 0; i < controls_.size(); ++i) {
      const ControlState& c = controls_[i];
      if (c.kind == ControlButton && container_[i] == container_[ok] &&
          places_[i].CentreY() >= places_[ok].top && places_[i].CentreY() < places_[ok].bottom)
        inButtonRow_[i] = 1;
    }
  }

  QWidget* Make(int i, QWidget* parent) {
    const ControlState& c = controls_[i];
    ControlView cv;
    cv.kind = c.kind;
    cv.inLayout = 1;
    cv.widget = MakeControlWidget(view_, c, parent);
    view_.controls[c.id] = cv;
    return cv.widget;
  }

  // Lays the controls of one container into rows of the grid. Returns 1 when a row grows in
  // height (a list, a multi-line edit), so no stretch is needed under the rows.
  int FillGrid(int container, QGridLayout* grid, QWidget* parent, int depth) {
    std::vector<int> items;
    for (size_t i = 0; i < controls_.size(); ++i)
      if (container_[i] == container && !inButtonRow_[i]) items.push_back(static_cast<int>(i));
    std::sort(items.begin(), items.end(), [&](int a, int b) {
      return places_[a].top != places_[b].top ? places_[a].top < places_[b].top
                                              : places_[a].left < places_[b].left;
    });
    // Rows: an item joins the row when its middle lies within the row's height so far, or the
    // middle of an item of the row lies within its own (a label beside a taller field).
    std::vector<std::vector<int>> rows;
    int rowTop = 0, rowBottom = 0;
    for (int i : items) {
      const Place& p = places_[i];
      if (!rows.empty()) {
        int joins = p.CentreY() >= rowTop && p.CentreY() < rowBottom;
        for (int j : rows.back())
          if (places_[j].CentreY() >= p.top && places_[j].CentreY() < p.bottom) joins = 1;
        if (joins) {
          rows.back().push_back(i);
          rowTop = std::min(rowTop, p.top);
          rowBottom = std::max(rowBottom, p.bottom);
          continue;
        }
      }
      rows.push_back({i});
      rowTop = p.top;
      rowBottom = p.bottom;
    }
    int tall = 0;
    int r = 0;
    for (std::vector<int>& row : rows) {
      std::sort(row.begin(), row.end(), [&](int a, int b) { return places_[a].left < places_[b].left; });
      // Items one above the other inside the row make a column.
      std::vector<std::vector<int>> columns;
      for (int i : row) {
        if (!columns.empty()) {
          int overlap = 0;
          for (int j : columns.back())
            if (places_[i].left < places_[j].right && places_[j].left < places_[i].right) overlap = 1;
          if (overlap) {
            columns.back().push_back(i);
            continue;
          }
        }
        columns.push_back({i});
      }
      for (auto& col : columns)
        std::sort(col.begin(), col.end(), [&](int a, int b) { return places_[a].top < places_[b].top; });
      int labelled = columns.size() >= 2 && columns[0].size() == 1 &&
                     controls_[columns[0][0]].kind == ControlLabel;
      auto* line = new QHBoxLayout;
      int grows = 0;
      int tallBefore = tall;
      tall = 0;
      QWidget* firstField = nullptr;
      for (size_t k = labelled ? 1 : 0; k < columns.size(); ++k) {
        QBoxLayout* target = line;
        if (columns[k].size() > 1) {
          auto* stack = new QVBoxLayout;
          line->addLayout(stack, 0);
          target = stack;
        }
        int columnGrows = 0;
        for (int i : columns[k]) {
          QWidget* w = Widget(i, parent, depth, &tall);
          if (!w) continue;
          const ControlState& c = controls_[i];
          int expands = Expands(c.kind, c.flags);
          if (!firstField && TakesInput(c.kind)) firstField = w;
          if (c.kind == ControlList || c.kind == ControlListView ||
              (c.kind == ControlEdit && (c.flags & ControlMultiLine)))
            tall = 1;
          if (c.kind == ControlPicture) {
            target->addWidget(w, 0, Qt::AlignLeft | Qt::AlignTop);
          } else {
            target->addWidget(w, expands ? 1 : 0);
          }
          columnGrows |= expands;
        }
        if (columns[k].size() > 1) {
          if (!columnGrows) static_cast<QVBoxLayout*>(target)->addStretch(1);
          line->setStretch(line->count() - 1, columnGrows ? 1 : 0);
        }
        grows |= columnGrows;
      }
      if (!grows) line->addStretch(1);
      if (labelled) {
        int li = columns[0][0];
        auto* label = static_cast<QLabel*>(Widget(li, parent, depth, &tall));
        if (firstField) label->setBuddy(firstField);
        // Beside a list the label stands at its top.
        grid->addWidget(label, r, 0, Qt::AlignLeft | (tall ? Qt::AlignTop : Qt::AlignVCenter));
        grid->addLayout(line, r, 1);
        if (depth == 0) view_.rowLabels.push_back(U(WithoutMnemonic(controls_[li].text)));
      } else {
        grid->addLayout(line, r, 0, 1, 2);
        if (depth == 0) {
          const ControlState& c = controls_[row.front()];
          view_.rowLabels.push_back(c.kind == ControlGroup ? "[" + U(WithoutMnemonic(c.text)) + "]"
                                                           : U(WithoutMnemonic(c.text)));
        }
      }
      tall |= tallBefore;
      ++r;
    }
    return tall;
  }

  // The widget of one control; a group box gets its own grid of the controls inside it.
  QWidget* Widget(int i, QWidget* parent, int depth, int* tall) {
    const ControlState& c = controls_[i];
    auto found = view_.controls.find(c.id);
    if (found != view_.controls.end() && found->second.widget) return found->second.widget;
    QWidget* w = Make(i, parent);
    if (c.kind == ControlGroup && w) {
      auto* grid = new QGridLayout(w);
      grid->setColumnStretch(1, 1);
      if (FillGrid(i, grid, w, depth + 1)) *tall = 1;
    }
    return w;
  }

  WindowView& view_;
  const std::vector<ControlState>& controls_;
  std::vector<Place> places_;
  std::vector<int> container_;
  std::vector<int> inButtonRow_;
};

}  // namespace

void BuildDialog(WindowView& v) {
  WindowState* w = FindWindowState(v.id);
  if (!w) return;
  auto* dialog = new DialogWidget(v.id, OwnerWidget(0));
  dialog->setWindowTitle(Q(w->title));
  v.top = dialog;
  std::vector<ControlState> controls = w->controls;
  auto* body = new QWidget;
  Builder(v, controls).Build(dialog, body);
  for (auto& [id, cv] : v.controls)
    if (ControlState* c = FindControl(v.id, id)) SyncControlWidget(v, cv, *c);
  // The template's size is the least the dialog takes, and the screen's work area the most
  // (less the frame the window manager adds): beyond it the rows scroll, and the buttons stay
  // in sight under them.
  QSize hint = dialog->sizeHint();
  int cw = 0, ch = 0;
  ClientSize(v.id, &cw, &ch);
  const ScreenMetrics& m = CachedMetrics();
  const int maxW = std::max(200, m.workWidth - 2 * m.frameWidth);
  const int maxH = std::max(150, m.workHeight - m.captionHeight - 2 * m.frameWidth);
  int width = std::max(hint.width(), cw), height = std::max(hint.height(), ch);
  if (width > maxW || height > maxH) {
    auto* layout = static_cast<QVBoxLayout*>(dialog->layout());
    const int at = layout->indexOf(body);
    layout->removeWidget(body);
    auto* scroll = new QScrollArea(dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    layout->insertWidget(at, scroll, 1);
    width = std::min(width, maxW);
    height = std::min(height, maxH);
    dialog->setMaximumSize(m.workWidth, m.workHeight);
  }
  dialog->resize(width, height);
}

}  // namespace ui::qt
