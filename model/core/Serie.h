#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <memory>

#include "model/core/ContadorSerie.h"
#include "model/core/ObjetoGestion.h"

// The province and the country belong to the parties; the series, which
// every document reads, should not pull them in.
class TPais;
class TProvincia;

// A document series (table SERIE): the issuer its documents are made out for,
// the accounts and switches they use, the report format and printer of each
// kind of document, and the next-number counters.
//
// Loading is tolerant of older table layouts: columns added by later versions
// of the ERP are read in groups that stop quietly at the first one the row
// lacks. Saving asks the database which columns SERIE has and, when any of the
// newer ones is missing, writes the older column list and leaves the rest to
// the table.
//
// Insert and Update never raise: a failure is shown in a plain box
// ("Save - Series de facturación: ..." / "Update - ...") and gives 0. Only
// the counter setters write a single column, and a counter in memory follows
// them only when their update hit the row. Documents take their numbers
// through TNumeracion, which locks the row first.
class TSerie : public TObjetoGestion {
public:
  // The 25 counters, in their order of the table (ContadorSerie.h).
  using Contador = TContadorSerie;
  static constexpr size_t kNumContadores = 25;
  // The column of a counter ("SIGALBARANVENTA").
  static const char* ColumnaContador(Contador contador);

  // The kinds of document with a report format ("Fmt" + kind) and a printer
  // ("PrinterFmt" + kind) of their own.
  enum class Documento {
    AlbaranVenta,
    AlbaranCompra,
    FacturaVenta,
    FacturaCompra,
    ParteInventario,
    ParteSalida,
    ParteEntrada,
    PedidoProveedor,
    PedidoCliente,
    PresupuestoVenta,
    PropuestaCompra,
    ParteTransferencia,
    FormulaFabricacion,
    ParteFabricacion,
    OrdenReparacion,
    UdsClienteArticulo,
  };
  static constexpr size_t kNumDocumentos = 16;
  // The kind's name as the columns carry it ("AlbaranVenta").
  static const char* NombreDocumento(Documento documento);

  TSerie();
  ~TSerie() override;
  TSerie(const TSerie&) = delete;
  TSerie& operator=(const TSerie&) = delete;

  // Every field back to a new series: counters 1, cash criterion "N",
  // province and country cleared (the country is Spain, 724).
  void Clear() override;
  // Loads the series from the row. PREFIJO, SUFIJO and TEXTORGPD are read
  // when the row has them. SERIE_, RECTIFICATIVA, the issuer's texts up to
  // CTACON_RETENCIONES, SIGUIENTETICKET, SIGUIENTEFACTURA and CRITERIOCAJA
  // are required: a missing one raises, the fields read before it keep their
  // new values. The rest comes in two groups (the later accounts, counters and
  // switches with province and country; the formats and printers) that stop
  // quietly at their first missing column. The country gets its code only.
  void SetDatos(db::Command& row) override;
  // The generic select by SERIE_; when a row was found, the country is filled
  // from PAIS with the same query. Returns the rows found (1 or 0).
  int Select(db::Query& query) override;
  // Insert and Update show their error in a box and return 0; they never
  // raise. Update of a code without a row returns 0 with no message.
  int Insert(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;            // the description
  std::string GetNombreSecundario() const override;  // always empty

  // Copies every field, the code and the counters included; the province and
  // the country through their own Assign. The state flags stay.
  void Assign(const TSerie& other);
  // Sets the code only; no flag changes.
  void SetSerie(int32_t serie) { d_.serie = serie; }
  int32_t GetSerie() const { return d_.serie; }
  // Whether the fields hold the stored row of the series' code: a load sets
  // it, Assign copies it with the fields, another code drops it. A run that
  // saves many documents of one series reads its row once and hands each
  // document a copy; the document's save then reads it no more.
  bool FilaLeida() const { return d_.filaLeida && *d_.filaLeida == d_.serie; }

  // ---- counters
  int32_t GetContador(Contador contador) const { return d_.contadores[Idx(contador)]; }
  // In memory only, as an edit form changes it; nothing is written.
  void SetContador(Contador contador, int32_t valor) { d_.contadores[Idx(contador)] = valor; }
  // All 25 counters to 1 in memory; the table is not touched.
  void ResetContadores();
  // Refreshes the counters the row has (the locked read of the numbering).
  void CargarContadores(db::Command& row);

  // Each writes one counter column of this series' row on the caller's
  // statement and returns the rows affected; the counter in memory takes the
  // value only when a row was hit. Database errors reach the caller.
  int SetSiguienteFactura(db::Statement& sql, int32_t valor);
  int SetSigFacturaCompra(db::Statement& sql, int32_t valor);
  int SetSigAlbaranVenta(db::Statement& sql, int32_t valor);
  int SetSigAlbaranCompra(db::Statement& sql, int32_t valor);
  int SetSigPedidoCompra(db::Statement& sql, int32_t valor);
  int SetSigMovimientoCaja(db::Statement& sql, int32_t valor);
  int SetSigPedidoVenta(db::Statement& sql, int32_t valor);
  int SetSigPresupuestoVenta(db::Statement& sql, int32_t valor);
  int SetSigPresupuestoCompra(db::Statement& sql, int32_t valor);

  // ---- formats and printers per kind of document
  const std::string& GetFmt(Documento documento) const { return d_.fmt[Idx(documento)]; }
  const std::string& GetPrinterFmt(Documento documento) const {
    return d_.printerFmt[Idx(documento)];
  }
  void SetFmt(Documento documento, std::string valor) { d_.fmt[Idx(documento)] = std::move(valor); }
  void SetPrinterFmt(Documento documento, std::string valor) {
    d_.printerFmt[Idx(documento)] = std::move(valor);
  }
  const std::string& GetFmtRecibo() const { return d_.fmtRecibo; }
  const std::string& GetPrinterFmtRecibo() const { return d_.printerFmtRecibo; }
  const std::string& GetFmtPagare() const { return d_.fmtPagare; }
  const std::string& GetPrinterFmtPagare() const { return d_.printerFmtPagare; }
  void SetFmtRecibo(std::string valor) { d_.fmtRecibo = std::move(valor); }
  void SetPrinterFmtRecibo(std::string valor) { d_.printerFmtRecibo = std::move(valor); }
  void SetFmtPagare(std::string valor) { d_.fmtPagare = std::move(valor); }
  void SetPrinterFmtPagare(std::string valor) { d_.printerFmtPagare = std::move(valor); }

  // ---- issuer, accounts and switches
  const std::string& GetPrefijo() const { return d_.prefijo; }
  const std::string& GetSufijo() const { return d_.sufijo; }
  const std::string& GetDescripcion() const { return d_.descripcion; }
  const std::string& GetNif() const { return d_.nif; }
  const std::string& GetNombreFiscal() const { return d_.nombreFiscal; }
  const std::string& GetNombreComercial() const { return d_.nombreComercial; }
  const std::string& GetDireccion() const { return d_.direccion; }
  const std::string& GetPoblacion() const { return d_.poblacion; }
  // PROVINCIA as loaded. What is written is the province object's name.
  const std::string& GetTextoProvincia() const { return d_.textoProvincia; }
  const std::string& GetCPostal() const { return d_.cpostal; }
  const std::string& GetEmail() const { return d_.email; }
  const std::string& GetWww() const { return d_.www; }
  const std::string& GetTelefono1() const { return d_.telefono1; }
  const std::string& GetTelefono2() const { return d_.telefono2; }
  const std::string& GetFax() const { return d_.fax; }
  const std::string& GetCtaConVentas() const { return d_.ctaConVentas; }
  const std::string& GetCtaConIvaRep() const { return d_.ctaConIvaRep; }
  const std::string& GetCtaConRetenciones() const { return d_.ctaConRetenciones; }
  const std::string& GetCtaConCompras() const { return d_.ctaConCompras; }
  const std::string& GetCtaConIvaSop() const { return d_.ctaConIvaSop; }
  const std::string& GetCtaConRetenCompras() const { return d_.ctaConRetenCompras; }
  const std::string& GetRegMercantil() const { return d_.regMercantil; }
  const std::string& GetEan13() const { return d_.ean13; }
  const std::string& GetIdDispositivo() const { return d_.idDispositivo; }
  const std::string& GetTextoRgpd() const { return d_.textoRgpd; }
  // One letter, or empty for none (stored as NULL).
  const std::string& GetCriterioCaja() const { return d_.criterioCaja; }
  bool GetRectificativa() const { return d_.rectificativa; }
  bool GetRetenciones() const { return d_.retenciones; }
  bool GetTasas() const { return d_.tasas; }
  bool GetImpEspeciales() const { return d_.impEspeciales; }
  bool GetErpMobile() const { return d_.erpMobile; }
  bool GetRetSobreTotal() const { return d_.retSobreTotal; }

  void SetPrefijo(std::string valor) { d_.prefijo = std::move(valor); }
  void SetSufijo(std::string valor) { d_.sufijo = std::move(valor); }
  void SetDescripcion(std::string valor) { d_.descripcion = std::move(valor); }
  void SetNif(std::string valor) { d_.nif = std::move(valor); }
  void SetNombreFiscal(std::string valor) { d_.nombreFiscal = std::move(valor); }
  void SetNombreComercial(std::string valor) { d_.nombreComercial = std::move(valor); }
  void SetDireccion(std::string valor) { d_.direccion = std::move(valor); }
  void SetPoblacion(std::string valor) { d_.poblacion = std::move(valor); }
  void SetTextoProvincia(std::string valor) { d_.textoProvincia = std::move(valor); }
  void SetCPostal(std::string valor) { d_.cpostal = std::move(valor); }
  void SetEmail(std::string valor) { d_.email = std::move(valor); }
  void SetWww(std::string valor) { d_.www = std::move(valor); }
  void SetTelefono1(std::string valor) { d_.telefono1 = std::move(valor); }
  void SetTelefono2(std::string valor) { d_.telefono2 = std::move(valor); }
  void SetFax(std::string valor) { d_.fax = std::move(valor); }
  void SetCtaConVentas(std::string valor) { d_.ctaConVentas = std::move(valor); }
  void SetCtaConIvaRep(std::string valor) { d_.ctaConIvaRep = std::move(valor); }
  void SetCtaConRetenciones(std::string valor) { d_.ctaConRetenciones = std::move(valor); }
  void SetCtaConCompras(std::string valor) { d_.ctaConCompras = std::move(valor); }
  void SetCtaConIvaSop(std::string valor) { d_.ctaConIvaSop = std::move(valor); }
  void SetCtaConRetenCompras(std::string valor) { d_.ctaConRetenCompras = std::move(valor); }
  void SetRegMercantil(std::string valor) { d_.regMercantil = std::move(valor); }
  void SetEan13(std::string valor) { d_.ean13 = std::move(valor); }
  void SetIdDispositivo(std::string valor) { d_.idDispositivo = std::move(valor); }
  void SetTextoRgpd(std::string valor) { d_.textoRgpd = std::move(valor); }
  // Keeps the first character only; empty means no letter.
  void SetCriterioCaja(std::string_view valor);
  void SetRectificativa(bool valor) { d_.rectificativa = valor; }
  void SetRetenciones(bool valor) { d_.retenciones = valor; }
  void SetTasas(bool valor) { d_.tasas = valor; }
  void SetImpEspeciales(bool valor) { d_.impEspeciales = valor; }
  void SetErpMobile(bool valor) { d_.erpMobile = valor; }
  void SetRetSobreTotal(bool valor) { d_.retSobreTotal = valor; }

  // The issuer's province (code and name; code 0 is none) and country, parts
  // of the series.
  TProvincia& GetProvincia() { return provincia_; }
  const TProvincia& GetProvincia() const { return provincia_; }
  TPais& GetPais() { return pais_; }
  const TPais& GetPais() const { return pais_; }

private:
  struct Columnas;  // the column table, in the source

  static std::array<int32_t, kNumContadores> ContadoresIniciales();

  // Everything but the province and the country: what Clear resets and
  // Assign copies.
  struct Datos {
    int32_t serie = 0;
    std::string prefijo;
    std::string sufijo;
    bool rectificativa = false;
    bool retenciones = false;
    std::string descripcion;
    std::string nif;
    std::string nombreFiscal;
    std::string nombreComercial;
    std::string direccion;
    std::string poblacion;
    std::string textoProvincia;
    std::string cpostal;
    std::string email;
    std::string www;
    std::string telefono1;
    std::string telefono2;
    std::string fax;
    std::string ctaConVentas;
    std::string ctaConIvaRep;
    std::string ctaConRetenciones;
    std::string ctaConCompras;
    std::string ctaConIvaSop;
    std::string ctaConRetenCompras;
    std::string regMercantil;
    std::array<int32_t, kNumContadores> contadores = ContadoresIniciales();
    std::array<std::string, kNumDocumentos> fmt;
    std::array<std::string, kNumDocumentos> printerFmt;
    bool tasas = false;
    bool impEspeciales = false;
    std::string ean13;
    std::string fmtRecibo;
    std::string printerFmtRecibo;
    std::string fmtPagare;
    std::string printerFmtPagare;
    bool erpMobile = false;
    std::string idDispositivo;
    bool retSobreTotal = false;
    std::string criterioCaja = "N";
    std::string textoRgpd;
    std::optional<int32_t> filaLeida;  // the code whose row a load read
  };

  static size_t Idx(Contador contador) { return static_cast<size_t>(contador); }
  static size_t Idx(Documento documento) { return static_cast<size_t>(documento); }

  int Guardar(db::Statement& sql, bool insertar);
  int EscribirContador(db::Statement& sql, Contador contador, int32_t valor);

  Datos d_;
  // Owned here, made in the constructor; the references keep the members'
  // plain object syntax in the source.
  std::unique_ptr<TProvincia> provinciaPropia_;
  std::unique_ptr<TPais> paisPropio_;
  TProvincia& provincia_;
  TPais& pais_;
};
