/*
 * Keeps each form's run state in one process-wide list, so the static calls can stop or inspect
 * every form's run. Each state holds two flags: the run flag its loops poll (enProceso_) and the
 * handler-on-stack flag (enMarcha_), set only through a TEjecucion guard. The guard's destructor
 * lowers both flags and runs the actions that AlAcabarEjecucion queued. Counter, incidence and
 * progress changes are forwarded to the bound view only while one is bound.
 */
#include "partners/core/EstadoProceso.h"

#include <stdexcept>
#include <vector>

namespace {

// Every run state alive in the process. The whole program runs on one
// thread, so no lock guards it.
std::vector<TEstadoProceso*>& Vivos() {
  static std::vector<TEstadoProceso*> vivos;
  return vivos;
}

}  // namespace

TEstadoProceso::TEstadoProceso(bool conIncidencias) {
  // The state is registered here and unregistered in the destructor, so the list only ever holds
  // live objects. Since copying is deleted, each address appears once.
  Vivos().push_back(this);
  if (conIncidencias) {
    incidencias_ = std::make_unique<TIncidencias>();
    incidencias_->SetObservador([this](const TIncidencia& linea) {
      if (vista_ != nullptr) vista_->IncidenciaAnadida(linea);
    });
  }
}

TEstadoProceso::~TEstadoProceso() { std::erase(Vivos(), this); }

void TEstadoProceso::Vincula(TVistaProceso* vista) { vista_ = vista; }

// A state counts as running when either flag is set, and each such state gets Detener with no
// action. `accion` then runs once for all of them: two forms running give two cleared flags and
// one rollback.
bool TEstadoProceso::DetenerEjecuciones(const std::function<void()>& accion) {
  bool alguna = false;
  for (TEstadoProceso* estado : Vivos()) {
    if (!estado->enMarcha_ && !estado->enProceso_) continue;
    alguna = true;
    estado->Detener();
  }
  if (alguna && accion) accion();
  return alguna;
}

bool TEstadoProceso::HayEjecucionesEnMarcha() {
  for (const TEstadoProceso* estado : Vivos())
    if (estado->enMarcha_) return true;
  return false;
}

void TEstadoProceso::Detener(const std::function<void()>& accion) {
  enProceso_ = false;
  // The counter grows even when nothing was running.
  ++paradas_;
  if (accion) accion();
}

TEstadoProceso::TEjecucion::TEjecucion(TEstadoProceso& estado)
    : estado_(estado), admitida_(!estado.enMarcha_) {
  if (admitida_) estado_.enMarcha_ = true;
}

TEstadoProceso::TEjecucion::~TEjecucion() {
  if (!admitida_) return;
  estado_.enMarcha_ = false;
  // However the handler left (its end, an error, a stop), no loop of its run
  // is left to look at the flag: one that stayed up would show a run that is
  // not there.
  estado_.enProceso_ = false;
  // The list is moved out and cleared before running it. Since enMarcha_ is already false, an
  // action that calls AlAcabarEjecucion runs at once instead of adding to the vector being walked.
  const std::vector<std::function<void()>> acciones = std::move(estado_.alAcabar_);
  estado_.alAcabar_.clear();
  for (const auto& accion : acciones) accion();
}

void TEstadoProceso::AlAcabarEjecucion(std::function<void()> accion) {
  if (!enMarcha_) {
    accion();
    return;
  }
  alAcabar_.push_back(std::move(accion));
}

int TEstadoProceso::Contador(std::string_view nombre) const {
  // An unknown name reads 0 without creating an entry. The std::less<> comparator lets a
  // string_view look the name up directly.
  auto it = contadores_.find(nombre);
  return it == contadores_.end() ? 0 : it->second;
}

void TEstadoProceso::SetContador(std::string_view nombre, int valor) {
  auto it = contadores_.find(nombre);
  if (it == contadores_.end()) it = contadores_.emplace(std::string(nombre), 0).first;
  it->second = valor;
  if (vista_ != nullptr) vista_->ContadorCambiado(nombre, valor);
}

// An unknown counter is created by this call: Suma("x") on a fresh state sets it to 1.
void TEstadoProceso::Suma(std::string_view nombre, int cuanto) {
  SetContador(nombre, Contador(nombre) + cuanto);
}

// Only names already set are zeroed; they stay in the map, and the view hears about each one.
void TEstadoProceso::ResetContadores() {
  for (auto& [nombre, valor] : contadores_) {
    valor = 0;
    if (vista_ != nullptr) vista_->ContadorCambiado(nombre, 0);
  }
}

const TIncidencia& TEstadoProceso::AddIncidencia(std::string texto, int imagen,
                                                 const std::string& clave) {
  if (!incidencias_) throw std::logic_error("este formulario no tiene lista de incidencias");
  return incidencias_->Add(std::move(texto), imagen, clave);
}

// FinProgreso only hides the bar, so `hecho` and `total` restart here.
void TEstadoProceso::InicioProgreso(int total) {
  progreso_.visible = true;
  progreso_.hecho = 0;
  progreso_.total = total;
  AvisaProgreso();
}

void TEstadoProceso::PasoProgreso(int pasos) {
  progreso_.hecho += pasos;
  AvisaProgreso();
}

void TEstadoProceso::SetEstado(std::string texto) {
  progreso_.estado = std::move(texto);
  AvisaProgreso();
}

void TEstadoProceso::FinProgreso() {
  progreso_.visible = false;
  AvisaProgreso();
}

void TEstadoProceso::ProcesaEventos() {
  if (vista_ != nullptr) vista_->ProcesaEventos();
}

void TEstadoProceso::EntreRegistros() {
  PasoProgreso();
  ProcesaEventos();
}

void TEstadoProceso::AvisaProgreso() {
  if (vista_ != nullptr) vista_->ProgresoCambiado(progreso_);
}

TDestinoAviso AvisosComoIncidencias(TEstadoProceso& estado, int imagen) {
  return [&estado, imagen](const ui::MessageRequest& aviso) {
    estado.AddIncidencia(aviso.text, imagen);
  };
}
