#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/ObjetoGestion.h"

class TAlmacen;
class TSerie;

// A till of the point of sale (table CAJA). Every shift owns one; the
// documents set and read its code, warehouse and series and store them in
// their own rows. So far it carries those three; the till's own row comes
// with the point of sale.
class TCaja : public TObjetoGestion {
public:
  TCaja();
  ~TCaja() override;

  // Code 0, warehouse and series cleared; state new.
  void Clear() override;
  // CAJA_ is required; ALMACEN_ and SERIE_ are read when the row has them.
  void SetDatos(db::Command& row) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;

  void SetCaja(int32_t codigo) { d_.caja = codigo; }
  int32_t GetCaja() const { return d_.caja; }

  TAlmacen& GetAlmacen() { return *almacen_; }
  const TAlmacen& GetAlmacen() const { return *almacen_; }
  TSerie& GetSerie() { return *serie_; }
  const TSerie& GetSerie() const { return *serie_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t caja = 0;
  };

  Datos d_;
  std::unique_ptr<TAlmacen> almacen_;
  std::unique_ptr<TSerie> serie_;
};
