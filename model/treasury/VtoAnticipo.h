#pragma once
#include <cstdint>

#include "model/treasury/Vencimiento.h"

// What a customer advance due and a supplier advance due share: the due, the
// reference of the document that uses the advance (the first REFERENCIASVTO
// row when loaded) and the portfolio concept of its collection or payment.
// Each kind adds its own party and document.
//
// An advance's movements: NUMERO 1 the opening one its Insert writes, NUMERO 2
// the collection or payment its document adds, both with SUBTIPO 'A'.
class TVtoAnticipo : public TVencimiento {
public:
  // Besides the due's columns, the reference fields of a joined
  // REFERENCIASVTO row (0 where NULL or absent).
  void SetDatos(db::Command& row) override;
  // An advance has no instalments within a document.
  int32_t GetNumerosVencimiento(db::Query&) override { return 0; }
  // Its balance is not computed through here.
  double GetSumasDebeHaber(db::Query&) override { return 0; }

  void SetConCartera(int32_t value) { conCartera_ = value; }
  void SetTipoRef(int32_t value) { tipoRef_ = value; }
  void SetSerieRef(int32_t value) { serieRef_ = value; }
  void SetNumDocRef(int32_t value) { numDocRef_ = value; }
  void SetImporteRef(double value) { importeRef_ = value; }
  void SetFacturaRef(int32_t value) { facturaRef_ = value; }
  int32_t GetConCartera() const { return conCartera_; }
  int32_t GetTipoRef() const { return tipoRef_; }
  int32_t GetSerieRef() const { return serieRef_; }
  int32_t GetNumDocRef() const { return numDocRef_; }
  double GetImporteRef() const { return importeRef_; }
  int32_t GetFacturaRef() const { return facturaRef_; }

protected:
  TVtoAnticipo() = default;

  // The opening movement of the kind's side: NUMERO 1, no concept, the amount
  // as a debit (customer) or a credit (supplier).
  std::unique_ptr<TMovimientoCartera> MovimientoInicial(bool deudor);
  // Opens the kind's select with the due number bound; on rows, SetDatos from
  // the first and `cargar` for the rest of it; the number of rows (one per
  // use of the advance).
  int Cargar(db::Query& query, const char* texto, const std::function<void(db::Query&)>& cargar);
  // After loading: which kind of document the advance was paid on.
  void MarcarDocumento(int32_t tipo) {
    esPedido_ = tipo == 9;
    esAlbaran_ = tipo == 10;
  }

private:
  int32_t tipoRef_ = 0;
  int32_t serieRef_ = 0;
  int32_t numDocRef_ = 0;
  double importeRef_ = 0;
  int32_t facturaRef_ = 0;
  int32_t conCartera_ = 0;
};
