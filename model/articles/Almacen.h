#pragma once
#include <optional>
#include <string>

#include "model/articles/ArticuloDeSatelites.h"
#include "model/core/ObjetoGestion.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"

// A warehouse of the company (table ALMACEN) and, once an owner article is
// set, that article's stock row in the warehouse (table ARTALMACEN).
//
// As a stock row it takes the article code and the classification columns
// (unit, sale VAT type, subfamily and the subfamily's family) from the owner
// article, which it borrows and sees only as what an article shows its
// satellites (TArticuloDeSatelites). Stock moves only through UpdateStock, one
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

  void SetOwner(TArticuloDeSatelites* articulo) { owner_ = articulo; }
  TArticuloDeSatelites* GetOwner() const { return owner_; }

  void SetCodigoAlmacen(std::string codigo) { d_.codigo = std::move(codigo); }
  const std::string& GetCodigoAlmacen() const { return d_.codigo; }
  // Whether the fields hold the stored row of the warehouse's code: a load
  // sets it, Assign copies it with the fields, another code drops it. A
  // document's save reads the row only when it is not held already.
  bool FilaLeida() const { return d_.filaLeida && *d_.filaLeida == d_.codigo; }
  void SetAlmacen(std::string codigo) { SetCodigoAlmacen(std::move(codigo)); }
  const std::string& GetAlmacen() const { return GetCodigoAlmacen(); }

  void SetNombre(std::string value) { d_.nombre = std::move(value); }
  void SetDireccion(std::string value) { d_.direccion = std::move(value); }
  void SetPoblacion(std::string value) { d_.poblacion = std::move(value); }
  void SetCPostal(std::string value) { d_.cPostal = std::move(value); }
  void SetProvincia(std::string value) { d_.provinciaTexto = std::move(value); }
  void SetPais(std::string value) { d_.paisTexto = std::move(value); }
  void SetTelefono1(std::string value) { d_.telefono1 = std::move(value); }
  void SetTelefono2(std::string value) { d_.telefono2 = std::move(value); }
  void SetFax(std::string value) { d_.fax = std::move(value); }
  void SetEmail(std::string value) { d_.email = std::move(value); }
  void SetERPMobile(bool value) { d_.erpMobile = value; }
  void SetIdDispositivo(std::string value) { d_.idDispositivo = std::move(value); }
  const std::string& GetDireccion() const { return d_.direccion; }
  const std::string& GetPoblacion() const { return d_.poblacion; }
  const std::string& GetCPostal() const { return d_.cPostal; }
  const std::string& GetProvincia() const { return d_.provinciaTexto; }
  const std::string& GetPais() const { return d_.paisTexto; }
  const std::string& GetTelefono1() const { return d_.telefono1; }
  const std::string& GetTelefono2() const { return d_.telefono2; }
  const std::string& GetFax() const { return d_.fax; }
  const std::string& GetEmail() const { return d_.email; }
  bool GetERPMobile() const { return d_.erpMobile; }
  const std::string& GetIdDispositivo() const { return d_.idDispositivo; }

  // The province and country whose codes and names are stored.
  TProvincia& GetProvinciaObjeto() { return provincia_; }
  TPais& GetPaisObjeto() { return pais_; }
  const TProvincia& GetProvinciaObjeto() const { return provincia_; }
  const TPais& GetPaisObjeto() const { return pais_; }

  void SetStock(double value) { d_.stock = value; }
  void SetExMin(double value) { d_.exMin = value; }
  void SetExMax(double value) { d_.exMax = value; }
  void SetSincronizado(bool value) { d_.sincronizado = value; }
  double GetStock() const { return d_.stock; }
  double GetExMin() const { return d_.exMin; }
  double GetExMax() const { return d_.exMax; }
  bool GetSincronizado() const { return d_.sincronizado; }

private:
  struct Columnas;  // the two column tables, in the source

  // The warehouse's own fields and the stock row's figures.
  struct Datos {
    std::string codigo;
    std::string nombre;
    std::string direccion;
    std::string poblacion;
    std::string cPostal;
    // Held for display; the row is written from the province and country.
    std::string provinciaTexto;
    std::string paisTexto;
    std::string telefono1;
    std::string telefono2;
    std::string fax;
    std::string email;
    bool erpMobile = false;
    std::string idDispositivo;
    double stock = 0;
    double exMin = 0;
    double exMax = 0;
    bool sincronizado = false;
    std::optional<std::string> filaLeida;  // the code whose row a load read
  };

  int GuardarAlmacen(db::Statement& sql, const std::string& texto);
  // The owner article, or a programming error naming the operation.
  TArticuloDeSatelites& Owner(const char* operacion) const;
  int GuardarArtAlmacen(db::Statement& sql, const std::string& texto,
                        const TArticuloDeSatelites& articulo);

  Datos d_;
  TProvincia provincia_;
  TPais pais_;
  // Borrowed: the article whose stock row this is; it owns this object when
  // the row is one of its list.
  TArticuloDeSatelites* owner_ = nullptr;
};
