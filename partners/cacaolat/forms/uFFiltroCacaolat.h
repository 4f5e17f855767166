#pragma once
#include <string>

#include <QDialog>

#include "partners/cacaolat/ListaCodigos.h"
#include "platform/core/DateTime.h"
#include "platform/ui/DialogService.h"

class QAction;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QToolBar;
class TListView;

// The filter of the Cacaolat export: the article range, the supplier, four
// code lists, the customer range and the delivery-note dates. It checks that
// no range runs backwards, hands the values to the export form and keeps the
// four lists in the module settings, so the next filter starts from them. It
// reads nothing from the database itself; the search dialogs it opens do.
class TFFiltroCacaolat : public QDialog, public ui::ModalForm {
public:
  explicit TFFiltroCacaolat(QWidget* owner = nullptr);

  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;

  // Shows the dialog; on OK fills the seven values (customer ends as
  // integers in decimal, "000000" giving "0") and stores the four lists,
  // changed or not. The supplier code is not stored.
  ui::ModalResult Execute(std::string& proveedor, std::string& articuloIni,
                          std::string& articuloFin, std::string& clienteIni,
                          std::string& clienteFin, TDateTime& fechaIni, TDateTime& fechaFin);

  // ---- components
  QLineEdit* edArticuloIni;
  QPushButton* bbBuscarArticuloIni;
  QLineEdit* edArticuloFin;
  QPushButton* bbBuscarArticuloFin;
  QLineEdit* edCodProv;
  TListView* lvFamilias;
  TListView* lvSubfamilias;
  TListView* lvRutas;
  TListView* lvVendedores;
  QToolBar* tbFamilias;
  QToolBar* tbSubfamilias;
  QToolBar* tbRutas;
  QToolBar* tbVendedores;
  QAction* acAddFam;
  QAction* acDelFam;
  QAction* acAddSubfam;
  QAction* acDelSubfam;
  QAction* acAddRuta;
  QAction* acDelRuta;
  QAction* acAddVendedor;
  QAction* acDelVendedor;
  QLineEdit* edClienteIni;
  QLineEdit* edClienteFin;
  QDateTimeEdit* deFechaIni;
  QDateTimeEdit* deFechaFin;
  QPushButton* bbAceptar;
  QPushButton* bbCancelar;

  // ---- the four lists as the dialog holds them until OK
  TListaCodigos Familias;
  TListaCodigos Subfamilias;
  TListaCodigos Rutas;
  TListaCodigos Vendedores;

  // ---- handlers
  void FormShow();
  void bbAceptarClick();
  void bbBuscarArticuloIniClick();
  void bbBuscarArticuloFinClick();
  void acAddFamExecute();
  void acDelFamExecute();
  void acAddSubfamExecute();
  void acDelSubfamExecute();
  void acAddSubfamUpdate() {}
  void acDelSubfamUpdate() {}
  void acAddRutaExecute();
  void acDelRutaExecute();
  void acAddVendedorExecute();
  void acDelVendedorExecute();
  void RefreshFamilias();
  void RefreshSubfamilias();
  void RefreshRutas();
  void RefreshVendedores();
  // Enter: next tab stop; Escape: previous one, or Cancel from the first;
  // End: "Aceptar". True when the key was taken.
  bool HandleNavegacion(QWidget* sender, int key);
  bool edNumeroKeyDown(QLineEdit* sender, int& key, Qt::KeyboardModifiers shift);
  bool edTextoKeyDown(QWidget* sender, int key);

  // The dates as the export form receives them.
  TDateTime FechaIni() const;
  TDateTime FechaFin() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void CreaComponentes();
  static void Refresh(TListView* vista, const TListaCodigos& lista);
  static void Quita(TListView* vista, TListaCodigos& lista);
  void Falla(QWidget* foco);
};
