/*
 * Salesperson search dialog: it lists VENDEDOR rows by code and name and hands back the chosen
 * code. Rows with a FECHABAJA stay out unless the footer box is ticked. The statement is built by
 * its own filter, which always starts its own WHERE. Ticking the box reruns the search just as
 * typing does.
 */
#include "ui/FBuscarVendedor.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

TFBuscarVendedor* FBuscarVendedor = nullptr;

TFBuscarVendedor::TFBuscarVendedor(QWidget* owner) : TFBusquedaBaseForm(owner) {
  setObjectName("FBuscarVendedor");
  setWindowTitle("Buscar Vendedor...");
  lbBaseCaption->setText("Búsqueda Vendedor");
  setFixedSize(620, 460);
  // The box goes first in the base footer's layout.
  cbMostrarInactivos = new QCheckBox("Mostrar Inactivos", pnBaseBottom);
  cbMostrarInactivos->setObjectName("cbMostrarInactivos");
  static_cast<QBoxLayout*>(pnBaseBottom->layout())->insertWidget(0, cbMostrarInactivos);
  // EBusquedaChange resets the sort to the code's ascending order and rebuilds the statement,
  // which reads the box.
  connect(cbMostrarInactivos, &QCheckBox::toggled, this, [this] { EBusquedaChange(); });
  ConectarCambio(false);
  EBusqueda->clear();
  ConectarCambio(true);
  FKeyValue.clear();
  FKeyField = "VENDEDOR_";
  FSearchFields = "VENDEDOR_,NOMBRE";
  FBaseSQL = "select VENDEDOR_, NOMBRE from VENDEDOR";
  ResetSort();
  SetColumnas({{"VENDEDOR_", "Vendedor"}, {"NOMBRE", "Nombre"}});
}

TFBuscarVendedor::~TFBuscarVendedor() {
  if (FBuscarVendedor == this) FBuscarVendedor = nullptr;
}

// With text "ana" and the box off, the result is "select VENDEDOR_, NOMBRE from VENDEDOR where ((
// UPPER(VENDEDOR_) like … :W1 …) or ( UPPER(NOMBRE) like … :W1 …)) AND FECHABAJA IS NULL  ORDER BY
// VENDEDOR_ ASC;". With no text it is "… from VENDEDOR  WHERE FECHABAJA IS NULL  ORDER BY …".
TSentenciaBusqueda TFBuscarVendedor::BuildFiltroVendedor(const QString& baseSQL,
                                                         const QString& searchFields,
                                                         const QString& texto,
                                                         bool mostrarInactivos,
                                                         const QString& sortField, bool ascending) {
  TSentenciaBusqueda sentencia;
  // The word groups come with their W1…Wn parameters already added to sentencia, so only the SQL
  // is assembled below.
  QString filtro = GruposFiltro(searchFields, texto, sentencia);
  if (!filtro.isEmpty()) {
    filtro.prepend("where ");
    if (!mostrarInactivos) filtro += " AND FECHABAJA IS NULL ";
  } else if (!mostrarInactivos) {
    filtro = " WHERE FECHABAJA IS NULL ";
  }
  sentencia.SQL = baseSQL + " " + filtro + Orden(sortField, ascending);
  return sentencia;
}

TSentenciaBusqueda TFBuscarVendedor::BuildSentencia(const QString& sortField) {
  // An empty sort field means the key field, as in the base statement.
  return BuildFiltroVendedor(FBaseSQL, FSearchFields, EBusqueda->text(),
                             cbMostrarInactivos->isChecked(),
                             sortField.isEmpty() ? FKeyField : sortField, FSortAscending);
}

bool SelectVendedor(QString& code) { return SelectBusqueda(FBuscarVendedor, code); }
