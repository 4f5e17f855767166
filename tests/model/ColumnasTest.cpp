#include "model/core/Columnas.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/TableColumns.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

using columnas::Regla;
using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;

// The text with its string literals and quoted names blanked, upper-cased:
// what is left are keywords, names and punctuation.
std::string SinLiterales(std::string_view texto) {
  std::string limpio;
  char cierre = 0;
  for (char c : texto) {
    if (cierre) {
      if (c == cierre) cierre = 0;
      limpio += ' ';
    } else if (c == '\'' || c == '"') {
      cierre = c;
      limpio += ' ';
    } else {
      limpio += c;
    }
  }
  return UpperCase(limpio);
}

// The words and punctuation of a cleaned text, in order.
std::vector<std::string> Piezas(const std::string& texto) {
  std::vector<std::string> piezas;
  std::string palabra;
  auto corta = [&] {
    if (!palabra.empty()) piezas.push_back(palabra);
    palabra.clear();
  };
  for (char c : texto) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == ':') {
      palabra += c;
    } else {
      corta();
      if (!std::isspace(static_cast<unsigned char>(c))) piezas.emplace_back(1, c);
    }
  }
  corta();
  return piezas;
}

// The table an INSERT or UPDATE writes and the columns it assigns; no table
// for any other statement.
struct Escritura {
  std::string tabla;
  std::vector<std::string> columnas;
};

Escritura ColumnasEscritas(std::string_view texto) {
  const std::vector<std::string> p = Piezas(SinLiterales(texto));
  Escritura e;
  size_t i = 0;
  auto es = [&](size_t k, const char* pieza) { return k < p.size() && p[k] == pieza; };
  if (es(0, "UPDATE") && es(1, "OR") && es(2, "INSERT")) i = 2;
  if (es(i, "INSERT") && es(i + 1, "INTO") && i + 2 < p.size()) {
    e.tabla = p[i + 2];
    // The column list up to its closing parenthesis.
    for (size_t k = i + 4; es(i + 3, "(") && k < p.size() && p[k] != ")"; ++k)
      if (p[k] != ",") e.columnas.push_back(p[k]);
    return e;
  }
  if (es(0, "UPDATE") && es(2, "SET")) {
    e.tabla = p[1];
    // Each assignment's target: the name before "=" at the outer level.
    int nivel = 0;
    bool esperaColumna = true;
    for (size_t k = 3; k < p.size(); ++k) {
      if (p[k] == "(") ++nivel;
      if (p[k] == ")") --nivel;
      if (nivel > 0) continue;
      if (p[k] == "WHERE" || p[k] == "RETURNING") break;
      if (esperaColumna && es(k + 1, "=")) {
        e.columnas.push_back(p[k]);
        esperaColumna = false;
      }
      if (p[k] == ",") esperaColumna = true;
    }
  }
  return e;
}

bool Contiene(const std::vector<std::string>& nombres, std::string_view nombre) {
  for (const std::string& n : nombres)
    if (SameText(n, nombre)) return true;
  return false;
}

// Every column list a business object's statements name exists in its table:
// a misspelt or retired name would otherwise fail only when that statement
// first runs on a customer's database. A fixed text is checked the same way:
// the columns it writes exist, and each parameter it names is a column (or
// an alias) of the object's table, or one its caller binds itself.
TEST_F(CompanyDbFixture, EveryRegisteredStatementNamesRealColumns) {
  // The list of company databases lives in the system database.
  db::Database& sistema = testing_support::TestDatabase::Get().System();
  db::Transaction trSistema(sistema);
  db::Query querySistema(sistema, trSistema);
  const auto& sentencias = columnas::Registradas();
  ASSERT_FALSE(sentencias.empty());
  for (const columnas::Sentencia& s : sentencias) {
    SCOPED_TRACE(std::string(s.tabla) + " " + s.que);
    const auto& empresa = tablecolumns::Of(query_, s.tabla);
    const auto& reales = empresa.empty() ? tablecolumns::Of(querySistema, s.tabla) : empresa;
    ASSERT_FALSE(reales.empty()) << "no such table";
    for (const std::string& columna : s.columnas)
      EXPECT_TRUE(tablecolumns::Has(reales, columna)) << columna;
    if (s.texto.empty()) continue;
    SCOPED_TRACE(s.texto);
    if (!s.aMano) {
      for (const std::string& parametro : columnas::detail::ParametrosDe(s.texto))
        EXPECT_TRUE(Contiene(s.parametros, parametro)) << parametro;
    }
    const Escritura escritura = ColumnasEscritas(s.texto);
    if (escritura.tabla.empty()) continue;
    EXPECT_TRUE(SameText(escritura.tabla, s.tabla)) << escritura.tabla;
    EXPECT_FALSE(escritura.columnas.empty());
    for (const std::string& columna : escritura.columnas)
      EXPECT_TRUE(tablecolumns::Has(reales, columna)) << columna;
  }
}

// The reading of the texts the test above relies on.
TEST(ColumnasReglas, TheColumnsAFixedTextWritesAreReadFromIt) {
  const struct {
    const char* texto;
    const char* tabla;
    std::vector<std::string> columnas;
  } casos[] = {
      {"INSERT INTO T (A,b, C_)\n VALUES (:A, 'x,y', COALESCE(:B, 0))", "T", {"A", "B", "C_"}},
      {"UPDATE OR INSERT INTO T (A, B) VALUES (:A, :B) MATCHING (A)", "T", {"A", "B"}},
      {"update T set A=:A, B = SUBSTRING(:B FROM 1 FOR 2),\nC=':D, E=1' WHERE D = :D AND E=1",
       "T",
       {"A", "B", "C"}},
      {"SELECT A FROM T WHERE A = :A", "", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    const Escritura e = ColumnasEscritas(c.texto);
    EXPECT_EQ(e.tabla, c.tabla);
    EXPECT_EQ(e.columnas, c.columnas);
  }
}

// A small object with one column of each rule, on a table made for the test.
class Prueba {
public:
  struct Datos {
    std::string codigo;
    std::string texto;
    double importe = 0;
    int32_t numero = 0;
    TDateTime baja = 0;
    double maximo = -1;
    bool activo = false;
    bool web = true;
    std::string retirado;
  };
  Datos d_;
};

using T = columnas::Tabla<Prueba, &Prueba::d_>;
using D = Prueba::Datos;
constexpr columnas::Columna<Prueba> kTabla[] = {
    T::De<&D::codigo>("CODIGO", 4),
    T::De<&D::texto>("TEXTO", 10, Regla::NuloSiVacio),
    T::De<&D::importe>("IMPORTE"),
    T::De<&D::numero>("NUMERO", Regla::NuloSiCero),
    T::Fecha<&D::baja>("BAJA", Regla::NuloSinDia),
    T::De<&D::maximo>("MAXIMO").Centinela(-1).Inicial(-1),
    T::De<&D::activo>("ACTIVO", Regla::SiNo),
    T::De<&D::web>("WEB", Regla::UnoCero).Inicial(1).Opcional(),
    T::De<&D::retirado>("RETIRADO", Regla::SiempreNulo),
};
constexpr const char* kInsert[] = {"CODIGO", "TEXTO",  "IMPORTE", "NUMERO",  "BAJA",
                                   "MAXIMO", "ACTIVO", "WEB",     "RETIRADO"};

class ColumnasTest : public CompanyDbFixture {
protected:
  void SetUp() override {
    // DDL commits on its own transaction; the table stays for later tests.
    db::Transaction ddl(db_);
    db::Statement crear(db_, ddl);
    try {
      crear.SetSQL(
          "CREATE TABLE PRUEBA_COLUMNAS (CODIGO VARCHAR(4) NOT NULL, TEXTO VARCHAR(10), "
          "IMPORTE DOUBLE PRECISION, NUMERO INTEGER, BAJA TIMESTAMP, MAXIMO DOUBLE PRECISION, "
          "ACTIVO CHAR(1), WEB SMALLINT, RETIRADO VARCHAR(10))");
      crear.ExecQuery();
      ddl.Commit();
    } catch (const Exception&) {
      // made by an earlier test of this run
    }
  }

  Prueba Guardar(const Prueba& p) {
    static const std::string texto = columnas::TextoInsert("PRUEBA_COLUMNAS", kInsert);
    sql_.SetSQL(texto);
    columnas::Asignar<Prueba>(kTabla, p, sql_, kInsert);
    sql_.ExecQuery();
    sql_.Close();
    query_.SetSQL("SELECT * FROM PRUEBA_COLUMNAS WHERE CODIGO = :C");
    query_.ParamByName("C").SetString(p.d_.codigo);
    query_.Open();
    Prueba leido;
    columnas::Cargar<Prueba>(kTabla, leido, query_);
    query_.Close();
    return leido;
  }
};

TEST_F(ColumnasTest, EachRuleWritesItsNullsAndReadsThemBack) {
  Prueba vacio;
  vacio.d_.codigo = "A";
  vacio.d_.retirado = "X";
  Guardar(vacio);
  Fila fila = Row("SELECT * FROM PRUEBA_COLUMNAS WHERE CODIGO = 'A'");
  EXPECT_TRUE(fila["TEXTO"].IsNull());
  EXPECT_FALSE(fila["IMPORTE"].IsNull());
  EXPECT_TRUE(fila["NUMERO"].IsNull());
  EXPECT_TRUE(fila["BAJA"].IsNull());
  EXPECT_TRUE(fila["MAXIMO"].IsNull());
  EXPECT_EQ(fila["ACTIVO"].AsString(), "N");
  EXPECT_EQ(fila["WEB"].AsInteger(), 1);
  EXPECT_TRUE(fila["RETIRADO"].IsNull());

  Prueba lleno;
  lleno.d_ = {"B", "texto", 12.5, 7, EncodeDate(2026, 3, 1), 20, true, false, "X"};
  const Prueba leido = Guardar(lleno);
  EXPECT_EQ(leido.d_.texto, "texto");
  EXPECT_EQ(leido.d_.importe, 12.5);
  EXPECT_EQ(leido.d_.numero, 7);
  EXPECT_EQ(leido.d_.baja, EncodeDate(2026, 3, 1));
  EXPECT_EQ(leido.d_.maximo, 20);
  EXPECT_TRUE(leido.d_.activo);
  EXPECT_FALSE(leido.d_.web);
  EXPECT_EQ(leido.d_.retirado, "");  // never read

  vacio.d_.codigo = "C";
  EXPECT_EQ(Guardar(vacio).d_.maximo, -1);  // NULL reads back as the sentinel
}

TEST_F(ColumnasTest, ATextLongerThanItsColumnIsRefusedNamingIt) {
  Prueba p;
  p.d_.codigo = "D";
  p.d_.texto = "once letras";
  try {
    columnas::CheckAnchos<Prueba>(kTabla, p, kInsert);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("TEXTO"), std::string::npos) << e.Message();
  }
}

// A fixed text is its own list: each parameter it names is bound from the
// column of that name or alias; one that names no column is the caller's,
// and left unbound it stops the statement. A text too long for its column
// raises naming it before anything is bound.
TEST_F(ColumnasTest, AFixedTextBindsItsParametersFromTheColumnsByNameOrAlias) {
  constexpr columnas::Columna<Prueba> kConAlias[] = {
      T::De<&D::codigo>("CODIGO", 4),
      T::De<&D::texto>("TEXTO", 10, Regla::NuloSiVacio).ParametroComo("DESCRIPCION"),
      T::De<&D::importe>("IMPORTE"),
      T::De<&D::numero>("NUMERO", Regla::NuloSiCero),
  };
  const std::string texto =
      "INSERT INTO PRUEBA_COLUMNAS (CODIGO, TEXTO, NUMERO, MAXIMO)\n"
      "VALUES (:CODIGO, :descripcion, :NUMERO, :TOPE)";
  Prueba p;
  p.d_ = {"F", "alias", 99, 0, 0, 0, false, true, ""};
  sql_.SetSQL(texto);
  columnas::AsignarParametros<Prueba>(kConAlias, p, sql_);
  EXPECT_EQ(sql_.ParamByName("DESCRIPCION").Value().AsString(), "alias");
  EXPECT_TRUE(sql_.ParamByName("NUMERO").IsNull());
  EXPECT_THROW(sql_.ExecQuery(), db::DbError);  // TOPE is nobody's column
  sql_.ParamByName("TOPE").SetDouble(5);
  sql_.ExecQuery();
  Fila fila = Row("SELECT * FROM PRUEBA_COLUMNAS WHERE CODIGO = 'F'");
  EXPECT_EQ(fila["TEXTO"].AsString(), "alias");
  EXPECT_TRUE(fila["NUMERO"].IsNull());
  EXPECT_TRUE(fila["IMPORTE"].IsNull());  // the text does not name it
  EXPECT_EQ(fila["MAXIMO"].AsDouble(), 5);

  p.d_.codigo = "G";
  p.d_.texto = "once letras";
  EXPECT_THROW(columnas::CheckAnchos<Prueba>(kConAlias, p, texto), Exception);
  sql_.SetSQL(texto);
  EXPECT_THROW(columnas::AsignarParametros<Prueba>(kConAlias, p, sql_), Exception);
  EXPECT_FALSE(sql_.ParamByName("CODIGO").Given());
}

// Rows that carry an object beside others alias its columns; its own rows do
// not. Without the alias the column's own name is read, and is then required.
TEST_F(CompanyDbFixture, AnAliasOrOwnColumnReadsTheAliasWhenTheRowHasIt) {
  constexpr columnas::Columna<Prueba> kAlias[] = {
      T::De<&D::texto>("TEXTO", 10).CargaComoOPropio("TEXTO_ALIAS"),
  };
  const struct {
    const char* columnas;
    const char* esperado;  // null: raises
  } casos[] = {
      {"'alias' AS TEXTO_ALIAS, 'propio' AS TEXTO", "alias"},
      {"'propio' AS TEXTO", "propio"},
      {"'otro' AS CODIGO", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.columnas);
    query_.SetSQL(std::string("SELECT ") + c.columnas + " FROM RDB$DATABASE");
    query_.Open();
    Prueba p;
    if (c.esperado) {
      columnas::Cargar<Prueba>(kAlias, p, query_);
      EXPECT_EQ(p.d_.texto, c.esperado);
    } else {
      EXPECT_THROW(columnas::Cargar<Prueba>(kAlias, p, query_), Exception);
    }
    query_.Close();
  }
}

// Some flag columns count only 1 as yes; other programs leave 2, -1 or NULL.
TEST_F(CompanyDbFixture, AFlagOfOnlyOneReadsYesForOneAlone) {
  constexpr columnas::Columna<Prueba> kFlag[] = {
      T::De<&D::activo>("ACTIVO", Regla::SoloUno),
  };
  const struct {
    const char* valor;
    bool esperado;
  } casos[] = {{"1", true}, {"2", false}, {"-1", false}, {"0", false}, {"NULL", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    query_.SetSQL(std::string("SELECT CAST(") + c.valor +
                  " AS SMALLINT) AS ACTIVO FROM RDB$DATABASE");
    query_.Open();
    Prueba p;
    p.d_.activo = !c.esperado;
    columnas::Cargar<Prueba>(kFlag, p, query_);
    EXPECT_EQ(p.d_.activo, c.esperado);
    query_.Close();
    EXPECT_EQ(columnas::ValorParametro(kFlag[0], p).AsInt64(), c.esperado ? 1 : 0);
  }
}

TEST(ColumnasReglas, ClearGivesEachColumnItsInitialValueAndAssignCopiesThemAll) {
  Prueba p;
  p.d_ = {"A", "t", 1, 2, 3, 4, true, false, "r"};
  columnas::Limpiar<Prueba>(kTabla, p);
  EXPECT_EQ(p.d_.codigo, "");
  EXPECT_EQ(p.d_.importe, 0);
  EXPECT_EQ(p.d_.maximo, -1);
  EXPECT_FALSE(p.d_.activo);
  EXPECT_TRUE(p.d_.web);

  Prueba otro;
  otro.d_ = {"B", "t", 1.25, 2, 3, 4, true, false, "r"};
  columnas::Copiar<Prueba>(kTabla, p, otro);
  EXPECT_EQ(p.d_.codigo, "B");
  EXPECT_EQ(p.d_.importe, 1.25);
  EXPECT_EQ(p.d_.baja, 3);
  EXPECT_FALSE(p.d_.web);
}

TEST(ColumnasReglas, ClearAndAssignLeaveAColumnKeptApart) {
  // A value the object keeps apart, in a member of its own.
  static std::string aparte;
  using P = columnas::Tabla<Prueba, &Prueba::d_>;
  static constexpr columnas::Columna<Prueba> kConAparte[] = {
      P::De<&D::codigo>("CODIGO", 4),
      P::Propia(
          "TEXTO", columnas::Tipo::Texto, [](const Prueba&) { return Variant(aparte); },
          [](Prueba&, const Variant& v) { aparte = v.AsString(); })
          .Aparte(),
  };
  Prueba p;
  p.d_.codigo = "A";
  aparte = "guardado";
  columnas::Limpiar<Prueba>(kConAparte, p);
  EXPECT_EQ(p.d_.codigo, "");
  EXPECT_EQ(aparte, "guardado");

  Prueba otro;
  otro.d_.codigo = "B";
  columnas::Copiar<Prueba>(kConAparte, p, otro);
  EXPECT_EQ(p.d_.codigo, "B");
  EXPECT_EQ(aparte, "guardado");
}

// Two objects that share a header struct describe its columns once, through
// member pointers of the shared struct.
struct Compartida {
  std::string nombre;
  int32_t bultos = 1;
};
struct Documento : Compartida {
  double total = 0;
};
using CD = columnas::Campos<Documento>;
constexpr auto kDocumento = columnas::Juntar<Documento>(
    std::array<columnas::Columna<Documento>, 2>{CD::De<&Compartida::nombre>("NOMBRE", 4),
                                                CD::De<&Compartida::bultos>("BULTOS")},
    std::array<columnas::Columna<Documento>, 1>{CD::De<&Documento::total>("TOTAL")});

TEST(ColumnasReglas, SharedFieldsJoinTablesAndNamedCopiesLeaveTheRest) {
  EXPECT_EQ(columnas::Nombres<Documento>(kDocumento),
            (std::vector<std::string>{"NOMBRE", "BULTOS", "TOTAL"}));
  Documento origen;
  origen.nombre = "uno";
  origen.bultos = 3;
  origen.total = 9;
  Documento copia;
  constexpr const char* kCopia[] = {"BULTOS", "TOTAL"};
  columnas::Copiar<Documento>(kDocumento, copia, origen, kCopia);
  EXPECT_EQ(copia.nombre, "");
  EXPECT_EQ(copia.bultos, 3);
  EXPECT_EQ(copia.total, 9);
}

TEST_F(ColumnasTest, NamedColumnsLoadInOrderAndOnlyARequiredOneMissingRaises) {
  Prueba p;
  p.d_ = {"E", "texto", 1, 2, 0, 4, true, false, ""};
  Guardar(p);
  // A row without WEB (optional) and without IMPORTE (required).
  query_.SetSQL("SELECT CODIGO, TEXTO FROM PRUEBA_COLUMNAS WHERE CODIGO = 'E'");
  query_.Open();
  Prueba leido;
  leido.d_.web = true;
  constexpr const char* kSinFalta[] = {"TEXTO", "WEB"};
  columnas::CargarColumnas<Prueba>(kTabla, leido, query_, kSinFalta);
  EXPECT_EQ(leido.d_.texto, "texto");
  EXPECT_TRUE(leido.d_.web);
  constexpr const char* kConFalta[] = {"CODIGO", "IMPORTE", "NUMERO"};
  EXPECT_THROW(columnas::CargarColumnas<Prueba>(kTabla, leido, query_, kConFalta), Exception);
  EXPECT_EQ(leido.d_.codigo, "E");  // read before the missing one
  EXPECT_EQ(leido.d_.numero, 0);    // never reached
  query_.Close();
}

// The positions of a named list are kept per table and list: a list whose
// names change at the same address is looked up again.
TEST(ColumnasReglas, ANamedListReusedWithOtherNamesCopiesTheNewOnes) {
  Documento origen;
  origen.nombre = "uno";
  origen.bultos = 3;
  origen.total = 9;
  std::vector<const char*> lista = {"BULTOS"};
  Documento copia;
  columnas::Copiar<Documento>(kDocumento, copia, origen, lista);
  EXPECT_EQ(copia.bultos, 3);
  EXPECT_EQ(copia.nombre, "");
  lista[0] = "nombre";
  Documento otra;
  columnas::Copiar<Documento>(kDocumento, otra, origen, lista);
  EXPECT_EQ(otra.nombre, "uno");
  EXPECT_EQ(otra.bultos, Documento{}.bultos);
  lista[0] = "NO_EXISTE";
  EXPECT_THROW(columnas::Copiar<Documento>(kDocumento, otra, origen, lista), Exception);
}

TEST(ColumnasReglas, StatementTextsKeepTheListsOrder) {
  constexpr const char* kLista[] = {"B", "A", "K"};
  EXPECT_EQ(columnas::TextoInsert("T", kLista), "INSERT INTO T (B, A, K)\nVALUES (:B, :A, :K)");
  EXPECT_EQ(columnas::TextoUpdate("T", kLista, {"K"}), "UPDATE T SET B = :B, A = :A\nWHERE K = :K");
  EXPECT_EQ(columnas::TextoUpdate("T", kLista, {"A", "K"}),
            "UPDATE T SET B = :B\nWHERE A = :A AND K = :K");
}

}  // namespace
