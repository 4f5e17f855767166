#include <gtest/gtest.h>

#include "platform/db/Service.h"
#include "tests/support/ProcesoHijo.h"

// Every test binary starts here; shared fixtures (the test databases, the FTP
// and SFTP servers) are created on first use and torn down at exit. A test
// that started this binary again as a child of its own gets the child's role
// run instead of the tests, and a service run apart its helper. The engine is
// shut down before main() returns, as the program does. Like the program,
// each binary gives the engine a UTF-8 character type before its first use.
int main(int argc, char** argv) {
  if (int codigo = 0; db::EjecutaServicioAparte(argc, argv, codigo)) return codigo;
  db::CaracteresUtf8ParaMotor();
  int codigo = 0;
  if (!testing_support::EjecutaHijo(argc, argv, codigo)) {
    testing::InitGoogleTest(&argc, argv);
    codigo = RUN_ALL_TESTS();
  }
  db::ApagaMotor();
  return codigo;
}
