#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/core/ListaPropia.h"
#include "model/invoices/LineaVenta.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

class TAlmacen;
class TConjuntoTextos;
class TDesglose;
class TEntradaAlmacen;
class TSalidaAlmacen;
class TTasa;

namespace db {
class Query;
class Statement;
}  // namespace db

// The key of a stored line: its document's type, series and number, its own
// NUM_LIN, and the side (LINEASALIDA for a goods-out owner, LINEAENTRADA for
// a goods-in one).
struct TClaveLinea {
  bool salida = true;
  int32_t tipo = 0;
  int32_t serie = 0;
  int32_t numero = 0;
  int32_t numLin = 0;
};

// A line's write failed after its message was shown: the document saving
// that called it undoes itself without showing a second box.
class ELineaMostrada : public Exception {
public:
  using Exception::Exception;
};

// One line of a stock document: a quote, customer order or sales delivery
// note (LINEASALIDA), or a purchase proposal, supplier order or purchase
// delivery note (LINEAENTRADA). The sales-line part (article, quantities,
// price, first discount, VAT, commission, offer…) is the base's; this class
// adds the warehouse, the served, ordered and bought quantities and states,
// discounts 2 to 4, withholding, levies, the electronic-invoice extension,
// the picture and the links.
//
// The line belongs to at most one document, held in Salida or Entrada (never
// owned), which chooses its table. It owns its warehouse, texts, levy,
// picture and the lines of Referencias, each of those with the stub document
// it hangs from.
class TLineaAlmacen : public TLineaVenta {
public:
  TLineaAlmacen();
  ~TLineaAlmacen() override;

  // Copies the other line: the base part, the warehouse into this line's
  // own, the same owner documents, the texts re-owned by this line, the
  // amounts and extension fields; the states only where the owner keeps
  // them. The served, ordered and bought quantities, the labour fields and
  // LineaEnlace stay this line's. Referencias becomes copies of the other's
  // linked lines of this line's side, each with a new stub of its kind.
  void Assign(const TLineaAlmacen& other);

  // The stored key, or none while the line has no document.
  std::optional<TClaveLinea> GetClave() const;

  // True when the line's row is stored. Raises without an owner document.
  bool Exists(db::Query& query);
  // The line's row, then its variant, texts, Intrastat and extension rows;
  // the rows affected by the line's own statement. A failure is shown
  // ("Error guardando línea documento: ") and raised on as ELineaMostrada.
  virtual int Insert(db::Statement& sql);
  // Reads the stored line with its variant, texts and extension; the rows
  // the line query delivered (0 when it is not stored). Errors reach the
  // caller.
  virtual int Load(db::Query& query, bool conReferencias);
  // Fills a line from the current row of its document's joined
  // line statement (the line's own columns first, then its extension row's
  // and its variant's values), reads the variant from this and the
  // following rows of the same line and the texts on interna. The query may
  // be left past the line's rows. Errors reach the caller.
  void LoadDeFila(db::Query& query, db::Query& interna);
  // As Insert, rewriting the dependent rows ("Update - Línea: ").
  virtual int Update(db::Statement& sql);
  // Replaces Referencias with the lines whose links point at this one, in
  // their line-number order, each owning a stub of its document (the class
  // by the link's kind and side, holding only its series and number; none
  // for a kind of 0). LineaEnlace is left on the last entry. The rows found.
  // Errors reach the caller.
  virtual int LoadReferencias(db::Query& query);
  // One link row from linea to referencia; the line it is called on plays no
  // part. Nothing without both lines.
  virtual int InsertReferencia(db::Statement& sql, TLineaAlmacen* linea, TLineaAlmacen* referencia);
  // Rewrites the link rows that start from this line, one per entry of
  // Referencias; with no entries the stored rows stay.
  virtual int UpdateReferencias(db::Statement& sql);
  // The partner imports' computation: the four discounts from the same
  // gross, unit amount plus percentage; the levies, boxes and withholding
  // untouched.
  virtual void RecalcularImportes(bool MantenerDto1);
  // Reloads the stored discounts and total; 0 when not stored or on any
  // error.
  virtual int LoadDescuentos(db::Query& query);
  // The document's computation: units, cascaded discounts, VAT and surcharge
  // on the levy, withholding.
  void Recalcular() override;
  // Reads the stored picture; the rows found.
  int LoadLsImg(db::Query& query);

  // The quantity in units (boxes times the box factor, rounded to cents).
  double GetUnidades() const;
  // Stores and returns the whole boxes of the line.
  double CalculaCajas();

  // Frees every linked line with its stub document; the former count.
  int ClearReferencias();
  // Single-column changes of the stored row; the rows affected. The object's
  // own fields stay (UpdateCantComprada excepted).
  int AddCantServida(db::Statement& sql, double cantidad);
  int AddCantPedida(db::Statement& sql, double cantidad);
  int UpdateCantComprada(db::Statement& sql, double cantidad);
  int UpdateRapel(db::Statement& sql);

  // The owners, neither owned; the goods-out one counts when both are set.
  TSalidaAlmacen* Salida = nullptr;
  TEntradaAlmacen* Entrada = nullptr;
  // The other line of a link being made, not owned.
  TLineaAlmacen* LineaEnlace = nullptr;
  // The lines linked to this one.
  TListaPropia<TLineaAlmacen> Referencias;

  // Makes the document this line's owner and keeps it: the stub of a linked
  // line.
  void AdoptarSalida(std::unique_ptr<TSalidaAlmacen> documento);
  void AdoptarEntrada(std::unique_ptr<TEntradaAlmacen> documento);

  TAlmacen& GetAlmacen() { return *almacen_; }
  const TAlmacen& GetAlmacen() const { return *almacen_; }
  TConjuntoTextos& GetTextos() { return *textos_; }
  const TConjuntoTextos& GetTextos() const { return *textos_; }
  // The levy applied, or null.
  TTasa* GetTasa() const { return tasa_.get(); }
  void SetTasa(std::unique_ptr<TTasa> tasa);
  // The picture's bytes (a PNG); empty for none. Bytes that are no picture
  // are stored as none.
  const std::string& GetImagen() const { return d_.imagen; }
  void SetImagen(std::string bytes) { d_.imagen = std::move(bytes); }

  // ---- setters and getters of the fields added to the sales line
  void SetServido(int32_t value) { d_.servido = value; }
  void SetPedido(int32_t value) { d_.pedido = value; }
  void SetComprado(int32_t value) { d_.comprado = value; }
  void SetCantServida(double value) { d_.cantServida = value; }
  void SetCantPedida(double value) { d_.cantPedida = value; }
  void SetCantComprada(double value) { d_.cantComprada = value; }
  void SetDto2(double value) { d_.dto2 = value; }
  void SetDto3(double value) { d_.dto3 = value; }
  void SetDto4(double value) { d_.dto4 = value; }
  void SetImpDto2(double value) { d_.impDto2 = value; }
  void SetImpDto3(double value) { d_.impDto3 = value; }
  void SetImpDto4(double value) { d_.impDto4 = value; }
  void SetPorRetencion(double value) { d_.porRetencion = value; }
  void SetImpRetencion(double value) { d_.impRetencion = value; }
  void SetManoObra(bool value) { d_.manoObra = value; }
  void SetVendedorManoObra(std::string value) { d_.vendedorManoObra = std::move(value); }
  void SetRefContratoEmi(std::string value) { d_.refContratoEmi = std::move(value); }
  void SetRefOpeEmi(std::string value) { d_.refOpeEmi = std::move(value); }
  void SetRefContratoRec(std::string value) { d_.refContratoRec = std::move(value); }
  void SetRefOpeRec(std::string value) { d_.refOpeRec = std::move(value); }
  void SetRefExpediente(std::string value) { d_.refExpediente = std::move(value); }
  void SetFechaContratoEmi(TDateTime value) { d_.fechaContratoEmi = value; }
  void SetFechaOpeEmi(TDateTime value) { d_.fechaOpeEmi = value; }
  void SetFechaContratoRec(TDateTime value) { d_.fechaContratoRec = value; }
  void SetFechaOpeRec(TDateTime value) { d_.fechaOpeRec = value; }
  void SetFechaExpediente(TDateTime value) { d_.fechaExpediente = value; }
  void SetInfoAdicional(std::string value) { d_.infoAdicional = std::move(value); }
  void SetNumLinPedido(double value) { d_.numLinPedido = value; }
  void SetIndicarSerNumAlb(bool value) { d_.indicarSerNumAlb = value; }
  void SetIndicarNumAlb(bool value) { d_.indicarNumAlb = value; }
  void SetIndicarRefAlb(bool value) { d_.indicarRefAlb = value; }
  void SetImporteTasas(double value) { d_.importeTasas = value; }
  void SetIvaTasas(double value) { d_.ivaTasas = value; }
  void SetImpIvaTasas(double value) { d_.impIvaTasas = value; }
  void SetRecargoTasas(double value) { d_.recargoTasas = value; }
  void SetImpRecargoTasas(double value) { d_.impRecargoTasas = value; }
  void SetDescripcionTasa(std::string value) { d_.descripcionTasa = std::move(value); }
  void SetPorcentajeTasa(double value) { d_.porcentajeTasa = value; }
  void SetImporteTasa(double value) { d_.importeTasa = value; }
  void SetDesglosada(int32_t value) { d_.desglosada = value; }
  void SetTarifa(std::string value) { d_.tarifa = std::move(value); }

  int32_t GetServido() const { return d_.servido; }
  int32_t GetPedido() const { return d_.pedido; }
  int32_t GetComprado() const { return d_.comprado; }
  double GetCantServida() const { return d_.cantServida; }
  double GetCantPedida() const { return d_.cantPedida; }
  double GetCantComprada() const { return d_.cantComprada; }
  double GetDto2() const { return d_.dto2; }
  double GetDto3() const { return d_.dto3; }
  double GetDto4() const { return d_.dto4; }
  double GetImpDto2() const { return d_.impDto2; }
  double GetImpDto3() const { return d_.impDto3; }
  double GetImpDto4() const { return d_.impDto4; }
  double GetPorRetencion() const { return d_.porRetencion; }
  double GetImpRetencion() const { return d_.impRetencion; }
  bool GetManoObra() const { return d_.manoObra; }
  const std::string& GetVendedorManoObra() const { return d_.vendedorManoObra; }
  const std::string& GetRefContratoEmi() const { return d_.refContratoEmi; }
  const std::string& GetRefOpeEmi() const { return d_.refOpeEmi; }
  const std::string& GetRefContratoRec() const { return d_.refContratoRec; }
  const std::string& GetRefOpeRec() const { return d_.refOpeRec; }
  const std::string& GetRefExpediente() const { return d_.refExpediente; }
  TDateTime GetFechaContratoEmi() const { return d_.fechaContratoEmi; }
  TDateTime GetFechaOpeEmi() const { return d_.fechaOpeEmi; }
  TDateTime GetFechaContratoRec() const { return d_.fechaContratoRec; }
  TDateTime GetFechaOpeRec() const { return d_.fechaOpeRec; }
  TDateTime GetFechaExpediente() const { return d_.fechaExpediente; }
  const std::string& GetInfoAdicional() const { return d_.infoAdicional; }
  double GetNumLinPedido() const { return d_.numLinPedido; }
  bool GetIndicarSerNumAlb() const { return d_.indicarSerNumAlb; }
  bool GetIndicarNumAlb() const { return d_.indicarNumAlb; }
  bool GetIndicarRefAlb() const { return d_.indicarRefAlb; }
  double GetImporteTasas() const { return d_.importeTasas; }
  double GetIvaTasas() const { return d_.ivaTasas; }
  double GetImpIvaTasas() const { return d_.impIvaTasas; }
  double GetRecargoTasas() const { return d_.recargoTasas; }
  double GetImpRecargoTasas() const { return d_.impRecargoTasas; }
  const std::string& GetDescripcionTasa() const { return d_.descripcionTasa; }
  double GetPorcentajeTasa() const { return d_.porcentajeTasa; }
  double GetImporteTasa() const { return d_.importeTasa; }
  int32_t GetDesglosada() const { return d_.desglosada; }
  const std::string& GetTarifa() const { return d_.tarifa; }

private:
  struct Columnas;  // the column tables, in the source

  // The fields added to the sales line, in their declaration order.
  struct Datos {
    double cantServida = 0;
    double cantPedida = 0;
    double cantComprada = 0;
    double dto2 = 0;
    double impDto2 = 0;
    double dto3 = 0;
    double impDto3 = 0;
    double dto4 = 0;
    double impDto4 = 0;
    double porRetencion = 0;
    double impRetencion = 0;
    bool manoObra = false;
    double numLinPedido = 0;
    bool indicarSerNumAlb = false;
    bool indicarNumAlb = false;
    bool indicarRefAlb = false;
    double importeTasas = 0;
    double ivaTasas = 0;
    double impIvaTasas = 0;
    double recargoTasas = 0;
    double impRecargoTasas = 0;
    std::string descripcionTasa;
    double porcentajeTasa = 0;
    double importeTasa = 0;
    std::string imagen;
    int32_t desglosada = 0;
    std::string tarifa;
    int32_t servido = 0;
    int32_t pedido = 0;
    int32_t comprado = 0;
    std::string vendedorManoObra;
    std::string refContratoEmi;
    TDateTime fechaContratoEmi = 0;
    std::string refOpeEmi;
    TDateTime fechaOpeEmi = 0;
    std::string refContratoRec;
    TDateTime fechaContratoRec = 0;
    std::string refOpeRec;
    TDateTime fechaOpeRec = 0;
    std::string refExpediente;
    TDateTime fechaExpediente = 0;
    std::string infoAdicional;
  };

  // Assign's copy of the other's linked lines of this line's side.
  void CopiarReferencias(const TLineaAlmacen& other);
  // The owner's key; raises without an owner document.
  TClaveLinea Clave(const char* operacion) const;
  // The line's row, by the statement text given.
  int EscribirFila(db::Statement& sql, const TClaveLinea& clave, bool insertar);
  // The dependent rows, in the order the insert and the update write them.
  void BorrarValores(db::Statement& sql, const TClaveLinea& clave);
  void InsertValores(db::Statement& sql, const TClaveLinea& clave, bool enInsert);
  void EscribirIntrastat(db::Statement& sql, const TClaveLinea& clave, bool enUpdate);
  void EscribirExtension(db::Statement& sql, const TClaveLinea& clave, bool nueva);
  void LoadDesglose(db::Query& query, db::Query& interna);
  void LoadExtension(db::Query& query, const TClaveLinea& clave);
  // The columns, levy and offer of the current row, as Load reads them.
  void CargarFila(db::Query& query, db::Query& interna, bool salida);
  // The extension fields from a row of FACE_AMP_LIN_FAC (or one joining it).
  void LeerExtension(db::Command& row);
  // The effective quantity and the VAT of the line's side (Recalcular's and
  // RecalcularImportes's first step).
  double CantidadEfectiva();
  double FactorCajas() const;
  const TDesglose* Seleccionado() const;
  // The served state from the quantities, as the update stores it.
  void CalcularServido();

  Datos d_;
  std::unique_ptr<TAlmacen> almacen_;
  std::unique_ptr<TConjuntoTextos> textos_;
  std::unique_ptr<TTasa> tasa_;
  // The stub document of a linked line.
  std::unique_ptr<TSalidaAlmacen> salidaPropia_;
  std::unique_ptr<TEntradaAlmacen> entradaPropia_;
};
