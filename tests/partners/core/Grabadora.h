#pragma once
#include <functional>
#include <string>
#include <vector>

#include "partners/core/EstadoProceso.h"

namespace partners_test {

// The run state bound to a recorder in place of a form: it keeps what a form
// would show, and runs `alProcesarEventos` where a form would process its
// pending events (a test puts the user's click on "Detener" there).
class Grabadora : public TVistaProceso {
public:
  void ProgresoCambiado(const TProgreso& progreso) override { ultimoProgreso = progreso; }
  void ContadorCambiado(std::string_view nombre, int valor) override {
    contadores.push_back(std::string(nombre) + "=" + std::to_string(valor));
  }
  void IncidenciaAnadida(const TIncidencia& linea) override { incidencias.push_back(linea.texto); }
  void ProcesaEventos() override {
    ++eventos;
    if (alProcesarEventos) alProcesarEventos();
  }

  TProgreso ultimoProgreso;
  std::vector<std::string> contadores;
  std::vector<std::string> incidencias;
  int eventos = 0;
  std::function<void()> alProcesarEventos;
};

}  // namespace partners_test
