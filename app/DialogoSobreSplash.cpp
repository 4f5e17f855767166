#include "app/DialogoSobreSplash.h"

#include <QWidget>
#include <QWindow>

#include "app/FSplash.h"

TDialogoSobreSplash::TDialogoSobreSplash(QWidget* dialogo) {
  if (!FSplash || !FSplash->isVisible()) return;
  splash_ = FSplash;
  splash_->CedePrimerPlano();
  if (!dialogo || !dialogo->isWindow() || dialogo == splash_) return;
  // A dialog with an owner is transient for it already (the chooser's
  // editor for the chooser); one without would be a window of its own.
  dialogo->winId();
  QWindow* ventana = dialogo->windowHandle();
  if (ventana && !ventana->transientParent()) ventana->setTransientParent(splash_->windowHandle());
}

TDialogoSobreSplash::~TDialogoSobreSplash() {
  // The splash may have been closed meanwhile (the main form showed).
  if (splash_ && FSplash == splash_) splash_->RecuperaPrimerPlano();
}
