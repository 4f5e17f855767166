#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/articles/ArticuloDeSatelites.h"
#include "model/articles/FuenteBoton.h"
#include "model/core/ListaPropia.h"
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
class TOferta;
class TProveedor;
class TRefProveedor;
class TSubFamilia;
class TTasa;

namespace db {
class Param;
}  // namespace db

// An article (table ARTICULO) with the objects and lists that hang from it.
//
// Companions. The unit, the sale VAT type, the subfamily (with a family
// object of its own attached), the family and the supplier are attached by
// whoever creates the article: either it keeps them and frees them after the
// article, or it hands them over in one Companias (TArticuloConCompanias
// does), which the article then owns. The article's pointers to them only
// observe. Clear, the load,
// Insert and Update need all five and raise a programming error naming the one
// that is missing. The row's FAMILIA_ is the subfamily's family's code, not the
// article's own family object's.
//
// Owned: the purchase VAT type, the brand, the button font, the property set,
// the variant set, the stock rows (one TAlmacen per warehouse), the own bar
// codes, the supplier references, the extras offered with it on a sales
// line, the extras groups, printers and kitchen monitors it is linked to, the
// offers in force that LoadOfertas found; the
// levy only when the article has one; and the family object that Assign gives
// a subfamily that had none (it is taken off that subfamily again when the
// article goes).
//
// An article that owns its companions frees a companion that Assign drops;
// any other article only lets go of it, since its creator frees it.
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
class TArticulo : public TObjetoGestion, public TArticuloDeSatelites {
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
  // offers in force, button font, profile code, ConTasa and the state flags
  // stay this article's. Where the other lacks a companion this article lets go of its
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
  int GetAlmacenesCount() const { return almacenes_.Count(); }
  TAlmacen* GetAlmacen(int index) const { return almacenes_.Get(index); }
  bool GetAlmacenesCargados() const { return almacenes_.Cargada(d_.codigo); }

  // --- Bar codes ------------------------------------------------------------
  // Replaces the list by the article's own stored codes (DESGLOSE_ 0); its
  // variants' codes are not the article's to rewrite.
  int LoadCodigosBarras(db::Query& query);
  int ClearCodigosBarras();
  // Appends an empty code owned by the list, with this article as owner.
  TCodigoBarras* AddCodigoBarras();
  void DeleteCodigoBarras(int index);
  int GetCodigosBarrasCount() const { return codigosBarras_.Count(); }
  TCodigoBarras* GetCodigoBarras(int index) const { return codigosBarras_.Get(index); }
  bool GetCodigosBarrasCargados() const { return codigosBarras_.Cargada(d_.codigo); }

  // --- Supplier references --------------------------------------------------
  int LoadRefsProveedor(db::Query& query);
  int ClearRefsProveedor();
  // Appends an empty reference owned by the list, with this article as owner.
  TRefProveedor* AddRefProveedor();
  void DeleteRefProveedor(int index);
  int GetRefsProveedorCount() const { return refsProveedor_.Count(); }
  TRefProveedor* GetRefProveedor(int index) const { return refsProveedor_.Get(index); }
  bool GetRefsProveedorCargadas() const { return refsProveedor_.Cargada(d_.codigo); }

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
  int GetGruposExtraCount() const { return gruposExtra_.Count(); }
  TGrupoExtraArticulo* GetGrupoExtra(int index) const { return gruposExtra_.Get(index); }
  bool GetGruposExtraCargados() const { return gruposExtra_.Cargada(d_.codigo); }

  // --- Extras chosen on a sales line -----------------------------------------
  TExtraArticulo* GetExtra(int index) const { return extras_.Get(index); }
  int GetExtrasCount() const { return extras_.Count(); }
  // Frees the extras; returns how many.
  int ClearExtras();
  // Append an extra holding a new article (with five companions of its own)
  // or a new comment, at the position after the last.
  TExtraArticulo* NewExtraArticulo();
  TExtraArticulo* NewExtraComentario();
  double GetTotalIncExtras() const;

  // The variant at the position of the variant set (raises outside it).
  TDesglose* GetDesglose(int index) const;

  // --- Offers in force --------------------------------------------------------
  // Replaces the list by the offers in force at the moment, in three passes
  // on the caller's query: those whose scope names the article, then its
  // brand, then its subfamily. An offer is in force when the moment lies in
  // its window (start day and time to end day and time) and its DIASEMANA
  // holds "1" on the moment's weekday. Each is fully loaded by its kind's
  // Select, on a query of its own in the caller's transaction. An offer
  // named by two passes is listed twice: what that means is up to whoever
  // applies them. Needs the attached subfamily. On an error the offers
  // appended so far stay listed and the error reaches the caller.
  void LoadOfertas(db::Query& query, TDateTime momento);
  // Frees the offers; returns how many.
  int ClearOfertas();
  int GetOfertasCount() const { return ofertas_.Count(); }
  // Raises outside the list.
  TOferta* GetOferta(int index) const { return ofertas_.Get(index); }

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
  int GetImpresorasCount() const { return impresoras_.Count(); }
  int GetMonitoresCount() const { return monitores_.Count(); }
  TImpresora* GetImpresora(int index) const { return impresoras_.Get(index); }
  TMonitorCocina* GetMonitor(int index) const { return monitores_.Get(index); }
  bool GetImpresorasCargadas() const { return impresoras_.Cargada(d_.codigo); }
  bool GetMonitoresCargados() const { return monitores_.Cargada(d_.codigo); }
  // True when one of the article's kitchen monitors has exactly that code.
  bool HasMonitor(const std::string& codigo) const;

  // --- Properties -----------------------------------------------------------
  // Replaces the property set by the article's linked properties, by code.
  int LoadPropiedades(db::Query& query);
  // One ART_PROP row per property of the set; returns how many.
  int InsertPropiedades(db::Statement& sql);
  int DeletePropiedades(db::Statement& sql);
  bool HasValoresDinamicos() const;
  bool GetPropiedadesCargadas() const { return propiedadesCargadas_.Vale(d_.codigo); }

  // Stores the display group and position: for the profile in ART_PERFIL
  // (a blank group removes the profile's row), without a profile in the
  // article's own row.
  int SavePerfil(db::Statement& sql);

  // --- Helpers for the satellites' statements ---------------------------------
  // Binds :magnitud_, :iva_, :subfamilia_ and :familia_ from the companions,
  // each NULL when empty (the VAT type when not above 0).
  void BindClasificacion(db::Command& command) const override;
  // The attached supplier's code.
  const std::string& GetCodigoProveedor() const override;
  bool CabeCodigo() const override;
  // Raises when the code is longer than the column holds: a cut code would
  // write to another article.
  void CheckLongitudCodigo() const override;
  void AsignarArticulo(const TArticuloDeSatelites& otro) override;
  bool EsAlmacenPropio(const TAlmacen* almacen) const override;

  // --- Companions and owned objects ------------------------------------------
  void SetMagnitud(TMagnitud* magnitud) { magnitud_ = magnitud; }
  void SetIva(TIva* iva) { iva_ = iva; }
  void SetSubFamilia(TSubFamilia* subFamilia) { subFamilia_ = subFamilia; }
  void SetFamilia(TFamilia* familia) { familia_ = familia; }
  void SetProveedor(TProveedor* proveedor) { proveedor_ = proveedor; }
  // The five companions made for one article alone. C++ frees members from
  // the last to the first, so they are freed in the order the article's users
  // rely on: the subfamily's family, the subfamily, the family, the unit, the
  // VAT type, then the supplier.
  struct Companias {
    std::unique_ptr<TProveedor> proveedor;
    std::unique_ptr<TIva> iva;
    std::unique_ptr<TMagnitud> magnitud;
    std::unique_ptr<TFamilia> familia;
    std::unique_ptr<TSubFamilia> subFamilia;
    // The family made for the subfamily; null when the subfamily has the
    // article's family (or none).
    std::unique_ptr<TFamilia> familiaDeSubFamilia;
  };
  // Takes the companions over and attaches them; the subfamily keeps the
  // family it was given.
  void AdoptarCompanias(std::unique_ptr<Companias> companias);
  // True when the article owns its companions.
  bool GetCompaniasPropias() const { return companias_ != nullptr; }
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
  void SetArticulo(std::string codigo) { d_.codigo = std::move(codigo); }
  void SetNombre(std::string value) { d_.nombre = std::move(value); }
  void SetArtAlias(std::string value) { d_.artAlias = std::move(value); }
  void SetFechaAlta(TDateTime value) { d_.fechaAlta = value; }
  void SetFechaBaja(TDateTime value) { d_.fechaBaja = value; }
  void SetTarifa1(double value) { d_.tarifa1 = value; }
  void SetTarifa2(double value) { d_.tarifa2 = value; }
  void SetTarifa3(double value) { d_.tarifa3 = value; }
  void SetTarifa1S(double value) { d_.tarifa1S = value; }
  void SetTarifa2S(double value) { d_.tarifa2S = value; }
  void SetTarifa3S(double value) { d_.tarifa3S = value; }
  void SetPtp(double value) { d_.ptp = value; }
  void SetPrecioCoste(double value) { d_.precioCoste = value; }
  void SetPuntoVerde(double value) { d_.puntoVerde = value; }
  void SetMargenFijo(bool value) { d_.margenFijo = value; }
  // The margins of tariff 1, 2 or 3 (and of their companion prices).
  void SetMargenT(int tarifa, double value) { d_.*kMargenT.at(Idx(tarifa)) = value; }
  void SetMargenTS(int tarifa, double value) { d_.*kMargenTS.at(Idx(tarifa)) = value; }
  void SetMargenComT(int tarifa, double value) { d_.*kMargenComT.at(Idx(tarifa)) = value; }
  void SetMargenComTS(int tarifa, double value) { d_.*kMargenComTS.at(Idx(tarifa)) = value; }
  void SetFactor(double value) { d_.factor = value; }
  void SetFactorCompra(double value) { d_.factorCompra = value; }
  void SetTexto(std::string value) { d_.texto = std::move(value); }
  void SetCtaConVen(std::string value) { d_.ctaConVen = std::move(value); }
  void SetCtaConCom(std::string value) { d_.ctaConCom = std::move(value); }
  void SetRefProveedor(std::string value) { d_.refProveedor = std::move(value); }
  void SetGrupo(std::string value) { d_.grupo = std::move(value); }
  void SetPosicion(int32_t value) { d_.posicion = value; }
  void SetImagen(std::string value) { d_.imagen = std::move(value); }
  void SetColorBoton(TColor value) { d_.colorBoton = value; }
  void SetPorTasa(double value) { d_.porTasa = value; }
  void SetImpTasa(double value) { d_.impTasa = value; }
  void SetCtaConTasaVen(std::string value) { d_.ctaConTasaVen = std::move(value); }
  void SetCtaConTasaCom(std::string value) { d_.ctaConTasaCom = std::move(value); }
  void SetTextoAmpliado(std::string value) { d_.textoAmpliado = std::move(value); }
  void SetPeso(double value) { d_.peso = value; }
  void SetPortes(double value) { d_.portes = value; }
  void SetFianza(double value) { d_.fianza = value; }
  void SetArtAsociado(std::string value) { d_.artAsociado = std::move(value); }
  void SetSincronizado(bool value) { d_.sincronizado = value; }
  void SetTimeUpdate(TDateTime value) { d_.timeUpdate = value; }
  void SetIntstCN8(int32_t value) { d_.intstCN8 = value; }
  void SetDtoCompra(double value) { d_.dtoCompra = value; }
  void SetCosteBruto(double value) { d_.costeBruto = value; }
  void SetDtoMaterialRep(double value) { d_.dtoMaterialRep = value; }
  void SetLitros(double value) { d_.litros = value; }
  // -1: no limit.
  void SetPorDtoMaximo(double value) { d_.porDtoMaximo = value; }
  void SetOrdArt(int16_t value) { d_.ordArt = value; }
  void SetExtrasAuto(bool value) { d_.extrasAuto = value; }
  void SetAfectaStock(bool value) { d_.afectaStock = value; }
  void SetCanjeable(bool value) { d_.canjeable = value; }
  void SetPuntosCanje(int32_t value) { d_.puntosCanje = value; }
  void SetFormulaStock(std::string value) { d_.formulaStock = std::move(value); }
  void SetArtWeb(bool value) { d_.artWeb = value; }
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

  const std::string& GetArticulo() const override { return d_.codigo; }
  const std::string& GetArtAlias() const { return d_.artAlias; }
  TDateTime GetFechaAlta() const { return d_.fechaAlta; }
  TDateTime GetFechaBaja() const { return d_.fechaBaja; }
  double GetTarifa1() const { return d_.tarifa1; }
  double GetTarifa2() const { return d_.tarifa2; }
  double GetTarifa3() const { return d_.tarifa3; }
  double GetTarifa1S() const { return d_.tarifa1S; }
  double GetTarifa2S() const { return d_.tarifa2S; }
  double GetTarifa3S() const { return d_.tarifa3S; }
  double GetPtp() const { return d_.ptp; }
  double GetPrecioCoste() const { return d_.precioCoste; }
  double GetPuntoVerde() const { return d_.puntoVerde; }
  bool GetMargenFijo() const { return d_.margenFijo; }
  double GetMargenT(int tarifa) const { return d_.*kMargenT.at(Idx(tarifa)); }
  double GetMargenTS(int tarifa) const { return d_.*kMargenTS.at(Idx(tarifa)); }
  double GetMargenComT(int tarifa) const { return d_.*kMargenComT.at(Idx(tarifa)); }
  double GetMargenComTS(int tarifa) const { return d_.*kMargenComTS.at(Idx(tarifa)); }
  double GetFactor() const { return d_.factor; }
  double GetFactorCompra() const { return d_.factorCompra; }
  const std::string& GetTexto() const { return d_.texto; }
  const std::string& GetCtaConVen() const { return d_.ctaConVen; }
  const std::string& GetCtaConCom() const { return d_.ctaConCom; }
  const std::string& GetRefProveedor() const { return d_.refProveedor; }
  const std::string& GetGrupo() const { return d_.grupo; }
  int32_t GetPosicion() const { return d_.posicion; }
  const std::string& GetImagen() const { return d_.imagen; }
  TColor GetColorBoton() const { return d_.colorBoton; }
  double GetPorTasa() const { return d_.porTasa; }
  double GetImpTasa() const { return d_.impTasa; }
  const std::string& GetCtaConTasaVen() const { return d_.ctaConTasaVen; }
  const std::string& GetCtaConTasaCom() const { return d_.ctaConTasaCom; }
  const std::string& GetTextoAmpliado() const { return d_.textoAmpliado; }
  double GetPeso() const { return d_.peso; }
  double GetPortes() const { return d_.portes; }
  double GetFianza() const { return d_.fianza; }
  const std::string& GetArtAsociado() const { return d_.artAsociado; }
  bool GetSincronizado() const { return d_.sincronizado; }
  TDateTime GetTimeUpdate() const { return d_.timeUpdate; }
  int32_t GetIntstCN8() const { return d_.intstCN8; }
  double GetDtoCompra() const { return d_.dtoCompra; }
  double GetCosteBruto() const { return d_.costeBruto; }
  double GetDtoMaterialRep() const { return d_.dtoMaterialRep; }
  double GetLitros() const { return d_.litros; }
  double GetPorDtoMaximo() const { return d_.porDtoMaximo; }
  int16_t GetOrdArt() const { return d_.ordArt; }
  bool GetExtrasAuto() const { return d_.extrasAuto; }
  bool GetAfectaStock() const override { return d_.afectaStock; }
  bool GetCanjeable() const { return d_.canjeable; }
  int32_t GetPuntosCanje() const { return d_.puntosCanje; }
  const std::string& GetFormulaStock() const { return d_.formulaStock; }
  bool GetArtWeb() const { return d_.artWeb; }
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
  struct Columnas;  // the column table and the statements' lists, in the source

  // Whether the property set (a class of its own) holds the stored links of
  // a given code; the other lists keep that mark themselves.
  class MarcaCarga {
  public:
    // `claves`: what the load read, for a save to tell a set left as it was.
    void Marcar(const std::string& codigo, std::vector<std::string> claves = {}) {
      cargada_ = true;
      de_ = codigo;
      claves_ = std::move(claves);
      clavesValen_ = true;
    }
    void Olvidar() {
      cargada_ = false;
      de_.clear();
      clavesValen_ = false;
    }
    bool Vale(const std::string& codigo) const { return cargada_ && de_ == codigo; }
    // After a write-back the stored rows are the set's, unless the save is
    // rolled back: what was loaded no longer tells.
    void OlvidarClaves() { clavesValen_ = false; }
    bool ComoSeCargo(const std::vector<std::string>& claves) const {
      return clavesValen_ && claves_ == claves;
    }

  private:
    bool cargada_ = false;
    std::string de_;
    std::vector<std::string> claves_;
    bool clavesValen_ = false;
  };

  // The row of ARTICULO but the companions' keys, the button font and the
  // levy's code (see Columnas).
  struct Datos {
    std::string codigo;
    std::string nombre;
    std::string artAlias;
    TDateTime fechaAlta = 0;
    TDateTime fechaBaja = 0;
    double tarifa1 = 0;
    double tarifa1S = 0;
    double tarifa2 = 0;
    double tarifa2S = 0;
    double tarifa3 = 0;
    double tarifa3S = 0;
    double ptp = 0;
    double precioCoste = 0;
    double puntoVerde = 0;
    bool margenFijo = false;
    double margenT1 = 0;
    double margenT2 = 0;
    double margenT3 = 0;
    double margenT1S = 0;
    double margenT2S = 0;
    double margenT3S = 0;
    double margenComT1 = 0;
    double margenComT2 = 0;
    double margenComT3 = 0;
    double margenComT1S = 0;
    double margenComT2S = 0;
    double margenComT3S = 0;
    double factor = 1;
    double factorCompra = 1;
    std::string texto;
    std::string ctaConVen;
    std::string ctaConCom;
    std::string refProveedor;
    std::string grupo;
    int32_t posicion = 0;
    std::string imagen;
    TColor colorBoton = kColorBotonNuevo;
    double porTasa = 0;
    double impTasa = 0;
    std::string ctaConTasaVen;
    std::string ctaConTasaCom;
    std::string textoAmpliado;
    double peso = 0;
    double portes = 0;
    double fianza = 0;
    std::string artAsociado;
    bool sincronizado = false;
    TDateTime timeUpdate = 0;
    int32_t intstCN8 = 0;
    double dtoCompra = 0;
    double costeBruto = 0;
    double dtoMaterialRep = 0;
    double litros = 0;
    double porDtoMaximo = -1;
    int16_t ordArt = 1;
    bool extrasAuto = true;
    bool afectaStock = true;
    bool canjeable = false;
    int32_t puntosCanje = 0;
    std::string formulaStock;
    bool artWeb = false;
  };

  // The margins of tariffs 1, 2 and 3, each a column of its own.
  using Margenes = std::array<double Datos::*, 3>;
  static constexpr Margenes kMargenT{&Datos::margenT1, &Datos::margenT2, &Datos::margenT3};
  static constexpr Margenes kMargenTS{&Datos::margenT1S, &Datos::margenT2S, &Datos::margenT3S};
  static constexpr Margenes kMargenComT{&Datos::margenComT1, &Datos::margenComT2,
                                        &Datos::margenComT3};
  static constexpr Margenes kMargenComTS{&Datos::margenComT1S, &Datos::margenComT2S,
                                         &Datos::margenComT3S};
  static size_t Idx(int tarifa) { return static_cast<size_t>(tarifa - 1); }

  // The five companions, checked before anything is read or written.
  void CheckCompanias() const;
  // Assign's steps.
  void CheckCompaniasPara(const TArticulo& other) const;
  void CopiarCompanias(const TArticulo& other);
  void CopiarListas(const TArticulo& other);
  // Let go of a companion (and free it when the article owns it).
  void SoltarSubFamilia();
  void SoltarFamilia();
  void SoltarMagnitud();
  void SoltarIva();
  void SoltarProveedor();
  TFamilia& FamiliaDeSubFamilia() const;
  void CheckAnchos() const;
  void BindColumnas(db::Statement& sql, std::span<const char* const> lista) const;

  void SyncAlmacenes(db::Statement& sql, db::Query& query, bool conStock);
  void SyncCodigosBarras(db::Statement& sql, db::Query& query);
  void SyncRefsProveedor(db::Statement& sql, db::Query& query);
  void SyncGruposExtra(db::Statement& sql);
  void SyncImpresoras(db::Statement& sql);
  void SyncMonitores(db::Statement& sql);
  void SyncPropiedades(db::Statement& sql);
  // The codes of the properties held, in their order.
  std::vector<std::string> ClavesPropiedades() const;
  // Only an empty list is known to be what is stored: a loaded link shows
  // the group's limits where it has none, and writing it back stores them.
  bool GruposExtraComoSeCargaron() const;
  // The link writes, as a plain insert or as an insert of what is missing.
  int EscribirGruposExtra(db::Statement& sql, bool soloQueFalten);
  int EscribirImpresoras(db::Statement& sql, bool soloQueFalten);
  int EscribirMonitores(db::Statement& sql, bool soloQueFalten);
  int EscribirPropiedades(db::Statement& sql, bool soloQueFalten);
  // One pass of LoadOfertas: the offers whose scope column (of that width)
  // holds the code.
  void LoadOfertasDe(db::Query& query, const char* lineaAmbito, const char* parametro, size_t ancho,
                     const std::string& codigo, TDateTime momento);

  // The companions, owned by companias_ when the article owns them and by
  // whoever made them otherwise: these pointers only observe.
  TMagnitud* magnitud_ = nullptr;
  TIva* iva_ = nullptr;
  TSubFamilia* subFamilia_ = nullptr;
  TFamilia* familia_ = nullptr;
  TProveedor* proveedor_ = nullptr;

  // Owned.
  std::unique_ptr<TFamilia> familiaDeSubFamilia_;
  std::unique_ptr<TIva> ivaCompra_;
  std::unique_ptr<TMarca> marca_;
  std::unique_ptr<TConjuntoPropiedades> propiedades_;
  std::unique_ptr<TConjuntoDesgloses> desgloses_;
  std::unique_ptr<TTasa> tasa_;
  TListaPropia<TAlmacen> almacenes_;
  TListaPropia<TCodigoBarras> codigosBarras_;
  TListaPropia<TRefProveedor> refsProveedor_;
  TListaPropia<TExtraArticulo> extras_;
  TListaPropia<TGrupoExtraArticulo> gruposExtra_;
  TListaPropia<TImpresora> impresoras_;
  TListaPropia<TMonitorCocina> monitores_;
  // The offers in force that LoadOfertas found; Assign leaves them alone.
  TListaPropia<TOferta> ofertas_;
  MarcaCarga propiedadesCargadas_;

  Datos d_;
  TFuenteBoton font_ = TFuenteBoton::PorDefecto();

  std::string perfil_;
  std::string comentario_;
  bool conTasa_ = true;
  bool ordEnviado_ = false;
  bool comandaImpresa_ = false;
  double incExtras_ = 0;
  double incPrecio_ = 0;
  TGrupo* grupoMenu_ = nullptr;
  double udsConsumidas_ = 0;

  // Declared last so that it goes first: the companions are freed before the
  // article's own objects, as when their creator freed them.
  std::unique_ptr<Companias> companias_;
};
