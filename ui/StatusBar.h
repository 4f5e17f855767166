#pragma once
#include <QRect>
#include <QStatusBar>

class QLabel;

// The status bar of the program's windows, drawn as the status bars the
// program was designed with draw theirs: each panel a framed box lying whole
// inside the bar, and the simple text (showMessage) in one such box across
// it. The desktop's own style draws neither: its text then floats on a line
// of its own, and the window manager's bottom edge just below reads as a row
// of panels cut off.
class TStatusBar : public QStatusBar {
public:
  explicit TStatusBar(QWidget* parent);

  // Adds a panel at least `anchoMinimo` pixels wide; `estiramiento` shares
  // out the bar's spare width as addWidget's stretch does. Owned by the bar.
  QLabel* AddPanel(int anchoMinimo, int estiramiento = 0);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  // Where the box of the simple text is drawn: where the panels lie.
  QRect SimpleTextFrame() const;
};
