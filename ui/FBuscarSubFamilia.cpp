/*
 * Subfamily search dialog: it sets the generic search form to list SUBFAMILIA rows, searching
 * code, name and ledger account, and hands back the chosen SUBFAMILIA_ code.
 */
#include "ui/FBuscarSubFamilia.h"

#include <QLabel>
#include <QLineEdit>

TFBuscarSubFamilia* FBuscarSubFamilia = nullptr;

TFBuscarSubFamilia::TFBuscarSubFamilia(QWidget* owner) : TFBusquedaBaseForm(owner) {
  setObjectName("FBuscarSubFamilia");
  setWindowTitle("Buscar Subfamilia...");
  lbBaseCaption->setText("Búsqueda Subfamilia");
  setFixedSize(620, 460);
  // The change signal is off while the edit is cleared, so no search runs during construction.
  ConectarCambio(false);
  EBusqueda->clear();
  ConectarCambio(true);
  FKeyValue.clear();
  FKeyField = "SUBFAMILIA_";
  FSearchFields = "SUBFAMILIA_,NOMBRE,CTACON";
  FBaseSQL = "select SUBFAMILIA_, NOMBRE, CTACON from SUBFAMILIA";
  // Run again now that FKeyField is set, since the base constructor's ResetSort saw an empty key.
  ResetSort();
  SetColumnas({{"SUBFAMILIA_", "Código"},
               {"NOMBRE", "Nombre"},
               {"CTACON", "Cta. Contable", Qt::AlignRight | Qt::AlignVCenter}});
}

TFBuscarSubFamilia::~TFBuscarSubFamilia() {
  // Only clears the global when it still refers to this dialog.
  if (FBuscarSubFamilia == this) FBuscarSubFamilia = nullptr;
}

bool SelectSubFamilia(QString& code) { return SelectBusqueda(FBuscarSubFamilia, code); }
