#pragma once
#include <memory>
#include <string>

#include "platform/report/Informe.h"
#include "platform/ui/DialogService.h"

class QPrinter;
class QPrintDialog;
class QPrintPreviewDialog;

namespace report {

// The report component as the forms hold it: the definition and its
// parameters (TInforme) on the connection the form works on, laid out with
// QTextDocument and printed to a QPrinter. The preview and the printer dialog
// are modal forms shown through the dialog service, so tests answer them.
class TInformeQt : public TInforme {
public:
  TInformeQt();
  ~TInformeQt();

  // The connection the report reads (not owned: the form's).
  void SetConexion(db::Database* database, db::Transaction* transaction);

  // Runs the report and shows it in the preview window ("Vista Previa"),
  // maximised when the window state says so, on the printer set by name.
  void ShowPreview();
  // Shows the printer dialog; true when the user confirms it.
  bool PrintDialog();
  // Prints on the printer the dialog left (or the one set by name).
  void Print();
  // Runs the report and writes it as a PDF file.
  void RenderPdf(const std::string& ruta);

  // The document of a run, as HTML (what the preview, the printer and the
  // PDF all show).
  static std::string Html(const Resultado& resultado);

  // The preview and the printer dialog as the dialog service sees them.
  class FormaVistaPrevia;
  class FormaImprimir;

private:
  Resultado Ejecuta() const;
  // A printer for this listing: the one named when it exists, else the
  // default one (a name from another workstation must not stop the listing).
  std::unique_ptr<QPrinter> NuevaImpresora() const;
  void Imprime(QPrinter& printer) const;

  db::Database* database_ = nullptr;
  db::Transaction* transaction_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
};

// The preview window, run through the dialog service.
class TInformeQt::FormaVistaPrevia : public ui::ModalForm {
public:
  FormaVistaPrevia(const TInformeQt& informe, QPrinter& printer, std::string html);
  std::string FormName() const override { return "Vista Previa"; }
  ui::ModalResult ExecModal() override;
  bool Maximizada() const;
  QPrinter& Printer() { return printer_; }
  const std::string& Html() const { return html_; }

private:
  const TInformeQt& informe_;
  QPrinter& printer_;
  std::string html_;
};

// The printer dialog, run through the dialog service; a test may point the
// printer at a PDF file before it answers OK.
class TInformeQt::FormaImprimir : public ui::ModalForm {
public:
  explicit FormaImprimir(QPrinter& printer) : printer_(printer) {}
  std::string FormName() const override { return "Imprimir"; }
  ui::ModalResult ExecModal() override;
  QPrinter& Printer() { return printer_; }

private:
  QPrinter& printer_;
};

}  // namespace report
