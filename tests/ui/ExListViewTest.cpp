/*
 * Tests the three column-resize callbacks and the vertical-scroll callback of TExListView. The
 * resize callbacks are driven in two ways: by calling WMNotify directly with header notification
 * codes, and by real mouse events and section resizes on a shown widget. The fixture records the
 * last column index and width that each resize callback received in begin, during and end.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include "tests/support/QtApp.h"
#include "ui/ExListView.h"

namespace {

struct Reported {
  // -99 lies outside every index and width the callbacks report, including the -1 used for a
  // missing width, so a record that still holds -99 shows its callback never ran.
  int index = -99;
  int width = -99;
};

class ExListViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    view.OnBeginColumnResize = [this](TListView*, int i, int w) { begin = {i, w}; };
    view.OnColumnResize = [this](TListView*, int i, int w) { during = {i, w}; };
    view.OnEndColumnResize = [this](TListView*, int i, int w) { end = {i, w}; };
  }
  // Declared before view because members initialise in declaration order, so the application
  // exists before the widget is built.
  QApplication& app_ = testing_support::QtApp();  // before the view
  TExListView view;
  Reported begin, during, end;
};

}  // namespace

TEST_F(ExListViewTest, AHeaderWithoutWidthReportsMinusOne) {
  view.AddColumn("Código", 80);
  view.WMNotify(TExListView::HDN_TRACKW, 0, std::nullopt);
  EXPECT_EQ(during.index, 0);
  EXPECT_EQ(during.width, -1);
  // An unknown code such as -12 must leave all three records untouched; begin is the one checked.
  view.WMNotify(-12, 0, 10);  // other notifications raise nothing
  EXPECT_EQ(begin.index, -99);
}

TEST_F(ExListViewTest, DraggingADividerAfterSwappingColumnsReportsTheColumnShown) {
  view.AddColumn("Código", 80);
  view.AddColumn("Nombre", 120);
  view.header()->moveSection(0, 1);  // shown: Nombre, Código
  view.resize(400, 200);
  view.show();
  QWidget* header = view.header()->viewport();
  // This is the right edge of logical section 1 (Nombre, 120 wide), which now sits first. The
  // press lands on the divider at x = 120, and the callbacks report logical index 1 with width
  // 120.
  const int divider = view.header()->sectionViewportPosition(1) + view.header()->sectionSize(1);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(divider, 5),
                    header->mapToGlobal(QPointF(divider, 5)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(header, &press);
  EXPECT_EQ(begin.index, 1);
  EXPECT_EQ(begin.width, 120);
  view.header()->resizeSection(1, 150);
  EXPECT_EQ(during.index, 1);
  EXPECT_EQ(during.width, 150);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(divider + 30, 5),
                      header->mapToGlobal(QPointF(divider + 30, 5)), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(header, &release);
  EXPECT_EQ(end.index, 1);
  EXPECT_EQ(end.width, 150);
}

TEST_F(ExListViewTest, WithTwoEqualCaptionsTheFirstIsReported) {
  view.AddColumn("A");
  view.AddColumn("X");
  view.AddColumn("X");
  view.header()->moveSection(2, 0);  // shown: X (the third), A, X (the second)
  // Visual position 0 shows the third column, whose caption X also belongs to logical column 1,
  // and 1 is expected: the column is found by caption, and the first match wins.
  view.WMNotify(TExListView::HDN_BEGINTRACKW, 0, 60);
  EXPECT_EQ(begin.index, 1);
  view.WMNotify(TExListView::HDN_ENDTRACKW, 1, 60);  // A is still found by its caption
  EXPECT_EQ(end.index, 0);
}

TEST_F(ExListViewTest, ReportsVerticalScrolling) {
  int scrolled = 0;
  view.OnVerticalScroll = [&scrolled](QObject*) { ++scrolled; };
  view.AddColumn("Fila");
  view.BeginUpdate();
  for (int i = 0; i < 500; ++i) view.AddItem(QString::number(i));
  view.EndUpdate();
  view.resize(200, 100);
  view.show();
  // Any change of the scroll bar's value counts, so at least one callback is expected, not an
  // exact number.
  view.verticalScrollBar()->setValue(20);
  EXPECT_GE(scrolled, 1);
}
