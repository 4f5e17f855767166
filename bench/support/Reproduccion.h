#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/Recorder.h"

namespace db {
class Database;
}

// The yardstick of every import: the import's own statements, replayed
// through the client library alone. A run of the import is recorded through
// the database layer's recorder (every transaction, every statement with the
// values it was bound, every fetch); the replay then runs the very same work
// on a fresh database built the same way, with each statement prepared once,
// the values already in the client's buffers and nothing of ours in between.
// What the import takes beyond the replay is the program's own cost: reading
// the file, building the objects, the layer's binding.
//
//   bench::TGrabacion grabacion;
//   base.SetRecorder(&grabacion);
//   ... the import ...
//   base.SetRecorder(nullptr);
//   const double segundos = grabacion.Reproduce(otraBaseRecienCreada);
namespace bench {

class TGrabacion : public db::Recorder {
public:
  TGrabacion();
  ~TGrabacion() override;

  // Statements the run executed (fetches aside), savepoints included.
  size_t Sentencias() const { return sentencias_; }
  // Distinct statements the replay prepares.
  size_t Textos() const { return sentenciasDe_.size(); }
  // How many times each text ran, most run first: where a save's statements
  // go.
  std::vector<std::pair<std::string, size_t>> Recuento() const;

  // Replays the run on the database at `ruta` (embedded, attached as SYSDBA)
  // and answers its seconds, attaching and detaching left out. Raises
  // std::runtime_error when a statement's outcome differs from the run's (an
  // error where the run had none, a row more or less): the replay would
  // then measure other work.
  double Reproduce(const std::string& ruta) const;

  void OnStart(const void* transaction, std::string_view tpb) override;
  void OnEnd(const void* transaction, db::TransactionEnd how) override;
  void OnExecute(const void* transaction, const void* statement, const std::string& sql,
                 std::span<const db::SentValue> values, bool ok) override;
  void OnFetch(const void* statement, bool row) override;

private:
  enum class Tipo : uint8_t { Inicio, Fin, Ejecuta, Inmediata, Lee };
  struct Evento {
    Tipo tipo;
    uint8_t como = 0;  // Fin: how the transaction ended; Ejecuta, Lee: the outcome
    uint32_t transaccion = 0;
    uint32_t sentencia = 0;  // Inicio: its parameter block; Inmediata: its text
    uint32_t primerValor = 0;
    uint32_t valores = 0;
  };
  struct Valor {
    short tipo, subtipo, escala, longitud;
    bool nulo;
    size_t inicio, largo;  // in bytes_
  };
  struct Sentencia {
    std::string sql;
    size_t veces = 0;
  };

  uint32_t Transaccion(const void* transaction);

  std::vector<Evento> eventos_;
  std::vector<Valor> valores_;
  std::string bytes_;
  std::vector<std::string> textos_;  // parameter blocks and unprepared texts too
  std::vector<Sentencia> sentenciasDe_;
  std::map<const void*, uint32_t> transacciones_;
  std::map<const void*, uint32_t> porSentencia_;
  size_t sentencias_ = 0;
};

// Firebird's forced writes on the database file at `ruta`: on, every commit
// waits for the disk, as the company databases are created; off, the
// figures show the code's share apart from the disk's.
void EscrituraForzada(const std::string& ruta, bool forzada);

// An import against its replay, each side's best of `rondas` rounds taken in
// turns, each round on a copy of its own of one database built by `crea`;
// the run the replay comes from is one more, untimed, before them. `crea`
// builds a fresh database at the path given and leaves `base` attached to
// it; `importa` runs the import on an open copy and answers its seconds. Both sides run with forced
// writes as `forzada` says. With BENCH_SOLO_IMPORTACION set in the
// environment the import runs once alone, for a profile of it.
struct TComparacion {
  double importacion = 0;  // seconds
  double reproduccion = 0;
  size_t sentencias = 0;
  size_t textos = 0;
  std::vector<std::pair<std::string, size_t>> recuento;
};
TComparacion ComparaConReproduccion(
    int rondas, bool forzada, const std::function<void(db::Database&, const std::string&)>& crea,
    const std::function<double(db::Database&)>& importa);

// Prints the two rates, their ratio against the target of 0.5 and the
// statements a record took:
//   "  import:   1234 notes/s   replay:   2000 notes/s   ratio 0.62 (target >= 0.5)  ok"
// With BENCH_SENTENCIAS set in the environment, also how often each
// statement ran, a record's share of it.
void InformaComparacion(const char* que, const char* unidad, size_t registros,
                        const TComparacion& c);

// The whole case: compares the import with its replay and prints it, with
// forced writes as the company databases have them. A run that commits each
// record waits for the disk on every commit, which both sides pay alike: with
// `tambienSinForzar` it is measured a second time with forced writes off, so
// the code's share shows apart from the disk's.
void MideContraReproduccion(const char* que, const char* unidad, size_t registros, int rondas,
                            bool tambienSinForzar,
                            const std::function<void(db::Database&, const std::string&)>& crea,
                            const std::function<double(db::Database&)>& importa);

}  // namespace bench
