#pragma once
#include <QLabel>
#include <QRect>
#include <QStatusBar>

// One panel of a status bar: a framed box one line tall whatever its text,
// so that a long or many-line text neither grows the bar nor moves the
// window's controls above it. Line breaks show as spaces; a text wider than
// the panel ends in "…" and shows whole in the panel's tooltip, and whole in
// the panel wherever the window is wide enough. text() is always the text
// last written.
class TPanelBarra : public QLabel {
public:
  explicit TPanelBarra(QWidget* parent);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // Shows `aviso` in place of the panel's text until Suelta. Texts written
  // meanwhile are kept, not shown: the last of them shows once it is let go.
  // For a notice that must stay readable while a run writes its progress
  // here.
  void Retiene(const QString& aviso);
  void Suelta();
  bool Retenido() const { return retenido_; }

  // The line the panel shows, before it is cut to the panel's width: the
  // notice held, else the text with its line breaks as spaces.
  QString TextoMostrado() const;
  // That line as drawn at the panel's present width.
  QString TextoRecortado() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

private:
  // Around the text: the frame, the margin and the indent of a framed label.
  QMargins MargenTexto() const;
  QRect AreaTexto() const;

  QString aviso_;
  bool retenido_ = false;
};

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
  TPanelBarra* AddPanel(int anchoMinimo, int estiramiento = 0);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  // Where the box of the simple text is drawn: where the panels lie.
  QRect SimpleTextFrame() const;
};
