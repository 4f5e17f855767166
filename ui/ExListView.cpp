/*
 * Turns presses and releases on the header's dividers, and the section resizes between them, into
 * begin, end and track notifications. WMNotify maps each one to a column index by caption and
 * hands it to the resize callbacks. trackedItem_ holds the dragged divider's header position from
 * press to release, and vertical scrolling goes to OnVerticalScroll.
 */
#include "ui/ExListView.h"

#include <cstdlib>

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

namespace {
// How near a divider a press must be to start dragging it, as the header's own grip.
constexpr int kGrip = 4;
}  // namespace

TExListView::TExListView(QWidget* parent) : TListView(parent) {
  header()->viewport()->installEventFilter(this);
  connect(header(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    // Resizes outside a drag, such as ones made in code, report nothing.
    if (trackedItem_ < 0) return;
    WMNotify(HDN_TRACKW, header()->visualIndex(logical), size);
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (OnVerticalScroll) OnVerticalScroll(this);
  });
}

void TExListView::WMNotify(int code, int item, std::optional<int> width) {
  switch (code) {
    case HDN_BEGINTRACKW:
      // An absent width reaches the callbacks as -1, and a caption that no column carries gives
      // index -1.
      DoBeginColumnResize(FindColumnIndex(item), FindColumnWidth(width));
      break;
    case HDN_ENDTRACKW:
      DoEndColumnResize(FindColumnIndex(item), FindColumnWidth(width));
      break;
    case HDN_TRACKW:
      DoColumnResize(FindColumnIndex(item), FindColumnWidth(width));
      break;
    default:
      break;
  }
}

void TExListView::DoBeginColumnResize(int columnindex, int columnwidth) {
  if (OnBeginColumnResize) OnBeginColumnResize(this, columnindex, columnwidth);
}

void TExListView::DoEndColumnResize(int columnindex, int columnwidth) {
  if (OnEndColumnResize) OnEndColumnResize(this, columnindex, columnwidth);
}

void TExListView::DoColumnResize(int columnindex, int columnwidth) {
  if (OnColumnResize) OnColumnResize(this, columnindex, columnwidth);
}

// The caption the header shows at that position names the column: the
// column with the same number when it carries that caption, else the first
// column that does.
int TExListView::FindColumnIndex(int item) const {
  int logical = header()->logicalIndex(item);
  if (logical < 0) return -1;
  QString text = model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
  // Example: after the user drags column 2's section to position 0, item 0 shows column 2's
  // caption, so column 0 does not match and the loop returns 2.
  if (item < ColumnCount() && Column(item).Caption == text) return item;
  for (int i = 0; i < ColumnCount(); ++i)
    if (Column(i).Caption == text) return i;
  return -1;
}

bool TExListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != header()->viewport()) return TListView::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    int x = mouse->position().toPoint().x();
    // The divider grabbed belongs to the section at its left.
    int logical = header()->logicalIndexAt(x - kGrip);
    if (mouse->button() == Qt::LeftButton && logical >= 0) {
      int right = header()->sectionViewportPosition(logical) + header()->sectionSize(logical);
      // Only a press within kGrip pixels on either side of that section's right edge starts a
      // drag; anywhere else nothing is reported.
      if (std::abs(x - right) <= kGrip) {
        trackedItem_ = header()->visualIndex(logical);
        WMNotify(HDN_BEGINTRACKW, trackedItem_, header()->sectionSize(logical));
      }
    }
  } else if (event->type() == QEvent::MouseButtonRelease && trackedItem_ >= 0) {
    int item = trackedItem_;
    // Cleared before the end notification, so the sectionResized handler no longer reports for
    // this drag.
    trackedItem_ = -1;
    WMNotify(HDN_ENDTRACKW, item, header()->sectionSize(header()->logicalIndex(item)));
  }
  return TListView::eventFilter(watched, event);
}
