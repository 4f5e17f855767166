#include "partners/core/FormatoFijo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "partners/core/FicheroTexto.h"
#include "platform/core/Encoding.h"

namespace {

// Two kinds of record, told apart by their first character: a customer
// with a zero-padded code, an amount with two implied decimals and a date;
// an article whose price is in the Spanish form and whose description may
// be missing at the end of a short line.
const TFormatoFijo kFormato{
    .tipoInicio = 1,
    .tipoAncho = 1,
    .disenos = {
        {.tipo = "C",
         .campos = {{.nombre = "TIPO", .inicio = 1, .ancho = 1},
                    {.nombre = "CODIGO",
                     .inicio = 2,
                     .ancho = 6,
                     .alineacion = TAlineacion::Derecha,
                     .relleno = '0',
                     .cortar = false},
                    {.nombre = "NOMBRE", .inicio = 8, .ancho = 12},
                    {.nombre = "IMPORTE",
                     .inicio = 20,
                     .ancho = 9,
                     .tipo = TTipoCampo::Numero,
                     .alineacion = TAlineacion::Derecha,
                     .relleno = '0',
                     .implicitos = 2},
                    {.nombre = "FECHA", .inicio = 29, .ancho = 8, .tipo = TTipoCampo::Fecha}}},
        {.tipo = "A",
         .campos = {{.nombre = "TIPO", .inicio = 1, .ancho = 1},
                    {.nombre = "REF", .inicio = 2, .ancho = 4},
                    {.nombre = "PRECIO",
                     .inicio = 6,
                     .ancho = 8,
                     .tipo = TTipoCampo::Numero,
                     .alineacion = TAlineacion::Derecha,
                     .decimales = 2,
                     .forma = TFormaNumero::Espanola},
                    {.nombre = "DESCRIPCION", .inicio = 14, .ancho = 10}},
         .cortaEsVacia = true}}};

const TDiseno& Clientes() { return kFormato.disenos[0]; }

// The file as the partner writes it: Windows-1252 bytes, CR LF.
std::string Fichero(const std::vector<std::string>& lineasUtf8) {
  std::string bytes;
  for (const std::string& linea : lineasUtf8) bytes += Utf8ToWin1252(linea) + "\r\n";
  return bytes;
}

TEST(FormatoFijoTest, ReadsAndWritesWindows1252RecordsByCharacter) {
  const std::string cliente =
      "C000042Peña Ñandú €000123450"
      "20240305";
  const std::string articulo = "AB12    12,50Caña 1/3 €";
  const TLectura lectura = kFormato.Lee(Fichero({cliente, articulo}));

  ASSERT_TRUE(lectura.problemas.empty()) << lectura.problemas[0].Descripcion();
  ASSERT_EQ(lectura.registros.size(), 2u);
  const TRegistro& c = lectura.registros[0];
  EXPECT_EQ(c.tipo, "C");
  EXPECT_EQ(c["CODIGO"].texto, "000042");
  EXPECT_EQ(c["NOMBRE"].texto, "Peña Ñandú €");
  EXPECT_DOUBLE_EQ(c["IMPORTE"].numero, 1234.5);
  EXPECT_EQ(c["FECHA"].fecha, EncodeDate(2024, 3, 5));
  const TRegistro& a = lectura.registros[1];
  EXPECT_EQ(a.linea, 2);
  EXPECT_DOUBLE_EQ(a["PRECIO"].numero, 12.5);
  EXPECT_EQ(a["DESCRIPCION"].texto, "Caña 1/3 €");

  // Written back from the values, the same bytes come out.
  std::vector<TProblema> problemas;
  EXPECT_EQ(kFormato.Escribe(Clientes(), c.valores, problemas), Utf8ToWin1252(cliente));
  EXPECT_EQ(kFormato.Escribe(kFormato.disenos[1], a.valores, problemas), Utf8ToWin1252(articulo));
  EXPECT_TRUE(problemas.empty());
}

TEST(FormatoFijoTest, WritesPaddingImpliedDecimalsAndCutsAsEachFieldSays) {
  std::vector<TProblema> problemas;
  const std::vector<TValor> valores{
      {"C"}, {"7"}, {"Ultramarinos La Ñora"}, {"", -12.345}, {"", 0, EncodeDate(2023, 12, 1)}};
  // The name is cut to its slot; the amount rounds half away from zero and
  // its zeros go after the sign.
  EXPECT_EQ(kFormato.Escribe(Clientes(), valores, problemas),
            Utf8ToWin1252("C000007Ultramarinos-00001235"
                          "20231201"));
  EXPECT_TRUE(problemas.empty());

  // A record longer than its length is cut to it.
  TDiseno corto = Clientes();
  corto.longitud = 10;
  EXPECT_EQ(kFormato.Escribe(corto, valores, problemas), "C000007Ult");
}

TEST(FormatoFijoTest, AValueThatCannotBeWrittenIsAProblemNamingItsField) {
  TDiseno sinCortar = Clientes();
  sinCortar.campos[2].cortar = false;
  struct Caso {
    const char* nombre;
    TDiseno diseno;
    std::vector<TValor> valores;
    const char* campo;
  } casos[] = {
      {"a character Windows-1252 lacks", Clientes(), {{"C"}, {"1"}, {"Bar ☕"}}, "NOMBRE"},
      {"a text the partner does not cut",
       sinCortar,
       {{"C"}, {"1"}, {"Ultramarinos La Ñora"}},
       "NOMBRE"},
      {"a code longer than its slot", Clientes(), {{"C"}, {"1234567"}}, "CODIGO"},
      {"an amount too large", Clientes(), {{"C"}, {"1"}, {""}, {"", 12345678.9}}, "IMPORTE"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    std::vector<TProblema> problemas;
    const std::string linea = kFormato.Escribe(caso.diseno, caso.valores, problemas);
    ASSERT_EQ(problemas.size(), 1u);
    EXPECT_EQ(problemas[0].campo, caso.campo);
    EXPECT_EQ(linea.find('?'), std::string::npos);  // never a silent "?"
  }
}

TEST(FormatoFijoTest, EveryBadLineIsAProblemNamingLineAndField) {
  struct Caso {
    const char* nombre;
    const char* linea;
    const char* campo;
  } casos[] = {
      {"an unknown record type", "X000042", "tipo de registro"},
      {"an amount that is no number",
       "C000042Bar Pepe    0001234a5"
       "20240305",
       "IMPORTE"},
      {"a date that does not exist",
       "C000042Bar Pepe    000123450"
       "20241345",
       "FECHA"},
      {"a short line the partner does not accept", "C000042Bar", "NOMBRE"},
      {"a price that is no Spanish number", "AB12    1,2,3", "PRECIO"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // The bad line is the second of the file; the others read well.
    const TLectura lectura = kFormato.Lee(Fichero({"AB12    12,50", caso.linea,
                                                   "C000001Bar Pepe    000000100"
                                                   "20240101"}));
    ASSERT_EQ(lectura.problemas.size(), 1u) << lectura.problemas[1].Descripcion();
    EXPECT_EQ(lectura.problemas[0].linea, 2);
    EXPECT_EQ(lectura.problemas[0].campo, caso.campo);
    EXPECT_TRUE(lectura.registros.back().ok);
  }
  // A partner that reads short lines gets empty trailing fields instead; an
  // empty amount or date is 0.
  const TLectura corta = kFormato.Lee(Fichero({"AB12      3,4", "C000042Bar Pepe"}));
  ASSERT_EQ(corta.problemas.size(), 1u);
  EXPECT_EQ(corta.problemas[0].campo, "NOMBRE");
  EXPECT_EQ(corta.registros[0]["DESCRIPCION"].texto, "");
  EXPECT_DOUBLE_EQ(corta.registros[0]["PRECIO"].numero, 3.4);
}

TEST(FormatoFijoTest, AByteOrderMarkIsHonouredOnlyWhereThePartnerWritesOne) {
  const std::string linea = "C000042Peña";
  TFormatoFijo conBom = kFormato;
  conBom.conBom = true;
  conBom.disenos[0].cortaEsVacia = true;

  const TLectura utf8 = conBom.Lee("\xEF\xBB\xBF" + linea + "\r\n");
  ASSERT_EQ(utf8.registros.size(), 1u);
  EXPECT_EQ(utf8.registros[0]["NOMBRE"].texto, "Peña");

  std::string utf16 = "\xFF\xFE";
  for (unsigned char c : Utf8ToWin1252(linea)) utf16 += std::string{static_cast<char>(c), '\0'};
  const TLectura le = conBom.Lee(utf16);  // Latin-1 range: one unit per byte
  ASSERT_EQ(le.registros.size(), 1u);
  EXPECT_EQ(le.registros[0]["NOMBRE"].texto, "Peña");

  // Where the partner reads none, the mark is three characters of the line.
  const TLectura sinBom = kFormato.Lee("\xEF\xBB\xBF" + linea);
  ASSERT_EQ(sinBom.problemas.size(), 1u);
  EXPECT_EQ(sinBom.problemas[0].campo, "tipo de registro");
}

TEST(FicheroTextoTest, LinesGoBackWithThePartnersLineEnd) {
  EXPECT_EQ(LineasDeFichero("uno\r\ndos\nTres\r", false),
            (std::vector<std::string>{"uno", "dos", "Tres"}));
  EXPECT_EQ(LineasDeFichero("\xF1", false), (std::vector<std::string>{"ñ"}));
  EXPECT_EQ(FicheroDeLineas({"a", "b"}, "\r\n"), "a\r\nb\r\n");
}

}  // namespace
