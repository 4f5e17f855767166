#include "model/core/Documento.h"

#include <array>
#include <cstdio>

#include "model/core/PuntoGuardado.h"
#include "model/core/RowFields.h"
#include "model/core/Serie.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

TDocumento::TDocumento() : serie_(std::make_unique<TSerie>()) {}

TDocumento::~TDocumento() = default;

void TDocumento::CalculateTotales(db::Query&) {}
int TDocumento::ApplyStock(db::Statement&) { return 0; }
int TDocumento::RevertStock(db::Statement&) { return 0; }
int TDocumento::UpdateValidado(db::Statement&) { return 0; }
void TDocumento::EmptyHook11() {}
void TDocumento::EmptyHook12() {}
void TDocumento::EmptyHook14() {}

int32_t TDocumento::GetSerieCodigo() const { return serie_->GetSerie(); }

int TDocumento::Save(db::Statement& sql) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  CalculateTotales(query);

  // A failed insert must not leave its number taken nor its counter moved:
  // the caller may correct the document and save it again.
  const int32_t numero = numero_;
  std::array<int32_t, TSerie::kNumContadores> contadores{};
  for (size_t i = 0; i < contadores.size(); ++i)
    contadores[i] = serie_->GetContador(static_cast<TSerie::Contador>(i));
  auto devolver = [&] {
    numero_ = numero;
    for (size_t i = 0; i < contadores.size(); ++i)
      serie_->SetContador(static_cast<TSerie::Contador>(i), contadores[i]);
  };

  TPuntoGuardado punto(*sql.GetDatabase(), *sql.GetTransaction());
  int resultado = 0;
  try {
    resultado = nuevo_ ? Insert(sql) : Update(sql);
  } catch (...) {
    punto.Rollback();
    devolver();
    throw;
  }
  if (resultado > 0) {
    punto.Release();
  } else {
    punto.Rollback();
    devolver();
  }
  return resultado;
}

void TDocumento::ClearFirma() {
  if (!HasFirma()) return;
  firma_.clear();
  fechaFirma_ = 0;
}

void TDocumento::LoadFirma(db::Command& row, std::string_view campoFirma,
                           std::string_view campoFecha) {
  if (db::Field* firma = rowfields::Find(row, campoFirma)) {
    const std::string bytes = firma->IsNull() ? std::string() : firma->AsBytes();
    firma_.assign(bytes.begin(), bytes.end());
  }
  rowfields::ReadDateTime(row, campoFecha, fechaFirma_);
}

void TDocumento::SetParamsFirma(db::Command& sql, std::string_view parametroFirma,
                                std::string_view parametroFecha) const {
  db::Param& firma = sql.ParamByName(parametroFirma);
  db::Param& fecha = sql.ParamByName(parametroFecha);
  if (HasFirma())
    firma.SetBytes(std::string(firma_.begin(), firma_.end()));
  else
    firma.SetNull();
  if (DateOf(fechaFirma_) >= 1)
    fecha.SetDateTime(fechaFirma_);
  else
    fecha.SetNull();
}

std::string TDocumento::FormatDescripcion(std::string_view nombre) const {
  char numeros[32];
  std::snprintf(numeros, sizeof numeros, "%.4d/%.7d", static_cast<int>(GetSerieCodigo()),
                static_cast<int>(numero_));
  return std::string(nombre) + numeros;
}
