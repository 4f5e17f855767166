/*
 * Checks that loading the terminal configuration stores a missing terminal profile in the
 * PERFIL_TERM table. This happens only when CONFIG enables ConfVisualTerminal and a storage object
 * is given. The fixture writes the [General] section of a shared INI file of its own, sets that
 * CONFIG flag, and reads the profiles back in a separate transaction. Each test has its own
 * company database because the insert commits.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/ConfigFile.h"
#include "model/pos/Impresora.h"
#include "model/pos/PerfilTerminal.h"
#include "platform/db/Query.h"
#include "tests/config/ConfigDatabase.h"
#include "tests/config/ConfigTestFolders.h"

namespace {

using config_test::Folders;
using config_test::WriteText;

// The terminal configuration over a company database of its own (the
// profile's insert commits) and a shared INI file of the test's own.
class ConfigFilePerfilTest : public config_test::ConfigDatabaseTest {
protected:
  // Replaces the whole shared file with the given [General] keys.
  void Terminal(const std::string& general) { WriteText(shared_, "[General]\n" + general); }
  void ConfVisualTerminal(bool on) {
    Run(std::string("INSERT INTO CONFIG VALUES ('General', 'ConfVisualTerminal', '") +
        (on ? "TRUE" : "FALSE") + "');");
  }

  struct Perfil {
    std::string codigo;
    std::string descripcion;
  };
  // Every stored profile, read as another program would see them.
  std::vector<Perfil> Perfiles() {
    db::Transaction tr(db_);
    db::Query q(db_, tr);
    q.SetSQL("SELECT PERFIL_, DESCPERFIL FROM PERFIL_TERM ORDER BY PERFIL_");
    std::vector<Perfil> perfiles;
    // The callback returns true to move on to the next row.
    q.ForEachRow([&](db::Query& fila) {
      perfiles.push_back(
          {fila.FieldByName("PERFIL_").AsString(), fila.FieldByName("DESCPERFIL").AsString()});
      return true;
    });
    tr.Commit();
    return perfiles;
  }

  Folders folders_;
  std::string shared_ = folders_.CommonFile("5KWOB.ini");
};

// The profile code is cut to ten characters and stored as both code and description, kept as text.
// The configuration transaction is not left open afterward.
TEST_F(ConfigFilePerfilTest, AMissingProfileIsInsertedOnceUnderItsCodeCutToTen) {
  ConfVisualTerminal(true);
  // A code from the INI file is data, also when it reads like SQL.
  Terminal("IDTerminal=CAJA1\nIDPerfilTerminal=X' OR '1'='1\n");
  TConfigFile cfg(shared_, &storage_);
  EXPECT_EQ(cfg.PerfilTerminal->GetPerfil(), "X' OR '1'=");
  ASSERT_EQ(Perfiles().size(), 1u);
  EXPECT_EQ(Perfiles()[0].codigo, "X' OR '1'=");
  EXPECT_EQ(Perfiles()[0].descripcion, "X' OR '1'=");
  EXPECT_FALSE(tr_.InTransaction());

  // Reloading and building a second configuration find the row already stored and add no other.
  cfg.Reload();
  TConfigFile otra(shared_, &storage_);
  EXPECT_EQ(Perfiles().size(), 1u);
  EXPECT_NE(cfg.Impresora, nullptr);
}

// A blank profile takes the terminal ID, and an existing row keeps its description.
TEST_F(ConfigFilePerfilTest, ABlankProfileTakesTheTerminalAndAnExistingRowIsLeftAlone) {
  ConfVisualTerminal(true);
  Run("INSERT INTO PERFIL_TERM VALUES ('BARRA', 'La barra');");
  Terminal("IDTerminal=BARRA\nIDPerfilTerminal=   \n");
  TConfigFile cfg(shared_, &storage_);
  EXPECT_EQ(cfg.PerfilTerminal->GetPerfil(), "BARRA");
  ASSERT_EQ(Perfiles().size(), 1u);
  EXPECT_EQ(Perfiles()[0].descripcion, "La barra");
}

// Without storage, or with the flag stored as FALSE, the long code is kept whole and no row is
// written.
TEST_F(ConfigFilePerfilTest, WithoutTheVisualSettingOrAStorageNothingIsCheckedNorCut) {
  Terminal("IDPerfilTerminal=UN-PERFIL-MUY-LARGO\n");
  {
    TConfigFile sinAlmacen(shared_);
    EXPECT_EQ(sinAlmacen.PerfilTerminal->GetPerfil(), "UN-PERFIL-MUY-LARGO");
  }
  ConfVisualTerminal(false);
  TConfigFile cfg(shared_, &storage_);
  EXPECT_EQ(cfg.PerfilTerminal->GetPerfil(), "UN-PERFIL-MUY-LARGO");
  EXPECT_TRUE(Perfiles().empty());
}

}  // namespace
