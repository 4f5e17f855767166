#pragma once
#include <memory>
#include <string>

#include "app/StartupSeams.h"

class TConfigAlmacen;
class TFSeleccionaBD2;

namespace db {
class Database;
class Transaction;
}  // namespace db

// The start-up's database chooser: TFSeleccionaBD2 over the system database,
// its transaction and the module settings, with the connection editor
// TFDatosConexion, which is also handed the company database (a restore
// closes it).
class TSeleccionaBDArranque : public ISeleccionaBD {
public:
  TSeleccionaBDArranque(db::Database& bdSistema, db::Transaction& tranSis, TConfigAlmacen& config,
                        db::Database* almacenDB);
  ~TSeleccionaBDArranque() override;

  int Execute(db::DestinoConexion& destino, std::string& descripcion,
              std::string& prefijo) override;

  TFSeleccionaBD2& Form() { return *form_; }

private:
  std::unique_ptr<TFSeleccionaBD2> form_;
};

// What the entry point hands the data module: each call builds the chooser
// over the data module being built (PondaviaData); none while there is none.
TCrearSeleccionaBD CrearSeleccionaBDArranque();
