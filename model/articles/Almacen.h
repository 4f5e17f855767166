#pragma once
#include <string>

#include "model/core/ObjetoGestion.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"

class TArticulo;

// A warehouse of the company (table ALMACEN) and, once an owner article is
// set, that article's stock row in the warehouse (table ARTALMACEN).
//
// As a stock row it takes the article code and the classification columns
// (unit, sale VAT type, subfamily and the subfamily's family) from the owner
// article, which it borrows. Stock moves only through UpdateStock, one
// relative statement evaluated by the database, so two workstations selling
// the same article never overwrite each other's movement.
//
// The province and country columns are written from the embedded province
// and country objects; SetProvincia and SetPais only set the texts held for
// display. Exists and Delete are the base's generic lookups.
class TAlmacen : public TObjetoGestion {
public:
  static constexpr size_t kAnchoCodigo = 3;

  TAlmacen();
  ~TAlmacen() override;
  TAlmacen(const TAlmacen&) = delete;
  TAlmacen& operator=(const TAlmacen&) = delete;

  // Every field back to a new warehouse's; the owner article stays.
  void Clear() override;
  // The warehouse from an ALMACEN row; every column is required.
  void SetDatos(db::Command& row) override;
  // The warehouse of the code set; 1 when found, 0 (nothing changed) when not.
  int Select(db::Query& query) override;
  int Insert(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;
  std::string GetNombreSecundario() const override;  // empty

  // The warehouse's texts and the stock row's figures from a row of ALMACEN
  // joined with ARTALMACEN (the article's list of stock rows).
  void SetDatosArtAlmacen(db::Command& row);

  // Stock row of the owner article; all but UpdateStock raise without one.
  // Inserts the row with the figures held.
  int InsertArtAlmacen(db::Statement& sql);
  // Rewrites the classification, minimum and maximum; STOCK only when asked,
  // so that an edit of the article keeps what documents have moved.
  int UpdateArtAlmacen(db::Statement& sql, bool conStock);
  // True when the owner article has a row here; reads nothing into the object.
  bool SelectArtAlmacen(db::Query& query);
  // Takes the quantity off the row's stock (a negative one adds to it) for an
  // article whose stock moves; 0, with nothing run, without an owner article
  // or for an article that does not move stock. A missing row is not
  // created: the result is 0.
  int UpdateStock(db::Statement& sql, double cantidad);

  // Copies the warehouse's fields and the stock row's figures, the province
  // and the country (each by its own Assign); when both have an owner
  // article, the other's article into this one's (TArticulo::Assign), unless
  // this object is one of its owner's own stock rows: copying the article
  // would free the list that holds it. The owner pointers and the state flags
  // stay.
  void Assign(const TAlmacen& other);

  void SetOwner(TArticulo* articulo) { owner_ = articulo; }
  TArticulo* GetOwner() const { return owner_; }

  void SetCodigoAlmacen(std::string codigo) { codigo_ = std::move(codigo); }
  const std::string& GetCodigoAlmacen() const { return codigo_; }
  void SetAlmacen(std::string codigo) { SetCodigoAlmacen(std::move(codigo)); }
  const std::string& GetAlmacen() const { return GetCodigoAlmacen(); }

  void SetNombre(std::string value) { nombre_ = std::move(value); }
  void SetDireccion(std::string value) { direccion_ = std::move(value); }
  void SetPoblacion(std::string value) { poblacion_ = std::move(value); }
  void SetCPostal(std::string value) { cPostal_ = std::move(value); }
  void SetProvincia(std::string value) { provinciaTexto_ = std::move(value); }
  void SetPais(std::string value) { paisTexto_ = std::move(value); }
  void SetTelefono1(std::string value) { telefono1_ = std::move(value); }
  void SetTelefono2(std::string value) { telefono2_ = std::move(value); }
  void SetFax(std::string value) { fax_ = std::move(value); }
  void SetEmail(std::string value) { email_ = std::move(value); }
  void SetERPMobile(bool value) { erpMobile_ = value; }
  void SetIdDispositivo(std::string value) { idDispositivo_ = std::move(value); }
  const std::string& GetDireccion() const { return direccion_; }
  const std::string& GetPoblacion() const { return poblacion_; }
  const std::string& GetCPostal() const { return cPostal_; }
  const std::string& GetProvincia() const { return provinciaTexto_; }
  const std::string& GetPais() const { return paisTexto_; }
  const std::string& GetTelefono1() const { return telefono1_; }
  const std::string& GetTelefono2() const { return telefono2_; }
  const std::string& GetFax() const { return fax_; }
  const std::string& GetEmail() const { return email_; }
  bool GetERPMobile() const { return erpMobile_; }
  const std::string& GetIdDispositivo() const { return idDispositivo_; }

  // The province and country whose codes and names are stored.
  TProvincia& GetProvinciaObjeto() { return provincia_; }
  TPais& GetPaisObjeto() { return pais_; }
  const TProvincia& GetProvinciaObjeto() const { return provincia_; }
  const TPais& GetPaisObjeto() const { return pais_; }

  void SetStock(double value) { stock_ = value; }
  void SetExMin(double value) { exMin_ = value; }
  void SetExMax(double value) { exMax_ = value; }
  void SetSincronizado(bool value) { sincronizado_ = value; }
  double GetStock() const { return stock_; }
  double GetExMin() const { return exMin_; }
  double GetExMax() const { return exMax_; }
  bool GetSincronizado() const { return sincronizado_; }

private:
  void CheckAnchos() const;
  // True when the owner article's stock list holds this object.
  bool EsFilaDeSuArticulo() const;
  void BindAlmacen(db::Statement& sql) const;
  // The owner article, or a programming error naming the operation.
  TArticulo& Owner(const char* operacion) const;
  void BindArtAlmacen(db::Statement& sql, TArticulo& articulo) const;

  std::string codigo_;
  std::string nombre_;
  std::string direccion_;
  std::string poblacion_;
  std::string cPostal_;
  std::string provinciaTexto_;
  std::string paisTexto_;
  std::string telefono1_;
  std::string telefono2_;
  std::string fax_;
  std::string email_;
  double stock_ = 0;
  double exMin_ = 0;
  double exMax_ = 0;
  bool sincronizado_ = false;
  TProvincia provincia_;
  TPais pais_;
  bool erpMobile_ = false;
  std::string idDispositivo_;
  TArticulo* owner_ = nullptr;
};
