/*
 * VAT-type list on the simple search form: it always shows the whole IVA table, with no search
 * text. A title click re-queries the table ordered by the clicked column, and a second click on
 * the same column reverses it. The grid's context menu and Ctrl+Alt+E export every row through the
 * shared exporter. FormShow selects the handed-in Codigo, and FormClose returns the current IVA_
 * after Aceptar and 0 otherwise.
 */
#include "ui/FBuscarIva.h"

#include <string>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>

#include "ui/DBGrid.h"
#include "ui/FBaseForm.h"
#include "ui/GridExporter.h"
#include "ui/QueryModel.h"

const char* const TFBuscarIva::kFiltroExportacion =
    "MS Excel (*.xls);;MS Word (*.doc);;HTML (*.htm *.html);;CSV (*.csv *.txt);;XML files (*.xml)";

TFBuscarIva::TFBuscarIva(QWidget* owner) : TFBusquedaSencilla(owner, false) {
  setObjectName("FBuscarIva");
  setWindowTitle("Buscar Iva...");
  Titulo->setText("Tipos de Iva");
  setFixedSize(420, 400);
  FBaseSQL = "select * from IVA ORDER BY IVA_";
  SetColumnas({{"IVA_", "Código"}, {"IVA", "% Iva"}, {"REC", "% Recargo"}});
  QHeaderView* header = DBGrid1->horizontalHeader();
  header->setSectionsClickable(true);
  connect(header, &QHeaderView::sectionClicked, this,
          [this](int column) { DBGrid1TitleBtnClick(column); });
  connect(header, &QHeaderView::sectionDoubleClicked, this,
          [this](int column) { DBGrid1TitleBtnDblClick(column); });

  acExport = new QAction("Exportar", this);
  acExport->setObjectName("acExport");
  // A window shortcut, so it works while focus is anywhere in this dialog.
  acExport->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
  acExport->setShortcutContext(Qt::WindowShortcut);
  connect(acExport, &QAction::triggered, this, [this] { acExportExecute(); });
  addAction(acExport);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  PopupMenu1->addAction(acExport);
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position arrives in the viewport's coordinates, so it is mapped from the viewport to place
  // the menu under the cursor.
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
}

// The base statement already holds its ORDER BY, and it takes no parameters, so the typed text
// plays no part.
void TFBuscarIva::Activar() { RunSentencia({FBaseSQL, {}}); }

// Any text change simply reloads the full list.
void TFBuscarIva::EBusquedaChange() { Activar(); }

void TFBuscarIva::DBGrid1TitleBtnClick(int column) {
  const QString field = dsQueryLista->FieldName(column);
  if (field.isEmpty()) return;
  // Same column flips the direction, and a new column starts ascending.
  FSortAscending = field == FSortField ? !FSortAscending : true;
  // The field comes from the result's own columns, never from typed text.
  QString error;
  // A plain SELECT is written here because FBaseSQL already ends in an ORDER BY. Clicking the IVA
  // title gives "SELECT * FROM IVA ORDER BY IVA ASC;", and a second click gives DESC.
  if (!RunSentencia(
          {"SELECT * FROM IVA\nORDER BY " + field + (FSortAscending ? " ASC;" : " DESC;"), {}},
          &error))
    ui::ShowMessage(TituloAplicacion().toStdString(), error.toStdString(), ui::MsgIcon::Stop,
                    ui::mbOK);
  // The title is marked even when the query failed and the message was shown.
  MarcarOrden(field, FSortAscending);
  FSortField = field;
}

void TFBuscarIva::acExportExecute() {
  // The base form's exporter, with this list's own file types: a ".doc" is
  // a word-processor document there as everywhere. The grid's name gives no
  // title, as for any grid the base form exports.
  while (dsQueryLista->canFetchMore(QModelIndex())) dsQueryLista->fetchMore(QModelIndex());
  ExportGridWithDialog(
      *dsQueryLista,
      TFBaseForm::ExportTitle(TFBaseForm::ExportKind::DataGrid, DBGrid1->objectName())
          .toStdString(),
      kFiltroExportacion);
}

void TFBuscarIva::FormShow() {
  TFBusquedaSencilla::FormShow();
  // Codigo 0 means none, so nothing is located.
  if (Codigo > 0) LocateRow("IVA_", QString::number(Codigo));
  // The grid takes focus because there is no search text to type.
  DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TFBuscarIva::FormClose() {
  // Anything other than Aceptar (result 1) gives 0, whatever was handed in.
  Codigo = ModalResult() == 1 ? CurrentValue("IVA_").toInt() : 0;
  TFBusquedaSencilla::FormClose();
}
