#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/articles/ArticuloConCompanias.h"
#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"
#include "model/pricing/RapelTramo.h"
#include "platform/core/DateTime.h"

class TArticulo;
class TCliente;
class TFamilia;
class TLineaAlmacen;
class TSubFamilia;

// A customer rebate (table RAPEL, its tiers in RAPEL_TRAMO): over a period,
// the customer's sales of one article, one family or one subfamily (or of
// everything, when none is set) are totalled in one measure, and the rate of
// the tier that total reaches turns it into the rebate. The rebate keeps the
// amount and measure its last computation found, the amount paid, a payment
// reference and a closed mark.
//
// The sales delivery note recomputes the rebate in force for each line it
// applies or reverts (CalculaRapel, then CalculaImporteLinea for the line's
// share); the Heineken interface records payments and closings and asks for
// a supplier's reference within the rebate's scope.
//
// Owned: the tiers, and the customer, article (with its five companions),
// family and subfamily (with a family of its own) that the load creates; a
// later load or Clear frees the ones it replaces. Only their codes come from
// the rebate's row: Select fills them.
//
// Scope. Where an operation must choose one of article, family and
// subfamily, the choice differs by operation: the computation takes the
// article, else the family, else the subfamily; GetRefProveedor the
// subfamily, else the family, and never the article.
//
// Every statement runs on the caller's query or statement and transaction;
// nothing commits, and every database error reaches the caller, who rolls
// back.
class TRapel : public TObjetoGestion {
public:
  // The row's fields, named after their columns.
  struct Datos {
    int32_t RAPEL_ = 0;
    std::string NOMBRE;
    TDateTime FECHAINI = 0;  // the date part counts
    TDateTime FECHAFIN = 0;
    std::string PERIODICIDAD;  // stored and loaded; nothing interprets it
    int32_t TIPO_RAPEL = 0;
    double IMPORTE_GENERADO = 0;
    double IMPORTE_PAGADO = 0;
    std::string REFERENCIA_PAGO;
    double CANTIDAD_VENDIDA = 0;
    bool CERRADO = false;
  };

  // What TIPO_RAPEL measures.
  enum Medida : int32_t { kUnidades = 1, kLitros = 2, kNeto = 3, kBruto = 4 };

  using Tramos = TListaPropia<TRapelTramo>;

  // No tiers, no customer and no scope; Clear gives the default tier.
  TRapel();
  ~TRapel() override;
  TRapel(const TRapel&) = delete;
  TRapel& operator=(const TRapel&) = delete;

  // Every field back to a new rebate's, but the payment reference and the
  // closed mark, which stay; the period from 1 January 1899 to 1 January
  // 2999; no customer and no scope; one cleared tier numbered 1. New.
  void Clear() override;
  // Reads the row (every column required, in the statement's order): the
  // code, then a new customer with the row's code (always), the name, dates
  // and periodicity, a new article, subfamily and family for each code that
  // is not NULL, the type, amounts, reference and closed mark. Loaded. A
  // column the row lacks raises, with what was read before it set.
  void SetDatos(db::Command& row) override;
  // The row, then the tiers numbered 1..n; the rows of RAPEL. Neither new,
  // modified nor loaded.
  int Insert(db::Statement& sql) override;
  // The row of the code, then on the same query its customer, article,
  // subfamily and family, then the tiers (kept as they are when the rebate
  // has no tier rows). The row count of RAPEL; 0 changes nothing.
  int Select(db::Query& query) override;
  // The tiers, then the row; the rows deleted from RAPEL. Neither new,
  // modified nor loaded.
  int Delete(db::Statement& sql) override;
  // The row, then the stored tiers replaced by the list numbered 1..n; the
  // rows of RAPEL. Loaded.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(d_.RAPEL_); }
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override { return d_.NOMBRE; }
  std::string GetNombreSecundario() const override { return {}; }

  // Totals the customer's sales of the scope over the period (stock-applied
  // sales delivery notes, tickets, POS invoices), takes the rate of the tier
  // the total of the type's measure reaches, stores measure and amount and
  // saves the rebate with Update on a statement of its own in the query's
  // transaction. A closed rebate is computed all the same; one without
  // customer computes and stores nothing. Errors reach the caller.
  void CalculaRapel(db::Query& query);
  // The rate of the first tier, in list order, whose band holds the value;
  // 0 when none does.
  double GetCuantiaTramo(double valor) const;
  // The share of the rebate that the line generates, at the rate of the
  // measure the last computation (or the load) left in CANTIDAD_VENDIDA.
  double CalculaImporteLinea(const TLineaAlmacen& linea) const;
  // The supplier reference of one article of that supplier within the
  // rebate's subfamily, else its family, else among all its articles; which
  // one when several qualify is left to the database. "" when none.
  std::string GetRefProveedor(db::Query& query, const std::string& proveedor);

  // Frees every tier.
  void ClearTramos();
  // Replaces the tiers by the stored ones of the code, in TRAMO_ order; with
  // no stored tier the list stays as it was. The rows read.
  int LoadTramos(db::Query& query, int32_t codigo);
  // Inserts the tiers in list order under this rebate's code, renumbering
  // them 1..n first. Returns n.
  int InsertTramos(db::Statement& sql);
  // Deletes the stored tiers of the code; neither new, modified nor loaded.
  // The rows deleted.
  int DeleteTramos(db::Statement& sql);
  // Appends a cleared tier belonging to this rebate and returns it.
  TRapelTramo* AddTramo();
  const Tramos& GetTramos() const { return tramos_; }
  // Raises outside the list.
  TRapelTramo* GetTramo(int index) const { return tramos_.Get(index); }
  int GetTramosCount() const { return tramos_.Count(); }

  // The customer and scope objects, each replacing (or, for the scope, with
  // an empty code still creating) the object held; only the code is set.
  void SetCliente(int32_t codigo);
  void SetArticulo(const std::string& codigo);
  void SetSubFamilia(const std::string& codigo);
  void SetFamilia(const std::string& codigo);
  // Frees the article, subfamily and family: the rebate counts everything.
  void ClearAmbito();
  // Null when the rebate has none.
  TCliente* GetCliente() const { return cliente_.get(); }
  TArticulo* GetArticulo() const { return articulo_.get(); }
  TSubFamilia* GetSubFamilia() const;
  TFamilia* GetFamilia() const { return familia_.get(); }

  void SetRapel(int32_t codigo) { d_.RAPEL_ = codigo; }
  void SetNombre(std::string nombre) { d_.NOMBRE = std::move(nombre); }
  void SetFechaIni(TDateTime fecha) { d_.FECHAINI = fecha; }
  void SetFechaFin(TDateTime fecha) { d_.FECHAFIN = fecha; }
  void SetPeriodicidad(std::string texto) { d_.PERIODICIDAD = std::move(texto); }
  void SetTipoRapel(int32_t tipo) { d_.TIPO_RAPEL = tipo; }
  void SetImporteGenerado(double importe) { d_.IMPORTE_GENERADO = importe; }
  void SetImportePagado(double importe) { d_.IMPORTE_PAGADO = importe; }
  void SetReferenciaPago(std::string referencia) { d_.REFERENCIA_PAGO = std::move(referencia); }
  void SetCantidadVendida(double cantidad) { d_.CANTIDAD_VENDIDA = cantidad; }
  void SetCerrado(bool cerrado) { d_.CERRADO = cerrado; }
  int32_t GetRapel() const { return d_.RAPEL_; }
  TDateTime GetFechaIni() const { return d_.FECHAINI; }
  TDateTime GetFechaFin() const { return d_.FECHAFIN; }
  const std::string& GetPeriodicidad() const { return d_.PERIODICIDAD; }
  int32_t GetTipoRapel() const { return d_.TIPO_RAPEL; }
  double GetImporteGenerado() const { return d_.IMPORTE_GENERADO; }
  double GetImportePagado() const { return d_.IMPORTE_PAGADO; }
  const std::string& GetReferenciaPago() const { return d_.REFERENCIA_PAGO; }
  double GetCantidadVendida() const { return d_.CANTIDAD_VENDIDA; }
  bool GetCerrado() const { return d_.CERRADO; }
  const Datos& GetDatos() const { return d_; }

private:
  struct Columnas;  // the column table, in the source
  // A subfamily with the family object it holds, freed subfamily first.
  struct SubFamiliaPropia;
  // The four sums of the customer's sales over the period.
  struct Totales {
    double cantidad = 0;
    double litros = 0;
    double neto = 0;
    double bruto = 0;
  };

  Totales SumaVentas(db::Query& query) const;
  int Guardar(db::Statement& sql, const std::string& texto);

  Datos d_;
  std::unique_ptr<TCliente> cliente_;
  TArticuloConCompanias::Ptr articulo_;
  std::unique_ptr<TFamilia> familia_;
  std::unique_ptr<SubFamiliaPropia> subFamilia_;
  Tramos tramos_;
};
