#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "model/core/ObjetoGestion.h"

// A state an appointment can be in (table ESTADOCITA): its number, a short
// name, the description the calendar shows, and the colour it is drawn in.
//
// Its statements run on the caller's query or statement and transaction;
// nothing commits and database errors reach the caller.
class TEstadoCita : public TObjetoGestion {
public:
  // The row's fields, named after their columns.
  struct Datos {
    std::string NOMBRE;
    std::string DESCRIPCION;
    int32_t COLOR = 0;
    int32_t ESTADO_ = 0;
  };

  TEstadoCita();
  ~TEstadoCita() override;

  // The key is an integer that SetCodigo does not take: the browse
  // operations read it from the row themselves. Next and Prior answer false
  // when the browse data set could not move.
  bool Locate() override;
  bool Next() override;
  bool Prior() override;
  bool First() override;
  bool Last() override;

  void Clear() override;
  // The first number of 1, 2, 3... that no state has. Only a proposal:
  // callers insert with it inside TNumeracion::ConReintentos.
  Variant GetSiguienteCodigo(db::Query& query) override;
  // ESTADO_, NOMBRE, DESCRIPCION and COLOR, all required. Loaded.
  void SetDatos(db::Command& row) override;
  // Neither new, modified nor loaded.
  int Insert(db::Statement& sql) override;
  // The row of the code; the record count, 0 leaving the object as it was.
  int Select(db::Query& query) override;
  // Neither new, modified nor loaded.
  int Delete(db::Statement& sql) override;
  // Loaded.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(d_.ESTADO_); }
  // Does nothing, as in the base: the code is set with SetEstado.
  void SetCodigo(const Variant&) override {}
  // The description, not the name: that is what the calendar shows.
  std::string GetNombre() const override { return d_.DESCRIPCION; }
  std::string GetNombreSecundario() const override { return {}; }

  void SetEstado(int32_t codigo) { d_.ESTADO_ = codigo; }
  int32_t GetEstado() const { return d_.ESTADO_; }
  void SetColor(int32_t color) { d_.COLOR = color; }
  int32_t GetColor() const { return d_.COLOR; }
  void SetNombreEstado(std::string texto) { d_.NOMBRE = std::move(texto); }
  const std::string& GetNombreEstado() const { return d_.NOMBRE; }
  void SetDescripcion(std::string texto) { d_.DESCRIPCION = std::move(texto); }
  const std::string& GetDescripcion() const { return d_.DESCRIPCION; }
  const Datos& GetDatos() const { return d_; }
  Datos& GetDatos() { return d_; }

private:
  struct Columnas;  // the column table, in the source

  void TomarCodigoDelBrowse();
  int Guardar(db::Statement& sql, const char* texto);

  Datos d_;
};
