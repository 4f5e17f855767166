/*
 * Tests report::TInforme and TInformeQt. TInforme loads a JSON report definition from a file,
 * binds named parameters into its SQL and runs it inside a transaction. The result is a Resultado
 * of header lines and typed rows, which TInformeQt renders as HTML or PDF. kAgrupado selects three
 * fixed rows, so grouping on G yields detail rows, one subtotal per group and a grand total, all
 * formatted with the column mask. A definition that fails to load throws ReportError and keeps the
 * previous one, and column widths and flags are checked for type and range.
 */
#include "platform/report/Informe.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/db/Transaction.h"
#include "platform/report/qt/InformeQt.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestDatabase.h"

namespace {

using report::Fila;

// A definition over a fixed set of rows (no table needed): three rows in two
// groups, so subtotals, the grand total and the masks all show.
constexpr const char* kAgrupado = R"({
  "titulo": "Prueba",
  "cabecera": [{"texto": "Grupo: ", "parametro": "PGRUPO"}],
  "sql": "SELECT G, N, V FROM (SELECT 'A' AS G, CAST('uno' AS VARCHAR(10)) AS N, CAST(1.5 AS DOUBLE PRECISION) AS V FROM RDB$DATABASE UNION ALL SELECT 'A', 'dos', 1000 FROM RDB$DATABASE UNION ALL SELECT 'B', 'tres', 2 FROM RDB$DATABASE) WHERE G >= CAST(:pGrupo AS VARCHAR(1)) AND N <> ':noParam' ORDER BY G, N",
  "agrupar": "G",
  "columnas": [
    {"titulo": "Nombre", "campo": "N"},
    {"titulo": "Valor", "campo": "V", "formato": "#,##0.00", "suma": true}
  ]
})";

// Writes the text to a named file in the temp folder, replacing any earlier one. The stream is a
// temporary, so it is flushed and closed before the path is returned.
std::string Escribe(const std::string& nombre, const std::string& texto) {
  const auto ruta = std::filesystem::temp_directory_path() / nombre;
  std::ofstream(ruta, std::ios::binary | std::ios::trunc) << texto;
  return ruta.string();
}

TEST(InformeTest, RunsWithBoundParametersSubtotalsAndAGrandTotal) {
  report::TInforme informe;
  informe.SetReportName(Escribe("tarvex_informe_agrupado.rpt", kAgrupado));
  EXPECT_FALSE(informe.HasSavedData());
  // Parameter names are found without regard to case; a colon inside a
  // literal is none, so it is no parameter to set.
  informe.SetParamValue("PGRUPO", "A");
  // ':noParam' lies inside a string literal in the SQL, so no such parameter exists to set.
  EXPECT_THROW(informe.SetParamValue("noParam", "x"), report::ReportError);

  db::Database& company = testing_support::TestDatabase::Get().Company();
  db::Transaction tr(company);
  // Rows come ordered by G, then N, so 'dos' precedes 'uno'. A's subtotal is 1000 + 1.5 =
  // 1.001,50, and the total adds B's 2 to give 1.003,50.
  const report::Resultado r = informe.Ejecuta(company, tr);
  EXPECT_EQ(r.titulo, "Prueba");
  ASSERT_EQ(r.cabecera.size(), 1u);
  EXPECT_EQ(r.cabecera[0], "Grupo: A");
  const std::vector<std::pair<Fila::Tipo, std::vector<std::string>>> esperadas = {
      {Fila::Tipo::Detalle, {"dos", "1.000,00"}},      {Fila::Tipo::Detalle, {"uno", "1,50"}},
      {Fila::Tipo::Subtotal, {"Total A", "1.001,50"}}, {Fila::Tipo::Detalle, {"tres", "2,00"}},
      {Fila::Tipo::Subtotal, {"Total B", "2,00"}},     {Fila::Tipo::Total, {"Total", "1.003,50"}}};
  ASSERT_EQ(r.filas.size(), esperadas.size());
  for (size_t i = 0; i < esperadas.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.filas[i].tipo, esperadas[i].first);
    EXPECT_EQ(r.filas[i].celdas, esperadas[i].second);
  }
  // The value is bound, never pasted: a quote in it is just text.
  informe.SetParamValue("pGrupo", "'");
  // G >= ''' holds for both 'A' and 'B', so the same six rows come back.
  EXPECT_EQ(informe.Ejecuta(company, tr).filas.size(), 6u);
  // Rolling back leaves the test database as it was found.
  tr.Rollback();
}

TEST(InformeTest, RendersTheRunToAPdfFile) {
  // Rendering needs the Qt application this helper provides.
  testing_support::QtApp();
  report::TInformeQt informe;
  informe.SetReportName(Escribe("tarvex_informe_pdf.rpt", kAgrupado));
  informe.SetParamValue("pGrupo", "B");
  db::Database& company = testing_support::TestDatabase::Get().Company();
  db::Transaction tr(company);
  // The connection and transaction are handed over as pointers, and RenderPdf runs the query
  // through them.
  informe.SetConexion(&company, &tr);
  const std::string pdf = (std::filesystem::temp_directory_path() / "tarvex_informe.pdf").string();
  std::filesystem::remove(pdf);
  informe.RenderPdf(pdf);
  tr.Rollback();
  std::ifstream in(pdf, std::ios::binary);
  std::string inicio(5, '\0');
  in.read(inicio.data(), 5);
  EXPECT_EQ(inicio, "%PDF-");
  // Without a connection the run fails instead of printing an empty page.
  report::TInformeQt suelto;
  suelto.SetReportName(Escribe("tarvex_informe_pdf.rpt", kAgrupado));
  EXPECT_THROW(suelto.RenderPdf(pdf + "2"), report::ReportError);
  EXPECT_FALSE(std::filesystem::exists(pdf + "2"));
}

TEST(InformeTest, AnUnreadableDefinitionLeavesTheLastOneInPlace) {
  report::TInforme informe;
  const std::string bueno = Escribe("tarvex_informe_bueno.rpt", kAgrupado);
  informe.SetReportName(bueno);
  // Broken JSON, an array, a definition without columns, a column without a field, and columns
  // that are not an array must each be refused.
  for (const char* texto : {"{ no", "[]", R"({"sql": "SELECT 1 FROM RDB$DATABASE"})",
                            R"({"sql": "S", "columnas": [{"titulo": "sin campo"}]})",
                            R"({"sql": "S", "columnas": 3})"}) {
    SCOPED_TRACE(texto);
    EXPECT_THROW(informe.SetReportName(Escribe("tarvex_informe_malo.rpt", texto)),
                 report::ReportError);
    // After each failed load the report still names the good file.
    EXPECT_EQ(informe.ReportName(), bueno);
  }
  EXPECT_THROW(informe.SetReportName("/no/existe.rpt"), report::ReportError);
}

// A width is a whole number of points, from one to a few pages: a number an
// int cannot hold was once converted regardless.
TEST(InformeTest, AColumnWidthIsAWholeNumberInASaneRange) {
  auto definicion = [](const std::string& columna) {
    return R"({"sql": "SELECT 1 AS N FROM RDB$DATABASE", "columnas": [{"campo": "N", )" + columna +
           "}]}";
  };
  // Widths from 1 to 2000 are read as given.
  for (const auto& [ancho, leido] : {std::pair{"1", 1}, {"2000", 2000}, {"120", 120}}) {
    SCOPED_TRACE(ancho);
    EXPECT_EQ(report::Definicion::DesdeTexto(definicion(std::string("\"ancho\": ") + ancho))
                  .columnas[0]
                  .ancho,
              leido);
  }
  // Widths that are out of range, fractional, strings or null are refused, and so are sum flags
  // given as a number or a string.
  for (const char* columna :
       {R"("ancho": 1e10)", R"("ancho": 10000000000)", R"("ancho": 18446744073709551615)",
        R"("ancho": -5)", R"("ancho": 0)", R"("ancho": 2001)", R"("ancho": 80.5)",
        R"("ancho": "80")", R"("ancho": null)", R"("suma": 1)", R"("suma": "sí")"}) {
    SCOPED_TRACE(columna);
    EXPECT_THROW(report::Definicion::DesdeTexto(definicion(columna)), report::ReportError);
  }
  // A string given for 'total' is refused as well.
  EXPECT_THROW(report::Definicion::DesdeTexto(
                   R"({"sql": "S", "total": "no", "columnas": [{"campo": "N"}]})"),
               report::ReportError);
}

TEST(InformeTest, TheDocumentEscapesTheDataItShows) {
  // A hand-built result with a title, one header line, one column and one detail row, so Html runs
  // without a database.
  report::Resultado r{
      "<Título>", {"a & b"}, {{"Nombre", "N", 80, ""}}, {{Fila::Tipo::Detalle, {"<b>x</b>"}}}};
  const std::string html = report::TInformeQt::Html(r);
  EXPECT_NE(html.find("&lt;Título&gt;"), std::string::npos);
  EXPECT_NE(html.find("a &amp; b"), std::string::npos);
  // The markup inside the cell must appear escaped, not as a live tag.
  EXPECT_EQ(html.find("<b>x</b>"), std::string::npos);
}

}  // namespace
