/*
 * Shipping-method search on the simple search form: a text filters FORMAENVIO by its description,
 * and clicking a column title sorts by that column, flipping direction on a second click. Each
 * change of the text goes back to the code's ascending order. FormShow selects the handed-in
 * Codigo, and FormClose copies the current row's code back only after Aceptar.
 */
#include "ui/FBuscarFormaEnvio.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

#include "ui/DBGrid.h"
#include "ui/QueryModel.h"

TFBuscarFormaEnvio::TFBuscarFormaEnvio(QWidget* owner) : TFBusquedaSencilla(owner) {
  setObjectName("FBuscarFormaEnvio");
  setWindowTitle("Buscar Forma de Envío...");
  Titulo->setText("Búsqueda Forma Envío");
  setFixedSize(620, 460);
  FBaseSQL = "select FORMAENVIO_, DESCRIPCION from FORMAENVIO";
  FSearchFields = "DESCRIPCION";
  SetColumnas({{"FORMAENVIO_", "Código"}, {"DESCRIPCION", "Descripción"}});
  QHeaderView* header = DBGrid1->horizontalHeader();
  header->setSectionsClickable(true);
  connect(header, &QHeaderView::sectionClicked, this,
          [this](int column) { DBGrid1TitleBtnClick(column); });
}

// The sort comes from FSortField and FSortAscending, so it is whatever EBusquedaChange or the last
// title click left.
TSentenciaBusqueda TFBuscarFormaEnvio::BuildSentencia() {
  return BuildFiltroSencillo(FBaseSQL, FSearchFields, EBusqueda->text(), false,
                             TFBusquedaBaseForm::Orden(FSortField, FSortAscending));
}

void TFBuscarFormaEnvio::EBusquedaChange() {
  // Reset before the base search runs, because that search calls BuildSentencia, which reads these
  // two fields.
  FSortField = "FORMAENVIO_";
  FSortAscending = true;
  TFBusquedaSencilla::EBusquedaChange();
  MarcarOrden(FSortField, FSortAscending);
}

void TFBuscarFormaEnvio::DBGrid1TitleBtnClick(int column) {
  const QString field = dsQueryLista->FieldName(column);
  if (field.isEmpty()) return;
  // A second click on the sorted column flips the direction, and any other column starts
  // ascending. For example, clicking DESCRIPCION twice gives ASC, then DESC.
  FSortAscending = field == FSortField ? !FSortAscending : true;
  // The new field is passed directly because FSortField still holds the previous one until the
  // last line.
  RunSentencia(BuildFiltroSencillo(FBaseSQL, FSearchFields, EBusqueda->text(), false,
                                   TFBusquedaBaseForm::Orden(field, FSortAscending)));
  MarcarOrden(field, FSortAscending);
  // Kept last, so the next click compares against this column.
  FSortField = field;
}

void TFBuscarFormaEnvio::FormShow() {
  TFBusquedaSencilla::FormShow();
  // An empty Codigo leaves the selection where the search put it.
  if (!Codigo.isEmpty()) LocateRow("FORMAENVIO_", Codigo);
  EBusqueda->setFocus(Qt::OtherFocusReason);
}

void TFBuscarFormaEnvio::FormClose() {
  // Result 1 is Aceptar, and any other result leaves Codigo as the caller set it.
  if (ModalResult() == 1) Codigo = CurrentValue("FORMAENVIO_");
  TFBusquedaSencilla::FormClose();
}
