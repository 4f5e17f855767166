#include "ui/FBuscarIva.h"

#include <exception>
#include <string>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>

#include "ui/DBGrid.h"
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
  acExport->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
  acExport->setShortcutContext(Qt::WindowShortcut);
  connect(acExport, &QAction::triggered, this, [this] { acExportExecute(); });
  addAction(acExport);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  PopupMenu1->addAction(acExport);
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
}

void TFBuscarIva::Activar() { RunSentencia({FBaseSQL, {}}); }

void TFBuscarIva::EBusquedaChange() { Activar(); }

void TFBuscarIva::DBGrid1TitleBtnClick(int column) {
  const QString field = dsQueryLista->FieldName(column);
  if (field.isEmpty()) return;
  FSortAscending = field == FSortField ? !FSortAscending : true;
  // The field comes from the result's own columns, never from typed text.
  QString error;
  if (!RunSentencia(
          {"SELECT * FROM IVA\nORDER BY " + field + (FSortAscending ? " ASC;" : " DESC;"), {}},
          &error))
    ui::ShowMessage(TituloAplicacion().toStdString(), error.toStdString(), ui::MsgIcon::Stop,
                    ui::mbOK);
  MarcarOrden(field, FSortAscending);
  FSortField = field;
}

void TFBuscarIva::acExportExecute() {
  ui::FileRequest request;
  request.caption = "Exportar";
  request.filter = kFiltroExportacion;
  request.save = true;
  std::string path;
  if (!ui::Dialogs().PickFile(request, path)) return;
  // A word-processor document is written as an HTML table, which the word
  // processor opens as a document.
  TExportFormat format = ExportFormatFromPath(path);
  if (format == TExportFormat::Word) format = TExportFormat::Html;
  while (dsQueryLista->canFetchMore(QModelIndex())) dsQueryLista->fetchMore(QModelIndex());
  try {
    ExportModel(*dsQueryLista, path, format, "Tipos de Iva");
  } catch (const std::exception&) {
    ui::ShowMessage("Exportación", "Ha ocurrido un error al exportar la tabla", ui::MsgIcon::None);
    return;
  }
  ui::ShowMessage("Exportación", "La tabla se ha exportado correctamente", ui::MsgIcon::None);
}

void TFBuscarIva::FormShow() {
  TFBusquedaSencilla::FormShow();
  if (Codigo > 0) LocateRow("IVA_", QString::number(Codigo));
  DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TFBuscarIva::FormClose() {
  Codigo = ModalResult() == 1 ? CurrentValue("IVA_").toInt() : 0;
  TFBusquedaSencilla::FormClose();
}
