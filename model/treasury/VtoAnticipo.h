#pragma once
#include <cstdint>
#include <memory>
#include <string>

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

// The statements and column names that tell a customer's advance from a
// supplier's; the steps around them are one.
struct TTextosAnticipo {
  const char* select;          // the due, its kind's row, references, party and document
  const char* insert;          // the kind's own row
  const char* posteriores;     // deletes the collection or payment (NUMERO above 1)
  const char* columnaTercero;  // "CLIENTE_" or "PROVEEDOR_"
  const char* columnaNumero;   // "NUMEROSALIDA_" or "NUMEROENTRADA_"
};

// An advance of either side, with its party (Tercero) and the document it
// was paid on (Documento). The document the caller attaches (SetDocumento)
// stays the caller's; the one Select creates is the advance's and goes with
// it.
//
// The steps are defined in VtoAnticipo.cpp and instantiated there for both
// sides.
template <class Tercero, class Documento>
class TVtoAnticipoDe : public TVtoAnticipo {
public:
  ~TVtoAnticipoDe() override;

  // Rows found: one per use of the advance, the reference fields from the
  // first.
  int Select(db::Query& query) override;
  // Deletes the collection or payment (NUMERO above 1, SUBTIPO 'A'); the
  // opening stays.
  int DeleteMovimientosPosteriores(db::Statement& sql) override;

  Tercero& GetTercero() { return *tercero_; }
  Documento* GetDocumento() const { return documento_; }
  void SetDocumento(Documento* documento);
  // A document made for the advance alone (the owner of a use its document
  // loaded): the advance keeps it and frees it with itself.
  void SetDocumentoPropio(std::unique_ptr<Documento> documento);

protected:
  explicit TVtoAnticipoDe(const TTextosAnticipo& textos);

  void CheckInsert() const override;
  int InsertFila(db::Statement& sql) override;
  // The advance's own party as the select gives it: the sides book it on
  // other accounts (see each side).
  virtual void LeerTercero(Tercero& tercero, const std::string& codigo, const std::string& nombre,
                           const std::string& cuenta) const = 0;

private:
  const TTextosAnticipo& textos_;
  std::unique_ptr<Tercero> tercero_;
  Documento* documento_ = nullptr;              // the caller's, unless below
  std::unique_ptr<Documento> documentoPropio_;  // the one Select made
};
