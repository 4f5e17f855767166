/*
 * A warehouse lookup on the simple search. The constructor gives it the base query over ALMACEN,
 * the columns the text is matched against, the order and the grid columns. Showing the form moves
 * to the code handed in through Codigo, and closing it writes the choice back there.
 */
#include "ui/FBuscarAlmacen.h"

#include <QLabel>
#include <QLineEdit>

TFBuscarAlmacen::TFBuscarAlmacen(QWidget* owner) : TFBusquedaSencilla(owner) {
  setObjectName("FBuscarAlmacen");
  setWindowTitle("Buscar Almacen...");
  Titulo->setText("Búsqueda Almacen");
  setFixedSize(620, 460);
  FBaseSQL =
      "select ALMACEN_, NOMBRE, DIRECCION, POBLACION, CPOSTAL, PROVINCIA, TELEFONO1 from ALMACEN";
  // The code itself is not searched.
  FSearchFields = "NOMBRE, DIRECCION, POBLACION, CPOSTAL,PROVINCIA, TELEFONO1";
  FOrden = " order by ALMACEN_";
  SetColumnas({{"ALMACEN_", "Almacen"},
               {"NOMBRE", "Nombre"},
               {"DIRECCION", "Direccion"},
               {"POBLACION", "Población"},
               {"CPOSTAL", "Cód.Postal"},
               {"PROVINCIA", "Provincia"},
               {"TELEFONO1", "Teléfono"}});
}

void TFBuscarAlmacen::FormShow() {
  TFBusquedaSencilla::FormShow();
  if (!Codigo.isEmpty()) LocateRow("ALMACEN_", Codigo);
  EBusqueda->setFocus(Qt::OtherFocusReason);
}

void TFBuscarAlmacen::FormClose() {
  // Any close other than OK leaves Codigo empty.
  Codigo = ModalResult() == 1 ? CurrentValue("ALMACEN_") : QString();
  TFBusquedaSencilla::FormClose();
}
