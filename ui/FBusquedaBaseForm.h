#pragma once
#include <utility>
#include <vector>

#include <QMetaObject>
#include <QString>
#include <QStringList>

#include "platform/db/Query.h"
#include "ui/FBaseForm.h"

class QLineEdit;
class TQueryModel;

// A search statement and the values bound to its parameters: the search
// words never enter the text.
struct TSentenciaBusqueda {
  QString SQL;
  std::vector<std::pair<QString, QString>> Parametros;  // name, value
};

// The width the search statements cast their bound texts to
// ("CAST(:W1 AS VARCHAR(255))").
inline constexpr int kAnchoTextoBusqueda = 255;

// What both kinds of search dialog do to show a statement's rows: the list's
// model lets go of the query while it is closed, pointed at the forms'
// company database, given the text and the bound values, prepared and
// opened, and follows it again however that ends. A value longer than
// kAnchoTextoBusqueda characters is bound as NULL: it cannot occur in a
// column the cast fits, so it finds nothing instead of being refused. False, with the
// database's text in `error`, when the statement was refused; the list is
// left closed (empty) then. Each dialog decides what a refusal shows.
bool RunSentenciaBusqueda(db::Query& query, TQueryModel& modelo,
                          const TSentenciaBusqueda& sentencia, QString& error);

// The base of the search dialogs that hand back one code of a master table:
// one query of the company database in a grid, narrowed on every change of
// the search text, sorted by clicking a column title. A derived dialog sets
// the caption, the key column, the searched columns and the base statement
// in its constructor; the salesperson and article dialogs build their own
// statements.
class TFBusquedaBaseForm : public TFBaseForm {
public:
  explicit TFBusquedaBaseForm(QWidget* owner = nullptr);
  ~TFBusquedaBaseForm() override;

  QFrame* pnCriterio;
  QLabel* Label1;
  QLineEdit* EBusqueda;
  QFrame* pnResultados;  // the line above the grid
  QLabel* Label2;
  TDBGrid* dbgBusqueda;
  db::Query QueryLista;
  TQueryModel* dsQueryLista;

  QString FKeyField;
  QString FKeyValue;
  QString FSearchFields;
  QString FBaseSQL;
  QString FSortField;
  bool FSortAscending = true;

  // The statement of the generic filter: every word of the text (split as
  // comma text) must occur in one same searched column, in any letter case.
  // Word i is bound as Wi = "%word%". No word, no filter.
  static TSentenciaBusqueda BuildFiltro(const QString& baseSQL, const QString& searchFields,
                                        const QString& texto, const QString& sortField,
                                        bool ascending);
  // "( (g1) or (g2) …)": one group per searched column, each requiring every
  // word; the words' parameters are added to the statement. Empty without words.
  static QString GruposFiltro(const QString& searchFields, const QString& texto,
                              TSentenciaBusqueda& sentencia);
  // " ORDER BY <sort> ASC;" or " DESC;".
  static QString Orden(const QString& sortField, bool ascending);
  // The statement ApplyFiltro runs for a sort column (empty: the key column).
  virtual TSentenciaBusqueda BuildSentencia(const QString& sortField);
  // Builds the statement and reopens the list with it.
  virtual void ApplyFiltro(const QString& sortField);
  // The search edit's change (and the filter boxes' click): key order, then search.
  void EBusquedaChange();
  void ResetSort();
  void dbgBusquedaTitleBtnClick(int column);
  void dbgBusquedaTitleBtnDblClick(int) {}

  void FormShow() override;
  void FormClose() override;
  // Confirms only while the list has a current row: a dialog never reports
  // a choice without one.
  void acOkExecute() override;

  // Opens on `code` and, after OK, hands back the chosen key in it; the
  // modal result (1 OK, 2 otherwise).
  int Execute(QString& code);

  bool HasCurrentRow() const;
  int CurrentRow() const;
  // A field of the current row as text; empty without one.
  QString CurrentValue(const QString& field) const;
  // Makes the first row whose field shows exactly this text current; false
  // (and the first row current) when none does.
  bool LocateRow(const QString& field, const QString& text);

  // The column chooser of the grid's header; false when cancelled.
  bool ElegirColumnas();
  // Field names of the grid's visible columns, in the order shown.
  QStringList ColumnasVisibles() const;
  // Field names the chooser offers.
  QStringList ColumnasElegibles() const;
  // Shows exactly these columns (from the offered ones), keeping the order.
  void MostrarColumnas(const QStringList& fields);

  void ExportDBGrid(TDBGrid* grid, const QString& title) override;

protected:
  struct TColumnaGrid {
    QString Field;
    QString Title;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool Visible = true;
    int Width = 0;  // 0: as the grid sizes it
  };
  // The grid's columns in the order shown; result fields not listed stay hidden.
  void SetColumnas(std::vector<TColumnaGrid> columnas);
  // Columns taken out of the grid for good: not shown, not offered, not exported.
  void RetirarColumnas(const QStringList& fields);
  // Attaches or detaches EBusquedaChange from the search edit.
  void ConectarCambio(bool conectar);
  bool CambioConectado() const { return bool(cambio_); }

  // Runs a statement on the list: the grid lets go of the query while it is
  // closed, re-prepared and opened, and follows it again however that ends;
  // a refused statement is shown (application title, stop icon) and leaves
  // the list empty. The first row becomes current.
  bool RunSentencia(const TSentenciaBusqueda& sentencia);
  // The grid's sort marker on this field (empty: none).
  void MarcarOrden(const QString& field, bool ascending);
  // The column layout kept from the last time, read when first shown.
  void LeerDisposicion();

private:
  void AplicarColumnas();
  void GuardarDisposicion();
  void SeccionMovida();
  int FirstVisibleColumn() const;

  std::vector<TColumnaGrid> columnas_;
  QStringList retiradas_;
  QString campoMarcado_;
  bool marcaAscendente_ = true;
  bool aplicando_ = false;
  bool disposicionLeida_ = false;
  QMetaObject::Connection cambio_;
};

// The hidden instance the program creates at start-up.
extern TFBusquedaBaseForm* FBusquedaBaseForm;

// The application's title, which boxes of the search dialogs take as caption.
QString TituloAplicacion();
// The window a selection function's dialog belongs to: the active one.
QWidget* VentanaActiva();

// What every selection function does: a dialog owned by the active window,
// published in the unit's global reference while it runs, opened on `code`;
// true with the chosen key in `code` after OK, `code` untouched otherwise.
// The global gets back what it held before (the start-up's hidden instance).
template <class TDialogo>
bool SelectBusqueda(TDialogo*& global, QString& code) {
  TDialogo* previo = global;
  bool elegido = false;
  {
    TDialogo dialogo(VentanaActiva());
    global = &dialogo;
    elegido = dialogo.Execute(code) == 1;
  }
  global = previo;
  return elegido;
}
