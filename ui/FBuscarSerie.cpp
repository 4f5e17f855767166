/*
 * Document-series search on the simple search form: a text filters the series by tax ID, names,
 * address and phone, and the footer box narrows the list as BuildFiltroSencillo's flag decides.
 * The list is always ordered by series number. Each change of the text or the box keeps the
 * current series selected when it is still listed. FormShow selects the handed-in Codigo, and
 * FormClose returns the current series after Aceptar and -1 otherwise.
 */
#include "ui/FBuscarSerie.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "ui/DBGrid.h"

TFBuscarSerie::TFBuscarSerie(QWidget* owner) : TFBusquedaSencilla(owner) {
  setObjectName("FBuscarSerie");
  setWindowTitle("Buscar Serie ...");
  Titulo->setText("Búsqueda de Series");
  setFixedSize(720, 460);
  FBaseSQL =
      "select S.SERIE_, S.NIF, S.NOMBRE_FISCAL, S.NOMBRE_COMERCIAL, S.DIRECCION, S.CPOSTAL, "
      "S.POBLACION, S.PROVINCIA, S.TELEFONO1,S.RECTIFICATIVA from SERIE S";
  // Neither the series number nor RECTIFICATIVA is searched.
  FSearchFields =
      "NIF, NOMBRE_FISCAL, NOMBRE_COMERCIAL, DIRECCION, CPOSTAL, POBLACION, PROVINCIA, TELEFONO1";
  // A fixed order, with no sorting by column title in this dialog.
  FOrden = " order by S.SERIE_";
  SetColumnas({{"SERIE_", "Serie"},
               {"RECTIFICATIVA", "R"},
               {"NIF", "NIF"},
               {"NOMBRE_FISCAL", "Nombre Fiscal"},
               {"NOMBRE_COMERCIAL", "Nombre Comercial"},
               {"DIRECCION", "Dirección"},
               {"CPOSTAL", "C.P."},
               {"POBLACION", "Población"},
               {"PROVINCIA", "Provincia"},
               {"TELEFONO1", "Teléfono 1"}});
  // The box is put first in the footer and takes focus only by click, so tabbing skips it.
  cbRectificativa = new QCheckBox("Mostrar sólo Series Rectificativas", pnPie);
  cbRectificativa->setObjectName("cbRectificativa");
  cbRectificativa->setFocusPolicy(Qt::ClickFocus);
  static_cast<QBoxLayout*>(pnPie->layout())->insertWidget(0, cbRectificativa);
  // Toggling runs the same path as typing, so the current series is kept here too.
  connect(cbRectificativa, &QCheckBox::toggled, this, [this] { EBusquedaChange(); });
}

// The box's state is read on every build, so the text and the box always apply together.
TSentenciaBusqueda TFBuscarSerie::BuildSentencia() {
  return BuildFiltroSencillo(FBaseSQL, FSearchFields, EBusqueda->text(),
                             cbRectificativa->isChecked(), FOrden);
}

void TFBuscarSerie::EBusquedaChange() {
  // Read only when the query is open. Before the first search there is no current row to keep.
  const QString actual = QueryLista.Active() ? CurrentValue("SERIE_") : QString();
  TFBusquedaSencilla::EBusquedaChange();
  // If the remembered series is no longer listed, LocateRow falls back to the first row.
  if (!actual.isEmpty()) LocateRow("SERIE_", actual);
}

void TFBuscarSerie::FormShow() {
  TFBusquedaSencilla::FormShow();
  // Series 0 is a valid code here, and only a negative Codigo means none.
  if (Codigo >= 0) LocateRow("SERIE_", QString::number(Codigo));
  EBusqueda->setFocus(Qt::OtherFocusReason);
}

void TFBuscarSerie::FormClose() {
  // Anything other than Aceptar (result 1) gives -1.
  Codigo = ModalResult() == 1 ? CurrentValue("SERIE_").toInt() : -1;
  TFBusquedaSencilla::FormClose();
}
