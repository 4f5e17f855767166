/*
 * Drives the Heineken window's compression step against real files on disk. The fixture exports
 * .DAT files prefixed with transmission code 123 into the output folder. Each test then checks the
 * single message box, the status panel, the files left behind, and the archive's members and
 * password. The settings are written in the fixture constructor, before any form is built, so each
 * form reads them as it is created.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "partners/heineken/ArchivoTransmision.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "tests/partners/ArjPrueba.h"
#include "tests/partners/FormularioSocioFixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Every compression message checked by Caja must carry this caption.
const char* const kCaption = "Compresión de datos";
const char* const kTextoError =
    "Se ha producido un error comprimiendo los ficheros de datos generados.\n\nAsegurese que "
    "está correctamente instalado el programa ARJ32 y seleccione la carpeta en "
    "'Configuración'.\n\nPuede proceder al envio de los ficheros de datos (*.DAT) "
    "individualmente.";

// Each test starts from an existing output folder and the stored code, password and archiver
// folder.
class ComprimirHeinekenTest : public partners_test::FormularioSocioTest {
protected:
  ComprimirHeinekenTest() {
    arj_prueba::ExigeArj();
    fs::create_directories(Salida());
    // The settings as the user left them: the password in the per-user
    // secret file, the archiver where Debian puts it.
    cfg_.SetHeinekenExportPath(Salida());
    cfg_.SetCodigoTransmisionHeineken("123");
    cfg_.SetContrasenaTransmisionHeineken("secreto");
    cfg_.SetHeinekenARJ32Path(arj_prueba::kCarpetaArj);
  }

  // All output lives under the common test folder; Ruta joins a file name onto it.
  std::string Salida() const { return folders_.Common() + "/Salidas HESA"; }
  std::string Ruta(const std::string& nombre) const { return Salida() + "/" + nombre; }
  // Each name gets the code 123 as prefix, matching the stored transmission code, and its content
  // ends in CR LF.
  void Exporta(const std::vector<std::string>& nombres) const {
    for (const std::string& nombre : nombres)
      arj_prueba::Escribe(Ruta("123" + nombre), "registro de " + nombre + "\r\n");
  }
  std::vector<std::string> Quedan() const {
    std::vector<std::string> nombres;
    // The listing is sorted so that comparisons do not depend on directory order.
    for (const auto& e : fs::directory_iterator(Salida())) nombres.push_back(e.path().filename());
    std::sort(nombres.begin(), nombres.end());
    return nombres;
  }
  // The one box the click showed, with its caption, OK and no icon.
  std::string Caja() {
    // Exactly one box is expected. If there is none, the helper returns empty so that the caller's
    // comparison fails instead of reading an empty list. Clear then resets the record, so the next
    // click's box is counted alone.
    EXPECT_EQ(dialogs_.Calls().size(), 1u);
    if (dialogs_.Calls().empty()) return {};
    const auto call = dialogs_.Calls().back();
    EXPECT_EQ(call.caption, kCaption);
    EXPECT_EQ(call.icon, ui::MsgIcon::None);
    EXPECT_EQ(call.buttons, ui::mbOK);
    dialogs_.Clear();
    return call.text;
  }
};

const std::vector<std::string> kCinco = {"ALBAT_00.DAT", "ALBAT_01.DAT", "ALBAT_02.DAT",
                                         "CLIENTES.DAT", "VENTAS.DAT"};

TEST_F(ComprimirHeinekenTest, PacksTheFiveFilesThenFindsNothingToPack) {
  Exporta(kCinco);
  TFImpExpHeineken form;
  ASSERT_EQ(form.edContrasenaTransmision->text(), "secreto");

  dialogs_.Expect(ui::ModalResult::OK);
  form.bbComprimirClick();
  EXPECT_EQ(Caja(), "Compresión realizada correctamente.\n\nEl fichero '" + Ruta("123.hek") +
                        "' está listo para ser enviado a HESA.\n\n");
  EXPECT_EQ(form.StatusPanel1->text(), "Compresión realizada correctamente.");
  // After success only the archive remains, because the five exported .DAT files are removed.
  EXPECT_EQ(Quedan(), std::vector<std::string>{"123.hek"});
  const std::string archivo = Ruta("123.hek");
  EXPECT_TRUE(arj_prueba::Acepta(archivo, "secreto"));
  EXPECT_EQ(arj_prueba::Miembros(archivo).size(), 5u);

  // Again: nothing exported since, nothing started, the archive untouched.
  const std::string antes = arj_prueba::Lee(archivo);
  // The busy flag is set by hand to show that the early "nothing to pack" exit still clears it.
  form.SetProcesando(true);
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbComprimirClick();
  EXPECT_EQ(Caja(),
            "No hay ficheros generados para comprimir.\n\nAntes de proceder a comprimir los "
            "ficheros debe exportar los que desee enviar.");
  EXPECT_EQ(form.StatusPanel1->text(), "No hay ficheros generados para comprimir.");
  EXPECT_FALSE(form.Procesando());
  EXPECT_EQ(arj_prueba::Lee(archivo), antes);
}

TEST_F(ComprimirHeinekenTest, TheButtonPacksOnlyTheSalesFile) {
  Exporta({"VENTAS.DAT"});
  TFImpExpHeineken form;
  const std::string base = heineken::BaseTransmision(Salida(), "123");
  // BaseTransmision joins the folder and the code; FicherosPresentes lists only the files that
  // exist, here the sales file alone.
  ASSERT_EQ(heineken::FicherosPresentes(base), std::vector<std::string>{base + "VENTAS.DAT"});
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbComprimir->click();
  EXPECT_NE(Caja().find("'" + Ruta("123.hek") + "'"), std::string::npos);
  // The member keeps its full path minus the leading slash. For example, a folder "/x/Salidas
  // HESA" gives "x/Salidas HESA/123VENTAS.DAT".
  EXPECT_EQ(arj_prueba::Miembros(Ruta("123.hek")),
            std::vector<std::string>{Salida().substr(1) + "/123VENTAS.DAT"});
}

TEST_F(ComprimirHeinekenTest, AFailedPackingKeepsTheFilesAndTheOldArchive) {
  const std::string sinArj = folders_.Common() + "/sin arj";
  const std::string dormido = folders_.Common() + "/dormido";
  fs::create_directories(sinArj);
  // This script writes "roto" to its second argument and then sleeps 30 s, far beyond the 300 ms
  // limit set below.
  arj_prueba::EscribeSustituto(dormido, "echo roto > \"$2\"; sleep 30");
  // There are two failures: a folder with no archiver in it, and one whose program hangs. Both
  // must keep the old archive and all five files.
  for (const std::string& carpeta : {sinArj, dormido}) {
    SCOPED_TRACE(carpeta);
    Exporta(kCinco);
    arj_prueba::Escribe(Ruta("123.hek"), "archivo viejo");
    TFImpExpHeineken form;
    form.edDirectorioARJ32->setText(QString::fromStdString(carpeta));
    // A short limit keeps the hanging case quick.
    form.LimiteArchivador = 300ms;
    form.SetProcesando(true);
    dialogs_.Expect(ui::ModalResult::OK);
    form.bbComprimirClick();
    EXPECT_EQ(Caja(), kTextoError);
    EXPECT_EQ(form.StatusPanel1->text().toStdString(),
              "Se ha producido un error comprimiendo los ficheros de datos generados.");
    EXPECT_FALSE(form.Procesando());
    EXPECT_EQ(arj_prueba::Lee(Ruta("123.hek")), "archivo viejo");
    EXPECT_EQ(Quedan(),
              (std::vector<std::string>{"123.hek", "123ALBAT_00.DAT", "123ALBAT_01.DAT",
                                        "123ALBAT_02.DAT", "123CLIENTES.DAT", "123VENTAS.DAT"}));
  }
}

TEST_F(ComprimirHeinekenTest, AFileThatCannotBeRemovedAfterwardsRaisesNoMessage) {
  // A stand-in that packs, and while the archive is tested puts a folder
  // with something in it where the sales file was: that name cannot go.
  const std::string sustituto = folders_.Common() + "/sustituto";
  // When the first argument is t, it derives the sales file from the archive path by replacing
  // .hek: ".../123.hek" becomes ".../123VENTAS.DAT".
  arj_prueba::EscribeSustituto(
      sustituto,
      "if [ \"$1\" = t ]; then v=\"${2%.hek}VENTAS.DAT\"; rm -f \"$v\"; mkdir \"$v\"; "
      "touch \"$v/dentro\"; exit 0; fi; echo hek > \"$2\"; exit 0");
  Exporta({"CLIENTES.DAT", "VENTAS.DAT"});
  TFImpExpHeineken form;
  form.edDirectorioARJ32->setText(QString::fromStdString(sustituto));
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbComprimirClick();
  EXPECT_EQ(Caja().rfind("Compresión realizada correctamente.", 0), 0u);
  // The clients file is removed, but the folder named 123VENTAS.DAT stays, and the box still
  // reports success.
  EXPECT_EQ(Quedan(), (std::vector<std::string>{"123.hek", "123VENTAS.DAT"}));
}

TEST_F(ComprimirHeinekenTest, ThePasswordReachesNoMessage) {
  // One pass uses a working archiver and one a missing folder, so both the success and the error
  // texts are checked.
  for (const char* arj : {arj_prueba::kCarpetaArj, "/nonexistent"}) {
    SCOPED_TRACE(arj);
    Exporta({"VENTAS.DAT"});
    TFImpExpHeineken form;
    form.edDirectorioARJ32->setText(arj);
    // A non-ASCII password is used here. The archive checked after the loop comes from the first
    // pass, since a failed pass keeps the old archive.
    form.edContrasenaTransmision->setText("clave ñ");
    dialogs_.Expect(ui::ModalResult::OK);
    form.bbComprimirClick();
    EXPECT_EQ(Caja().find("clave"), std::string::npos);
    EXPECT_EQ(form.StatusPanel1->text().indexOf("clave"), -1);
  }
  EXPECT_TRUE(arj_prueba::Acepta(Ruta("123.hek"), "clave ñ"));
}

}  // namespace
