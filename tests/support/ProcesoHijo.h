#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// A test that needs a process of its own (one it kills half way through an
// import, say) starts its own test binary again in a role: main() runs the
// role's function instead of the tests when the first argument names it. The
// embedded engine lets one process open a database file, so the test closes
// its own connection while the child works on the file.
//
//   int Importa(const std::vector<std::string>& argumentos) { ...; return 0; }
//   const bool kRegistrado = testing_support::RegistraHijo("importa", Importa);
//
//   testing_support::ProcesoHijo hijo("importa", {ruta});
//   ASSERT_TRUE(hijo.EsperaLinea("fila 20"));
//   ASSERT_TRUE(hijo.Mata());
using FuncionHijo = int (*)(const std::vector<std::string>& argumentos);

// For a static initialiser: the role's name is unique within the binary.
bool RegistraHijo(const char* rol, FuncionHijo funcion);

// Called by main(): when the first argument is "--hijo=<rol>", runs that role
// with the arguments after it, puts its result in `codigo` and answers true.
bool EjecutaHijo(int argc, char** argv, int& codigo);

// The child: its standard output comes to us through a pipe, its standard
// error goes where ours does. Killed, if it still runs, when this goes.
class ProcesoHijo {
public:
  ProcesoHijo(const std::string& rol, const std::vector<std::string>& argumentos);
  ~ProcesoHijo();
  ProcesoHijo(const ProcesoHijo&) = delete;
  ProcesoHijo& operator=(const ProcesoHijo&) = delete;

  // Reads the child's output until a whole line equals `linea`; false when
  // the output ends or `segundos` pass first.
  bool EsperaLinea(const std::string& linea, int segundos = 120);
  // SIGKILL, then waits for it: true when the signal ended it, false when it
  // had ended on its own.
  bool Mata();

private:
  pid_t pid_ = -1;
  int salida_ = -1;
  std::string leido_;
};

}  // namespace testing_support
