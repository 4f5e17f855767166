#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/articles/FuenteBoton.h"
#include "model/core/ObjetoGestion.h"
#include "platform/core/DateTime.h"

class TAlmacen;
class TCodigoBarras;
class TConjuntoDesgloses;
class TConjuntoPropiedades;
class TDesglose;
class TExtraArticulo;
class TFamilia;
class TGrupo;
class TGrupoExtraArticulo;
class TImpresora;
class TIva;
class TMagnitud;
class TMarca;
class TMonitorCocina;
class TProveedor;
class TRefProveedor;
class TSubFamilia;
class TTasa;

namespace db {
class Param;
}  // namespace db

// An article (table ARTICULO) with the objects and lists that hang from it.
//
// Borrowed companions. The unit, the sale VAT type, the subfamily (with a
// family object of its own attached), the family and the supplier are
// attached by whoever creates the article, which frees them after it, the
// subfamily's family first (TArticuloConCompanias does both). Clear, the load,
// Insert and Update need all five and raise a programming error naming the one
// that is missing. The row's FAMILIA_ is the subfamily's family's code, not the
// article's own family object's.
//
// Owned: the purchase VAT type, the brand, the button font, the property set,
// the variant set, the stock rows (one TAlmacen per warehouse), the own bar
// codes, the supplier references, the extras offered with it on a sales
// line, the extras groups, printers and kitchen monitors it is linked to; the
// levy only when the article has one; and the family object that Assign gives
// a subfamily that had none (it is taken off that subfamily again when the
// article goes).
//
// An article whose companions were made for it alone (TArticuloConCompanias)
// frees a companion that Assign drops; any other article only lets go of it,
// since its creator frees it.
//
// Satellite lists. Insert writes every item of the lists. Update brings the
// satellite tables in line with a list only when that list holds the stored
// rows of the article's current code (its loader ran, or Insert wrote it):
// then rows missing from the list are deleted. A list never loaded only has
// its items written, and nothing is deleted: an article selected and updated
// without loading its stock rows keeps them all. Update runs the steps in
// this order: stock rows, bar codes, supplier references, extras groups,
// printers, kitchen monitors, properties.
//
// Nothing here commits or catches a database error: every statement runs on
// the caller's query or statement and transaction, and the caller rolls back
// a save that fails half-way.
class TArticulo : public TObjetoGestion {
public:
  static constexpr size_t kLongitudCodigo = 14;
  static constexpr TColor kColorBotonNuevo = 6671237;
  // What a button without a stored colour is shown in.
  static constexpr TColor kColorBotonSinValor = 6266376;

  TArticulo();
  ~TArticulo() override;
  TArticulo(const TArticulo&) = delete;
  TArticulo& operator=(const TArticulo&) = delete;

  // Back to a new article; keeps the button colour and font, ConTasa and the
  // profile code. Resets the companions with their own Clear.
  void Clear() override;
  // Makes this article an independent copy of the other: fields, companions'
  // contents, property and variant sets, stock rows, levy, extras, extras
  // groups, printers, monitors and brand. The bar codes, supplier references,
  // button font, profile code, ConTasa and the state flags stay this
  // article's. Where the other lacks a companion this article lets go of its
  // own; where the other has one this article must have one too (a
  // programming error is raised before anything is copied otherwise). The
  // copied lists do not count as holding this article's stored rows.
  TArticulo& Assign(const TArticulo& other);
  // Loads the article from the current row. ARTALIAS, DTO_MATERIALREP,
  // ORDART, EXTRASAUTO, AFECTA_STOCK, CANJEABLE, PUNTOS_CANJE and FORMULASTOCK
  // are read only when the row has them; every other column must be there.
  void SetDatos(db::Command& row) override;
  // True when a row has the code; the article then takes code and name from
  // it. The flags stay.
  bool Exists(db::Query& query) override;
  // The row and its satellites. A code that is taken fails on the key:
  // callers test Exists first.
  int Insert(db::Statement& sql) override;
  // Select(query, false).
  int Select(db::Query& query) override;
  // Loads the article by its code (or, without one, by name, ignoring case)
  // with the display group and position of its profile, its properties and
  // its variants. 1 when found; 0 leaves the article as it was.
  int Select(db::Query& query, bool soloDesgloses);
  // Deletes the stock rows, bar codes (its variants' too) and supplier
  // references, then the row (the base's delete and its error box); the
  // database removes the other links with the row.
  int Delete(db::Statement& sql) override;
  // UpdateArticulo on a query of the statement's own, without stock.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;
  std::string GetNombreSecundario() const override;  // IMAGEN

  // Rewrites the row, the profile's group and position and the satellites.
  // With conStock the stock rows' STOCK is written too; an ordinary edit
  // leaves the stock that documents have moved.
  virtual int UpdateArticulo(db::Statement& sql, db::Query& query, bool conStock);
  // Writes the six tariff prices only.
  virtual int UpdateTarifas(db::Statement& sql);

  // --- Stock rows -----------------------------------------------------------
  // Replaces the list by the article's stored stock rows, by warehouse.
  int LoadAlmacenes(db::Query& query);
  bool ExistsArtAlmacen(db::Query& query, const std::string& almacen);
  // Empties the list, which then no longer counts as loaded; returns how
  // many items were freed.
  int ClearAlmacenes();
  // Appends an empty stock row owned by the list, with this article as owner.
  TAlmacen* AddAlmacen();
  // Registers the article in a warehouse: appends a stock row with that code
  // and zero figures unless the list has one with exactly that code. True
  // when it appended one.
  bool RegistrarEnAlmacen(const std::string& almacen);
  void DeleteAlmacen(int index);
  int GetAlmacenesCount() const { return static_cast<int>(almacenes_.size()); }
  TAlmacen* GetAlmacen(int index) const;
  bool GetAlmacenesCargados() const { return almacenesCargados_.Vale(codigo_); }

  // --- Bar codes ------------------------------------------------------------
  // Replaces the list by the article's own stored codes (DESGLOSE_ 0); its
  // variants' codes are not the article's to rewrite.
  int LoadCodigosBarras(db::Query& query);
  int ClearCodigosBarras();
  // Appends an empty code owned by the list, with this article as owner.
  TCodigoBarras* AddCodigoBarras();
  void DeleteCodigoBarras(int index);
  int GetCodigosBarrasCount() const { return static_cast<int>(codigosBarras_.size()); }
  TCodigoBarras* GetCodigoBarras(int index) const;
  bool GetCodigosBarrasCargados() const { return codigosCargados_.Vale(codigo_); }

  // --- Supplier references --------------------------------------------------
  int LoadRefsProveedor(db::Query& query);
  int ClearRefsProveedor();
  // Appends an empty reference owned by the list, with this article as owner.
  TRefProveedor* AddRefProveedor();
  void DeleteRefProveedor(int index);
  int GetRefsProveedorCount() const { return static_cast<int>(refsProveedor_.size()); }
  TRefProveedor* GetRefProveedor(int index) const;
  bool GetRefsProveedorCargadas() const { return refsCargadas_.Vale(codigo_); }

  // --- Extras groups --------------------------------------------------------
  // Replaces the list by the groups linked to the article, by the link's
  // order, each with the link's limits or, where it has none, the group's.
  // The groups carry no extras.
  int LoadGruposExtra(db::Query& query);
  // One ARTGRUPOEXTRA row per group (limits of 0 as NULL); returns how many.
  int InsertGruposExtra(db::Statement& sql);
  int DeleteGruposExtra(db::Statement& sql);
  int ClearGruposExtra();
  // Appends an empty group owned by the list.
  TGrupoExtraArticulo* AddGrupoExtra();
  void DeleteGrupoExtra(int index);
  int GetGruposExtraCount() const { return static_cast<int>(gruposExtra_.size()); }
  TGrupoExtraArticulo* GetGrupoExtra(int index) const;
  bool GetGruposExtraCargados() const { return gruposCargados_.Vale(codigo_); }

  // --- Extras chosen on a sales line -----------------------------------------
  TExtraArticulo* GetExtra(int index) const;
  int GetExtrasCount() const { return static_cast<int>(extras_.size()); }
  // Frees the extras; returns how many.
  int ClearExtras();
  // Append an extra holding a new article (with five companions of its own)
  // or a new comment, at the position after the last.
  TExtraArticulo* NewExtraArticulo();
  TExtraArticulo* NewExtraComentario();
  double GetTotalIncExtras() const;

  // The variant at the position of the variant set (raises outside it).
  TDesglose* GetDesglose(int index) const;

  // --- Printers and kitchen monitors ------------------------------------------
  // Replace the lists by the linked devices, by code.
  int LoadImpresoras(db::Query& query);
  int LoadMonitores(db::Query& query);
  // One link row per device; return how many.
  int InsertImpresoras(db::Statement& sql);
  int InsertMonitores(db::Statement& sql);
  int DeleteImpresoras(db::Statement& sql);
  int DeleteMonitores(db::Statement& sql);
  int ClearImpresoras();
  int ClearMonitores();
  // Append an empty device owned by the list.
  TImpresora* AddImpresora();
  TMonitorCocina* AddMonitor();
  void DeleteImpresora(int index);
  void DeleteMonitor(int index);
  int GetImpresorasCount() const { return static_cast<int>(impresoras_.size()); }
  int GetMonitoresCount() const { return static_cast<int>(monitores_.size()); }
  TImpresora* GetImpresora(int index) const;
  TMonitorCocina* GetMonitor(int index) const;
  bool GetImpresorasCargadas() const { return impresorasCargadas_.Vale(codigo_); }
  bool GetMonitoresCargados() const { return monitoresCargados_.Vale(codigo_); }
  // True when one of the article's kitchen monitors has exactly that code.
  bool HasMonitor(const std::string& codigo) const;

  // --- Properties -----------------------------------------------------------
  // Replaces the property set by the article's linked properties, by code.
  int LoadPropiedades(db::Query& query);
  // One ART_PROP row per property of the set; returns how many.
  int InsertPropiedades(db::Statement& sql);
  int DeletePropiedades(db::Statement& sql);
  bool HasValoresDinamicos() const;
  bool GetPropiedadesCargadas() const { return propiedadesCargadas_.Vale(codigo_); }

  // Stores the display group and position: for the profile in ART_PERFIL
  // (a blank group removes the profile's row), without a profile in the
  // article's own row.
  int SavePerfil(db::Statement& sql);

  // --- Helpers for the satellites' statements ---------------------------------
  // Binds :magnitud_, :iva_, :subfamilia_ and :familia_ from the companions,
  // each NULL when empty (the VAT type when not above 0).
  void BindClasificacion(db::Command& command) const;
  // The attached supplier's code.
  const std::string& GetCodigoProveedor() const;
  bool CabeCodigo() const;
  // Raises when the code is longer than the column holds: a cut code would
  // write to another article.
  void CheckLongitudCodigo() const;

  // --- Companions and owned objects ------------------------------------------
  void SetMagnitud(TMagnitud* magnitud) { magnitud_ = magnitud; }
  void SetIva(TIva* iva) { iva_ = iva; }
  void SetSubFamilia(TSubFamilia* subFamilia) { subFamilia_ = subFamilia; }
  void SetFamilia(TFamilia* familia) { familia_ = familia; }
  void SetProveedor(TProveedor* proveedor) { proveedor_ = proveedor; }
  // Set by whoever made the five companions for this article alone.
  void SetCompaniasPropias(bool value) { companiasPropias_ = value; }
  bool GetCompaniasPropias() const { return companiasPropias_; }
  // True for the family object the article gave its subfamily in Assign.
  bool EsFamiliaPropia(const TFamilia* familia) const;
  TMagnitud* GetMagnitud() const { return magnitud_; }
  TIva* GetIva() const { return iva_; }
  TSubFamilia* GetSubFamilia() const { return subFamilia_; }
  TFamilia* GetFamilia() const { return familia_; }
  TProveedor* GetProveedor() const { return proveedor_; }

  TIva& GetIvaCompra() const { return *ivaCompra_; }
  TMarca& GetMarca() const { return *marca_; }
  TConjuntoPropiedades& GetPropiedades() const { return *propiedades_; }
  TConjuntoDesgloses& GetDesgloses() const { return *desgloses_; }
  // The levy, or null without one.
  TTasa* GetTasa() const { return tasa_.get(); }
  // Takes the levy over; null removes it.
  void SetTasa(std::unique_ptr<TTasa> tasa);

  TFuenteBoton& GetFont() { return font_; }
  const TFuenteBoton& GetFont() const { return font_; }
  void SetFont(TFuenteBoton font) { font_ = std::move(font); }

  // --- Fields ---------------------------------------------------------------
  void SetArticulo(std::string codigo) { codigo_ = std::move(codigo); }
  void SetNombre(std::string value) { nombre_ = std::move(value); }
  void SetArtAlias(std::string value) { artAlias_ = std::move(value); }
  void SetFechaAlta(TDateTime value) { fechaAlta_ = value; }
  void SetFechaBaja(TDateTime value) { fechaBaja_ = value; }
  void SetTarifa1(double value) { tarifa1_ = value; }
  void SetTarifa2(double value) { tarifa2_ = value; }
  void SetTarifa3(double value) { tarifa3_ = value; }
  void SetTarifa1S(double value) { tarifa1S_ = value; }
  void SetTarifa2S(double value) { tarifa2S_ = value; }
  void SetTarifa3S(double value) { tarifa3S_ = value; }
  void SetPtp(double value) { ptp_ = value; }
  void SetPrecioCoste(double value) { precioCoste_ = value; }
  void SetPuntoVerde(double value) { puntoVerde_ = value; }
  void SetMargenFijo(bool value) { margenFijo_ = value; }
  // The margins of tariff 1, 2 or 3 (and of their companion prices).
  void SetMargenT(int tarifa, double value) { margenT_.at(Idx(tarifa)) = value; }
  void SetMargenTS(int tarifa, double value) { margenTS_.at(Idx(tarifa)) = value; }
  void SetMargenComT(int tarifa, double value) { margenComT_.at(Idx(tarifa)) = value; }
  void SetMargenComTS(int tarifa, double value) { margenComTS_.at(Idx(tarifa)) = value; }
  void SetFactor(double value) { factor_ = value; }
  void SetFactorCompra(double value) { factorCompra_ = value; }
  void SetTexto(std::string value) { texto_ = std::move(value); }
  void SetCtaConVen(std::string value) { ctaConVen_ = std::move(value); }
  void SetCtaConCom(std::string value) { ctaConCom_ = std::move(value); }
  void SetRefProveedor(std::string value) { refProveedor_ = std::move(value); }
  void SetGrupo(std::string value) { grupo_ = std::move(value); }
  void SetPosicion(int32_t value) { posicion_ = value; }
  void SetImagen(std::string value) { imagen_ = std::move(value); }
  void SetColorBoton(TColor value) { colorBoton_ = value; }
  void SetPorTasa(double value) { porTasa_ = value; }
  void SetImpTasa(double value) { impTasa_ = value; }
  void SetCtaConTasaVen(std::string value) { ctaConTasaVen_ = std::move(value); }
  void SetCtaConTasaCom(std::string value) { ctaConTasaCom_ = std::move(value); }
  void SetTextoAmpliado(std::string value) { textoAmpliado_ = std::move(value); }
  void SetPeso(double value) { peso_ = value; }
  void SetPortes(double value) { portes_ = value; }
  void SetFianza(double value) { fianza_ = value; }
  void SetArtAsociado(std::string value) { artAsociado_ = std::move(value); }
  void SetSincronizado(bool value) { sincronizado_ = value; }
  void SetTimeUpdate(TDateTime value) { timeUpdate_ = value; }
  void SetIntstCN8(int32_t value) { intstCN8_ = value; }
  void SetDtoCompra(double value) { dtoCompra_ = value; }
  void SetCosteBruto(double value) { costeBruto_ = value; }
  void SetDtoMaterialRep(double value) { dtoMaterialRep_ = value; }
  void SetLitros(double value) { litros_ = value; }
  // -1: no limit.
  void SetPorDtoMaximo(double value) { porDtoMaximo_ = value; }
  void SetOrdArt(int16_t value) { ordArt_ = value; }
  void SetExtrasAuto(bool value) { extrasAuto_ = value; }
  void SetAfectaStock(bool value) { afectaStock_ = value; }
  void SetCanjeable(bool value) { canjeable_ = value; }
  void SetPuntosCanje(int32_t value) { puntosCanje_ = value; }
  void SetFormulaStock(std::string value) { formulaStock_ = std::move(value); }
  void SetArtWeb(bool value) { artWeb_ = value; }
  // Only its first ten characters name the profile (PERFIL_).
  void SetPerfil(std::string value) { perfil_ = std::move(value); }
  // The comment that travels with the article on a sales line.
  void SetComentario(std::string value) { comentario_ = std::move(value); }
  void SetConTasa(bool value) { conTasa_ = value; }
  // Kitchen order sent / printed, for the line that sells the article.
  void SetOrdEnviado(bool value) { ordEnviado_ = value; }
  void SetComandaImpresa(bool value) { comandaImpresa_ = value; }
  // The price increment of the extras chosen for the line.
  void SetIncExtras(double value) { incExtras_ = value; }
  // A set menu's dish: its price increment and the group that holds it.
  void SetIncPrecio(double value) { incPrecio_ = value; }
  void SetGrupoMenu(TGrupo* grupo) { grupoMenu_ = grupo; }
  // A sold voucher's article: the units taken (as loaded), or those taken in
  // this visit (as the consumption writes them). Not an ARTICULO column.
  void SetUdsConsumidas(double value) { udsConsumidas_ = value; }

  const std::string& GetArticulo() const { return codigo_; }
  const std::string& GetArtAlias() const { return artAlias_; }
  TDateTime GetFechaAlta() const { return fechaAlta_; }
  TDateTime GetFechaBaja() const { return fechaBaja_; }
  double GetTarifa1() const { return tarifa1_; }
  double GetTarifa2() const { return tarifa2_; }
  double GetTarifa3() const { return tarifa3_; }
  double GetTarifa1S() const { return tarifa1S_; }
  double GetTarifa2S() const { return tarifa2S_; }
  double GetTarifa3S() const { return tarifa3S_; }
  double GetPtp() const { return ptp_; }
  double GetPrecioCoste() const { return precioCoste_; }
  double GetPuntoVerde() const { return puntoVerde_; }
  bool GetMargenFijo() const { return margenFijo_; }
  double GetMargenT(int tarifa) const { return margenT_.at(Idx(tarifa)); }
  double GetMargenTS(int tarifa) const { return margenTS_.at(Idx(tarifa)); }
  double GetMargenComT(int tarifa) const { return margenComT_.at(Idx(tarifa)); }
  double GetMargenComTS(int tarifa) const { return margenComTS_.at(Idx(tarifa)); }
  double GetFactor() const { return factor_; }
  double GetFactorCompra() const { return factorCompra_; }
  const std::string& GetTexto() const { return texto_; }
  const std::string& GetCtaConVen() const { return ctaConVen_; }
  const std::string& GetCtaConCom() const { return ctaConCom_; }
  const std::string& GetRefProveedor() const { return refProveedor_; }
  const std::string& GetGrupo() const { return grupo_; }
  int32_t GetPosicion() const { return posicion_; }
  const std::string& GetImagen() const { return imagen_; }
  TColor GetColorBoton() const { return colorBoton_; }
  double GetPorTasa() const { return porTasa_; }
  double GetImpTasa() const { return impTasa_; }
  const std::string& GetCtaConTasaVen() const { return ctaConTasaVen_; }
  const std::string& GetCtaConTasaCom() const { return ctaConTasaCom_; }
  const std::string& GetTextoAmpliado() const { return textoAmpliado_; }
  double GetPeso() const { return peso_; }
  double GetPortes() const { return portes_; }
  double GetFianza() const { return fianza_; }
  const std::string& GetArtAsociado() const { return artAsociado_; }
  bool GetSincronizado() const { return sincronizado_; }
  TDateTime GetTimeUpdate() const { return timeUpdate_; }
  int32_t GetIntstCN8() const { return intstCN8_; }
  double GetDtoCompra() const { return dtoCompra_; }
  double GetCosteBruto() const { return costeBruto_; }
  double GetDtoMaterialRep() const { return dtoMaterialRep_; }
  double GetLitros() const { return litros_; }
  double GetPorDtoMaximo() const { return porDtoMaximo_; }
  int16_t GetOrdArt() const { return ordArt_; }
  bool GetExtrasAuto() const { return extrasAuto_; }
  bool GetAfectaStock() const { return afectaStock_; }
  bool GetCanjeable() const { return canjeable_; }
  int32_t GetPuntosCanje() const { return puntosCanje_; }
  const std::string& GetFormulaStock() const { return formulaStock_; }
  bool GetArtWeb() const { return artWeb_; }
  const std::string& GetPerfil() const { return perfil_; }
  const std::string& GetComentario() const { return comentario_; }
  bool GetConTasa() const { return conTasa_; }
  bool GetOrdEnviado() const { return ordEnviado_; }
  bool GetComandaImpresa() const { return comandaImpresa_; }
  double GetIncExtras() const { return incExtras_; }
  double GetIncPrecio() const { return incPrecio_; }
  TGrupo* GetGrupoMenu() const { return grupoMenu_; }
  double GetUdsConsumidas() const { return udsConsumidas_; }

private:
  // Whether a satellite list holds the stored rows of a given code.
  class MarcaCarga {
  public:
    void Marcar(const std::string& codigo) { cargada_ = true; de_ = codigo; }
    void Olvidar() { cargada_ = false; de_.clear(); }
    bool Vale(const std::string& codigo) const { return cargada_ && de_ == codigo; }

  private:
    bool cargada_ = false;
    std::string de_;
  };

  static size_t Idx(int tarifa) { return static_cast<size_t>(tarifa - 1); }

  // The five companions, checked before anything is read or written.
  void CheckCompanias() const;
  // Assign's steps.
  void CheckCompaniasPara(const TArticulo& other) const;
  void CopiarCampos(const TArticulo& other);
  void CopiarTextos(const TArticulo& other);
  void CopiarCompanias(const TArticulo& other);
  void CopiarListas(const TArticulo& other);
  // Let go of a companion (and free it when it was made for this article).
  void SoltarSubFamilia();
  void SoltarFamilia();
  void SoltarMagnitud();
  void SoltarIva();
  void SoltarProveedor();
  TFamilia& FamiliaDeSubFamilia() const;
  void CheckAnchos() const;
  void BindColumnas(db::Statement& sql) const;
  void BindFontStyle(db::Param& param) const;
  void BindTasa(db::Statement& sql) const;

  void SyncAlmacenes(db::Statement& sql, db::Query& query, bool conStock);
  void SyncCodigosBarras(db::Statement& sql, db::Query& query);
  void SyncRefsProveedor(db::Statement& sql, db::Query& query);
  void SyncGruposExtra(db::Statement& sql);
  void SyncImpresoras(db::Statement& sql);
  void SyncMonitores(db::Statement& sql);
  void SyncPropiedades(db::Statement& sql);
  // The link writes, as a plain insert or as an insert of what is missing.
  int EscribirGruposExtra(db::Statement& sql, bool soloQueFalten);
  int EscribirImpresoras(db::Statement& sql, bool soloQueFalten);
  int EscribirMonitores(db::Statement& sql, bool soloQueFalten);

  // Borrowed.
  TMagnitud* magnitud_ = nullptr;
  TIva* iva_ = nullptr;
  TSubFamilia* subFamilia_ = nullptr;
  TFamilia* familia_ = nullptr;
  TProveedor* proveedor_ = nullptr;
  bool companiasPropias_ = false;

  // Owned.
  std::unique_ptr<TFamilia> familiaDeSubFamilia_;
  std::unique_ptr<TIva> ivaCompra_;
  std::unique_ptr<TMarca> marca_;
  std::unique_ptr<TConjuntoPropiedades> propiedades_;
  std::unique_ptr<TConjuntoDesgloses> desgloses_;
  std::unique_ptr<TTasa> tasa_;
  std::vector<std::unique_ptr<TAlmacen>> almacenes_;
  std::vector<std::unique_ptr<TCodigoBarras>> codigosBarras_;
  std::vector<std::unique_ptr<TRefProveedor>> refsProveedor_;
  std::vector<std::unique_ptr<TExtraArticulo>> extras_;
  std::vector<std::unique_ptr<TGrupoExtraArticulo>> gruposExtra_;
  std::vector<std::unique_ptr<TImpresora>> impresoras_;
  std::vector<std::unique_ptr<TMonitorCocina>> monitores_;
  MarcaCarga almacenesCargados_;
  MarcaCarga codigosCargados_;
  MarcaCarga refsCargadas_;
  MarcaCarga gruposCargados_;
  MarcaCarga impresorasCargadas_;
  MarcaCarga monitoresCargados_;
  MarcaCarga propiedadesCargadas_;

  std::string codigo_;
  std::string nombre_;
  std::string artAlias_;
  TDateTime fechaAlta_ = 0;
  TDateTime fechaBaja_ = 0;
  double tarifa1_ = 0;
  double tarifa1S_ = 0;
  double tarifa2_ = 0;
  double tarifa2S_ = 0;
  double tarifa3_ = 0;
  double tarifa3S_ = 0;
  double ptp_ = 0;
  double precioCoste_ = 0;
  double puntoVerde_ = 0;
  bool margenFijo_ = false;
  std::array<double, 3> margenT_{};
  std::array<double, 3> margenTS_{};
  std::array<double, 3> margenComT_{};
  std::array<double, 3> margenComTS_{};
  double factor_ = 1;
  double factorCompra_ = 1;
  std::string texto_;
  std::string ctaConVen_;
  std::string ctaConCom_;
  std::string refProveedor_;
  std::string grupo_;
  int32_t posicion_ = 0;
  std::string imagen_;
  TColor colorBoton_ = kColorBotonNuevo;
  TFuenteBoton font_ = TFuenteBoton::PorDefecto();
  double porTasa_ = 0;
  double impTasa_ = 0;
  std::string ctaConTasaVen_;
  std::string ctaConTasaCom_;
  std::string textoAmpliado_;
  double peso_ = 0;
  double portes_ = 0;
  double fianza_ = 0;
  std::string artAsociado_;
  bool sincronizado_ = false;
  TDateTime timeUpdate_ = 0;
  int32_t intstCN8_ = 0;
  double dtoCompra_ = 0;
  double costeBruto_ = 0;
  double dtoMaterialRep_ = 0;
  double litros_ = 0;
  double porDtoMaximo_ = -1;
  int16_t ordArt_ = 1;
  bool extrasAuto_ = true;
  bool afectaStock_ = true;
  bool canjeable_ = false;
  int32_t puntosCanje_ = 0;
  std::string formulaStock_;
  bool artWeb_ = false;

  std::string perfil_;
  std::string comentario_;
  bool conTasa_ = true;
  bool ordEnviado_ = false;
  bool comandaImpresa_ = false;
  double incExtras_ = 0;
  double incPrecio_ = 0;
  TGrupo* grupoMenu_ = nullptr;
  double udsConsumidas_ = 0;
};
