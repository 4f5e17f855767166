#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/CabeceraDocumento.h"
#include "model/core/Documento.h"
#include "model/core/ListaPropia.h"
#include "model/core/PartesAlmacen.h"
#include "platform/core/Variant.h"

class TAlmacen;
class TFormaPago;
class TIva;
class TLineaAlmacen;
class TVendedor;
enum class TClaseDocumento;
struct TNumerosUsados;

// What tells a goods-out document from a goods-in one in the steps they
// share: its counters, its line table and side letter, and how its
// description starts.
struct TLadoAlmacen {
  TClaseDocumento clase;
  TNumerosUsados (*usados)(int tipo, int32_t serie);
  const char* tablaLineas;  // "LINEASALIDA" / "LINEAENTRADA"
  const char* es;           // "S" / "E"
  const char* descripcion;  // "Albarán de Venta : " / "Albarán de Compra : "
};

// What a goods-out and a goods-in document declare and do alike, declared
// once: the companions and owning lists of TPartesAlmacen, the lines'
// numbering and writing, the advance dues and their uses, and the stubs the
// kinds fill in. Doc is the document's own class (TSalidaAlmacen,
// TEntradaAlmacen), which gives its type (GetTipo), its side's constants
// (a static TLadoAlmacen kLado) and the line owner it is
// (DocumentoDeLinea); Tercero its party and Anticipo its advance dues.
//
// The steps are defined in DocumentoAlmacenPasos.h and instantiated by each
// side's source. Nothing here catches: a database error reaches the caller,
// with the statements already run left in its transaction until it rolls
// back.
template <class Doc, class Tercero, class Anticipo>
class TDocumentoAlmacen : public TDocumento, public TCabeceraAlmacen {
public:
  using TListaLineas = TListaPropia<TLineaAlmacen>;
  using TListaAnticipos = TListaPropia<Anticipo>;

  ~TDocumentoAlmacen() override;

  // ---- document operations: nothing in the base
  int Delete(db::Statement&) override { return 0; }
  int Update(db::Statement&) override { return 0; }
  int Insert(db::Statement&) override { return 0; }
  int Select(db::Query&) override { return 0; }
  void CalculateTotales(db::Query&) override {}
  int ApplyStock(db::Statement&) override { return 0; }
  int RevertStock(db::Statement&) override { return 0; }
  void EmptyHook13() override {}
  void ClearLineas() override { partes_.lineas.Clear(); }
  // "Albarán de Venta : 0003/0000012"
  std::string GetDescripcion() const override;

  // ---- header operations of the subclasses: nothing in the base
  virtual void SetDatos(db::Command&) {}
  virtual int ReloadCabecera(db::Query&) { return 0; }
  virtual int UpdateServido(db::Statement&, TListaDocumentos&) { return 0; }
  virtual int GetReferencias(db::Statement&, TListaDocumentos&) { return 0; }
  // Numbers the lines 0, 1, 2 ..., gives each a copy of the warehouse and
  // inserts it; the number of lines.
  virtual int InsertLineas(db::Statement& sql);
  // Renumbers the lines 0 ... n-1, deletes the stored lines numbered from n
  // up with their Intrastat rows, then updates each stored line and inserts
  // the others; the number of lines.
  virtual int SaveLineas(db::Statement& sql);

  // The first number of the document's type in its series from the kind's
  // start, with the series' row locked first in the query's transaction (the
  // lock holds until the caller ends it). Stored as the document's number
  // and returned as an integer. The counter is the caller's to move.
  Variant GetSiguienteNumero(db::Query& query);
  // An order (9) or a delivery note (10) saved without a number takes the
  // next one of its type's counter in its series, moving the counter in the
  // statement's transaction; any other document, or one numbered already,
  // keeps its number.
  void NumerarSiNuevo(db::Query& query, db::Statement& sql);
  // Intrastat rows, then every stored line; the line rows deleted.
  int DeleteAllLineas(db::Statement& sql);

  // The line's four discount amounts from its price, quantity and the
  // percentages, each on what the ones before left. Rounds nothing and
  // changes no other field.
  void CalculateDescuentosLinea(TLineaAlmacen& linea) const;

  // States from the lines: 0 every line 0 (also none), 1 every line 1, else 2.
  int ComputeServido() const;
  int ComputePedido() const;

  // Free the lists' items; how many they freed.
  int ClearAnticipos() { return partes_.anticipos.Clear(); }
  int ClearReferenciasVto() { return partes_.referenciasVto.Clear(); }

  // Advance dues and the uses of advances (REFERENCIASVTO), run in the
  // caller's transaction; nothing is caught.
  // Empties both lists, then reads the document's advance dues in their link
  // order, each with its movements and this document as its owner. An order
  // (9) also reads the uses of its own advances, a delivery note (10) the
  // advances it used, each use with a document of its own that it frees.
  // The items read.
  int LoadAnticipos(db::Query& query);
  // Inserts each advance (an owner without a number becomes this document)
  // under its concept "Anticipo Pedido 0003/0000012", then the uses, then
  // each advance's collection or payment; the number of advances. The lists
  // stay.
  int SaveAnticipos(db::Statement& sql);
  // The advance dues' rows (the schema's cascades take their link rows and
  // movements), then the uses; the dues deleted.
  int DeleteAnticipos(db::Statement& sql);
  // One row per use with an amount other than 0; the rows written.
  int InsertReferenciasVto(db::Statement& sql);
  // The uses this document made and those of its own advances; rows deleted.
  int DeleteReferenciasVto(db::Statement& sql);
  // Both lists written back over the stored rows, which all go first. A
  // delivery note writes its uses of other documents' advances with or
  // without advances of its own (`usosSueltos`); an order's uses are of its
  // own advances, written with them.
  void SincronizarAnticipos(db::Statement& sql, bool usosSueltos);
  // Both lists written under a header just inserted, which has no stored
  // rows to clear.
  void InsertAnticipos(db::Statement& sql, bool usosSueltos);

  // ---- owned objects and lists
  TAlmacen& GetAlmacen() { return *partes_.almacen; }
  TVendedor& GetVendedor() { return *partes_.vendedor; }
  TIva& GetIvaPortes() { return *partes_.ivaPortes; }
  TFormaPago& GetFormaPago() { return *partes_.formaPago; }
  const TAlmacen& GetAlmacen() const { return *partes_.almacen; }
  const TVendedor& GetVendedor() const { return *partes_.vendedor; }
  const TIva& GetIvaPortes() const { return *partes_.ivaPortes; }
  const TFormaPago& GetFormaPago() const { return *partes_.formaPago; }

  TListaLineas& GetLineas() { return partes_.lineas; }
  const TListaLineas& GetLineas() const { return partes_.lineas; }
  // Appends a line owned by this document and pointing to it.
  TLineaAlmacen& AddLinea(std::unique_ptr<TLineaAlmacen> linea);
  TLineaAlmacen& AddLinea();
  TListaAnticipos& GetAnticipos() { return partes_.anticipos; }
  TListaAnticipos& GetReferenciasVto() { return partes_.referenciasVto; }

protected:
  TDocumentoAlmacen();

  // Makes the companions, the series, the shared header and the lines
  // copies of the other's; the lines point to this document.
  void AssignComun(const Doc& other);

  TPartesAlmacen<Tercero, Anticipo> partes_;

private:
  const Doc& Propio() const { return static_cast<const Doc&>(*this); }
  Doc& Propio() { return static_cast<Doc&>(*this); }
};
