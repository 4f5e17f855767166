#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"

class TAlmacen;
class TConjuntoImportesFP;
class TConjuntoMovimientosCaja;
class TSerie;
class TTurno;
class TVendedor;

// A till of the point of sale (table CAJA): the warehouse it sells from, the
// series that numbers what is issued at it, its print formats and the
// accounts of its takings. Every shift owns one; the documents set and read
// its code, warehouse and series and store them in their own rows. No form
// of this program edits tills: the statements serve the ERP's other programs
// that share the database.
class TCaja : public TObjetoGestion {
public:
  static constexpr int kNumImportesFP = 4;

  TCaja();
  ~TCaja() override;
  TCaja(const TCaja&) = delete;
  TCaja& operator=(const TCaja&) = delete;

  // Code 0, texts empty, NUMINICIERRE 1, active; warehouse and series
  // cleared, the four payment splits emptied; state new.
  void Clear() override;
  // CAJA_ is required; ALMACEN_ and SERIE_ are read when the row has them
  // (the documents' rows carry them), and so is the rest of the till's row.
  // Of the series and warehouse only the codes are set. ACTIVO above 0 is
  // active.
  void SetDatos(db::Command& row) override;
  int Insert(db::Statement& sql) override;
  // Loaded afterwards, whether or not a row had the code.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;
  std::string GetNombreSecundario() const override { return {}; }

  // Sets the code and nothing else: the flags stay. What the documents,
  // vouchers and dues call.
  void SetCaja(int32_t codigo) { d_.caja = codigo; }
  int32_t GetCaja() const { return d_.caja; }

  TAlmacen& GetAlmacen() { return *almacen_; }
  const TAlmacen& GetAlmacen() const { return *almacen_; }
  TSerie& GetSerie() { return *serie_; }
  const TSerie& GetSerie() const { return *serie_; }

  // ---- the row
  void SetNombre(std::string value) { d_.nombre = std::move(value); }
  const std::string& GetCtaContable() const { return d_.ctaContable; }
  void SetCtaContable(std::string value) { d_.ctaContable = std::move(value); }
  int32_t GetNumIniCierre() const { return d_.numIniCierre; }
  void SetNumIniCierre(int32_t value) { d_.numIniCierre = value; }
  bool GetActivo() const { return d_.activo; }
  void SetActivo(bool value) { d_.activo = value; }

  // The print formats and the takings' accounts, by their column names
  // ("FmtTicket", "CCContado_Fac", …), without regard to case. A name that
  // is neither is a programming error.
  const std::string& GetTexto(const std::string& columna) const;
  void SetTexto(const std::string& columna, std::string value);

  // ---- working state, never read or written by the till's statements
  TVendedor& GetVendedor() { return *vendedor_; }
  TListaPropia<TTurno>& GetTurnos() { return turnos_; }
  TConjuntoMovimientosCaja& GetMovimientos() { return *movimientos_; }
  TConjuntoImportesFP& GetImportesFP(int index) { return *importesFP_.at(index); }
  // Deletes every shift of the list.
  void ClearTurnos();

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t caja = 0;
    std::string nombre;
    std::string ctaContable;
    int32_t numIniCierre = 1;
    std::string fmtTicket;
    std::string fmtTicketBorrador;
    std::string fmtTicketRegalo;
    std::string fmtResumenTicket;
    std::string fmtResumenCierre;
    std::string fmtResumenCierreTurno;
    std::string fmtVale;
    std::string fmtFactura;
    std::string fmtComanda;
    std::string fmtResumenIVA;
    std::string fmtCita;
    std::string ccContadoFac;
    std::string ccTarjetaFac;
    std::string ccContadoTic;
    std::string ccTarjetaTic;
    std::string ccContadoIng;
    std::string ccTarjetaIng;
    std::string ccContadoRet;
    bool activo = true;
  };

  int Escribir(db::Statement& sql, const char* texto);
  std::string* Texto(const std::string& columna);

  Datos d_;
  std::unique_ptr<TAlmacen> almacen_;
  std::unique_ptr<TSerie> serie_;
  std::unique_ptr<TVendedor> vendedor_;
  TListaPropia<TTurno> turnos_;
  std::unique_ptr<TConjuntoMovimientosCaja> movimientos_;
  std::array<std::unique_ptr<TConjuntoImportesFP>, kNumImportesFP> importesFP_;
};
