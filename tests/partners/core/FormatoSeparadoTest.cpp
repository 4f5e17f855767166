/*
 * Tests TFormatoSeparado, which splits delimited lines into fields with Parte and reads and writes
 * whole records with Lee and Escribe, using a separator of one or more characters. Parte is
 * checked on its own first. Lee and Escribe are then checked against layouts picked by a
 * record-type field, with Windows-1252 bytes and optional double quoting. Every refusal must come
 * back as a TProblema naming its field and, when reading, its line.
 */
#include "partners/core/FormatoSeparado.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Encoding.h"

namespace {

// A trailing separator yields an empty last field, and a lone "|" inside text split on "|#|" stays
// in the value. With TComillas::Ninguna, quotes are ordinary characters, so "\"a,b\"" gives two
// fields that keep them.
TEST(FormatoSeparadoTest, SplitsOnSeparatorsOfOneOrMoreCharacters) {
  struct Caso {
    const char* separador;
    TComillas comillas;
    const char* linea;
    std::vector<std::string> campos;
  } casos[] = {
      {",", TComillas::Ninguna, "1,Caña,,2.5", {"1", "Caña", "", "2.5"}},
      {"|", TComillas::Ninguna, "01|Vinos|", {"01", "Vinos", ""}},
      {"|#|", TComillas::Ninguna, "A1|#|Agua | gas|#|3", {"A1", "Agua | gas", "3"}},
      {";", TComillas::Ninguna, "a;b", {"a", "b"}},
      {"\t", TComillas::Ninguna, "a\t b\t", {"a", " b", ""}},
      {",", TComillas::Dobles, "\"Bar, \"\"El Puerto\"\"\",7", {"Bar, \"El Puerto\"", "7"}},
      {",", TComillas::Ninguna, "\"a,b\"", {"\"a", "b\""}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.linea);
    // Only the separator and the quoting are set, since Parte needs no layout.
    TFormatoSeparado formato{.separador = caso.separador, .comillas = caso.comillas};
    std::vector<std::string> campos;
    // Parte returns true for every case here and fills the vector passed in.
    EXPECT_TRUE(formato.Parte(caso.linea, campos));
    EXPECT_EQ(campos, caso.campos);
  }
}

// Spar-like: "|" with the record type first.
const TFormatoSeparado kSpar{
    .separador = "|",
    .campoTipo = 0,
    .disenos = {
        {.tipo = "01",
         .campos = {{.nombre = "TIPO"}, {.nombre = "FAMILIA"}, {.nombre = "DESCRIPCION"}}},
        {.tipo = "03",
         .campos = {{.nombre = "TIPO"},
                    {.nombre = "ARTICULO"},
                    {.nombre = "PRECIO", .tipo = TTipoCampo::Numero, .decimales = 3},
                    {.nombre = "ALTA", .tipo = TTipoCampo::Fecha, .formatoFecha = "dd/mm/yyyy"},
                    {.nombre = "NOTA"}},
         .cortaEsVacia = true}}};

TEST(FormatoSeparadoTest, ReadsAndWritesWindows1252Records) {
  // Both lines are converted to Windows-1252 first, so Lee must decode ñ and € from single bytes.
  // The second line stops after ALTA, which layout "03" accepts because cortaEsVacia is set.
  const std::string bytes = Utf8ToWin1252("01|07|Cañas y €uros\r\n03|A7|1.250|05/03/2024\r\n");
  const TLectura lectura = kSpar.Lee(bytes);
  ASSERT_TRUE(lectura.problemas.empty()) << lectura.problemas[0].Descripcion();
  ASSERT_EQ(lectura.registros.size(), 2u);
  EXPECT_EQ(lectura.registros[0]["DESCRIPCION"].texto, "Cañas y €uros");
  const TRegistro& articulo = lectura.registros[1];
  // "1.250" is read with '.' as the decimal point, giving 1.25. The layout's three decimals apply
  // only when the value is written back.
  EXPECT_DOUBLE_EQ(articulo["PRECIO"].numero, 1.25);
  EXPECT_EQ(articulo["ALTA"].fecha, EncodeDate(2024, 3, 5));
  EXPECT_EQ(articulo["NOTA"].texto, "");  // a short line the partner reads so

  std::vector<TProblema> problemas;
  EXPECT_EQ(kSpar.Escribe(kSpar.disenos[0], lectura.registros[0].valores, problemas),
            Utf8ToWin1252("01|07|Cañas y €uros"));
  // The empty NOTA still gets its separator, so the line ends in "|". This line is plain ASCII and
  // needs no conversion to compare.
  EXPECT_EQ(kSpar.Escribe(kSpar.disenos[1], articulo.valores, problemas),
            "03|A7|1.250|05/03/2024|");
  EXPECT_TRUE(problemas.empty());
}

TEST(FormatoSeparadoTest, WritesTheQuotingThePartnerUses) {
  const TDiseno diseno{.campos = {{.nombre = "CODIGO"}, {.nombre = "NOMBRE"}}};
  std::vector<TProblema> problemas;
  // With double quotes, a field is quoted only when it needs it. "Bar \"El Puerto\", S.L." holds
  // both the separator and quotes, so it is wrapped and each inner quote is doubled.
  TFormatoSeparado comillas{.separador = ",", .comillas = TComillas::Dobles};
  EXPECT_EQ(comillas.Escribe(diseno, {{"7"}, {"Bar \"El Puerto\", S.L."}}, problemas),
            "7,\"Bar \"\"El Puerto\"\", S.L.\"");
  // comillasSiempre quotes every field, even those that need nothing.
  comillas.comillasSiempre = true;
  EXPECT_EQ(comillas.Escribe(diseno, {{"7"}, {"Bar"}}, problemas), "\"7\",\"Bar\"");
  EXPECT_TRUE(problemas.empty());

  // Without quoting, a separator inside a text would make two fields.
  TFormatoSeparado cacaolat{.separador = "|#|"};
  // The value holding "|#|" is refused. The line keeps the fields before it with their separator,
  // and the problem names NOMBRE.
  EXPECT_EQ(cacaolat.Escribe(diseno, {{"7"}, {"a|#|b"}}, problemas), "7|#|");
  ASSERT_EQ(problemas.size(), 1u);
  EXPECT_EQ(problemas[0].campo, "NOMBRE");
  problemas.clear();
  // ☕ has no Windows-1252 byte, so it is refused the same way instead of being replaced.
  EXPECT_EQ(cacaolat.Escribe(diseno, {{"7"}, {"Bar ☕"}}, problemas), "7|#|");
  ASSERT_EQ(problemas.size(), 1u);
  EXPECT_EQ(problemas[0].campo, "NOMBRE");
}

// Cacaolat splits each line at every "|#|", wherever its characters meet: a
// value that makes one with the separator or its neighbour is refused like a
// value that holds one, naming its field; the rest of the line still shows.
TEST(FormatoSeparadoTest, AValueThatMakesTheSeparatorWithItsNeighboursIsAProblem) {
  const TDiseno diseno{
      .campos = {{.nombre = "CODIGO"}, {.nombre = "NOMBRE"}, {.nombre = "ESTADO"}}};
  // separadorFinal makes the line end in the separator, which is why a value in the last field can
  // also join with it.
  const TFormatoSeparado cacaolat{.separador = "|#|", .separadorFinal = true};
  struct Caso {
    std::vector<TValor> valores;
    const char* campo;  // "" when the line is sound
    const char* linea;
  } casos[] = {
      {{{"A1"}, {"AGUA|#"}, {"AC"}}, "NOMBRE", "A1|#|AGUA|#|#|AC|#|"},
      {{{"A1"}, {"#|AGUA"}, {"AC"}}, "NOMBRE", "A1|#|#|AGUA|#|AC|#|"},
      {{{"A1"}, {"#"}, {"AC"}}, "NOMBRE", "A1|#|#|#|AC|#|"},
      {{{"A1"}, {"AGUA"}, {"BT|#"}}, "ESTADO", "A1|#|AGUA|#|BT|#|#|"},  // with the last separator
      {{{"A1|"}, {""}, {"AC"}}, "", "A1||#||#|AC|#|"},
      {{{"A1"}, {"|AGUA#"}, {"#AC|"}}, "", "A1|#||AGUA#|#|#AC||#|"},
      {{{"A1"}, {""}, {""}}, "", "A1|#||#||#|"},
  };
  // For example, "AGUA|#" followed by "|#|" gives "AGUA|#|#|", where the first "|#|" starts inside
  // the value. "A1|" is sound because in "A1||#|" the first "|#|" still starts at the real
  // separator. Refused values are still written as given, so the line is compared in every case.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea);
    std::vector<TProblema> problemas;
    EXPECT_EQ(cacaolat.Escribe(diseno, c.valores, problemas), c.linea);
    // An empty campo marks a case that must write without any problem.
    if (*c.campo == '\0') {
      EXPECT_TRUE(problemas.empty());
      continue;
    }
    ASSERT_EQ(problemas.size(), 1u);
    EXPECT_EQ(problemas[0].campo, c.campo);
    // The problem text quotes the separator, so the user sees which characters clashed.
    EXPECT_NE(problemas[0].texto.find("separador |#|"), std::string::npos) << problemas[0].texto;
  }
}

TEST(FormatoSeparadoTest, EveryBadLineIsAProblemNamingLineAndField) {
  // A copy of kSpar with double quotes, so that an unclosed quote counts as a fault.
  TFormatoSeparado estricto = kSpar;
  estricto.comillas = TComillas::Dobles;
  struct Caso {
    const char* nombre;
    const char* linea;
    const char* campo;
  } casos[] = {
      {"an unknown record type", "09|x", "tipo de registro"},
      {"fewer fields than the layout", "01|07", "DESCRIPCION"},
      {"a price in the Spanish form where the partner writes '.'", "03|A7|1,25", "PRECIO"},
      {"a date that does not exist", "03|A7|1|31/02/2024", "ALTA"},
      {"a quote never closed", "01|\"07|Vinos", "FAMILIA"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    const TLectura lectura = estricto.Lee(std::string("01|01|Aguas\n") + caso.linea + "\n");
    ASSERT_EQ(lectura.problemas.size(), 1u) << lectura.problemas[1].Descripcion();
    EXPECT_EQ(lectura.problemas[0].linea, 2);
    // "01|07" lacks DESCRIPCION because layout "01" does not accept short lines. "1,25" is refused
    // because this partner writes '.' as the decimal point.
    EXPECT_EQ(lectura.problemas[0].campo, caso.campo);
    // Descripcion starts with the line and the field, in the Spanish the user reads.
    EXPECT_EQ(lectura.problemas[0].Descripcion().rfind("Línea 2, campo ", 0), 0u);
  }
}

}  // namespace
