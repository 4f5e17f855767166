#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/core/Documento.h"

class TCliente;
class TConjuntoImportesFP;
class TLineaVenta;
class TLocalizador;
class TTicketBai;
class TTurno;
class TVendedor;

// The base of the documents that bill a customer: the sales invoice and the
// point-of-sale ticket and invoice. It adds the shift, salesperson, locator
// and customer it is issued with, and the header amounts an invoice or a
// ticket stores.
//
// The line list, the TicketBAI record and the payment split are created and
// destroyed by the documents that have them; here they are null.
class TDocumentoVenta : public TDocumento {
public:
  using TListaLineas = std::vector<std::unique_ptr<TLineaVenta>>;

  TDocumentoVenta();
  ~TDocumentoVenta() override;

  // Copies the header columns of the current row into the document.
  virtual void SetDatos(db::Command& row) = 0;
  // Reads the stored header again by number and series; true when found.
  virtual bool ReloadCabecera(db::Query& query) = 0;
  // Nothing here; the ticket resets itself.
  virtual void Clear();
  // Writes the TicketBAI id into the sales invoice's FACTURA row; rows
  // affected. The point-of-sale documents write their own tables.
  virtual int UpdateTicketBaiId(db::Statement& sql);
  // Loads the lines (point-of-sale documents) or the invoiced delivery notes
  // (sales invoice); the rows read.
  virtual int LoadLineas(db::Query& query) = 0;
  // Deletes the stored lines, or releases the invoiced notes; rows affected.
  virtual int DeleteLineas(db::Statement& sql) = 0;

  // Tickets and point-of-sale invoices answer true: they earn loyalty points
  // over their own line list. Any other sales document earns none.
  virtual bool GetEsDocumentoTPV() const;
  // What a line of a point-of-sale document counts towards loyalty points:
  // its total with its VAT and surcharge amounts unless the document says
  // otherwise.
  virtual double GetImporteFidelizacion(const TLineaVenta& linea) const;
  // Its customer.
  const TCliente* GetClienteDocumento() const override;

  // ---- embedded objects
  TTurno& GetTurno() { return *turno_; }
  const TTurno& GetTurno() const { return *turno_; }
  TVendedor& GetVendedor() { return *vendedor_; }
  const TVendedor& GetVendedor() const { return *vendedor_; }
  TLocalizador& GetLocalizador() { return *localizador_; }
  const TLocalizador& GetLocalizador() const { return *localizador_; }
  TCliente& GetCliente() { return *cliente_; }
  const TCliente& GetCliente() const { return *cliente_; }

  // Null unless the document made them.
  TListaLineas* GetLineas() const { return lineas_; }
  TTicketBai* GetTicketBai() const { return ticketBai_; }
  TConjuntoImportesFP* GetImportesFP() const { return importesFP_; }

  // ---- setters, memory only
  void SetFechaCierre(TDateTime value) { FECHACIERRE = value; }
  void SetNomCli(std::string value) { NOMCLI = std::move(value); }
  void SetPorDto(double value) { PORDTO = value; }
  void SetImporteDto(double value) { IMPORTEDTO = value; }
  void SetBase(double value) { BASE = value; }
  void SetCuantiaIva(double value) { CUANTIAIVA = value; }
  void SetCuantiaRecargo(double value) { CUANTIARECARGO = value; }
  void SetBase1(double value) { BASE1 = value; }
  void SetBase2(double value) { BASE2 = value; }
  void SetBase3(double value) { BASE3 = value; }
  void SetBaseExenta(double value) { BASEEXENTA = value; }
  void SetImporteIva1(double value) { IMPORTEIVA1 = value; }
  void SetImporteIva2(double value) { IMPORTEIVA2 = value; }
  void SetImporteIva3(double value) { IMPORTEIVA3 = value; }
  void SetRecargo1(double value) { RECARGO1 = value; }
  void SetRecargo2(double value) { RECARGO2 = value; }
  void SetRecargo3(double value) { RECARGO3 = value; }
  void SetBonificacion(double value) { BONIFICACION = value; }
  void SetAPagar(double value) { APAGAR = value; }
  void SetObservaciones(std::string value) { OBSERVACIONES = std::move(value); }
  void SetPorComiVendedor(double value) { PORCOMI_VENDEDOR = value; }
  double GetPorComiVendedor() const { return PORCOMI_VENDEDOR; }
  void SetMantenerFechaApertura(bool value) { MantenerFechaApertura = value; }
  bool GetMantenerFechaApertura() const { return MantenerFechaApertura; }
  // The payment split's total (OTRASFP). Only the point-of-sale documents
  // have a split: without one this is a programming error, raised as the
  // program's Exception so that the forms' handlers report it.
  void SetOtrasFP(double value);

  // ---- header fields, read and written directly by the subclasses
  std::string NOMCLI;
  double BONIFICACION = 0;
  double APAGAR = 0;
  std::string OBSERVACIONES;
  TDateTime FECHACIERRE = 0;
  double PORDTO = 0;
  double IMPORTEDTO = 0;
  double BASE = 0;
  double CUANTIAIVA = 0;
  double CUANTIARECARGO = 0;
  double BASE1 = 0;
  double BASE2 = 0;
  double BASE3 = 0;
  double BASEEXENTA = 0;
  double IMPORTEIVA1 = 0;
  double IMPORTEIVA2 = 0;
  double IMPORTEIVA3 = 0;
  double RECARGO1 = 0;
  double RECARGO2 = 0;
  double RECARGO3 = 0;
  double CONTADO = 0;
  double CAMBIO = 0;
  double CUENTA = 0;
  double TARJETA = 0;
  double VALE = 0;
  int32_t TICKETBAI_ID = 0;
  // The salesperson's commission percentage on the document.
  double PORCOMI_VENDEDOR = 0;
  // Set by a caller that rewrites a document of an earlier shift: the update
  // then leaves the stored FECHA_APERTURA alone.
  bool MantenerFechaApertura = false;

protected:
  // A point-of-sale document earns over its own lines, dated by its shift's
  // opening; any other sales document earns nothing.
  std::optional<TDatosPuntos> GetDatosPuntos() const override;

  // Set and freed by the subclasses that have them.
  TListaLineas* lineas_ = nullptr;
  TTicketBai* ticketBai_ = nullptr;
  TConjuntoImportesFP* importesFP_ = nullptr;

private:
  std::unique_ptr<TTurno> turno_;
  std::unique_ptr<TVendedor> vendedor_;
  std::unique_ptr<TLocalizador> localizador_;
  std::unique_ptr<TCliente> cliente_;
};
