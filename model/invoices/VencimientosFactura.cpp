/*
 * Shared steps for an invoice's dues on either side: a zero-padded series and number label,
 * running a statement and closing it, reading nullable amounts as 0, and giving advance usage back
 * before the dues are deleted. BorrarVencimientos walks the side's applied movements for the
 * invoice, reads the USADO of each movement they reference, lowers it by what this invoice had
 * used and writes it back. Only then does it delete the dues through the caller's statement, so
 * the movements are read while the dues still exist.
 */
#include "model/invoices/VencimientosFactura.h"

#include <cstdio>

namespace vencimientosfactura {

// The statements of the give-back, the same on both sides: only the applied
// movements' select and the dues' delete are the side's.
constexpr const char* kTextoLeerUsado =
    "SELECT USADO FROM MOVIMIENTOCARTERA\n"
    "WHERE VENCIMIENTO_=:VTO_REF AND NUMERO=:NUM_REF";
constexpr const char* kTextoEscribirUsado =
    "UPDATE MOVIMIENTOCARTERA SET USADO=:USADO \n"
    "WHERE VENCIMIENTO_=:VTO_REF AND NUMERO=:NUM_REF";

std::string SerieNumero(int32_t serie, int32_t numero) {
  char texto[32];
  // A precision on %d zero-pads to at least 4 and 7 digits; longer values print whole, and 32
  // bytes hold two full ints, a slash and the terminator.
  std::snprintf(texto, sizeof texto, "%.4d/%.7d", static_cast<int>(serie),
                static_cast<int>(numero));
  return texto;
}

void Ejecutar(db::Statement& sql) {
  sql.ExecQuery();
  sql.Close();
}

double Real(const db::Field& f) { return f.IsNull() ? 0 : f.AsDouble(); }

void LeerDebeHaber(db::Query& query, double& debe, double& haber) {
  query.Open();
  if (!query.IsEmpty()) {
    debe = Real(query.FieldByName("DEBE"));
    haber = Real(query.FieldByName("HABER"));
  }
  query.Close();
}

void BorrarReferencias(db::Statement& sql, const char* texto, int32_t serie, int32_t numero) {
  sql.SetSQL(texto);
  sql.ParamByName("serie").SetInteger(serie);
  sql.ParamByName("doc").SetInteger(numero);
  Ejecutar(sql);
}

int BorrarVencimientos(db::Statement& sql, const char* textoMovimientos, const char* columnaUsada,
                       const char* textoBorrar, int32_t serie, int32_t numero) {
  // The outer cursor stays open while each of its rows is read and written, so the read and the
  // write get their own query and statement on the same database and transaction.
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  db::Query lectura(*sql.GetDatabase(), *sql.GetTransaction());
  db::Statement escritura(*sql.GetDatabase(), *sql.GetTransaction());
  query.SetSQL(textoMovimientos);
  query.ParamByName("FACTURA_").SetInteger(numero);
  query.ParamByName("SERIE_").SetInteger(serie);
  query.Open();
  for (query.First(); !query.Eof(); query.Next()) {
    const db::Field& vto = query.FieldByName("VTO_REF");
    const db::Field& num = query.FieldByName("NUM_REF");
    // A movement missing either reference points at no advance's movement, so nothing is given
    // back for it.
    if (vto.IsNull() || num.IsNull()) continue;
    lectura.SetSQL(kTextoLeerUsado);
    lectura.ParamByName("VTO_REF").SetInteger(vto.AsInteger());
    lectura.ParamByName("NUM_REF").SetInteger(num.AsInteger());
    lectura.Open();
    const bool hay = !lectura.IsEmpty();
    const double usado = hay ? Real(lectura.FieldByName("USADO")) : 0;
    lectura.Close();
    // If the referenced movement no longer exists, there is nothing to lower.
    if (!hay) continue;
    escritura.SetSQL(kTextoEscribirUsado);
    // For example, a stored USADO of 150 with 100 in the side's column of this movement writes 50.
    escritura.ParamByName("USADO").SetDouble(usado - Real(query.FieldByName(columnaUsada)));
    escritura.ParamByName("VTO_REF").SetInteger(vto.AsInteger());
    escritura.ParamByName("NUM_REF").SetInteger(num.AsInteger());
    Ejecutar(escritura);
  }
  query.Close();

  sql.SetSQL(textoBorrar);
  sql.ParamByName("FACTURA_").SetInteger(numero);
  sql.ParamByName("SERIE_").SetInteger(serie);
  // Ejecutar is not used here because RowsAffected must be read before Close.
  sql.ExecQuery();
  const int filas = sql.RowsAffected();
  sql.Close();
  return filas;
}

}  // namespace vencimientosfactura
