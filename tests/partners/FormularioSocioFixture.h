#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config/ConfigAlmacen.h"
#include "config/SecretStore.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "tests/config/ConfigDatabase.h"
#include "tests/config/ConfigTestFolders.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ConexionFormularios.h"

namespace partners_test {

// What a partner window finds when the data module has opened a company: a
// fresh company database of the test's own with the main and the auxiliary
// transaction, the module settings over its CONFIG table, a company INI and
// the per-user secret file in folders of the test's own, all handed over
// through ConexionFormularios(), and the scripted dialog service. Partner
// files travel through a local folder (`Entrada()`).
class FormularioSocioTest : public config_test::ConfigDatabaseTest {
protected:
  FormularioSocioTest() : cfg_(folders_.CommonFile("KWOB.ini"), &storage_, nullptr) {
    testing_support::QtApp();
    cfg_.SetRutaIniUsuario(folders_.UserFile("KWOB.ini"));
    cfg_.PrefijoCfg = "3";
    cfg_.SetRutaIniEmpresa(folders_.CommonFile("3KWOB.ini"));
    cfg_.SetRutaIniEmpresaUsuario(folders_.UserFile("3KWOB.ini"));
    std::filesystem::create_directories(Entrada());
    ConexionFormularios() = {&db_, &main_, &cfg_, nullptr, nullptr, &aux_};
  }
  ~FormularioSocioTest() override {
    ConexionFormularios() = {};
    if (main_.InTransaction()) main_.Rollback();
    if (aux_.InTransaction()) aux_.Rollback();
  }

  // A folder for the partner's files.
  std::string Entrada() const { return folders_.Common() + "/Entrada"; }
  // Writes a file of the partner's bytes into `carpeta` (Entrada() by default).
  std::string EscribeFichero(const std::string& nombre, const std::string& bytes,
                             std::string carpeta = {}) const {
    if (carpeta.empty()) carpeta = Entrada();
    const std::string ruta = carpeta + "/" + nombre;
    std::ofstream(ruta, std::ios::binary) << bytes;
    return ruta;
  }

  // Rows for the case at hand, committed, so the window's transactions see them.
  void Inserta(const std::string& sql) {
    db::Transaction tr(db_);
    db::Statement st(db_, tr);
    st.SetSQL(sql);
    st.ExecQuery();
    tr.Commit();
  }

  // A value of the company INI as the next opening of the window reads it.
  std::string IniEmpresa(const std::string& seccion, const std::string& clave) const {
    TIniFile ini(folders_.CommonFile("3KWOB.ini"));
    return ini.ReadString(seccion, clave, "<ninguno>");
  }
  // A CONFIG row as another program sees it; "<ninguno>" when absent.
  std::string Config(const std::string& seccion, const std::string& nombre) {
    const Row row = Read(seccion, nombre);
    return row.count > 0 ? row.value : "<ninguno>";
  }
  // The per-user secret file as it lies on disk.
  std::string Secretos() const {
    return config_test::ReadText(folders_.UserFile(TSecretStore::NombreFichero));
  }

  using Kind = testing_support::ScriptedDialogs::Call::Kind;

  config_test::Folders folders_;
  TConfigAlmacen cfg_;
  db::Transaction main_{db_, {"read_committed", "rec_version", "nowait"}};
  db::Transaction aux_{db_, {"read_committed", "rec_version", "nowait"}};
  testing_support::ScriptedDialogs dialogs_;
};

}  // namespace partners_test
