#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"
#include "model/pricing/HorarioOferta.h"
#include "platform/core/DateTime.h"

class TArticulo;
class TDocumentoVenta;
class TMarca;
class TSubFamilia;

namespace columnasoferta {
template <class O, class Oferta>
struct Comunes;
}  // namespace columnasoferta

// An offer: a discount or fixed price (TOfertaDto), a volume offer
// (TOfertaVol) or a buy-X-pay-Y offer (TOfertaXY), valid between two days, on
// chosen weekdays and optionally within time windows of the day, for a scope
// of articles, subfamilies and brands.
//
// Every offer has one OFERTA row (what the kinds share), one row in its
// kind's table (dates, times, weekdays and the kind's values), its scope rows
// in OFERTADETALLE (one without scope when the lists are empty) and its
// windows in OFERTAHORARIO. The database deletes the kind, scope and window
// rows together with the OFERTA row: Delete removes only that one, and the
// update of an offer no document line carries deletes and writes it again
// under the same code.
//
// Codes are unique over the three kind tables, so the conflict test and the
// next free code read all three.
//
// Scope entries are plain articles, subfamilies and brands holding a code
// and a name; each keeps its APLICADTO mark in its general tag (only the
// X-for-Y kind reads and writes it). Callers may add entries to the lists;
// the offer frees them.
//
// State flags: construction and Clear leave it new; the kinds' SetDatos (so
// a Select that finds the row) leave it loaded; their Insert clears all
// three; their Update leaves it loaded; Delete and DeleteDetalle leave it
// loaded and neither new nor modified. Nothing here commits or catches a
// database error.
class TOferta : public TObjetoGestion {
public:
  // The kinds, by the TIPO_ their rows carry.
  static constexpr int32_t kTipoDto = 1;
  static constexpr int32_t kTipoXY = 2;
  static constexpr int32_t kTipoVol = 3;

  // Widths of the scope columns: the codes they hold.
  static constexpr size_t kAnchoArticulo = 14;
  static constexpr size_t kAnchoSubFamilia = 4;
  static constexpr size_t kAnchoMarca = 8;

  static constexpr const char* kMensajeConflicto =
      "ESTA OFERTA ENTRA EN CONFLICTO CON ALGUNA OTRA.\nREVISE CONFIGURACIÓN DE ARTÍCULOS, "
      "MARCAS, SUBFAMILIAS Y VALIDEZ!";

  ~TOferta() override;
  TOferta(const TOferta&) = delete;
  TOferta& operator=(const TOferta&) = delete;

  // Code 0, both days now, from 00:00:00 to 23:59:59, every weekday, the
  // lists and windows emptied, accumulating per article; the offer type
  // stays (the kinds set theirs first).
  void Clear() override;
  // The first code from 1 upward that none of the three kind tables holds.
  // It only proposes: a caller that inserts under it runs both inside
  // TNumeracion::ConReintentos, which tries again when another workstation
  // took the code first.
  Variant GetSiguienteCodigo(db::Query& query) override;
  // The OFERTA row and the windows, after the conflict test (which raises
  // kMensajeConflicto and writes nothing). Rows affected by the OFERTA
  // insert. The kinds call it first in their own Insert.
  int Insert(db::Statement& sql) override;
  // Deletes the OFERTA row; the database takes the rest with it.
  int Delete(db::Statement& sql) override;
  // The OFERTA row after the conflict test, then the windows rewritten.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;

  // Applies the offer to a sales document's lines.
  virtual void Aplicar(TDocumentoVenta& documento) = 0;
  // Deletes every scope row of the offer; rows affected.
  virtual int DeleteDetalle(db::Statement& sql);
  // Writes the scope rows with their APLICADTO marks: the row without scope
  // when every list is empty, then subfamilies, brands and articles.
  virtual void InsertDetalle(db::Statement& sql);
  // Stores the sent mark (not the object's own flag); rows affected.
  virtual int UpdateEnviada(db::Statement& sql, bool enviada);

  // ---- scope and time tests of the point of sale
  bool HasArticulo(std::string_view codigo) const;
  bool HasSubFamilia(std::string_view codigo) const;
  bool HasMarca(std::string_view codigo) const;
  // True without windows; else whether the moment's time of day lies in one.
  bool IsEnHorario(TDateTime momento) const;

  // Whether another offer of any kind shares an article, brand or subfamily
  // code with this one (each in its own column) and overlaps its days: it
  // starts before this one's first day and ends after it, or starts on a day
  // from this one's first to its last. An offer ending on this one's first
  // day is no conflict: the Spar import cuts an offer short that way. Codes
  // longer than their column are left out, since no scope row holds them.
  bool HasConflicto(db::Query& query);
  // Whether a document line of any kind carries the offer. The line tables
  // are counted in turn until one has such lines.
  bool IsAplicada(db::Query& query);

  // Seven characters, Monday first: "1" on, "0" off.
  std::string GetDiaSemana() const;
  // Day i takes whether character i is "1", for as many days as the text
  // has characters (at most seven); the other days keep their value.
  void SetDiaSemana(std::string_view dias);
  bool GetDia(int indice) const { return dias_.at(static_cast<size_t>(indice)); }

  // ---- time windows
  // Appends the stored windows in DESDE, HASTA order (the list is not
  // emptied first); the rows read.
  int LoadHorarios(db::Query& query);
  void InsertHorarios(db::Statement& sql);
  void DeleteHorarios(db::Statement& sql);
  THorarioOferta* AddHorario(TDateTime desde, TDateTime hasta);
  const TListaPropia<THorarioOferta>& GetHorarios() const { return horarios_; }

  // ---- scope lists
  TListaPropia<TArticulo>& GetArticulos() { return articulos_; }
  TListaPropia<TSubFamilia>& GetSubFamilias() { return subFamilias_; }
  TListaPropia<TMarca>& GetMarcas() { return marcas_; }
  const TListaPropia<TArticulo>& GetArticulos() const { return articulos_; }
  const TListaPropia<TSubFamilia>& GetSubFamilias() const { return subFamilias_; }
  const TListaPropia<TMarca>& GetMarcas() const { return marcas_; }
  // New entries with a code and a name; the mark is the entry's tag.
  TArticulo* AddArticulo(std::string codigo, std::string nombre = {}, int32_t marca = 0);
  TSubFamilia* AddSubFamilia(std::string codigo, std::string nombre = {}, int32_t marca = 0);
  TMarca* AddMarca(std::string codigo, std::string nombre = {}, int32_t marca = 0);
  void ClearHorarios();
  void ClearArticulos();
  void ClearSubFamilias();
  void ClearMarcas();

  // ---- fields
  void SetOferta(int32_t codigo) { d_.oferta = codigo; }
  void SetTipo(int32_t tipo) { d_.tipo = tipo; }
  void SetFechaIni(TDateTime fecha) { d_.fechaIni = fecha; }
  void SetFechaFin(TDateTime fecha) { d_.fechaFin = fecha; }
  void SetHoraIni(TDateTime hora) { d_.horaIni = hora; }
  void SetHoraFin(TDateTime hora) { d_.horaFin = hora; }
  void SetCodigoPromocion(std::string codigo) { d_.codigoPromocion = std::move(codigo); }
  void SetAcumulaPorArt(bool value) { d_.acumulaPorArt = value; }
  void SetTextoMailing(std::string texto) { d_.textoMailing = std::move(texto); }
  void SetEnviada(bool value) { d_.enviada = value; }
  void SetSincronizado(bool value) { d_.sincronizado = value; }
  int32_t GetOferta() const { return d_.oferta; }
  int32_t GetTipo() const { return d_.tipo; }
  TDateTime GetFechaIni() const { return d_.fechaIni; }
  TDateTime GetFechaFin() const { return d_.fechaFin; }
  TDateTime GetHoraIni() const { return d_.horaIni; }
  TDateTime GetHoraFin() const { return d_.horaFin; }
  const std::string& GetCodigoPromocion() const { return d_.codigoPromocion; }
  bool GetAcumulaPorArt() const { return d_.acumulaPorArt; }
  const std::string& GetTextoMailing() const { return d_.textoMailing; }
  bool GetEnviada() const { return d_.enviada; }
  bool GetSincronizado() const { return d_.sincronizado; }

  // What the X-for-Y application works on; the caller's objects, never freed
  // here and left alone by Clear.
  void SetArticuloDestino(TArticulo* articulo) { articuloDestino_ = articulo; }
  void SetSubFamiliaDestino(TSubFamilia* subFamilia) { subFamiliaDestino_ = subFamilia; }
  void SetMarcaDestino(TMarca* marca) { marcaDestino_ = marca; }
  TArticulo* GetArticuloDestino() const { return articuloDestino_; }
  TSubFamilia* GetSubFamiliaDestino() const { return subFamiliaDestino_; }
  TMarca* GetMarcaDestino() const { return marcaDestino_; }

  // The columns every kind's row shares, for the object that binds them
  // (ColumnasOferta.h).
  template <class O>
  using ColumnasComunes = columnasoferta::Comunes<O, TOferta>;

protected:
  // The kinds give their type, caption and object code.
  TOferta(int32_t tipo, const char* titulo, const char* codigoObjeto);

  // Raises naming the column when a text of the OFERTA row or a scope code
  // is longer than its column holds, before anything runs.
  void CheckAnchos() const;
  // The scope rows: without APLICADTO (the discount and volume kinds'
  // insert) or with it.
  void InsertAmbito(db::Statement& sql, bool conAplicaDto);
  // The OFERTADETALLE.TIPO of the kind; empty for another type.
  const char* GetTipoDetalle() const;
  // Reads the scope rows after the kinds' select; the X-for-Y kind reads the
  // marks too. Returns the rows read (0 leaves the windows unloaded).
  int LoadAmbito(db::Query& query, bool conAplicaDto);
  // The steps every kind's Select takes: the kind's select of the OFERTA row
  // joined with its own (the code bound as text), then the scope and the
  // windows. 0 without an OFERTA row, the object untouched.
  int SelectOferta(db::Query& query, const char* select, bool ambitoConAplicaDto);
  // The steps every kind's Insert takes: the OFERTA row and the windows
  // (after the conflict test), the kind's row through `insertarFila`, which
  // returns its rows, then the scope rows.
  int InsertOferta(db::Statement& sql, const std::function<int(db::Statement&)>& insertarFila,
                   bool ambitoConAplicaDto);
  // The steps every kind's Update takes: the whole offer written again when
  // no line carries it, else the rows updated and the scope rewritten.
  // `actualizarFila` runs the kind's update statement and returns its rows;
  // the kind's own Delete and Insert do the rest.
  int UpdateOferta(db::Statement& sql, const std::function<int(db::Statement&)>& actualizarFila);

  struct Datos {
    bool sincronizado = false;
    int32_t tipo = 0;
    std::string codigoPromocion;
    bool acumulaPorArt = true;
    std::string textoMailing;
    bool enviada = false;
    int32_t oferta = 0;
    TDateTime fechaIni = 0;
    TDateTime fechaFin = 0;
    TDateTime horaIni = 0;
    TDateTime horaFin = 0;
  };
  Datos d_;

private:
  template <class O, class Oferta>
  friend struct columnasoferta::Comunes;

  std::array<bool, 7> dias_{true, true, true, true, true, true, true};
  TListaPropia<TSubFamilia> subFamilias_;
  TListaPropia<TArticulo> articulos_;
  TListaPropia<TMarca> marcas_;
  TListaPropia<THorarioOferta> horarios_;
  TArticulo* articuloDestino_ = nullptr;
  TSubFamilia* subFamiliaDestino_ = nullptr;
  TMarca* marcaDestino_ = nullptr;
};
