#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "update/Entradas.h"
#include "update/Version.h"

// A status row for the update dialog: the text and the picture (-1: none).
using TEstadoActualizacion = std::function<void(const std::string& texto, int imagen)>;

// The update service's record of a program.
class TPrograma {
public:
  TPrograma();
  ~TPrograma();
  TPrograma(const TPrograma&) = delete;
  TPrograma& operator=(const TPrograma&) = delete;

  // codigo (decimal, kept in 16 bits), nombre, descripcion. A missing or
  // non-numeric codigo raises the conversion error.
  void LoadDatos(const TEntradas& entradas);
  void ClearVersiones();
  void ClearActualizaciones();

  int16_t Codigo = 0;
  std::string CodigoAplicacion;  // names the download folder
  std::string Nombre;
  std::string Descripcion;
  uint8_t Flag1 = 0;
  uint8_t Flag2 = 0;
  TEstadoActualizacion OnEstado;
  std::vector<std::unique_ptr<TVersion>> Versiones;
  std::vector<std::unique_ptr<TActualizacion>> Actualizaciones;
};
