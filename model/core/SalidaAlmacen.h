#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/DocumentoAlmacen.h"
#include "platform/core/Variant.h"

class TAlmacen;
class TCliente;
class TFacturaSalidaAlmacen;
class TFormaPago;
class TIva;
class TLineaAlmacen;
class TVencimiento;
class TVendedor;
class TVtoAnticipoCobro;

// A document that takes goods out of a warehouse towards a customer, table
// SALIDAALMACEN (key TIPO_, SERIE_, NUMEROSALIDA_): the base of the sales
// delivery note (TIPO_ 10), the customer order (9) and the quote (8), and of
// the transfer, inventory and manufacturing sheets (20, 21, 22). Its lines
// are in LINEASALIDA, their Intrastat rows in INTST_DECLARACION with ES 'S'.
//
// The base numbers, stores and copies what every kind shares (with the
// goods-in document: TDocumentoAlmacen); the header's own statements, the
// stock movement and the loading of the lines belong to the subclasses and
// do nothing here, so that a plain goods-out document can stand for the
// document of a due or an invoice's copy of its note.
class TSalidaAlmacen : public TDocumentoAlmacen<TSalidaAlmacen, TCliente, TVtoAnticipoCobro> {
public:
  // The goods-out side's counters, line table and letter.
  static const TLadoAlmacen kLado;

  TSalidaAlmacen();
  ~TSalidaAlmacen() override;

  // ---- header operations of the subclasses: nothing in the base
  // Writes the e-mail-sent flag ("S"/"N") to the stored row; rows affected.
  virtual int UpdateEnviadoEmail(db::Statement& sql);
  virtual int LoadLineas(db::Query& query);

  // 2 every line 2 (also none), else 1 when a line is 1, else 0.
  int ComputeComprado() const;

  // Makes this document a copy of the other; the lines are copies that point
  // to this document. The advance amounts and lists, the invoice's date,
  // series and number and the invoice reference stay as they were.
  void Assign(const TSalidaAlmacen& other);

  // The per-note step of the sales invoice's due builder: adds no due.
  int EmptyHook(std::vector<std::unique_ptr<TVencimiento>>& vencimientos, db::Query& query,
                double importe);

  // ---- owned objects
  TCliente& GetCliente() { return *partes_.tercero; }
  const TCliente& GetCliente() const { return *partes_.tercero; }

  // The invoice that holds this note or its copy; not owned.
  TFacturaSalidaAlmacen* Factura = nullptr;

  // ---- setters, memory only; those of the header it shares with the
  // goods-in document are TCabeceraAlmacen's
  void SetTipo(int32_t value) { TIPO_ = value; }
  int32_t GetTipo() const { return TIPO_; }
  void SetNomCli(std::string value) { NOMCLI = std::move(value); }
  void SetNumeroFac(int32_t value) { NUMEROFAC_ = value; }

  // ---- header fields, read and written directly by the subclasses, the
  // sales invoice and the treasury
  std::string NOMCLI;
  int32_t TIPO_ = 0;
  int32_t NUMEROFAC_ = 0;
};
