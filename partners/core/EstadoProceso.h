#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/DesvioAvisos.h"
#include "partners/core/Incidencias.h"

// Progress of a run as the form's progress bar and status text show it.
struct TProgreso {
  bool visible = false;
  int hecho = 0;
  int total = 0;
  std::string estado;  // the status text
};

// What a partner form binds to the run state: its widgets. A test binds a
// recorder instead; every hook has a default that does nothing.
class TVistaProceso {
public:
  virtual ~TVistaProceso() = default;
  virtual void ProgresoCambiado(const TProgreso& progreso) { (void)progreso; }
  virtual void ContadorCambiado(std::string_view nombre, int valor) {
    (void)nombre;
    (void)valor;
  }
  virtual void IncidenciaAnadida(const TIncidencia& linea) { (void)linea; }
  // Processes the pending window events. The whole program runs on one
  // thread, so this is where a click on the stop button runs in the middle
  // of a run.
  virtual void ProcesaEventos() {}
};

// The run state every partner form keeps: the run flag its record loops look
// at before each record (each form calls it by its own name: EnProceso,
// Procesando), the stop request, the counters the form shows, the incidence
// logger, the progress and the processing of pending events between records.
// It knows no widget; the form binds it through TVistaProceso.
class TEstadoProceso {
public:
  // A form without an incidence list (Heineken) is built without one.
  explicit TEstadoProceso(bool conIncidencias = true);
  ~TEstadoProceso();
  TEstadoProceso(const TEstadoProceso&) = delete;
  TEstadoProceso& operator=(const TEstadoProceso&) = delete;

  // The form's widgets or a test's recorder; not owned, null for none.
  void Vincula(TVistaProceso* vista);

  // ---- the run flag and the stop
  bool EnProceso() const { return enProceso_; }
  // Set by a run when it starts; cleared by its end, by the form's refresh
  // and by a stop, as each form does, and at the latest when its run
  // handler returns.
  void SetEnProceso(bool valor) { enProceso_ = valor; }
  // The stop request: clears the run flag, then does what the form's stop
  // does (a rollback of the main transaction, nothing for a page change).
  // The running loop sees the cleared flag before its next record.
  void Detener(const std::function<void()>& accion = {});
  // How many stops were asked for since construction.
  int Paradas() const { return paradas_; }

  // ---- every run of the process, as a termination signal sees them
  // Stops every run under way (a run handler on the stack, or a loop whose
  // flag is set) as its form's "Detener" answered Yes does: the flag cleared,
  // then `accion`, which is what every form's stop undoes (the rollback of
  // the main transaction). True when one was under way.
  static bool DetenerEjecuciones(const std::function<void()>& accion);
  // Whether a run handler is still on the stack somewhere.
  static bool HayEjecucionesEnMarcha();

  // ---- a run handler on the stack
  // Every handler that starts a run (a load, an import, an export, a filter,
  // a download) holds one for as long as it runs. While one lives, a second
  // run handler does not start (Admitida() false) and the form refuses to
  // close: the loop below would run on a destroyed form. Unlike the run flag,
  // a stop does not end it; the handler's return does, and lowers the run
  // flag with it.
  class TEjecucion {
  public:
    explicit TEjecucion(TEstadoProceso& estado);
    ~TEjecucion();
    TEjecucion(const TEjecucion&) = delete;
    TEjecucion& operator=(const TEjecucion&) = delete;
    bool Admitida() const { return admitida_; }
    explicit operator bool() const { return admitida_; }

  private:
    TEstadoProceso& estado_;
    bool admitida_;
  };
  bool EnMarcha() const { return enMarcha_; }
  bool PuedeCerrarse() const { return !enMarcha_; }
  // Runs `accion` once the run handler now on the stack has returned, the
  // run flag lowered (at once when none is on the stack): what a window put
  // aside for the run's length is given back then.
  void AlAcabarEjecucion(std::function<void()> accion);

  // ---- counters, by the names the form gives them
  int Contador(std::string_view nombre) const;
  void SetContador(std::string_view nombre, int valor);
  void Suma(std::string_view nombre, int cuanto = 1);
  void ResetContadores();

  // ---- incidences (null for a form without a list)
  TIncidencias* Incidencias() { return incidencias_.get(); }
  // Logs a line; a form without a list has nothing to log to and refuses.
  const TIncidencia& AddIncidencia(std::string texto, int imagen, const std::string& clave = {});

  // ---- progress
  const TProgreso& Progreso() const { return progreso_; }
  void InicioProgreso(int total);
  void PasoProgreso(int pasos = 1);
  void SetEstado(std::string texto);
  void FinProgreso();

  // Pending window events, processed by the bound form.
  void ProcesaEventos();
  // What a loop does after each record: one step of progress, then the
  // pending events (where a stop may come in).
  void EntreRegistros();

private:
  void AvisaProgreso();

  TVistaProceso* vista_ = nullptr;  // the form's or the test's; not owned
  bool enProceso_ = false;
  bool enMarcha_ = false;
  std::vector<std::function<void()>> alAcabar_;
  int paradas_ = 0;
  std::map<std::string, int, std::less<>> contadores_;
  std::unique_ptr<TIncidencias> incidencias_;
  TProgreso progreso_;
};

// The route a run hands TDesvioAvisos where its partner keeps the business
// objects' box texts as incidences: each box becomes a line with its text and
// `imagen`. The state must outlive the route.
//
//   TDesvioAvisos desvio(AvisosComoIncidencias(estado, 4));
TDestinoAviso AvisosComoIncidencias(TEstadoProceso& estado, int imagen);
