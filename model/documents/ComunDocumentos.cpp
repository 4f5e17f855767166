/*
 * Shared helpers for the warehouse documents: null-tolerant column reads, date-or-NULL writing,
 * the two-way link rows between lines and their deletion, and the advance and pending-amount
 * checks. A null date read by Fecha comes back as 0, which EsFecha treats as no date, so
 * FechaONulo writes it back as NULL. SumarPendiente and CerrarContandoFilas expect a line query
 * the caller has already opened.
 */
#include "model/documents/ComunDocumentos.h"

#include <cmath>

#include "model/core/DesvioAvisos.h"
#include "model/core/ObjetoGestion.h"
#include "model/invoices/LineaAlmacen.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/TituloAplicacion.h"
#include "util/uStringsUtils.h"

namespace documentos {

namespace {

// MostrarErrorPedido shows an error only when its text contains "anticipo", so this message must
// keep that word for the refusal to reach the user.
constexpr const char* kErrorAnticipo = "El anticipo no puede superar el total del documento";

}  // namespace

// ---------------------------------------------------------------------------
// Texts

void Aviso(const std::string& texto, ui::MsgIcon icono) {
  ui::MessageRequest aviso;
  aviso.caption = ui::TituloAplicacion();
  aviso.text = texto;
  aviso.icon = icono;
  MostrarAviso(aviso);
}

// Bytes are compared as unsigned, so only codes up to the space are trimmed and bytes above 127
// stay. For example, "\t ab \n" gives "ab", and an all-blank text gives an empty string.
std::string Recortado(const std::string& texto) {
  size_t inicio = 0;
  size_t fin = texto.size();
  while (inicio < fin && static_cast<unsigned char>(texto[inicio]) <= ' ') ++inicio;
  while (fin > inicio && static_cast<unsigned char>(texto[fin - 1]) <= ' ') --fin;
  return texto.substr(inicio, fin - inicio);
}

// ---------------------------------------------------------------------------
// Reading and writing columns

std::string FilaDocumento::Texto(std::string_view nombre) const {
  db::Field& f = Campo(nombre);
  return f.IsNull() ? std::string() : f.AsString();
}

double FilaDocumento::Real(std::string_view nombre) const {
  db::Field& f = Campo(nombre);
  return f.IsNull() ? 0.0 : f.AsDouble();
}

int32_t FilaDocumento::Entero(std::string_view nombre) const {
  db::Field& f = Campo(nombre);
  return f.IsNull() ? 0 : f.AsInteger();
}

TDateTime FilaDocumento::Fecha(std::string_view nombre) const {
  db::Field& f = Campo(nombre);
  return f.IsNull() ? 0 : f.AsDateTime();
}

// The whole part decides, so a pure time such as 0.75 counts as no date, as does 0.
bool EsFecha(TDateTime valor) { return std::trunc(valor) != 0; }

void FechaONulo(db::Param& param, TDateTime valor) {
  if (EsFecha(valor))
    param.SetDateTime(valor);
  else
    param.SetNull();
}

// ---------------------------------------------------------------------------
// Links between lines

void InsertarEnlaces(TListaPropia<TLineaAlmacen>& lineas, db::Statement& sql) {
  for (TLineaAlmacen& linea : lineas) {
    TLineaAlmacen* socio = linea.LineaEnlace;
    if (socio == nullptr) continue;
    linea.InsertReferencia(sql, &linea, socio);
    linea.InsertReferencia(sql, socio, &linea);
    linea.LineaEnlace = nullptr;
    // The source's line must not keep pointing at a line it does not own.
    if (socio->LineaEnlace == &linea) socio->LineaEnlace = nullptr;
  }
}

// Both tables get the same statement; filas is overwritten on each pass, so the count returned is
// the second table's.
int BorrarEnlaces(db::Statement& sql, const char* tabla1, const char* tabla2, int32_t numero,
                  int32_t serie, int32_t tipo, const char* es) {
  int filas = 0;
  for (const char* tabla : {tabla1, tabla2}) {
    sql.SetSQL(std::string("DELETE FROM ") + tabla +
               " WHERE (NUMERO_=:NUMERO_ AND SERIE_=:SERIE_ AND TIPO_=:TIPO_ AND ES=:ES) "
               "OR (NUMERO_REF=:NUMERO_ AND SERIE_REF=:SERIE_ AND TIPO_REF=:TIPO_ "
               "AND ES_REF=:ES_REF) ");
    sql.ParamByName("NUMERO_").SetInteger(numero);
    sql.ParamByName("SERIE_").SetInteger(serie);
    sql.ParamByName("TIPO_").SetInteger(tipo);
    sql.ParamByName("ES").SetString(es);
    sql.ParamByName("ES_REF").SetString(es);
    filas = sql.Execute();
  }
  return filas;
}

// ---------------------------------------------------------------------------
// Orders

void MostrarErrorPedido(const std::exception& e) {
  const std::string texto = e.what();
  if (texto.find("anticipo") != std::string::npos)
    ui::ShowMessage(ui::TituloAplicacion(), texto, ui::MsgIcon::Information);
}

void CheckAnticipoPedido(double anticipoTotal, double total) {
  // Both sides are rounded to the cent, so an advance of 100.004 on a total of 100.00 passes, and
  // an advance of 0 or less is never refused.
  const double anticipo = RoundDecimales(anticipoTotal, 2);
  if (anticipo > 0 && anticipo > RoundDecimales(total, 2)) throw Exception(kErrorAnticipo);
}

bool CheckAnticipoNota(double anticipoTotal, double total) {
  // This still throws for an advance above the total. Otherwise, an advance of 50 on a total of 50
  // gives true, while a total of 0 gives false even with an advance.
  CheckAnticipoPedido(anticipoTotal, total);
  const double anticipo = RoundDecimales(anticipoTotal, 2);
  const double redondeado = RoundDecimales(total, 2);
  return anticipo > 0 && redondeado > 0 && anticipo >= redondeado;
}

double SumarPendiente(db::Query& query) {
  const FilaDocumento f{query};
  double pendiente = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    const double cantidad = f.Real("CANTIDAD");
    const double resto = cantidad - f.Real("CANT_SERVIDA");
    // A line of no quantity has no unit amount to count.
    if (resto <= 0 || cantidad == 0) continue;
    // Each line counts its unserved share of its tax-inclusive amount. CANTIDAD 10, CANT_SERVIDA 4
    // and amounts 100+21+0 give 6 × 121 / 10 = 72.6; an over-served line adds nothing.
    pendiente += resto *
                 (f.Real("IMPORTETOTAL") + f.Real("IMPORTEIVA") + f.Real("IMPORTERECARGO")) /
                 cantidad;
  }
  return pendiente;
}

int CerrarContandoFilas(db::Query& query) {
  // The count is taken before closing, because RecordCount needs an open query; an inactive or
  // empty query counts 0.
  const int filas = query.Active() && !query.IsEmpty() ? query.RecordCount() : 0;
  query.Close();
  return filas;
}

}  // namespace documentos
