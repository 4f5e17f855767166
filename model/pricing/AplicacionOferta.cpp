#include "model/pricing/AplicacionOferta.h"

#include <string>
#include <utility>

#include "model/core/DocumentoVenta.h"
#include "model/invoices/LineaVenta.h"
#include "platform/core/FormatSettings.h"

namespace aplicacion_oferta {

namespace {

// The values of a line that the discount path sets or that a line's
// Recalcular rewrites, kept so that a failing Recalcular can be undone. The
// lines of the documents with a line list (ticket, POS invoice) keep all
// their amounts here.
struct ValoresLinea {
  std::string concepto;
  double base, importeTotal, dto, impDto, importeDto, iva, importeIva, recargo, importeRecargo,
      cajas;
  bool enOferta;

  static ValoresLinea De(const TLineaVenta& l) {
    return {l.CONCEPTO,   l.BASE,    l.IMPORTETOTAL,   l.DTO,   l.IMPDTO,  l.IMPORTEDTO, l.IVA,
            l.IMPORTEIVA, l.RECARGO, l.IMPORTERECARGO, l.CAJAS, l.ENOFERTA};
  }

  void Devolver(TLineaVenta& l) {
    l.CONCEPTO = std::move(concepto);
    l.BASE = base;
    l.IMPORTETOTAL = importeTotal;
    l.DTO = dto;
    l.IMPDTO = impDto;
    l.IMPORTEDTO = importeDto;
    l.IVA = iva;
    l.IMPORTEIVA = importeIva;
    l.RECARGO = recargo;
    l.IMPORTERECARGO = importeRecargo;
    l.CAJAS = cajas;
    l.ENOFERTA = enOferta;
  }
};

}  // namespace

TLineaVenta* UltimaLinea(const TDocumentoVenta& documento) {
  const TDocumentoVenta::TListaLineas* lineas = documento.GetLineas();
  if (!lineas || lineas->empty()) return nullptr;
  return lineas->back().get();
}

void Aplicar(TDocumentoVenta& documento, double precio, double dto) {
  if (precio > 0)
    AplicarPrecio(documento, precio);
  else if (dto > 0)
    AplicarDto(documento, dto);
}

void AplicarPrecio(TDocumentoVenta& documento, double precio) {
  TLineaVenta* linea = UltimaLinea(documento);
  if (!linea) return;
  // Every unit of the line changes price, so the base moves by all of them,
  // not by one unit's difference.
  const double rebaja = linea->GetCantidad() * (linea->GetPrecio() - precio);
  linea->SetPrecio(precio);
  linea->SetEnOferta(true);
  documento.SetBase(documento.BASE - rebaja);
}

void AplicarDto(TDocumentoVenta& documento, double dto) {
  TLineaVenta* linea = UltimaLinea(documento);
  if (!linea) return;
  try {
    const double cantidad = linea->GetCantidad();
    const double importe = cantidad * linea->GetPrecio() * dto / 100;
    // A line of no units has no per-unit discount (rather than 0/0).
    const double porUnidad = cantidad != 0 ? importe / cantidad : 0;
    std::string concepto = linea->GetConcepto() + " " + FormatFloat("###0.00", dto) + "%";

    ValoresLinea antes = ValoresLinea::De(*linea);
    linea->SetConcepto(std::move(concepto));
    linea->SetDto(dto);
    linea->SetImpDto(porUnidad);
    linea->SetImporteDto(importe);
    linea->SetEnOferta(true);
    try {
      linea->Recalcular();
    } catch (...) {
      antes.Devolver(*linea);
      throw;
    }
    documento.SetBase(documento.BASE - importe);
  } catch (...) {
    // The offer is a suggestion to the document: a line that cannot take it
    // keeps what it had, and the caller goes on.
  }
}

}  // namespace aplicacion_oferta
