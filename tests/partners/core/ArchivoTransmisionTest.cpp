/*
 * Tests how the partner's export files are packed into a password-protected transmission archive
 * with the arj archiver. OrdenEmpaquetar and OrdenComprobar build the argument list and the text
 * sent on standard input, BaseTransmision and FicherosPresentes choose the files, and PackFicheros
 * runs the archiver and replaces the old archive. Real runs use /usr/bin/arj through arj_prueba.
 * The failure runs point the archiver folder at a shell script written in its place, and after any
 * failure the export files must remain and the previous archive must be put back.
 */
#include "partners/heineken/ArchivoTransmision.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "tests/partners/ArjPrueba.h"

namespace fs = std::filesystem;
using namespace heineken;
using namespace std::chrono_literals;

namespace {

class ArchivoTransmisionTest : public testing::Test {
protected:
  void SetUp() override {
    // ExigeArj fails the test when /usr/bin/arj is missing or not executable.
    arj_prueba::ExigeArj();
    std::string patron = (fs::temp_directory_path() / "transmision-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in patron in place, which is why patron.data() is passed, and
    // returns the folder it created; TearDown removes it whole.
    raiz_ = mkdtemp(patron.data());
    // Blanks in the path: each file must still be one argument.
    salida_ = (raiz_ / "Salidas HESA").string();
    fs::create_directories(salida_);
  }
  void TearDown() override { fs::remove_all(raiz_); }

  std::string Ruta(const std::string& nombre) const { return salida_ + "/" + nombre; }
  void Exporta(const std::vector<std::string>& nombres) const {
    for (const std::string& nombre : nombres)
      arj_prueba::Escribe(Ruta("123" + nombre), "registro de " + nombre + "\r\n");
  }
  // Fields in order: output folder, file prefix, archiver folder, password and time limit; the
  // failure cases swap in another archiver folder.
  TDatosTransmision Datos(const std::string& contrasena,
                          const std::string& carpetaArj = arj_prueba::kCarpetaArj) const {
    // A ceiling for a loaded machine: the runs end long before it.
    return {salida_, "123", carpetaArj, contrasena, 120s};
  }

  fs::path raiz_;
  std::string salida_;
};

TEST_F(ArchivoTransmisionTest, TheArgumentListNamesThePresentFilesAndKeepsThePasswordOnInput) {
  // Only strings are compared here, so nothing under /x needs to exist.
  const std::string base = "/x/Salidas HESA/123";
  struct Caso {
    std::vector<std::string> ficheros;
    std::string contrasena;
    std::string ultimo;
    std::string entrada;
  } casos[] = {
      {{base + "ALBAT_00.DAT", base + "ALBAT_01.DAT", base + "ALBAT_02.DAT", base + "CLIENTES.DAT",
        base + "VENTAS.DAT"},
       "secreto",
       "-g?",
       "secreto\nsecreto\n"},
      {{base + "VENTAS.DAT"}, "", "-g", ""},
      {{base + "CLIENTES.DAT"}, "año -g x", "-g?", "a\xF1o -g x\na\xF1o -g x\n"},
  };
  // With a password the list ends in -g? and the password goes to input twice, one line each; an
  // empty password gives a bare -g and no input. The third case shows that even a password
  // containing " -g " never reaches the arguments.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.contrasena);
    const TOrdenArj orden = OrdenEmpaquetar("/opt/arj dir", base, caso.ficheros, caso.contrasena);
    // Fixed head: archiver path, command a, the archive named base plus .hek, then -jm1 and -hf4,
    // followed by the files in the given order.
    std::vector<std::string> esperado = {"/opt/arj dir/arj", "a", base + ".hek", "-jm1", "-hf4"};
    esperado.insert(esperado.end(), caso.ficheros.begin(), caso.ficheros.end());
    esperado.push_back(caso.ultimo);
    EXPECT_EQ(orden.argumentos, esperado);
    EXPECT_EQ(orden.entrada, caso.entrada);
    for (const std::string& a : orden.argumentos)
      EXPECT_TRUE(caso.contrasena.empty() || a.find(caso.contrasena) == std::string::npos) << a;
  }

  // Testing an archive sends the password once, not twice as packing does.
  const TOrdenArj prueba = OrdenComprobar("/usr/bin", base + ".hek", "año");
  EXPECT_EQ(prueba.argumentos,
            (std::vector<std::string>{"/usr/bin/arj", "t", base + ".hek", "-g?"}));
  EXPECT_EQ(prueba.entrada, "a\xF1o\n");
  EXPECT_EQ(OrdenComprobar("/usr/bin", base + ".hek", "").argumentos.back(), "-g");

  // A character Windows-1252 lacks: refused, without showing it.
  try {
    OrdenEmpaquetar("/usr/bin", base, {base + "VENTAS.DAT"}, "clave\xCE\xA9");
    ADD_FAILURE() << "sin excepción";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).find("\xCE\xA9"), std::string::npos) << e.what();
  }
}

TEST_F(ArchivoTransmisionTest, TheBaseIsAbsoluteAndOnlyPresentFilesCountInOrder) {
  // The working directory moves to raiz_ and back so a relative folder can be resolved; getcwd
  // with nullptr allocates the buffer that free releases.
  char* antes = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(raiz_.c_str()), 0);
  // The relative folder comes back as an absolute path, compared against the canonical form of
  // raiz_.
  EXPECT_EQ(BaseTransmision("Salidas HESA", "123"),
            (fs::canonical(raiz_) / "Salidas HESA/123").string());
  EXPECT_EQ(chdir(antes), 0);
  free(antes);

  // 123.tmp and 123ALBAT_00.DAT.tmp are not counted, and the remaining files come back in name
  // order, ALBAT_01 before VENTAS, although VENTAS was written first.
  Exporta({"VENTAS.DAT", "ALBAT_01.DAT", "123.tmp"});
  arj_prueba::Escribe(Ruta("123ALBAT_00.DAT.tmp"), "a medias");
  const std::string base = BaseTransmision(salida_, "123");
  EXPECT_EQ(FicherosPresentes(base),
            (std::vector<std::string>{base + "ALBAT_01.DAT", base + "VENTAS.DAT"}));
}

TEST_F(ArchivoTransmisionTest, PacksWithTheRealArjIntoAFolderWithBlanksAndAPasswordWithEnye) {
  Exporta({"CLIENTES.DAT", "VENTAS.DAT"});
  arj_prueba::Escribe(Ruta("123.hek"), "archivo viejo");
  // An old 123.hek already exists; PackFicheros returns the path of the new archive in its place.
  const std::string archivo = PackFicheros(Datos("año"));
  EXPECT_EQ(archivo, Ruta("123.hek"));
  EXPECT_TRUE(arj_prueba::Acepta(archivo, "año"));
  // A wrong password fails arj's test, so the archive is really protected by año.
  EXPECT_FALSE(arj_prueba::Acepta(archivo, "ano"));
  // arj lists members with the leading slash dropped, so the expected paths are salida_ without
  // its first character.
  const std::string sinBarra = salida_.substr(1);
  EXPECT_EQ(arj_prueba::Miembros(archivo),
            (std::vector<std::string>{sinBarra + "/123CLIENTES.DAT", sinBarra + "/123VENTAS.DAT"}));
  // Only the archive is left: the export files and the old archive are gone.
  std::vector<std::string> quedan;
  for (const auto& e : fs::directory_iterator(salida_)) quedan.push_back(e.path().filename());
  EXPECT_EQ(quedan, std::vector<std::string>{"123.hek"});
}

TEST_F(ArchivoTransmisionTest, AnEmptyPasswordPacksWithoutGarbling) {
  Exporta({"VENTAS.DAT"});
  // An empty password still produces an archive that the test command accepts with an empty
  // password.
  EXPECT_EQ(PackFicheros(Datos("")), Ruta("123.hek"));
  EXPECT_TRUE(arj_prueba::Acepta(Ruta("123.hek"), ""));
}

TEST_F(ArchivoTransmisionTest, NoExportFileRunsNothingAndLeavesTheArchive) {
  const std::string sustituto = (raiz_ / "sustituto").string();
  // The script only creates a marker file, so any run of the archiver would leave that file
  // behind.
  arj_prueba::EscribeSustituto(sustituto, "touch \"" + (raiz_ / "ejecutado").string() + "\"");
  arj_prueba::Escribe(Ruta("123.hek"), "sin enviar");
  // With no export file PackFicheros returns kCompresionSinFicheros, runs nothing and keeps the
  // unsent archive as it was.
  EXPECT_EQ(PackFicheros(Datos("secreto", sustituto)), kCompresionSinFicheros);
  EXPECT_FALSE(fs::exists(raiz_ / "ejecutado"));
  EXPECT_EQ(arj_prueba::Lee(Ruta("123.hek")), "sin enviar");
}

TEST_F(ArchivoTransmisionTest, AFailedRunLeavesTheFilesAndPutsTheOldArchiveBack) {
  // Stand-ins for `arj`: $1 is the command, $2 the archive.
  const struct {
    const char* caso;
    const char* guion;
    bool agotaElTiempo = false;
  } casos[] = {
      {"sin arj", nullptr},
      {"falla tras escribir", "echo roto > \"$2\"; exit 1"},
      {"muerto", "echo roto > \"$2\"; kill -9 $$"},
      {"agota el tiempo", "echo roto > \"$2\"; sleep 30", true},
      {"deja su temporal", "echo roto > \"$(dirname \"$2\")/ARJTEMP.\\$01\"; exit 2"},
      {"la prueba falla", "[ \"$1\" = t ] && exit 3; echo roto > \"$2\"; exit 0"},
      {"sale bien sin archivo", "exit 0"},
  };
  const std::string sustituto = (raiz_ / "sustituto").string();
  // The cases are: no archiver at all; a script that writes a broken archive and then exits 1, is
  // killed, or sleeps past the limit; one that leaves a temporary ARJTEMP file; one whose packing
  // succeeds but whose t command exits 3; and one that exits 0 without making an archive. Every
  // case must end in kCompresionError.
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    // The script folder is recreated empty for each case; in the first case no script is written,
    // so the archiver is missing.
    fs::remove_all(sustituto);
    fs::create_directories(sustituto);
    // Each stand-in notes the archive it was handed, so a case that fails
    // for a reason of its own does not pass unnoticed.
    const std::string llamadas = (raiz_ / "llamadas").string();
    fs::remove(llamadas);
    if (caso.guion != nullptr)
      arj_prueba::EscribeSustituto(sustituto, "echo \"$2\" >> '" + llamadas + "'; " + caso.guion);
    Exporta({"ALBAT_00.DAT", "VENTAS.DAT"});
    arj_prueba::Escribe(Ruta("123.hek"), "archivo viejo");
    // ARJTEMP.$00 exists before the run and must survive, while the ARJTEMP.$01 that one script
    // leaves must not remain.
    arj_prueba::Escribe(Ruta("ARJTEMP.$00"), "de otra vez");
    // Only the stand-in that sleeps meets the limit; on a loaded machine it
    // may meet it before the shell has written its note, or with the note's
    // file opened and still empty.
    TDatosTransmision datos = Datos("secreto", sustituto);
    // Only this case gets a 300 ms limit; the others keep 120 s.
    if (caso.agotaElTiempo) datos.limite = 300ms;

    EXPECT_EQ(PackFicheros(datos), kCompresionError);
    const std::string nota = arj_prueba::Lee(llamadas);
    // The note must begin with the path of 123.hek, which proves the script ran on that archive;
    // the timeout case skips this when its note is empty.
    if (caso.guion != nullptr && (!caso.agotaElTiempo || !nota.empty())) {
      EXPECT_EQ(nota.substr(0, Ruta("123.hek").size()), Ruta("123.hek"));
    }
    // The old archive's content is back after every kind of failure.
    EXPECT_EQ(arj_prueba::Lee(Ruta("123.hek")), "archivo viejo");
    std::vector<std::string> quedan;
    for (const auto& e : fs::directory_iterator(salida_)) quedan.push_back(e.path().filename());
    // Sorted because directory order is unspecified; the list shows that the export files and the
    // older temporary file stay and nothing else is left.
    std::sort(quedan.begin(), quedan.end());
    EXPECT_EQ(quedan, (std::vector<std::string>{"123.hek", "123ALBAT_00.DAT", "123VENTAS.DAT",
                                                "ARJTEMP.$00"}));
  }
}

}  // namespace
