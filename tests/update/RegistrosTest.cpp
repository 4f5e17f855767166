/*
 * Unit tests for the update records: version numbering, text and comparison, the comma-separated
 * entry lists that programs and updates load from, how those records reject bad values, the
 * installer file name an update derives from its address, and the wording of operating-system
 * descriptions. Each test builds its objects directly and checks them against fixed expectations.
 * No server or files are involved, except the last test, which reads the local machine's details.
 */
#include <gtest/gtest.h>

#include "update/Actualizacion.h"
#include "update/Entradas.h"
#include "update/Equipo.h"
#include "update/Programa.h"
#include "update/Version.h"

namespace {

// With 3 passed, the expected numbers fit major·10^7 + minor·10^5 + release·10^3 + build, so
// 4·10^7 + 6·10^5 + 1·10^3 + 123 = 40601123. The row whose build is 1000 expects -1 instead, while
// its text still prints every part.
TEST(TVersionTest, NumeroYTexto) {
  struct Caso {
    TVersion version;
    int32_t numero;
    const char* texto;
  } casos[] = {
      {TVersion(4, 6, 1, 123), 40601123, "4.6.1.123"},
      {TVersion(10, 2, 3, 45), 100203045, "10.2.3.45"},
      {TVersion(22, 0, 0, 1000), -1, "22.0.0.1000"},
      {TVersion(0, 0, 0, 7), 7, "0.0.0.7"},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(caso.version.GetNumero(3), caso.numero) << caso.texto;
    EXPECT_EQ(caso.version.GetTexto(), caso.texto);
  }
}

TEST(TVersionTest, NewerComparesPartByPart) {
  EXPECT_TRUE(IsNewerVersion(TVersion(5, 0, 0, 0), TVersion(4, 100, 0, 0)));
  EXPECT_FALSE(IsNewerVersion(TVersion(4, 100, 0, 0), TVersion(5, 0, 0, 0)));
  EXPECT_TRUE(IsNewerVersion(TVersion(4, 6, 2, 0), TVersion(4, 6, 1, 123)));
  EXPECT_TRUE(IsNewerVersion(TVersion(22, 0, 0, 1000), TVersion(4, 6, 1, 123)));
  EXPECT_FALSE(IsNewerVersion(TVersion(4, 6, 1, 123), TVersion(4, 6, 1, 123)));
}

// Assign takes only the four numbers from its argument. Any updates the target held are dropped,
// not merged.
TEST(TVersionTest, AssignEmptiesTheUpdatesAndCopiesTheNumbers) {
  TVersion version(1, 2, 3, 4);
  version.Actualizaciones.push_back(std::make_unique<TActualizacion>());
  version.Assign(TVersion(4, 6, 2, 10));
  EXPECT_TRUE(version.Actualizaciones.empty());
  EXPECT_EQ(version.GetTexto(), "4.6.2.10");
}

// Entries are split at commas, blanks or line breaks. A quoted entry keeps its blanks and commas
// and reads a doubled quote as one quote. Names match without regard to case, so CODIGO finds
// codigo, and a missing name yields an empty string.
TEST(TEntradasTest, CommaTextEntries) {
  TEntradas entradas(R"(codigo=7,"nombre=Modulo Distribucion" descripcion="A B",NOMBRE=otro)");
  EXPECT_EQ(entradas.Value("CODIGO"), "7");
  EXPECT_EQ(entradas.Value("nombre"), "Modulo Distribucion");  // the first of the name counts
  EXPECT_EQ(entradas.Value("descripcion"), "\"A");             // split at the blank
  EXPECT_EQ(entradas.Value("falta"), "");
  EXPECT_EQ(TEntradas(R"("x=a ""b"", c")").Value("x"), "a \"b\", c");
  // Input of only blanks and a line break gives no entries, and a CR LF pair separates entries
  // just as a comma does.
  EXPECT_TRUE(TEntradas(" \r\n").Empty());
  EXPECT_EQ(TEntradas("a=1\r\nb=2").Value("b"), "2");
}

// LoadDatos needs a codigo made of plain decimal digits. A missing code, a $ form, trailing
// letters and an empty value each throw Exception.
TEST(TProgramaTest, LoadDatos) {
  TPrograma programa;
  programa.LoadDatos(TEntradas(R"(codigo=7,"nombre=Modulo Distribucion","descripcion=Modulo")"));
  EXPECT_EQ(programa.Codigo, 7);
  EXPECT_EQ(programa.Nombre, "Modulo Distribucion");
  EXPECT_EQ(programa.Descripcion, "Modulo");
  for (const char* malo : {"nombre=X", "codigo=$10", "codigo=7a", "codigo="}) {
    EXPECT_THROW(programa.LoadDatos(TEntradas(malo)), Exception) << malo;
  }
}

TEST(TActualizacionTest, LoadDatosReadsTheEntriesInOrder) {
  TActualizacion actualizacion;
  actualizacion.LoadDatos(TEntradas(
      R"("fecha=03/02/2026 10:20:30",urlInstalacion=https://h/Setup.exe,major=4,minor=6,release=2,build=10,sha256=AB)"));
  EXPECT_EQ(actualizacion.GetTextoVersion(), "4.6.2.10");
  EXPECT_EQ(actualizacion.urlInstalacion, "https://h/Setup.exe");
  EXPECT_EQ(actualizacion.sha256, "AB");
  // The fecha text is read day first: its first field becomes the day and its second the month, as
  // the EncodeDate arguments show.
  EXPECT_DOUBLE_EQ(actualizacion.fecha, EncodeDate(2026, 2, 3) + EncodeTime(10, 20, 30));

  // A bad date or number fails before any address is kept.
  for (const char* malo :
       {"urlInstalacion=https://h/x.exe,major=1,minor=0,release=0,build=0",
        R"("fecha=03/02/2026 10:20:30",urlInstalacion=https://h/x.exe,major=x)"}) {
    TActualizacion otra;
    EXPECT_THROW(otra.LoadDatos(TEntradas(malo)), Exception) << malo;
    EXPECT_EQ(otra.urlInstalacion, "") << malo;
  }
}

// The name is the address's last segment, taken after either kind of slash and before any query,
// with the version put before the extension; a doubled .exe comes out single. An empty, dot or
// double-dot last segment, an address with no path, and the ftp and file addresses all throw.
TEST(TActualizacionTest, NombreFichero) {
  struct Caso {
    const char* url;
    const char* nombre;  // null: refused
  } casos[] = {
      {"https://h/descargas/Setup.exe", "Setup 4.6.2.10.exe"},
      {"http://h/a/Instalar", "Instalar 4.6.2.10"},
      {"https://h/Setup.exe.exe", "Setup 4.6.2.10.exe"},
      {"https://h/a\\b\\Setup.exe?x=1", "Setup 4.6.2.10.exe"},
      {"https://h/a/", nullptr},
      {"https://h/a/..", nullptr},
      {"https://h/a/.", nullptr},
      {"https://h", nullptr},
      {"ftp://h/Setup.exe", nullptr},
      {"file:///tmp/Setup.exe", nullptr},
  };
  for (const Caso& caso : casos) {
    TActualizacion actualizacion;
    actualizacion.Major = 4;
    actualizacion.Minor = 6;
    actualizacion.Release = 2;
    actualizacion.Build = 10;
    actualizacion.urlInstalacion = caso.url;
    if (caso.nombre) {
      EXPECT_EQ(actualizacion.NombreFichero(), caso.nombre) << caso.url;
    } else {
      EXPECT_THROW(actualizacion.NombreFichero(), Exception) << caso.url;
    }
  }
}

// The info lambda fills a TInfoVersionSO with PlatformId fixed at 2. Each row pairs one set of
// fields with the exact text GetDescripcionSO must build from it.
TEST(GetDescripcionSOTest, Textos) {
  auto info = [](uint32_t major, uint32_t minor, uint32_t build, const char* sp, uint16_t suite,
                 uint8_t tipo, uint16_t arq, uint32_t producto) {
    TInfoVersionSO i;
    i.Major = major;
    i.Minor = minor;
    i.Build = build;
    i.PlatformId = 2;
    i.ServicePack = sp;
    i.SuiteMask = suite;
    i.ProductType = tipo;
    i.Arquitectura = arq;
    i.Producto = producto;
    return i;
  };
  struct Caso {
    TInfoVersionSO info;
    const char* texto;
  } casos[] = {
      {info(6, 1, 7601, "Service Pack 1", 0, 1, 9, 48),
       "Microsoft Windows 7 Professional Service Pack 1 (build 7601), 64-bit"},
      {info(5, 1, 2600, "Service Pack 3", 0x200, 1, 0, 0),
       "Microsoft Windows XP Home Edition Service Pack 3 (build 2600)"},
      {info(10, 0, 19045, "", 0, 1, 9, 48),
       "Microsoft Windows 10 Professional (build 19045), 64-bit"},
      {info(6, 2, 9200, "", 0, 1, 0, 99), "Microsoft Windows 8  (build 9200), 32-bit"},
      {info(5, 2, 3790, "", 0x2, 3, 9, 0),
       "Microsoft Windows Server 2003, Enterprise x64 Edition (build 3790)"},
      {info(5, 0, 2195, "", 0x80, 3, 0, 0),
       "Microsoft Windows 2000 Datacenter Server (build 2195)"},
  };
  for (const Caso& caso : casos) {
    std::string texto;
    ASSERT_TRUE(GetDescripcionSO(caso.info, texto)) << caso.texto;
    EXPECT_EQ(texto, caso.texto);
  }
  // On a refused input GetDescripcionSO returns false and leaves the output string as it was. A
  // major version of 4 and a PlatformId other than 2 are both refused.
  std::string texto = "sin tocar";
  EXPECT_FALSE(GetDescripcionSO(info(4, 0, 1381, "", 0, 1, 0, 0), texto));
  TInfoVersionSO no_nt = info(6, 1, 7601, "", 0, 1, 9, 48);
  no_nt.PlatformId = 1;
  EXPECT_FALSE(GetDescripcionSO(no_nt, texto));
  EXPECT_EQ(texto, "sin tocar");
}

// DescripcionSOLinux takes the os-release text, the kernel release and the machine name.
// PRETTY_NAME is used without its quotes, x86_64 becomes 64-bit, and with nothing known the result
// is Unknown OS.
TEST(EquipoTest, DescripcionLinux) {
  EXPECT_EQ(DescripcionSOLinux("NAME=Debian\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
                               "6.1.0-18-amd64", "x86_64"),
            "Debian GNU/Linux 12 (bookworm) (kernel 6.1.0-18-amd64), 64-bit");
  EXPECT_EQ(DescripcionSOLinux("", "", ""), "Unknown OS");
  // A 300-character name is cut so that the whole description comes to 254 characters.
  EXPECT_EQ(DescripcionSOLinux("PRETTY_NAME=" + std::string(300, 'x'), "5", "i686").size(), 254u);
  // ReadEquipo reads the real machine, so only bounds are checked: a host name of at most 79
  // characters and a non-empty system description.
  TEquipo equipo = ReadEquipo();
  EXPECT_LE(equipo.Host.size(), 79u);
  EXPECT_FALSE(equipo.SistemaOperativo.empty());
}

}  // namespace
