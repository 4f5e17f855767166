/*
 * Shows a placeholder dialog: a wrapped notice naming the caption at the top, spare height below
 * it, and a right-aligned "Cerrar" button that rejects the dialog. A file-level counter goes up in
 * each constructor and down in each destructor, so Vivos reports how many of these dialogs exist
 * at that moment.
 */
#include "partners/forms/FSocioPendiente.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Dialogs constructed and not yet destroyed; Vivos returns it unchanged.
int vivos = 0;

}  // namespace

TFSocioPendiente::TFSocioPendiente(QWidget* owner, const char* nombre, const QString& titulo)
    : QDialog(owner) {
  ++vivos;
  setObjectName(nombre);
  setWindowTitle(titulo);
  auto* layout = new QVBoxLayout(this);
  lbAviso = new QLabel(
      QStringLiteral("La interfaz «%1» todavía no está disponible en esta versión.").arg(titulo),
      this);
  lbAviso->setObjectName("lbAviso");
  lbAviso->setWordWrap(true);
  // The notice reads from the top; the spare height goes below it, not above.
  lbAviso->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(lbAviso);
  layout->addStretch(1);
  auto* botones = new QHBoxLayout;
  botones->addStretch(1);
  btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
  btnCerrar->setObjectName("btnCerrar");
  connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
  botones->addWidget(btnCerrar);
  layout->addLayout(botones);
  resize(420, 140);
}

TFSocioPendiente::~TFSocioPendiente() { --vivos; }

int TFSocioPendiente::ShowModal() { return ui::ModalResultCode(ui::Dialogs().RunModal(*this)); }

ui::ModalResult TFSocioPendiente::ExecModal() {
  // "Cerrar" calls reject, so a dialog closed through it yields Cancel.
  return exec() == QDialog::Accepted ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

int TFSocioPendiente::Vivos() { return vivos; }
