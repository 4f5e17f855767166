#pragma once
#include <functional>
#include <optional>

#include "ui/ListView.h"

// Column resize event: the list view, the column index and its width.
using TLVColumnResizeEvent =
    std::function<void(TListView* Sender, int columnindex, int columnwidth)>;
using TNotifyEvent = std::function<void(QObject* Sender)>;

// A list view that reports the dragging of its column dividers and the
// vertical scrolling of its rows. The column is told by the caption the
// header shows, so the index stays right after the user reorders columns.
class TExListView : public TListView {
public:
  // The header notifications, numbered as the Windows header sends them.
  enum HeaderCode { HDN_BEGINTRACKW = -326, HDN_ENDTRACKW = -327, HDN_TRACKW = -328 };

  explicit TExListView(QWidget* parent = nullptr);

  TLVColumnResizeEvent OnBeginColumnResize;
  TLVColumnResizeEvent OnEndColumnResize;
  TLVColumnResizeEvent OnColumnResize;
  TNotifyEvent OnVerticalScroll;

  // A header notification for the divider at the right of the header item
  // at position `item` (left to right as shown); `width` is absent when the
  // header did not report one.
  void WMNotify(int code, int item, std::optional<int> width);

protected:
  virtual void DoBeginColumnResize(int columnindex, int columnwidth);
  virtual void DoEndColumnResize(int columnindex, int columnwidth);
  virtual void DoColumnResize(int columnindex, int columnwidth);

  int FindColumnIndex(int item) const;
  static int FindColumnWidth(std::optional<int> width) { return width.value_or(-1); }

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  int trackedItem_ = -1;  // header position whose divider is being dragged
};
