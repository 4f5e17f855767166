#pragma once
#include <string>
#include <vector>

#include "platform/core/DateTime.h"

namespace db {
class Command;
}

class TCliente;

// A dated follow-up note of a customer (table OBSERVACIONES). It runs no SQL:
// the customer loads and writes its notes.
class TObservacionSeguimiento {
public:
  TObservacionSeguimiento() = default;
  TObservacionSeguimiento(const TObservacionSeguimiento&) = delete;
  TObservacionSeguimiento& operator=(const TObservacionSeguimiento&) = delete;

  // FECHA and OBSERVACIONES, each only when the row has it.
  void SetDatos(db::Command& row);
  // Binds the parameters of the customer's statement that name the note's
  // columns (the date without its time).
  void AsignarParametros(db::Command& sql) const;
  // The parameters AsignarParametros binds, for the statement's
  // registration.
  static std::vector<std::string> Parametros();

  TDateTime GetFecha() const { return d_.fecha; }
  void SetFecha(TDateTime value) { d_.fecha = value; }
  const std::string& GetObservaciones() const { return d_.observaciones; }
  void SetObservaciones(std::string value) { d_.observaciones = std::move(value); }

  // The customer the note belongs to; not owned.
  TCliente* GetCliente() const { return cliente_; }
  void SetCliente(TCliente* cliente) { cliente_ = cliente; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    TDateTime fecha = 0;
    std::string observaciones;
  };
  Datos d_;
  TCliente* cliente_ = nullptr;
};
