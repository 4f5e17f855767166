#pragma once
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "ui/FBusquedaBaseForm.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBGrid;
class TQueryModel;

// What the older search dialogs (warehouse, shipping method, VAT type,
// series) share: a header with the title and an upper-case search edit, the
// result grid, Aceptar and Cancelar, and keyboard rules of their own while
// they are the active window. Their search fails silently: the list stays
// empty. The caller creates one, sets its public Codigo, runs it modally
// (through the dialog service) and reads Codigo back after 1.
class TFBusquedaSencilla : public QDialog, public ui::ModalForm {
public:
  // Without a search edit the grid is the first control.
  TFBusquedaSencilla(QWidget* owner, bool conBusqueda = true);
  ~TFBusquedaSencilla() override;

  std::string FormName() const override { return objectName().toStdString(); }
  ui::ModalResult ExecModal() override;
  // Runs the dialog modally through the dialog service; 1 Aceptar, 2 otherwise.
  int ShowModal();
  // The result the dialog ended with (2 until it ends with Aceptar).
  int ModalResult() const { return modalResult_; }

  QFrame* pnCabecera;
  QLabel* Titulo;
  QLabel* Label1;
  QLineEdit* EBusqueda;  // null without a search edit
  QLabel* Label2;
  TDBGrid* DBGrid1;
  db::Query QueryLista;
  TQueryModel* dsQueryLista;
  QFrame* pnPie;
  QPushButton* bbAceptar;
  QPushButton* bbCancelar;

  // base + " " + filter + order. With words (split as comma text): "where",
  // for the series' box " (RECTIFICATIVA='S') AND ( ", then one group per
  // searched column requiring every word (word i bound as Wi = "%word%"; the
  // edit has upper-cased it already), then ")" for the box. Without words
  // the filter is empty, or " where (RECTIFICATIVA='S')" for the box.
  static TSentenciaBusqueda BuildFiltroSencillo(const QString& baseSQL, const QString& searchFields,
                                                const QString& texto, bool soloRectificativas,
                                                const QString& orden);
  virtual TSentenciaBusqueda BuildSentencia();

  virtual void EBusquedaChange();
  virtual void FormShow();
  virtual void FormClose();
  void DBGrid1DblClick();
  // Confirms only while the list has a current row.
  void bbAceptarClick();
  void bbCancelarClick();

  bool HasCurrentRow() const;
  QString CurrentValue(const QString& field) const;
  // Makes the first row whose field shows exactly this text current; false
  // (the first row current) when none does.
  bool LocateRow(const QString& field, const QString& text);

protected:
  struct TColumna {
    QString Field;
    QString Title;
  };
  // Titles and order of the grid's columns; other result fields stay hidden.
  void SetColumnas(const std::vector<TColumna>& columnas);
  // Closes, replaces and opens the list; false (and an empty list) when the
  // database refuses the statement. The first row becomes current.
  bool RunSentencia(const TSentenciaBusqueda& sentencia, QString* error = nullptr);
  void MarcarOrden(const QString& field, bool ascending);

  QString FBaseSQL;
  QString FSearchFields;
  QString FOrden;  // the order clause after the filter

  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;
  void showEvent(QShowEvent* event) override;

private:
  bool KeyDown(QObject* receiver, QKeyEvent* key);
  void AplicarColumnas();
  QWidget* PrimerControl() const;
  void SoltarTeclado();

  std::vector<TColumna> columnas_;
  int modalResult_ = 2;
  bool tecladoInstalado_ = false;
};
