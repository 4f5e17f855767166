/*
 * Tests reading the partner's fixed-width import files. LineasHeineken splits raw bytes into
 * records after working out their encoding, and Corta cuts a record into fields by character
 * position. EstadoCliente and EstadoArticulo choose a row's text, icon and type from the record
 * type and whether the code is already known. NumeroImplicito formats numbers that carry implied
 * decimals. CargaClientes and CargaArticulos build list rows and update counters in a
 * TEstadoProceso. The database tests check that the lookup maps read in one pass give the same
 * answers as the per-code Find lookups, inside a transaction that is rolled back.
 */
#include "partners/heineken/FicherosHeineken.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Encoding.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace heineken;

// A record of `largo` blanks with the texts at their 1-based positions.
std::string Linea(size_t largo, const std::map<int, std::string>& textos) {
  // replace writes over the blanks without shifting what follows, so the record keeps its width
  // unless a text runs past largo.
  std::string linea(largo, ' ');
  for (const auto& [pos, texto] : textos)
    linea.replace(static_cast<size_t>(pos - 1), texto.size(), texto);
  return linea;
}

// Builds a 185-wide customer record with its type in the last column; a largo of 184 drops that
// column, so the type is cut as empty.
std::string Cliente(const std::string& codigo, const std::string& tipo, size_t largo = 185) {
  return Linea(largo, {{1, "CONC000001"},
                       {11, "20240315"},
                       {19, "1"},
                       {20, codigo},
                       {30, "B12345678"},
                       {39, "0P"},
                       {41, "BAR PEPE"},
                       {71, "PEPE SL"},
                       {101, "C/ MAYOR 1"},
                       {131, "28001"},
                       {136, "MADRID"},
                       {164, "911234567"},
                       {173, "917654321"},
                       {182, "R"},
                       {183, "A"},
                       {184, "I"},
                       {185, tipo}});
}

// Builds a 137-wide article record: the weight takes five digits from column 94 and the type is at
// 137.
std::string Articulo(const std::string& codigo, const std::string& tipo,
                     const std::string& peso = "00500") {
  return Linea(137, {{1, "CONC000001"},
                     {11, "20240301"},
                     {19, "EUR"},
                     {22, codigo},
                     {40, "CERVEZA HEINEKEN TERCIO 33CL"},
                     {80, "2100"},
                     {84, "00330"},
                     {89, "V"},
                     {90, "24"},
                     {92, "80"},
                     {94, peso},
                     {99, "8410000000001"},
                     {112, "0001250"},
                     {119, "FIANZA1"},
                     {137, tipo}});
}

// The cases show the rules: the 0x1A end mark and a final empty line are dropped, an empty line
// inside the file is kept, and a byte-order mark selects UTF-8 or UTF-16 in either byte order.
TEST(FicherosHeinekenTest, EveryLineIsARecordButAnEmptyOrEndOfFileLastLine) {
  struct Caso {
    const char* nombre;
    std::string bytes;
    std::vector<std::string> lineas;
  } casos[] = {
      {"CR LF after every line", "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
      {"no line end at the end", "a\nb\nc", {"a", "b", "c"}},
      {"CR only", "a\rb", {"a", "b"}},
      {"end-of-file mark", "a\r\nb\r\n\x1A", {"a", "b"}},
      {"an empty line inside is a record", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a trailing empty line", "a\r\n\r\n", {"a"}},
      {"Windows-1252", "Mu\xF1oz\r\n", {"Muñoz"}},
      {"UTF-8 with its mark", "\xEF\xBB\xBFMuñoz\r\n", {"Muñoz"}},
      {"UTF-16 with its mark", std::string("\xFF\xFEM\0\xF1\0\r\0\n\0", 10), {"Mñ"}},
      {"big-endian UTF-16", std::string("\xFE\xFF\0M\0\xF1\0\r\0\n", 10), {"Mñ"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(LineasHeineken(c.bytes), c.lineas);
  }
  // UTF-8 sent as Windows-1252 ("Á" is C3 81): the file is refused whole,
  // naming it; "Cargar" shows that in its box and lists nothing.
  try {
    // 0x81 has no character in Windows-1252, so the whole file is refused; the message gives the
    // path and the byte's 0-based position (M, u, C3, then 81 at 3).
    LineasHeineken("Mu\xC3\x81oz\r\n", "/datos/CLIENTES.DAT");
    ADD_FAILURE() << "read";
  } catch (const EncodingError& e) {
    EXPECT_EQ(e.Message(),
              "Fichero \"/datos/CLIENTES.DAT\": el texto no es Windows-1252 válido (byte 0x81 en "
              "la posición 3)");
  }
}

TEST(FicherosHeinekenTest, FieldsAreCutByCharactersAsTheyStand) {
  std::vector<std::string> campos;
  // Accented letters count one character each; nothing is trimmed.
  Corta(FormatoClientes(), Cliente("  H00001  ", "A"), campos);
  ASSERT_EQ(campos.size(), static_cast<size_t>(kCamposCliente));
  EXPECT_EQ(campos[ccCodigoHesa], "  H00001  ");
  EXPECT_EQ(campos[ccNombre], "BAR PEPE" + std::string(22, ' '));
  EXPECT_EQ(campos[ccTipoRegistro], "A");

  std::string acentos = Cliente("H1", "M");
  // The first 6 bytes "BAR PE" at offset 40 are replaced by "ÑANDÚ ", which is 8 bytes but 6
  // characters. The name still spans 30 characters and the next field starts where it should.
  acentos.replace(40, 6, "ÑANDÚ ");
  Corta(FormatoClientes(), acentos, campos);
  EXPECT_EQ(campos[ccNombre], "ÑANDÚ PE" + std::string(22, ' '));
  EXPECT_EQ(campos[ccRazonSocial].substr(0, 7), "PEPE SL");
  EXPECT_EQ(campos[ccTipoRegistro], "M");

  // A short line: fields past its end are empty, one across it stops there.
  Corta(FormatoClientes(), "CONC0000012024031", campos);
  EXPECT_EQ(campos[ccConcesionario], "CONC000001");
  EXPECT_EQ(campos[ccMesAlta], "03");
  EXPECT_EQ(campos[ccDiaAlta], "1");
  EXPECT_EQ(campos[ccCodigoHesa], "");
  EXPECT_EQ(campos[ccTipoRegistro], "");
}

// Per the cases: an empty type acts as "A", and "B" means removal whether or not the code is
// found. "M" with an unknown code becomes a new customer of type "A". Only "A" or empty with a
// known code is marked existente. A blank or unknown type gets no text and no icon.
TEST(FicherosHeinekenTest, CustomerStatesFollowTheRecordTypeAndTheLookup) {
  struct Caso {
    const char* tipo;
    bool encontrado;
    const char* texto;
    int icono;
    const char* tipoFila;
    bool existente;
  } casos[] = {
      {"A", true, "Cliente sin cambios.", kIconoHecho, " ", true},
      {"A", false, "El cliente no existe, se dará de alta.", kIconoAlta, "A", false},
      {"B", true, "El cliente dará de baja.", kIconoActualizar, "B", false},
      {"B", false, "El cliente dará de baja.", kIconoActualizar, "B", false},
      {"M", true, "El cliente se actualizará.", kIconoActualizar, "M", false},
      {"M", false, "El cliente no existe, se dará de alta.", kIconoAlta, "A", false},
      {"", true, "Cliente sin cambios.", kIconoHecho, " ", true},
      {"", false, "El cliente no existe, se dará de alta.", kIconoAlta, "A", false},
      {" ", true, "", kSinIcono, " ", false},
      {"X", false, "", kSinIcono, "X", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string("'") + c.tipo + "' " + (c.encontrado ? "found" : "unknown"));
    const TEstadoRegistro e = EstadoCliente(c.tipo, c.encontrado);
    EXPECT_STREQ(e.texto, c.texto);
    EXPECT_EQ(e.icono, c.icono);
    EXPECT_EQ(e.tipo, c.tipoFila);
    EXPECT_EQ(e.existente, c.existente);
  }
  EXPECT_STREQ(EstadoArticulo("A", true).texto,
               "El artículo ya existe en la BBDD. No se importará.");
  EXPECT_TRUE(EstadoArticulo("A", true).existente);
  EXPECT_STREQ(EstadoArticulo("M", true).texto, "El artículo existe en la BBDD. Se actualizará.");
  EXPECT_EQ(EstadoArticulo("M", true).icono, kIconoAlta);
  EXPECT_STREQ(EstadoArticulo("A", false).texto, "El artículo NO EXISTE en la BBDD. Se importará.");
}

TEST(FicherosHeinekenTest, ImpliedDecimalsAndTheMasksOfTheInterface) {
  struct Caso {
    const char* mascara;
    double valor;
    const char* texto;
  } mascaras[] = {
      {"#0.##", 21, "21"},
      {"##0.##", 3.3, "3,3"},
      {"0.#0", 0.125, "0,13"},
      {"###########0.##0", 12.5, "12,500"},
      {"##0.####", 0.0125, "0,0125"},
      {"###########0.###", 0, "0"},
  };
  for (const Caso& c : mascaras) {
    SCOPED_TRACE(c.mascara);
    EXPECT_EQ(FormatFloat(c.mascara, c.valor), c.texto);
  }
  // A code holding non-digits, or an empty one, throws instead of printing a number.
  EXPECT_EQ(NumeroImplicito("2100", 3, "#0.##"), "21");
  EXPECT_EQ(NumeroImplicito("00330", 4, "##0.##"), "3,3");
  EXPECT_EQ(NumeroImplicito("0001250", 4, "##0.####"), "0,125");
  EXPECT_THROW(NumeroImplicito("0A5B0", 4, "##0.##"), Exception);
  EXPECT_THROW(NumeroImplicito("", 4, "##0.##"), Exception);
}

TEST(FicherosHeinekenTest, LoadsMakeOneRowPerRecordAndAnErrorRowForABadNumber) {
  TEstadoProceso estado(false);
  estado.SetEnProceso(true);
  TRegistrosCargados clientes;
  const TCodigosClientes conocidos{{"H00001", 5}};
  // The seven rows are: A known, A new, M new (shown as "A"), B, blank type, a 184-wide record
  // whose type is empty, and a 15-character line. Rows 0 and 5 are the two existing ones.
  CargaClientes({Cliente("H00001", "A"), Cliente("H00002", "A"), Cliente("H00003", "M"),
                 Cliente("H00001", "B"), Cliente("H00001", " "), Cliente("H00001", "", 184),
                 "CONC00000120240"},
                conocidos, clientes, estado);
  ASSERT_EQ(clientes.Count(), 7u);
  EXPECT_EQ(clientes.Caption(0), "Cliente sin cambios.");
  EXPECT_EQ(clientes.SubItem(2, lcTipoRegistro), "A");
  EXPECT_EQ(clientes.Imagen(4), kSinIcono);
  EXPECT_EQ(clientes.Caption(4), "");
  EXPECT_EQ(clientes.SubItem(5, lcTipoRegistro), " ");
  EXPECT_EQ(clientes.SubItem(0, lcFechaAlta), "15/03/2024");
  // The short last record has a year, a one-digit month "0" and no day, so the date prints as
  // "/0/2024" and the code is empty.
  EXPECT_EQ(clientes.SubItem(6, lcFechaAlta), "/0/2024");
  EXPECT_EQ(clientes.SubItem(6, lcCodigoHesa), "");
  EXPECT_EQ(estado.Contador(kClientesExistentes), 2);
  EXPECT_EQ(estado.Progreso().estado,
            "7 cargados. 2 ya existentes. 0 importados/actualizados. 0 errores.");
  EXPECT_FALSE(estado.Progreso().visible);

  TRegistrosCargados articulos;
  // HK-2's weight "0A5B0" is not a number, so its row becomes an error row with only a caption.
  // HK-1 maps to ART1 and counts as existing.
  CargaArticulos({Articulo("HK-1", "A"), Articulo("HK-2", "A", "0A5B0")}, {{"HK-1", "ART1"}},
                 articulos, estado);
  ASSERT_EQ(articulos.Count(), 2u);
  EXPECT_EQ(articulos.SubItem(0, laCodigoArticulo), "ART1");
  EXPECT_EQ(articulos.SubItem(0, laTipoIva), "21");
  EXPECT_EQ(articulos.SubItem(0, laVolumen), "3,3");
  EXPECT_EQ(articulos.SubItem(0, laPeso), "5");
  EXPECT_EQ(articulos.SubItem(0, laFecha), "01/03/2024");
  EXPECT_EQ(articulos.Imagen(1), kIconoError);
  EXPECT_EQ(articulos.Celdas(1), 1u);  // an empty row: its caption only
  EXPECT_EQ(estado.Contador(kErroresArticulos), 1);
  EXPECT_EQ(estado.Contador(kArticulosExistentes), 1);

  // A stop between two records (a page change runs it in the window's
  // events) ends the loop before the next one; the final text still counts
  // what was loaded.
  struct Para : TVistaProceso {
    TEstadoProceso* estado = nullptr;
    void ProcesaEventos() override { estado->Detener(); }
  } para;
  // The state pointer is set before binding, so the first event call already has a state to stop.
  para.estado = &estado;
  estado.Vincula(&para);
  estado.SetEnProceso(true);
  TRegistrosCargados parada;
  CargaClientes({Cliente("H1", "A"), Cliente("H2", "A"), Cliente("H3", "A")}, {}, parada, estado);
  // Unbinds because para is destroyed before estado and would otherwise be left as a dangling
  // view.
  estado.Vincula(nullptr);
  EXPECT_EQ(parada.Count(), 1u);
  EXPECT_EQ(estado.Progreso().estado,
            "1 cargados. 0 ya existentes. 0 importados/actualizados. 0 errores.");
}

// The lookups on a company database, inside a transaction rolled back at the end.
class CodigosHeinekenTest : public testing::Test {
protected:
  void Run(const std::string& sql) {
    db::Statement st(db_, tr_);
    st.SetSQL(sql);
    st.ExecQuery();
  }
  ~CodigosHeinekenTest() override {
    if (tr_.InTransaction()) tr_.Rollback();
  }
  db::Database& db_ = testing_support::TestDatabase::Get().Company();
  // Read committed with no wait, so a lock conflict fails at once instead of blocking the test.
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
};

// Per the cases: customer codes ignore trailing spaces but not leading ones, while article
// references ignore both. Both lookups are case-sensitive. With duplicates the lower key wins:
// customer 20 over 30, article A1 over B2. A quote in a code matches as written, and an empty code
// finds nothing.
TEST_F(CodigosHeinekenTest, OneReadAnswersAsTheBoundLookupDoes) {
  Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, CODIGO_HEINEKEN) VALUES (30, 'B', 'H00001')");
  Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, CODIGO_HEINEKEN) VALUES (20, 'A', 'H00001  ')");
  Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, CODIGO_HEINEKEN) VALUES (40, 'C', 'O''NEIL')");
  Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, CODIGO_HEINEKEN) VALUES (50, 'D', ' H9')");
  Run("INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR) VALUES ('B2', 'x', 'HK-1')");
  Run("INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR) VALUES ('A1', 'y', 'HK-1')");
  Run("INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR) VALUES ('C3', 'z', 'hk-2')");
  db::Query q(db_, tr_);
  const TCodigosClientes clientes = LeeCodigosClientes(q);
  const TCodigosArticulos articulos = LeeCodigosArticulos(q);

  struct Cli {
    const char* codigo;  // as cut
    int cliente;
  } casosClientes[] = {
      {"H00001    ", 20}, {"H00001", 20}, {"O'NEIL    ", 40}, {"H9        ", 0}, {" H9       ", 50},
      {"h00001    ", 0},  {"", 0},
  };
  for (const Cli& c : casosClientes) {
    SCOPED_TRACE(std::string("'") + c.codigo + "'");
    EXPECT_EQ(FindClienteHeineken(q, c.codigo), c.cliente);
    // Each answer from the map read in one pass, keyed through ClaveCliente, must equal the single
    // lookup for the same code.
    const auto it = clientes.find(std::string(ClaveCliente(c.codigo)));
    EXPECT_EQ(it == clientes.end() ? 0 : it->second, c.cliente);
  }
  struct Art {
    const char* codigo;
    const char* articulo;
  } casosArticulos[] = {
      {"HK-1              ", "A1"},
      {"  HK-1            ", "A1"},
      {"HK-2              ", ""},
      {"hk-2              ", "C3"},
  };
  for (const Art& c : casosArticulos) {
    SCOPED_TRACE(std::string("'") + c.codigo + "'");
    EXPECT_EQ(FindArticuloRefProveedor(q, c.codigo), c.articulo);
    const auto it = articulos.find(ClaveArticulo(c.codigo));
    EXPECT_EQ(it == articulos.end() ? std::string() : it->second, c.articulo);
  }
}

}  // namespace
