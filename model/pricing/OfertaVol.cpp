/*
 * Implements the volume offer's storage and application. One column table joins the shared head
 * and tail columns with the four volume values. It drives both the load of the joined
 * OFERTA/OFERTA_VOL row and the binding of the OFERTA_VOL insert and update. The base's
 * SelectOferta, InsertOferta and UpdateOferta run the surrounding work and call back through
 * Escribir for the kind's own row. Application hands this offer's price and discount to the shared
 * aplicacion_oferta routines.
 */
#include "model/pricing/OfertaVol.h"

#include "model/pricing/AplicacionOferta.h"
#include "model/pricing/ColumnasOferta.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TOfertaVol::Columnas {
  using Comunes = TOferta::ColumnasComunes<TOfertaVol>;
  using T = columnas::Tabla<TOfertaVol, &TOfertaVol::v_>;
  // Each value is optional, so a joined row that lacks the column leaves that value as it was.
  static constexpr std::array<columnas::Columna<TOfertaVol>, 4> kValores = {{
      T::De<&Valores::volVentaMin>("VOLVENTAMIN").Opcional(),
      T::De<&Valores::volVentaMax>("VOLVENTAMAX").Opcional(),
      T::De<&Valores::dto>("DTO").Opcional(),
      T::De<&Valores::precio>("PRECIO").Opcional(),
  }};
  static constexpr auto kTabla = columnas::Juntar(Comunes::kCabeza, kValores, Comunes::kCola);

  static constexpr const char* kSelect =
      "SELECT * FROM OFERTA O LEFT OUTER JOIN OFERTA_VOL OV ON OV.OFERTA_=O.OFERTA_ WHERE "
      "O.OFERTA_=:OFERTA_";
  static constexpr const char* kInsert =
      "INSERT INTO OFERTA_VOL (OFERTA_, FECHAINI, HORAINI, FECHAFIN, HORAFIN, VOLVENTAMIN, "
      "VOLVENTAMAX, DTO, PRECIO, SINCRONIZADO, TIPO_, DIASEMANA) \n"
      "VALUES (:OFERTA_, :FECHAINI, :HORAINI, :FECHAFIN, :HORAFIN, :VOLVENTAMIN, :VOLVENTAMAX, "
      ":DTO, :PRECIO, :SINCRONIZADO, :TIPO_, :DIASEMANA)";
  // The ERP's statement spells one parameter "VOlVENTAMAX"; parameters are
  // found without regard to case, so VOLVENTAMAX binds it.
  static constexpr const char* kUpdate =
      "UPDATE OFERTA_VOL SET TIPO_=:TIPO_, FECHAINI=:FECHAINI, HORAINI=:HORAINI, "
      "FECHAFIN=:FECHAFIN, HORAFIN=:HORAFIN, VOLVENTAMIN=:VOLVENTAMIN, VOLVENTAMAX=:VOlVENTAMAX, "
      "\n"
      "DTO=:DTO, PRECIO=:PRECIO, SINCRONIZADO=:SINCRONIZADO, DIASEMANA=:DIASEMANA WHERE "
      "OFERTA_=:OFERTA_";

  static inline const columnas::Registro kRegistroInsert{"OFERTA_VOL", "insert", kInsert, kTabla};
  static inline const columnas::Registro kRegistroUpdate{"OFERTA_VOL", "update", kUpdate, kTabla};

  // The text is set before binding so that every column of kTabla finds its parameter by name; the
  // result is the rows the execute reports.
  static int Escribir(TOfertaVol& oferta, db::Statement& sql, const char* texto) {
    sql.SetSQL(texto);
    columnas::AsignarParametros<TOfertaVol>(kTabla, oferta, sql);
    return sql.Execute();
  }
};

TOfertaVol::TOfertaVol() : TOferta(kTipoVol, "Oferta Volumen", "OFEVOL") {}

TOfertaVol::~TOfertaVol() = default;

void TOfertaVol::Clear() {
  v_ = Valores{};
  d_.tipo = kTipoVol;
  TOferta::Clear();
}

void TOfertaVol::SetDatos(db::Command& row) {
  d_.tipo = kTipoVol;
  columnas::Cargar<TOfertaVol>(Columnas::kTabla, *this, row);
  // Leaves the offer loaded, neither new nor modified.
  SetFlags(false, false, true);
}

// false: scope entries take no APLICADTO mark, unlike the XY offer, which passes true.
int TOfertaVol::Select(db::Query& query) { return SelectOferta(query, Columnas::kSelect, false); }

int TOfertaVol::Insert(db::Statement& sql) {
  // The widths are checked before InsertOferta runs any statement, so a value too wide for its
  // column refuses the insert before anything is written.
  columnas::CheckAnchos<TOfertaVol>(Columnas::kTabla, *this, Columnas::kInsert);
  return InsertOferta(
      sql, [this](db::Statement& s) { return Columnas::Escribir(*this, s, Columnas::kInsert); },
      false);
}

int TOfertaVol::Update(db::Statement& sql) {
  // The insert's column list serves for the update too, since both statements carry the same
  // twelve columns.
  columnas::CheckAnchos<TOfertaVol>(Columnas::kTabla, *this, Columnas::kInsert);
  return UpdateOferta(
      sql, [this](db::Statement& s) { return Columnas::Escribir(*this, s, Columnas::kUpdate); });
}

int TOfertaVol::Delete(db::Statement& sql) { return TOferta::Delete(sql); }

// Its price or discount goes on as the discount offer's does, with its own
// values; the range is the point of sale's to test.
void TOfertaVol::Aplicar(TDocumentoVenta& documento) {
  // For example, price 0 and discount 10 put a 10% discount on the last line, while price 5 sets
  // its unit price to 5 whatever the discount holds.
  aplicacion_oferta::Aplicar(documento, v_.precio, v_.dto);
}

void TOfertaVol::AplicarPrecio(TDocumentoVenta& documento) {
  aplicacion_oferta::AplicarPrecio(documento, v_.precio);
}

void TOfertaVol::AplicarDto(TDocumentoVenta& documento) {
  aplicacion_oferta::AplicarDto(documento, v_.dto);
}
