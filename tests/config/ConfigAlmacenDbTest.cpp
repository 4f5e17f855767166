/*
 * Checks the module settings held in the company database's CONFIG table, read and written through
 * a storage object bound to the fixture's own transaction. The fixture sets the company up the way
 * start-up does: user and common INI files, configuration number 3, and that company's shared and
 * per-user INI files. The tests cover case-insensitive lookup of rows and the commits a second
 * connection can see. They also cover typed defaults, account numbers sized by the account length,
 * and the cached pricing parameters. Passwords go to a private secret file kept per company, and
 * any clear value found in CONFIG is blanked there.
 */
#include <sys/stat.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "config/ConfigAlmacen.h"
#include "config/ConfigFile.h"
#include "config/ConfigStorage.h"
#include "config/SecretStore.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "tests/config/ConfigDatabase.h"
#include "tests/config/ConfigTestFolders.h"

namespace {

// The module settings as the start-up leaves them once the company is open.
class ConfigAlmacenDb : public config_test::ConfigDatabaseTest {
protected:
  // Sets the configuration number before the company file paths; 3 selects both the 3KWOB.ini
  // files and the Empresa3 section in the secret file.
  ConfigAlmacenDb() : cfg_(folders_.CommonFile("KWOB.ini"), &storage_, nullptr) {
    cfg_.SetRutaIniUsuario(folders_.UserFile("KWOB.ini"));
    cfg_.PrefijoCfg = "3";
    cfg_.SetRutaIniEmpresa(folders_.CommonFile("3KWOB.ini"));
    cfg_.SetRutaIniEmpresaUsuario(folders_.UserFile("3KWOB.ini"));
  }

  // The per-user secret file; its name does not depend on the company number.
  std::string SecretFile() const { return folders_.UserFile("Secretos.ini"); }

  config_test::Folders folders_;
  TConfigAlmacen cfg_;
};

// The row stored in lower case is found, and the setter rewrites it in place rather than adding a
// second row, leaving count 1 with the setter's spelling of section and name. A separate
// connection then reads B2, so the write was committed.
TEST_F(ConfigAlmacenDb, ARowIsFoundWhateverItsCaseAndASecondConnectionSeesTheNewValue) {
  Run("INSERT INTO CONFIG VALUES ('ulvestra', 'heinekenalmacen', 'A1');");
  EXPECT_EQ(cfg_.GetHeinekenAlmacen(), "A1");

  cfg_.SetHeinekenAlmacen("B2");
  const auto row = Read("Ulvestra", "HeinekenAlmacen");
  EXPECT_EQ(row.count, 1);
  EXPECT_EQ(row.section, "Ulvestra");
  EXPECT_EQ(row.name, "HeinekenAlmacen");
  EXPECT_EQ(row.value, "B2");

  db::Database other;
  testing_support::TestDatabase::OpenEmbedded(other, path_);
  db::Transaction otherTr(other, {"read_committed", "rec_version", "nowait"});
  TConfigStorage otherStorage(other, otherTr);
  TConfigAlmacen otherCfg(folders_.CommonFile("KWOB.ini"), &otherStorage);
  EXPECT_EQ(otherCfg.GetHeinekenAlmacen(), "B2");
}

// Each getter has its own default and type. A row with an empty value reads as the default, so
// HeinekenAlbaranResumen gives 1. Setters store integers as decimal text and booleans as TRUE.
TEST_F(ConfigAlmacenDb, TypedSettingsAndTheirDefaults) {
  // The three FTP ports default differently.
  EXPECT_EQ(cfg_.GetTien21FTPPort(), "0");
  EXPECT_EQ(cfg_.GetCacaolatFTPPort(), "21");
  EXPECT_EQ(cfg_.GetEstrellaGaliciaFTPPort(), "");
  EXPECT_EQ(cfg_.GetHeinekenSerieVentas(), "0");
  EXPECT_EQ(cfg_.GetEstrellaGaliciaSerieVentas(), -1);
  EXPECT_EQ(cfg_.GetTien21FileArticulos(), "ARTICULOS.CSV");
  EXPECT_EQ(cfg_.GetCodIvaPortes(), 21);

  Run("INSERT INTO CONFIG VALUES ('Ulvestra', 'HeinekenAlbaranResumen', '');");
  EXPECT_EQ(cfg_.GetHeinekenAlbaranResumen(), 1);

  cfg_.SetHeinekenAlbaranResumen(3);
  cfg_.SetEnviarNombreComercialHeineken(true);
  cfg_.SetHeinekenSerieVentas("7");
  EXPECT_EQ(Read("Ulvestra", "HeinekenAlbaranResumen").value, "3");
  EXPECT_EQ(Read("Ulvestra", "EnviarNombreComercialHeineken").value, "TRUE");
  EXPECT_EQ(cfg_.GetHeinekenAlbaranResumen(), 3);
  EXPECT_TRUE(cfg_.GetEnviarNombreComercialHeineken());
  EXPECT_EQ(cfg_.GetHeinekenSerieVentas(), "7");

  // Partner folders go to the company's shared INI file.
  cfg_.SetBeganoPath("/datos/begano");
  EXPECT_EQ(TIniFile(folders_.CommonFile("3KWOB.ini")).ReadString("Ulvestra", "BeganoPath", ""),
            "/datos/begano");
  EXPECT_EQ(cfg_.GetBeganoPath(), "/datos/begano");
}

// With no length row the accounts have 10 digits. A length of 8 gives 7 followed by seven zeros,
// and 3 gives 700. A length of 2 still gives 700, so three digits is the floor.
TEST_F(ConfigAlmacenDb, AccountDefaultsFollowTheAccountLength) {
  struct Case {
    const char* length;  // null: no row
    const char* ventas;
    const char* compras;
  };
  const Case cases[] = {
      {nullptr, "7000000000", "6000000000"},
      {"8", "70000000", "60000000"},
      {"3", "700", "600"},
      {"2", "700", "600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length ? c.length : "(no row)");
    // Clears section A3 so no length row survives from the previous case.
    Run("DELETE FROM CONFIG WHERE SECTION = 'A3';");
    if (c.length)
      Run(std::string("INSERT INTO CONFIG VALUES ('A3', 'LongCtaCon', '") + c.length + "');");
    EXPECT_EQ(cfg_.GetCtaVentasArt(), c.ventas);
    EXPECT_EQ(cfg_.GetCtaComprasArt(), c.compras);
  }
  // An explicit account row takes precedence over the number built from the length.
  Run("INSERT INTO CONFIG VALUES ('A3', 'CtaVentasArt', '70500001');");
  EXPECT_EQ(cfg_.GetCtaVentasArt(), "70500001");
}

// Runs on an empty CONFIG table, with a terminal configuration assigned first, so every parameter
// takes its default.
TEST_F(ConfigAlmacenDb, LoadParametrosCachesThePricingParameters) {
  Run("DELETE FROM CONFIG;");
  cfg_.ConfigFile = std::make_unique<TConfigFile>(folders_.CommonFile("3KWOB.ini"));
  cfg_.LoadParametros();
  EXPECT_EQ(cfg_.NDecimales, 2);
  EXPECT_TRUE(cfg_.AjustarDecimalesVentas);
  EXPECT_TRUE(cfg_.AjustarDecimalesCompras);
  EXPECT_FALSE(cfg_.RedondearLineasVentas);
  EXPECT_TRUE(cfg_.IvaIncPrecios);
  EXPECT_FALSE(cfg_.RecIncPrecios);
  EXPECT_FALSE(cfg_.IvaIncPreciosCompras);
  EXPECT_FALSE(cfg_.RecIncPreciosCompras);
  EXPECT_FALSE(cfg_.ActivarOfertasAlmacen);

  // The purchase surcharge flag defaults to the sales one just loaded.
  Run("INSERT INTO CONFIG VALUES ('General', 'RecIncPrecios', 'TRUE');");
  Run("INSERT INTO CONFIG VALUES ('General', 'NDecimales', '4');");
  cfg_.LoadParametros();
  EXPECT_TRUE(cfg_.RecIncPrecios);
  EXPECT_TRUE(cfg_.RecIncPreciosCompras);
  EXPECT_FALSE(cfg_.IvaIncPreciosCompras);
  EXPECT_EQ(cfg_.NDecimales, 4);
}

// No CONFIG row is written. The secret file is created readable and writable by its owner only,
// and the key joins section and name under the company section Empresa3.
TEST_F(ConfigAlmacenDb, PasswordsLiveInTheSecretFile) {
  cfg_.SetCacaolatFTPContrasena("s3");
  EXPECT_EQ(Read("Pondavia", "CacaolatFTPContrasena").count, 0);
  struct stat st {};
  ASSERT_EQ(::stat(SecretFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(TIniFile(SecretFile()).ReadString("Empresa3", "Pondavia\\CacaolatFTPContrasena", ""),
            "s3");
  EXPECT_EQ(cfg_.GetCacaolatFTPContrasena(), "s3");

  // Another company on this workstation keeps its own account.
  cfg_.PrefijoCfg = "4";
  EXPECT_EQ(cfg_.GetCacaolatFTPContrasena(), "");
}

// A clear password found in CONFIG is returned and moved. The row stays with an empty value and
// the secret file holds it, so the second read gets "old" from the secret file.
TEST_F(ConfigAlmacenDb, AClearPasswordInConfigIsMovedToTheSecretFileOnce) {
  Run("INSERT INTO CONFIG VALUES ('Pondavia', 'CacaolatFTPContrasena', 'old');");
  EXPECT_EQ(cfg_.GetCacaolatFTPContrasena(), "old");
  const auto row = Read("Pondavia", "CacaolatFTPContrasena");
  EXPECT_EQ(row.count, 1);
  EXPECT_EQ(row.value, "");
  EXPECT_EQ(TIniFile(SecretFile()).ReadString("Empresa3", "Pondavia\\CacaolatFTPContrasena", ""),
            "old");
  EXPECT_EQ(cfg_.GetCacaolatFTPContrasena(), "old");

  // A setter also blanks a clear value left behind, so it cannot come back.
  Run("INSERT INTO CONFIG VALUES ('Ulvestra', 'ContrasenaTransmisionHeineken', 'vieja');");
  cfg_.SetContrasenaTransmisionHeineken("nueva");
  EXPECT_EQ(Read("Ulvestra", "ContrasenaTransmisionHeineken").value, "");
  EXPECT_EQ(cfg_.GetContrasenaTransmisionHeineken(), "nueva");
}

}  // namespace
