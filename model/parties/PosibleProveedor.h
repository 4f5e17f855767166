#pragma once
#include <memory>
#include <string>

#include "model/core/ObjetoGestion.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"
#include "platform/core/DateTime.h"

class TProveedor;
class TVendedor;

// A prospective supplier (table POSIBLEPROVEEDOR, text key of up to 8
// characters) that purchase proposals and orders can name before it is a
// supplier. Purchase documents turn it into one (TProveedor::
// AssignPosibleProveedor) and record the link in PROVEEDOR_. Unlike the
// supplier, it reads and writes its own PROVINCIA and PAIS texts, and its
// fill lets errors reach the caller.
class TPosibleProveedor : public TObjetoGestion {
public:
  static constexpr size_t kAnchoCodigo = 8;

  // The row's texts and date, named after their columns.
  struct Datos {
    std::string POSIBLEPROVEEDOR_;
    std::string NIF;
    std::string NOMBRE;
    std::string DIRECCION;
    std::string POBLACION;
    std::string PROVINCIA;
    std::string PAIS;
    std::string EMAIL;
    std::string CPOSTAL;
    std::string TLFFIJO;
    std::string TLFMOVIL;
    std::string FAX;
    std::string OBSERVACIONES;
    TDateTime FECHAALTA = 0;
  };

  TPosibleProveedor();
  ~TPosibleProveedor() override;
  TPosibleProveedor(const TPosibleProveedor&) = delete;
  TPosibleProveedor& operator=(const TPosibleProveedor&) = delete;

  // Texts empty, FECHAALTA now, salesperson, supplier link, province and
  // country cleared. New.
  void Clear() override;
  // Every column required; errors reach the caller. A NULL PROVEEDOR_ leaves
  // the link as it was. Loaded.
  void SetDatos(db::Command& row) override;
  // Whether the code has a row (a code longer than the column has none).
  bool Exists(db::Query& query) override;
  // The row, FECHAALTA now (stored without time). Neither new nor loaded.
  int Insert(db::Statement& sql) override;
  // The row of the code, the supplier link cleared first. The record count;
  // 0 leaves the prospect as it was.
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  // The row with FECHAALTA as held. Loaded.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;

  // A deep copy; not the state flags.
  TPosibleProveedor& Assign(const TPosibleProveedor& other);

  void SetPosibleProveedor(std::string codigo) { d_.POSIBLEPROVEEDOR_ = std::move(codigo); }
  const std::string& GetPosibleProveedor() const { return d_.POSIBLEPROVEEDOR_; }
  void SetFechaAlta(TDateTime value) { d_.FECHAALTA = value; }

  const Datos& GetDatos() const { return d_; }
  Datos& GetDatos() { return d_; }
  TProvincia& GetProvincia() { return provincia_; }
  const TProvincia& GetProvincia() const { return provincia_; }
  TPais& GetPais() { return pais_; }
  const TPais& GetPais() const { return pais_; }
  TVendedor& GetVendedor() const { return *vendedor_; }
  // The supplier it became; only its code is used here.
  TProveedor& GetProveedor() const { return *proveedor_; }

private:
  struct Columnas;  // the column table, in the source

  int Escribir(db::Statement& sql, const std::string& texto);

  Datos d_;
  TProvincia provincia_;
  TPais pais_;
  std::unique_ptr<TVendedor> vendedor_;
  std::unique_ptr<TProveedor> proveedor_;
};
