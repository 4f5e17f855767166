#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/DestinoConexion.h"
#include "update/EntradaPrograma.h"

class TIniFile;

// The database chooser as the start-up runs it: created, executed once and
// freed, at start-up and again whenever the chosen company database cannot be
// opened and the user asks to choose again.
class ISeleccionaBD {
public:
  virtual ~ISeleccionaBD() = default;
  // The modal result: 1 (OK) fills the three values with the chosen
  // connection (where its database lives, its description and its
  // configuration number as decimal text); any other result (2 when closed or
  // cancelled) leaves them untouched.
  virtual int Execute(db::DestinoConexion& destino, std::string& descripcion,
                      std::string& prefijo) = 0;
};

// The update window as the start-up uses it.
class IActualizar {
public:
  virtual ~IActualizar() = default;
  // Set by the caller right after construction: the window's own check then
  // asks no question of its own.
  virtual void SetPreComprobado(bool value) = 0;
  // The silent pre-check: true when a newer version exists and the user
  // chose to update.
  virtual bool CheckActualizaciones() = 0;
  // Shows the window modally (it downloads the installer); its result is
  // not used.
  virtual int ShowModal() = 0;
};

// Builds the update window: the updates INI (null when it could not be
// opened), the text that receives the downloaded installer's path, this
// program's entry and the installation's customer number. The references
// outlive the window.
using TCrearActualizar = std::function<std::unique_ptr<IActualizar>(
    TIniFile* iniActualizaciones, std::string& rutaInstalador, TEntradaPrograma& programa,
    int32_t numeroCliente)>;

// Builds the database chooser.
using TCrearSeleccionaBD = std::function<std::unique_ptr<ISeleccionaBD>()>;
