#include "ui/FBuscarRuta.h"

#include <QLabel>
#include <QLineEdit>

TFBuscarRuta* FBuscarRuta = nullptr;

TFBuscarRuta::TFBuscarRuta(QWidget* owner) : TFBusquedaBaseForm(owner) {
  setObjectName("FBuscarRuta");
  setWindowTitle("Buscar Ruta...");
  lbBaseCaption->setText("Búsqueda Ruta");
  setFixedSize(620, 460);
  ConectarCambio(false);
  EBusqueda->clear();
  ConectarCambio(true);
  FKeyValue.clear();
  // The key keeps the spelling of the ERP's dialog, which differs in letter
  // case from the result's field: a first click on the code sorts ascending.
  FKeyField = "Ruta_";
  FSearchFields = "RUTA_,DESCRIPCION_RUTA";
  FBaseSQL = "select Ruta_, DESCRIPCION_ruta from Ruta";
  ResetSort();
  SetColumnas({{"RUTA_", "Código"}, {"DESCRIPCION_RUTA", "Descripción"}});
}

TFBuscarRuta::~TFBuscarRuta() {
  if (FBuscarRuta == this) FBuscarRuta = nullptr;
}

bool SelectRuta(QString& code) { return SelectBusqueda(FBuscarRuta, code); }
