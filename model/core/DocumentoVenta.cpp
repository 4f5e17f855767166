#include "model/core/DocumentoVenta.h"

#include <string>

#include "model/invoices/LineaVenta.h"
#include "model/parties/Cliente.h"
#include "model/parties/Vendedor.h"
#include "model/pos/Localizador.h"
#include "model/pos/Turno.h"
#include "model/treasury/ConjuntoImportesFP.h"
#include "platform/core/Exception.h"
#include "platform/db/Statement.h"

TDocumentoVenta::TDocumentoVenta()
    : turno_(std::make_unique<TTurno>()),
      vendedor_(std::make_unique<TVendedor>()),
      localizador_(std::make_unique<TLocalizador>()),
      cliente_(std::make_unique<TCliente>()) {
  SetEsFacturaOTicket(true);
  SetNombreClase("TDocumentoVenta");
}

TDocumentoVenta::~TDocumentoVenta() = default;

void TDocumentoVenta::Clear() {}

bool TDocumentoVenta::GetEsDocumentoTPV() const { return false; }

double TDocumentoVenta::GetImporteFidelizacion(const TLineaVenta& linea) const {
  return linea.GetImporteTotal() + linea.GetImporteIva() + linea.GetImporteRecargo();
}

std::optional<TDocumento::TDatosPuntos> TDocumentoVenta::GetDatosPuntos() const {
  if (!GetEsDocumentoTPV()) return std::nullopt;
  TDatosPuntos datos;
  datos.total = GetTotal();
  datos.fecha = GetTurno().GetFechaApertura();
  if (lineas_ != nullptr) {
    for (const auto& linea : *lineas_) {
      if (!linea) continue;
      datos.lineas.push_back({linea->GetArticulo(), linea->GetSubFamilia(), linea->GetMarca(),
                              GetImporteFidelizacion(*linea)});
    }
  }
  return datos;
}

void TDocumentoVenta::SetOtrasFP(double value) {
  if (importesFP_ == nullptr)
    throw Exception(
        "Error de programación: el documento no tiene reparto de formas de pago "
        "(TDocumentoVenta::SetOtrasFP).");
  importesFP_->SetTotal(value);
}

int TDocumentoVenta::UpdateTicketBaiId(db::Statement& sql) {
  sql.Close();
  sql.SetSQL(
      "UPDATE FACTURA SET TICKETBAI_ID = :TICKETBAI_ID WHERE FACTURA_ = :FACTURA_ AND SERIE_ = "
      ":SERIE_");
  sql.ParamByName("FACTURA_").SetInteger(GetNumero());
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("TICKETBAI_ID").SetString(std::to_string(TICKETBAI_ID));
  sql.ExecQuery();
  const int filas = sql.RowsAffected();
  sql.Close();
  return filas;
}
