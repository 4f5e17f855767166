/*
 * Family search dialog: it sets the generic search form to list FAMILIA rows, searching code, name
 * and ledger account, and hands back the chosen FAMILIA_ code.
 */
#include "ui/FBuscarFamilia.h"

#include <QLabel>
#include <QLineEdit>

TFBuscarFamilia* FBuscarFamilia = nullptr;

TFBuscarFamilia::TFBuscarFamilia(QWidget* owner) : TFBusquedaBaseForm(owner) {
  setObjectName("FBuscarFamilia");
  setWindowTitle("Buscar Familia...");
  lbBaseCaption->setText("Búsqueda Familia");
  setFixedSize(620, 460);
  // The change signal is off while the edit is cleared, so clearing it cannot start a search
  // before the form is set up.
  ConectarCambio(false);
  EBusqueda->clear();
  ConectarCambio(true);
  FKeyValue.clear();
  FKeyField = "FAMILIA_";
  FSearchFields = "FAMILIA_, NOMBRE, CTACON";
  FBaseSQL = "select FAMILIA_, NOMBRE, CTACON from FAMILIA";
  // Run again now that FKeyField is set: the base constructor's ResetSort ran with an empty key.
  ResetSort();
  SetColumnas({{"FAMILIA_", "Familia"},
               {"NOMBRE", "Nombre"},
               {"CTACON", "Cta. Contable", Qt::AlignRight | Qt::AlignVCenter}});
}

TFBuscarFamilia::~TFBuscarFamilia() {
  // Clears the global only when it still points at this dialog, so another instance held there is
  // left alone.
  if (FBuscarFamilia == this) FBuscarFamilia = nullptr;
}

bool SelectFamilia(QString& code) { return SelectBusqueda(FBuscarFamilia, code); }
