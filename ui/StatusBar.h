#pragma once
#include <vector>

#include <QLabel>
#include <QPointer>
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

  // The width the window's design gives the panel: the bar gives it that
  // much, or more for a longer text, wherever it has the room (TStatusBar).
  int AnchoDisenado() const { return disenado_; }
  void SetAnchoDisenado(int ancho);

  // `encima` (a progress bar) lies over the panel: while it is not hidden
  // the panel keeps its designed width whatever the other panels' texts, so
  // that the bar shows whole.
  void ReservaPara(QWidget* encima);
  bool Reservado() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* event) override;

private:
  // Around the text: the frame, the margin and the indent of a framed label.
  QMargins MargenTexto() const;
  QRect AreaTexto() const;

  QString aviso_;
  bool retenido_ = false;
  int disenado_ = 0;
  QPointer<QWidget> encima_;
};

// The status bar of the program's windows, drawn as the status bars the
// program was designed with draw theirs: each panel a framed box lying whole
// inside the bar, and the simple text (showMessage) in one such box across
// it. The desktop's own style draws neither: its text then floats on a line
// of its own, and the window manager's bottom edge just below reads as a row
// of panels cut off.
//
// The panels share the bar's width by their texts. Where every panel fits
// at its designed width, or wider for a longer text, each has that and the
// stretching panels the rest. Where the bar is short of that, the panels'
// designed widths beyond their texts (all of an empty panel's but its
// frame) give up what the texts need, so that no text is cut while the bar
// holds them all. Where it holds them not, a panel whose text fits in its even
// share keeps it whole, and the long texts share, evenly, all the room
// those leave, each cut with its "…". A panel with a progress bar over it
// keeps its designed width while the bar shows; one of a fixed width keeps
// it always. The window's least width stays the panels' designed widths.
class TStatusBar : public QStatusBar {
public:
  explicit TStatusBar(QWidget* parent);

  // Adds a panel `anchoMinimo` pixels wide as designed (its AnchoDisenado);
  // `estiramiento` shares out the bar's spare width as addWidget's stretch
  // does. Owned by the bar. A panel given a fixed width keeps it.
  TPanelBarra* AddPanel(int anchoMinimo, int estiramiento = 0);

  // Every panel as designed, or wider for its text; the least, every panel
  // as designed, so that no text widens the window.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

private:
  // Where the box of the simple text is drawn: where the panels lie.
  QRect SimpleTextFrame() const;
  // Gives each shown panel its width as the class comment says, over what
  // QStatusBar's own layout gave them, whenever that layout has run.
  void ColocaPaneles();

  struct Panel {
    TPanelBarra* panel;
    int estiramiento;
  };
  // The panels not hidden (the simple text hides them), in order.
  std::vector<Panel> Mostrados() const;
  // The bar's width for its shown panels, with the band's margins and the
  // gaps: each panel as designed or wider for its text (`preferido`), else
  // each as designed.
  int AnchoDeLaBanda(bool preferido) const;

  std::vector<Panel> paneles_;
};
