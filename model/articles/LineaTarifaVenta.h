#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/articles/ArticuloConCompanias.h"
#include "platform/core/DateTime.h"

class TArticulo;
class TFamilia;
class TIva;
class TSubFamilia;

namespace db {
class Command;
class Query;
class Statement;
}  // namespace db

// The tariff a line belongs to, as the line sees it: the code it writes as
// TARIFA_. The tariff (TTarifaVenta) is one; it owns its lines and includes
// their header, and the line never includes the tariff's.
class TTarifaDeLineas {
public:
  virtual int32_t GetTarifa() const = 0;

protected:
  ~TTarifaDeLineas() = default;
};

// One line of a sales tariff (a row of TARIFASVENTA): a price, a discount and
// a discount amount for an article (optionally one of its variants), a family
// or a subfamily, with a registration date, an optional validity period, a
// free text and an optional VAT type. The line stores whichever scope codes
// its article, family and subfamily carry, each NULL when empty.
//
// Its tariff creates, numbers, stores and frees it; the line writes its
// tariff's code as TARIFA_. A line is stored only with the whole list
// (delete all, insert all), never updated in place.
class TLineaTarifaVenta {
public:
  // Zero amounts and dates, empty text; a new article with its five
  // companions, a family, a subfamily with a family of its own and a VAT type
  // numbered -1. No tariff yet.
  TLineaTarifaVenta();
  ~TLineaTarifaVenta();
  TLineaTarifaVenta(const TLineaTarifaVenta&) = delete;
  TLineaTarifaVenta& operator=(const TLineaTarifaVenta&) = delete;

  // The line's row under its tariff's code; the rows affected. Raises when
  // the line belongs to no tariff. Database errors reach the caller.
  int Insert(db::Statement& sql);
  // Fills the line from the current row of the tariff's select (TARIFASVENTA
  // joined with IVA): every column is required. The scope objects get their
  // codes only; the article's variants are loaded (with its properties, on a
  // query of the line's own in the row's transaction) and the one numbered
  // DESGLOSE_ is selected, none when no variant has that number. A row with
  // DESGLOSE_ 1 and no stored variant gives the article a variant 1 in
  // memory. Loaded and not new, also when a column is missing.
  void SetDatos(db::Command& row);
  // Every field, the article's, family's, subfamily's and VAT type's data and
  // the tariff; the new and loaded flags stay.
  TLineaTarifaVenta& Assign(const TLineaTarifaVenta& other);

  void SetNumLin(int32_t numero) { d_.numLin = numero; }
  void SetPtv(double value) { d_.ptv = value; }
  void SetDto(double value) { d_.dto = value; }
  void SetImpDto(double value) { d_.impDto = value; }
  void SetFechaAlta(TDateTime value) { d_.fechaAlta = value; }
  void SetFechaInicial(TDateTime value) { d_.fechaInicial = value; }
  void SetFechaFinal(TDateTime value) { d_.fechaFinal = value; }
  void SetPeriodoActivo(bool value) { d_.periodoActivo = value; }
  void SetConcepto(std::string value) { d_.concepto = std::move(value); }
  int32_t GetNumLin() const { return d_.numLin; }
  double GetPtv() const { return d_.ptv; }
  double GetDto() const { return d_.dto; }
  double GetImpDto() const { return d_.impDto; }
  TDateTime GetFechaAlta() const { return d_.fechaAlta; }
  TDateTime GetFechaInicial() const { return d_.fechaInicial; }
  TDateTime GetFechaFinal() const { return d_.fechaFinal; }
  bool GetPeriodoActivo() const { return d_.periodoActivo; }
  const std::string& GetConcepto() const { return d_.concepto; }
  bool GetNuevo() const { return nuevo_; }
  bool GetCargado() const { return cargado_; }

  TArticulo& GetArticulo() const { return *articulo_; }
  TFamilia& GetFamilia() const { return *familia_; }
  TSubFamilia& GetSubFamilia() const { return *subFamilia_; }
  TIva& GetIva() const { return *iva_; }

  // The tariff the line belongs to; not owned (the tariff owns the line).
  void SetTarifa(TTarifaDeLineas* tarifa) { tarifa_ = tarifa; }
  TTarifaDeLineas* GetTarifa() const { return tarifa_; }

private:
  struct Columnas;  // the column table, in the source

  // SetDatos's variant steps.
  void CargarDesglose(db::Query& query, int numero);

  struct Datos {
    double ptv = 0;
    double dto = 0;
    double impDto = 0;
    TDateTime fechaAlta = 0;     // 0: not set; the insert stamps the moment
    TDateTime fechaInicial = 0;  // 0: no start
    TDateTime fechaFinal = 0;    // 0: no end
    bool periodoActivo = false;
    std::string concepto;
    int32_t numLin = 0;
  };
  Datos d_;
  bool nuevo_ = true;
  bool cargado_ = false;
  TTarifaDeLineas* tarifa_ = nullptr;
  TArticuloConCompanias articulo_;
  std::unique_ptr<TFamilia> familia_;
  // The subfamily's family is the line's too: the subfamily only borrows it.
  std::unique_ptr<TFamilia> familiaDeSubFamilia_;
  std::unique_ptr<TSubFamilia> subFamilia_;
  std::unique_ptr<TIva> iva_;
};
