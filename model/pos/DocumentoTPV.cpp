#include "model/pos/DocumentoTPV.h"

#include "model/invoices/LineaVenta.h"
#include "model/treasury/ConjuntoImportesFP.h"

TDocumentoTPV::TDocumentoTPV(std::string nombreClase)
    : lineasPropias_(std::make_unique<TListaLineas>()),
      importesPropios_(std::make_unique<TConjuntoImportesFP>()) {
  lineas_ = lineasPropias_.get();
  importesFP_ = importesPropios_.get();
  SetNombreClase(std::move(nombreClase));
}

TDocumentoTPV::~TDocumentoTPV() {
  // The base only refers to them.
  lineas_ = nullptr;
  importesFP_ = nullptr;
}

void TDocumentoTPV::ClearLineas() { lineasPropias_->clear(); }
