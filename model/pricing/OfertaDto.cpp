/*
 * The discount or fixed-price kind of offer: one column table joins the shared OFERTA columns
 * around its optional DTO and PRECIO values. That table loads a row, binds the insert and update
 * parameters and checks text widths. Select, Insert and Update pass the kind's SQL to the base
 * class's shared steps, which also handle the OFERTA row, scope and windows.
 */
#include "model/pricing/OfertaDto.h"

#include "model/pricing/AplicacionOferta.h"
#include "model/pricing/ColumnasOferta.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TOfertaDto::Columnas {
  using Comunes = TOferta::ColumnasComunes<TOfertaDto>;
  using T = columnas::Tabla<TOfertaDto, &TOfertaDto::v_>;
  static constexpr std::array<columnas::Columna<TOfertaDto>, 2> kValores = {{
      T::De<&Valores::dto>("DTO").Opcional(),
      T::De<&Valores::precio>("PRECIO").Opcional(),
  }};
  // kCabeza and kCola are the shared columns before and after the kind's values, so this kind's
  // two columns sit between them in one table.
  static constexpr auto kTabla = columnas::Juntar(Comunes::kCabeza, kValores, Comunes::kCola);

  static constexpr const char* kSelect =
      "SELECT * FROM OFERTA O LEFT OUTER JOIN OFERTA_DTO OD ON OD.OFERTA_=O.OFERTA_ WHERE "
      "O.OFERTA_=:OFERTA_";
  static constexpr const char* kInsert =
      "INSERT INTO OFERTA_DTO (OFERTA_, FECHAINI, HORAINI, FECHAFIN, HORAFIN, DTO, PRECIO, "
      "SINCRONIZADO, TIPO_, DIASEMANA) \n"
      "VALUES (:OFERTA_, :FECHAINI, :HORAINI, :FECHAFIN, :HORAFIN, :DTO, :PRECIO, :SINCRONIZADO, "
      ":TIPO_, :DIASEMANA)";
  static constexpr const char* kUpdate =
      "UPDATE OFERTA_DTO SET TIPO_=:TIPO_, FECHAINI=:FECHAINI, HORAINI=:HORAINI, "
      "FECHAFIN=:FECHAFIN, HORAFIN=:HORAFIN, DTO=:DTO, PRECIO=:PRECIO, SINCRONIZADO=:SINCRONIZADO, "
      "DIASEMANA=:DIASEMANA WHERE OFERTA_=:OFERTA_";

  static inline const columnas::Registro kRegistroInsert{"OFERTA_DTO", "insert", kInsert, kTabla};
  static inline const columnas::Registro kRegistroUpdate{"OFERTA_DTO", "update", kUpdate, kTabla};

  // Insert and Update both use this. It sets the statement text, binds the table's columns and
  // returns the rows affected.
  static int Escribir(TOfertaDto& oferta, db::Statement& sql, const char* texto) {
    sql.SetSQL(texto);
    columnas::AsignarParametros<TOfertaDto>(kTabla, oferta, sql);
    return sql.Execute();
  }
};

TOfertaDto::TOfertaDto() : TOferta(kTipoDto, "Oferta Descuento", "OFEDTO") {}

TOfertaDto::~TOfertaDto() = default;

// The values are reset and the type is set before the base Clear, because the base Clear keeps
// whatever type it finds.
void TOfertaDto::Clear() {
  v_ = Valores{};
  d_.tipo = kTipoDto;
  TOferta::Clear();
}

// The type is set before loading, then the flags leave the object loaded.
void TOfertaDto::SetDatos(db::Command& row) {
  d_.tipo = kTipoDto;
  columnas::Cargar<TOfertaDto>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

// false: this kind reads no APLICADTO marks with its scope.
int TOfertaDto::Select(db::Query& query) { return SelectOferta(query, Columnas::kSelect, false); }

int TOfertaDto::Insert(db::Statement& sql) {
  columnas::CheckAnchos<TOfertaDto>(Columnas::kTabla, *this, Columnas::kInsert);
  return InsertOferta(
      sql, [this](db::Statement& s) { return Columnas::Escribir(*this, s, Columnas::kInsert); },
      false);
}

int TOfertaDto::Update(db::Statement& sql) {
  // The widths are checked before any statement runs.
  columnas::CheckAnchos<TOfertaDto>(Columnas::kTabla, *this, Columnas::kInsert);
  return UpdateOferta(
      sql, [this](db::Statement& s) { return Columnas::Escribir(*this, s, Columnas::kUpdate); });
}

int TOfertaDto::Delete(db::Statement& sql) { return TOferta::Delete(sql); }

// The volume offer applies its own values through the same steps.
void TOfertaDto::Aplicar(TDocumentoVenta& documento) {
  aplicacion_oferta::Aplicar(documento, v_.precio, v_.dto);
}

void TOfertaDto::AplicarPrecio(TDocumentoVenta& documento) {
  aplicacion_oferta::AplicarPrecio(documento, v_.precio);
}

void TOfertaDto::AplicarDto(TDocumentoVenta& documento) {
  aplicacion_oferta::AplicarDto(documento, v_.dto);
}
