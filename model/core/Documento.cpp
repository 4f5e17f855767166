/*
 * Gives every document the shared steps that need no line model: the base hooks, which do nothing,
 * and a Save that computes the totals and then runs Insert or Update inside
 * TGuardadoDocumento::Ejecutar. It also computes loyalty points, loads and binds the signature,
 * and formats the description. For points, a kind answers GetDatosPuntos with its total, date and
 * lines; CalculatePuntosFidelizacion drops the redemption line, and PuntosDocumento applies the
 * card type's minimum sale and its rule. The rule is either one rule over the summed lines or a
 * rule looked up per line, and PuntosPorBloques turns each amount into whole blocks counted in
 * cents.
 */
#include "model/core/Documento.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/core/GuardadoDocumento.h"
#include "model/core/RowFields.h"
#include "model/core/Serie.h"
#include "model/pos/DetalleTjtaFidelizacion.h"
#include "model/pos/TarjetaFidelizacion.h"
#include "model/pos/TipoTarjetaFidelizacion.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "util/uStringsUtils.h"

namespace {

// The line that redeems points never earns any.
constexpr const char* kArticuloCanjePuntos = "^FIDE";

using LineaPuntos = TDocumento::TLineaPuntos;

// Whole blocks of the amount (truncated toward zero, also for returns) times
// the points of a block. Both amounts are taken in whole cents: in binary
// floating point 0.60 / 0.20 is 2.999..., which would lose a block that the
// customer plainly earned. A block of no amount earns nothing.
int64_t PuntosPorBloques(double importe, double importeBloque, int32_t puntosBloque) {
  // Integer division of the cents truncates toward zero: 1.25 with a block of 0.50 gives 125 / 50
  // = 2 blocks, and a return of -1.25 gives -2.
  const long long centimos = std::llround(RoundDecimales(importe, 2) * 100);
  const long long bloque = std::llround(RoundDecimales(importeBloque, 2) * 100);
  // This also keeps a card type or rule without a block amount from dividing by zero.
  if (bloque == 0) return 0;
  return (centimos / bloque) * puntosBloque;
}

int64_t PuntosDocumento(db::Query& query, TTipoTarjetaFidelizacion& tipo, double total,
                        TDateTime fecha, const std::vector<LineaPuntos>& lineas) {
  // The whole document earns nothing when its total, rounded to cents, is below the card type's
  // minimum sale.
  if (RoundDecimales(total, 2) < tipo.GetImpMinVenta()) return 0;

  // Summing first lets the remainders of the lines add up: two lines of 0.30 with a block of 0.50
  // earn one block together, while each line alone would earn none.
  if (tipo.GetTodosArt()) {
    double suma = 0;
    for (const LineaPuntos& linea : lineas) suma += linea.importe;
    return PuntosPorBloques(suma, tipo.GetImporteAcum(), tipo.GetPuntosAcum());
  }

  int64_t puntos = 0;
  for (const LineaPuntos& linea : lineas) {
    // A rule is looked up for each line by article, subfamily and brand at the document's date; a
    // line without a rule earns nothing.
    const auto regla = tipo.GetDetalle(query, linea.articulo, linea.subFamilia, linea.marca, fecha);
    if (!regla) continue;
    // A rule's own block is used only when it gives both points and an amount; otherwise the line
    // counts with the card type's block.
    if (regla->GetPtosAcum() != 0 && regla->GetImpAcum() != 0)
      puntos += PuntosPorBloques(linea.importe, regla->GetImpAcum(), regla->GetPtosAcum());
    else
      puntos += PuntosPorBloques(linea.importe, tipo.GetImporteAcum(), tipo.GetPuntosAcum());
  }
  return puntos;
}

}  // namespace

TDocumento::TDocumento() : serie_(std::make_unique<TSerie>()) {}

TDocumento::~TDocumento() = default;

void TDocumento::CalculateTotales(db::Query&) {}
int TDocumento::ApplyStock(db::Statement&) { return 0; }
int TDocumento::RevertStock(db::Statement&) { return 0; }
int TDocumento::UpdateValidado(db::Statement&) { return 0; }
void TDocumento::EmptyHook11() {}
void TDocumento::EmptyHook12() {}
void TDocumento::EmptyHook14() {}

// serie_ is created in the constructor, so it is never null here.
int32_t TDocumento::GetSerieCodigo() const { return serie_->GetSerie(); }

int TDocumento::Save(db::Statement& sql) {
  // The totals are computed on a query in the caller's own transaction, before the numbering and
  // writing steps run.
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  CalculateTotales(query);

  // A failed save must not leave its number taken nor its counter moved:
  // the caller may correct the document and save it again.
  return TGuardadoDocumento::Ejecutar(*this, *sql.GetTransaction(),
                                      [&] { return nuevo_ ? Insert(sql) : Update(sql); });
}

std::optional<TDocumento::TDatosPuntos> TDocumento::GetDatosPuntos() const { return std::nullopt; }

const TCliente* TDocumento::GetClienteDocumento() const { return nullptr; }

int32_t TDocumento::CalculatePuntosFidelizacion(db::Query& query, TTarjetaFidelizacion& tarjeta) {
  std::optional<TDatosPuntos> datos = GetDatosPuntos();
  if (!datos) return 0;
  // Only the lines are filtered; datos->total still includes the redemption line when the minimum
  // sale is checked.
  std::erase_if(datos->lineas,
                [](const LineaPuntos& linea) { return linea.articulo == kArticuloCanjePuntos; });
  const int64_t puntos =
      PuntosDocumento(query, tarjeta.GetTipoTarjeta(), datos->total, datos->fecha, datos->lineas);
  // The points are added to what was already moved, narrowed from 64 to 32 bits.
  tfideMovPuntos_ += static_cast<int32_t>(puntos);
  return 0;
}

void TDocumento::ClearFirma() {
  if (!HasFirma()) return;
  firma_.clear();
  fechaFirma_ = 0;
}

void TDocumento::LoadFirma(db::Command& row, std::string_view campoFirma,
                           std::string_view campoFecha) {
  // When the column is missing, the picture stays as it was; a NULL value gives an empty vector,
  // which means no picture.
  if (db::Field* firma = rowfields::Find(row, campoFirma)) {
    const std::string bytes = firma->IsNull() ? std::string() : firma->AsBytes();
    firma_.assign(bytes.begin(), bytes.end());
  }
  rowfields::ReadDateTime(row, campoFecha, fechaFirma_);
}

void TDocumento::SetParamsFirma(db::Command& sql, std::string_view parametroFirma,
                                std::string_view parametroFecha) const {
  // Both parameters are looked up before either is bound.
  db::Param& firma = sql.ParamByName(parametroFirma);
  db::Param& fecha = sql.ParamByName(parametroFecha);
  if (HasFirma())
    firma.SetBytes(std::string(firma_.begin(), firma_.end()));
  else
    firma.SetNull();
  // A date of 0, as left by ClearFirma or by a NULL column, binds NULL.
  if (DateOf(fechaFirma_) >= 1)
    fecha.SetDateTime(fechaFirma_);
  else
    fecha.SetNull();
}

std::string TDocumento::FormatDescripcion(std::string_view nombre) const {
  char numeros[32];
  // The precision pads with zeros: series 3 and number 12 give "0003/0000012". Wider values print
  // in full, and 32 bytes hold two ints and the slash.
  std::snprintf(numeros, sizeof numeros, "%.4d/%.7d", static_cast<int>(GetSerieCodigo()),
                static_cast<int>(numero_));
  return std::string(nombre) + numeros;
}
