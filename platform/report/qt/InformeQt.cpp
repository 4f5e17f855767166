/*
 * Turns a report run into HTML and lays it out with QTextDocument for the preview, a printer or a
 * PDF file. Each of these paths first runs the query through Ejecuta on the connection given to
 * SetConexion, so SetConexion must come first. The printer made by PrintDialog or ShowPreview is
 * kept in printer_ and reused by a later Print, while RenderPdf uses a printer of its own. The
 * preview and the printer dialog are modal forms run through the dialog service, so a scripted
 * service can answer them.
 */
#include "platform/report/qt/InformeQt.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include "platform/db/Database.h"

namespace report {
namespace {

QString Q(const std::string& texto) { return QString::fromStdString(texto); }
// Every text from the definition or the data goes through E, so a value such as "a<b" shows as
// text instead of opening a tag.
QString E(const std::string& texto) { return Q(texto).toHtmlEscaped(); }

}  // namespace

TInformeQt::TInformeQt() = default;
TInformeQt::~TInformeQt() = default;

void TInformeQt::SetConexion(db::Database* database, db::Transaction* transaction) {
  database_ = database;
  transaction_ = transaction;
}

Resultado TInformeQt::Ejecuta() const {
  if (database_ == nullptr || transaction_ == nullptr)
    throw ReportError("El listado no tiene conexión con la base de datos");
  return TInforme::Ejecuta(*database_, *transaction_);
}

std::string TInformeQt::Html(const Resultado& r) {
  QString h = "<html><body>";
  h += "<h2>" + E(r.titulo) + "</h2>";
  for (const std::string& linea : r.cabecera) h += "<p>" + E(linea) + "</p>";
  h += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>";
  // A column with a format mask or one that is summed aligns right, for example an amount with
  // "#,##0.00"; a plain text column aligns left.
  auto alineacion = [&](size_t i) {
    return r.columnas[i].formato.empty() && !r.columnas[i].suma ? QString("left")
                                                                : QString("right");
  };
  for (const Columna& c : r.columnas)
    h += QString("<th width=\"%1\">").arg(c.ancho) + E(c.titulo) + "</th>";
  h += "</tr>";
  for (const Fila& f : r.filas) {
    // Subtotal and total rows differ from detail rows only in being set in bold.
    const bool suma = f.tipo != Fila::Tipo::Detalle;
    h += "<tr>";
    // Cells past the last column are dropped, and a row with fewer cells leaves its trailing
    // columns empty, so neither vector is indexed past its end.
    for (size_t i = 0; i < f.celdas.size() && i < r.columnas.size(); ++i) {
      QString celda = E(f.celdas[i]);
      if (suma) celda = "<b>" + celda + "</b>";
      h += "<td align=\"" + alineacion(i) + "\">" + celda + "</td>";
    }
    h += "</tr>";
  }
  h += "</table></body></html>";
  return h.toStdString();
}

std::unique_ptr<QPrinter> TInformeQt::NuevaImpresora() const {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!PrinterName().empty() && !QPrinterInfo::printerInfo(Q(PrinterName())).isNull())
    printer->setPrinterName(Q(PrinterName()));
  return printer;
}

void TInformeQt::Imprime(QPrinter& printer) const {
  QTextDocument doc;
  // Every print runs the query again, so the page shows the data as it is at that moment.
  doc.setHtml(Q(Html(Ejecuta())));
  doc.print(&printer);
}

void TInformeQt::ShowPreview() {
  // The data is read before the window opens: a failing query is reported
  // like any other failure instead of showing an empty page.
  std::string html = Html(Ejecuta());
  // The printer is kept in the member because the form and the preview dialog hold a reference to
  // it, and a later Print reuses whatever the preview left set on it.
  printer_ = NuevaImpresora();
  FormaVistaPrevia forma(*this, *printer_, std::move(html));
  ui::Dialogs().RunModal(forma);
}

bool TInformeQt::PrintDialog() {
  // A fresh printer replaces any earlier one; the dialog writes the user's choices into it, and
  // Print then prints with them.
  printer_ = NuevaImpresora();
  FormaImprimir forma(*printer_);
  return ui::Dialogs().RunModal(forma) == ui::ModalResult::OK;
}

void TInformeQt::Print() {
  // A new printer is built here only when neither the dialog nor the preview has made one.
  if (!printer_) printer_ = NuevaImpresora();
  Imprime(*printer_);
}

void TInformeQt::RenderPdf(const std::string& ruta) {
  // A local printer, so writing a PDF leaves printer_ and its settings as they were.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Q(ruta));
  Imprime(printer);
}

TInformeQt::FormaVistaPrevia::FormaVistaPrevia(const TInformeQt& informe, QPrinter& printer,
                                               std::string html)
    : informe_(informe), printer_(printer), html_(std::move(html)) {}

bool TInformeQt::FormaVistaPrevia::Maximizada() const {
  return informe_.WindowState() == EstadoVentana::Maximizada;
}

ui::ModalResult TInformeQt::FormaVistaPrevia::ExecModal() {
  QPrintPreviewDialog dlg(&printer_);
  dlg.setWindowTitle(QStringLiteral("Vista Previa"));
  // The preview asks for pages whenever it needs them; each request lays out the HTML captured
  // when the form was built, so paging or zooming never runs the query again.
  QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [this](QPrinter* p) {
    QTextDocument doc;
    doc.setHtml(Q(html_));
    doc.print(p);
  });
  if (Maximizada()) dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
  return dlg.exec() == QDialog::Accepted ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

ui::ModalResult TInformeQt::FormaImprimir::ExecModal() {
  // The dialog edits the printer passed in, which belongs to the TInformeQt, so the user's choices
  // reach the next Print.
  QPrintDialog dlg(&printer_);
  return dlg.exec() == QDialog::Accepted ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

}  // namespace report
