// The order run of the Begano import: numbering from the series' counter,
// the lines of DETA.TXT with their discount and levy, the articles written
// back, and what a refused or failed order leaves behind.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "partners/begano/FicherosBegano.h"
#include "partners/begano/ImportacionBegano.h"
#include "partners/core/EstadoProceso.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/partners/LecturaBase.h"
#include "tests/partners/core/BeganoLineas.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/ProcesoHijo.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace fs = std::filesystem;

namespace {

using begano_test::Linea;
using testing_support::TestDatabase;

// Its date (positions 9 to 16) is the date of its lines (Detalle).
std::string Cabecera(const std::string& serie, const std::string& numero,
                     const std::string& cif = "B111", const std::string& ano = "2024") {
  return Linea(313, {{1, serie},
                     {3, numero},
                     {9, ano + "0301"},
                     {27, "BAR"},
                     {222, cif},
                     {242, ano + "0220"},
                     {251, "        100.00"},
                     {266, "         21.00"},
                     {281, "          5.00"},
                     {296, "          0.30"}});
}

// One DETA.TXT record; the amounts as Begano writes them.
struct TLineaPrueba {
  std::string serie, numero, codigo = "BEG01";
  std::string tipo = "1", iva = "1";
  std::string precio = "2.5", cantidad = "10", importe = "22.50", dto = "0.25", verde = "0.012";
  std::string fecha = "20240301";
};
std::string Detalle(const TLineaPrueba& l) {
  const auto importe = [](const std::string& t) { return std::string(15 - t.size(), ' ') + t; };
  return Linea(207, {{1, l.serie},
                     {3, l.numero},
                     {9, l.fecha},
                     {17, "001"},
                     {20, l.tipo},
                     {21, l.codigo},
                     {37, "  CERVEZA RUBIA  "},
                     {87, l.iva},
                     {88, importe(l.precio)},
                     {118, importe(l.cantidad)},
                     {133, importe(l.importe)},
                     {163, importe(l.dto)},
                     {193, importe(l.verde)}});
}

// The orders "1/1" to "1/n" of customer B111, one line each.
std::vector<std::string> CabecerasSeguidas(int n) {
  std::vector<std::string> cabeceras;
  for (int i = 1; i <= n; ++i) cabeceras.push_back(Cabecera("1", std::to_string(i)));
  return cabeceras;
}
std::vector<TLineaPrueba> LineasSeguidas(int n) {
  std::vector<TLineaPrueba> lineas;
  for (int i = 1; i <= n; ++i) lineas.push_back({.serie = "1", .numero = std::to_string(i)});
  return lineas;
}

TOpcionesPedidosBegano OpcionesPrueba(const fs::path& carpeta) {
  TOpcionesPedidosBegano o;
  o.carpeta = carpeta.string();
  o.serie = "1";
  o.almacen = "001";
  o.vendedor = "V1";
  return o;
}

// The order run in a process of its own, on the database and folder given,
// over `n` orders as CabecerasSeguidas lists them. It writes "fila i" before
// row i and, at row `hasta`, waits to be killed, so the test's kill lands
// somewhere in the rows between the line it waits for and that one.
int ImportaHastaQueLoMaten(const std::vector<std::string>& argumentos) {
  if (argumentos.size() != 4) return 2;
  const int n = std::stoi(argumentos[2]);
  const size_t hasta = std::stoul(argumentos[3]);
  db::Database database;
  TestDatabase::OpenEmbedded(database, argumentos[0]);
  db::Transaction tr(database, {"read_committed", "rec_version", "nowait"});
  TEstadoProceso estado;
  partners_test::Grabadora grabadora;
  estado.Vincula(&grabadora);
  TRegistrosCargados pedidos;
  for (const std::string& c : CabecerasSeguidas(n)) AddPedidoBegano(pedidos, c);
  bool ok = true;
  TContextoBegano c{database,
                    tr,
                    estado,
                    ok,
                    "Tarvex",
                    [hasta](size_t fila) {
                      std::printf("fila %zu\n", fila);
                      std::fflush(stdout);
                      while (fila == hasta) ::pause();
                    },
                    {}};
  ImportPedidosBegano(c, pedidos, std::vector<bool>(pedidos.Count(), true),
                      OpcionesPrueba(argumentos[1]));
  return 0;  // the run ended before the kill
}
const bool kImportaRegistrado =
    testing_support::RegistraHijo("begano-pedidos", ImportaHastaQueLoMaten);

// A column as a short decimal text in a query.
std::string N(const std::string& columna) {
  return "CAST(COALESCE(" + columna + ", 0) AS NUMERIC(18,4))";
}

class PedidosBeganoTest : public ::testing::Test {
protected:
  PedidosBeganoTest() {
    TestDatabase::OpenEmbedded(db_, TestDatabase::Get().NewCompanyDatabase());
    carpeta_ = fs::temp_directory_path() / ("begano_pedidos_" + std::to_string(::getpid()));
    fs::create_directories(carpeta_);
    estado_.Vincula(&grabadora_);
    for (const char* c : {"PedidosExistentes", "PedidosImportados", "PedidosErrores"})
      estado_.SetContador(c, 0);
    for (const char* sql : {
             "INSERT INTO SERIE (SERIE_, SIGPEDIDOVENTA, TASAS) VALUES (1, 5, 'N')",
             "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_) VALUES (9, 1, 5)",
             "INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2)",
             "INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4)",
             "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION, PORCAJAS) VALUES ('UN', 'Uds', 'N')",
             "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central')",
             "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('002', 'Norte')",
             "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES ('V1', 'Ana')",
             "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NIF) VALUES (1, 'Bar Uno', 'B111')",
             "INSERT INTO ARTICULO (ARTICULO_, REFPROVEEDOR, IVA_, IVACOMPRA_, MAGNITUD_, FACTOR) "
             "VALUES ('A1', 'BEG01', 1, 1, 'UN', 1)",
             "INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('002', 'A1', 7)",
             "INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_, DESGLOSE_) VALUES ('8410001', 'A1', 0)",
             "INSERT INTO ARTICULO (ARTICULO_, REFPROVEEDOR, IVA_, IVACOMPRA_, MAGNITUD_, FACTOR) "
             "VALUES ('A2', 'BEG02', 1, 1, 'UN', 1)",
         })
      Exec(sql);
    tr_.Commit();
    opciones_ = OpcionesPrueba(carpeta_);
  }
  ~PedidosBeganoTest() override {
    if (tr_.InTransaction()) tr_.Rollback();
    fs::remove_all(carpeta_);
  }

  void Exec(const std::string& sql) {
    db::Statement s(db_, tr_);
    s.SetSQL(sql);
    s.ExecQuery();
  }
  // What another workstation sees.
  std::string Valor(const std::string& sql) { return partners_test::Valor(db_, sql); }
  std::string Contador() { return Valor("SELECT SIGPEDIDOVENTA FROM SERIE WHERE SERIE_ = 1"); }
  // Each case its own orders: an order stored by an earlier case would be
  // one that exists. The counter stays, so no number is free below it.
  void SinPedidos() {
    Exec("DELETE FROM LINEASALIDA WHERE TIPO_ = 9");
    Exec("DELETE FROM SALIDAALMACEN WHERE TIPO_ = 9");
    tr_.Commit();
  }
  std::string Pedidos() {
    return Valor(
        "SELECT COALESCE(LIST(NUMEROSALIDA_), '') FROM (SELECT NUMEROSALIDA_ FROM SALIDAALMACEN "
        "WHERE TIPO_ = 9 ORDER BY NUMEROSALIDA_)");
  }
  // Each stored order's Begano key with its lines' articles and quantities.
  std::string LineasGuardadas() {
    return Valor(
        "SELECT COALESCE(LIST(T, ', '), '') FROM (SELECT S.REFERENCIA || ':' || "
        "COALESCE(L.ARTICULO_ || 'x' || CAST(L.CANTIDAD AS INTEGER), '-') AS T FROM "
        "SALIDAALMACEN S LEFT JOIN LINEASALIDA L ON L.TIPO_ = S.TIPO_ AND L.SERIE_ = S.SERIE_ "
        "AND L.NUMERO_ = S.NUMEROSALIDA_ WHERE S.TIPO_ = 9 AND S.REFERENCIA IS NOT NULL ORDER "
        "BY S.REFERENCIA, L.NUM_LIN)");
  }
  void Deta(const std::vector<TLineaPrueba>& lineas) {
    std::ofstream out(carpeta_ / "DETA.TXT", std::ios::binary);
    for (const TLineaPrueba& l : lineas) out << Detalle(l) << "\r\n";
  }
  // The headers as "Cargar" lists them, all selected.
  void Carga(const std::vector<std::string>& cabeceras) {
    for (const std::string& c : cabeceras) AddPedidoBegano(pedidos_, c);
    seleccion_.assign(pedidos_.Count(), true);
  }
  void Importa() {
    TContextoBegano c{
        db_, tr_, estado_, ok_, "Tarvex", {}, [this](const std::string& r) {
                        resumen_ = r; }};
    ImportPedidosBegano(c, pedidos_, seleccion_, opciones_);
  }
  bool Incidencia(const std::string& texto) const {
    for (const std::string& i : grabadora_.incidencias)
      if (i == texto) return true;
    return false;
  }
  const std::string& Caja(size_t i) { return dialogs_.Calls().at(i).text; }

  db::Database db_;
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  fs::path carpeta_;
  partners_test::Grabadora grabadora_;
  TEstadoProceso estado_;
  bool ok_ = true;
  std::string resumen_;
  TRegistrosCargados pedidos_;
  std::vector<bool> seleccion_;
  TOpcionesPedidosBegano opciones_;
  testing_support::ScriptedDialogs dialogs_;
};

TEST_F(PedidosBeganoTest, OrdersTakeTheFreeNumbersTheirLinesAndWriteTheArticleBack) {
  // Order "1 " has a line keyed by the trimmed series, a line of another
  // type and a line of another order; "AB" a discount of 0 with any amount.
  Deta({{.serie = "1 ", .numero = "000007"},
        {.serie = "1", .numero = "7", .tipo = "2"},
        {.serie = "AB", .numero = "8", .importe = "3.00", .dto = "0"},
        {.serie = "1", .numero = "9"}});
  Carga({Cabecera("1 ", "7"), Cabecera("AB", "8")});
  opciones_.formaEnvio = "";
  dialogs_.Expect(ui::ModalResult::OK);
  Importa();

  EXPECT_EQ(Pedidos(), "5,6,7");
  EXPECT_EQ(Contador(), "8");
  EXPECT_EQ(Valor("SELECT CLIENTE_ || '|' || VENDEDOR_ || '|' || ALMACEN_ || '|' || "
                  "EXTRACT(DAY FROM FECHA) || '/' || EXTRACT(MONTH FROM FECHA) || '|' || "
                  "COALESCE(FORMAENVIO_, '-') || '|' || CODIVAPORTES FROM SALIDAALMACEN "
                  "WHERE TIPO_ = 9 AND NUMEROSALIDA_ = 6"),
            "1|V1|001|20/2|-|21");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM LINEASALIDA WHERE TIPO_ = 9 AND NUMERO_ = 6"), "1");
  EXPECT_EQ(
      Valor("SELECT " + N("DTO") + " || '|' || " + N("IMPDTO") + " || '|' || " + N("IMPORTETASAS") +
            " || '|' || CONCEPTO FROM LINEASALIDA WHERE TIPO_ = 9 AND NUMERO_ = 6"),
      "10.0000|2.5000|0.1200|CERVEZA RUBIA");
  EXPECT_EQ(Valor("SELECT " + N("DTO") + " || '|' || " + N("IMPDTO") +
                  " FROM LINEASALIDA WHERE TIPO_ = 9 AND NUMERO_ = 7"),
            "0.0000|0.0000");
  // VAT digit "1": 10 %, type 2 on the article; a stock row in "001", the
  // one in "002" and the bar code as they were.
  EXPECT_EQ(Valor("SELECT IVA_ || '|' || IVACOMPRA_ FROM ARTICULO WHERE ARTICULO_ = 'A1'"), "2|2");
  EXPECT_EQ(Valor("SELECT LIST(ALMACEN_ || '=' || CAST(STOCK AS INTEGER)) FROM (SELECT * FROM "
                  "ARTALMACEN WHERE ARTICULO_ = 'A1' ORDER BY ALMACEN_)"),
            "001=0,002=7");
  EXPECT_EQ(Valor("SELECT LIST(CODIGO_) FROM CODIGOBARRAS WHERE ARTICULO_ = 'A1'"), "8410001");

  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(Caja(0),
            "Se ha finalizado la importación de pedidos:\n2 cargados. 0 ya existentes. 2 "
            "importados. 0 errores.");
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Tarvex");
  EXPECT_EQ(resumen_, "2 cargados. 0 ya existentes. 2 importados. 0 errores.");
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(pedidos_.Imagen(i), imagen_begano::Existe);
  EXPECT_EQ(estado_.Contador("PedidosImportados"), 0);
  EXPECT_FALSE(estado_.EnProceso());
  EXPECT_FALSE(tr_.InTransaction());

  // A second run skips what it stored and counts it nowhere.
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  Importa();
  EXPECT_TRUE(Incidencia("El pedido 1/000007 ya existe. No importado."));
  EXPECT_EQ(Caja(0),
            "Se ha finalizado la importación de pedidos:\n2 cargados. 0 ya existentes. 0 "
            "importados. 0 errores.");
  EXPECT_EQ(Contador(), "8");

  // Loaded again, as a new window would: each order is found by the Begano
  // key stored with it, counted as existing and takes no number.
  EXPECT_EQ(Valor("SELECT LIST(REFERENCIA, ', ') FROM (SELECT REFERENCIA FROM SALIDAALMACEN "
                  "WHERE TIPO_ = 9 AND NUMEROSALIDA_ > 5 ORDER BY NUMEROSALIDA_)"),
            "1/000007 20/02/2024 B111, AB/000008 20/02/2024 B111");
  pedidos_.Clear();
  Carga({Cabecera("1 ", "7"), Cabecera("AB", "8")});
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  Importa();
  EXPECT_EQ(Caja(0),
            "Se ha finalizado la importación de pedidos:\n2 cargados. 2 ya existentes. 0 "
            "importados. 0 errores.");
  EXPECT_EQ(pedidos_.Imagen(1), imagen_begano::Existe);
  EXPECT_EQ(Pedidos(), "5,6,7");
  EXPECT_EQ(Contador(), "8");
}

// Killed half way, the run leaves its committed orders behind; the rows that
// showed them imported went with the window. A second run finds each of them
// by the Begano key it stored and imports only the others.
TEST_F(PedidosBeganoTest, ARunKilledHalfWayAndRunAgainStoresEveryOrderOnce) {
  constexpr int kPedidos = 60;
  Deta(LineasSeguidas(kPedidos));
  const std::string ruta = db_.DatabaseName();
  db_.Close();  // the embedded engine lets one process open the file
  {
    testing_support::ProcesoHijo hijo("begano-pedidos",
                                      {ruta, carpeta_.string(), std::to_string(kPedidos), "25"});
    ASSERT_TRUE(hijo.EsperaLinea("fila 20"));
    ASSERT_TRUE(hijo.Mata()) << "the run ended before the kill";
  }
  db_.Open();
  const std::string kConClave = "FROM SALIDAALMACEN WHERE TIPO_ = 9 AND REFERENCIA IS NOT NULL";
  const int guardados = std::stoi(Valor("SELECT COUNT(*) " + kConClave));
  ASSERT_GE(guardados, 20);
  ASSERT_LE(guardados, 25);

  Carga(CabecerasSeguidas(kPedidos));
  dialogs_.Expect(ui::ModalResult::OK);
  Importa();
  EXPECT_EQ(Caja(0), "Se ha finalizado la importación de pedidos:\n" + std::to_string(kPedidos) +
                         " cargados. " + std::to_string(guardados) + " ya existentes. " +
                         std::to_string(kPedidos - guardados) + " importados. 0 errores.");
  EXPECT_TRUE(Incidencia("El pedido 1/000001 ya existe. No importado."));
  EXPECT_EQ(pedidos_.Imagen(0), imagen_begano::Existe);
  EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || COUNT(DISTINCT REFERENCIA) || '|' || MIN(REFERENCIA) "
                  "|| '|' || MAX(REFERENCIA) " +
                  kConClave),
            std::to_string(kPedidos) + "|" + std::to_string(kPedidos) +
                "|1/000001 20/02/2024 B111|1/000060 20/02/2024 B111");
  // The order the kill caught left nothing of itself: every order has its line.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM LINEASALIDA L JOIN SALIDAALMACEN S ON S.TIPO_ = L.TIPO_ "
                  "AND S.SERIE_ = L.SERIE_ AND S.NUMEROSALIDA_ = L.NUMERO_ "
                  "WHERE S.TIPO_ = 9 AND S.REFERENCIA IS NOT NULL"),
            std::to_string(kPedidos));
}

// Begano numbers its orders again every year: an order is the one stored
// only when its date and customer are the stored one's too. Orders stored
// before the key held them carry the series and number alone.
TEST_F(PedidosBeganoTest, AReusedNumberIsANewOrderAndTheSameOrderIsStoredOnce) {
  Exec("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NIF) VALUES (2, 'Bar Dos', 'B222')");
  Exec(
      "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, REFERENCIA, FECHA, CLIENTE_) "
      "VALUES (9, 1, 4, '1/000001', '2024-02-20', 1)");
  tr_.Commit();
  Deta({{.serie = "1", .numero = "1"}});
  const struct {
    const char* caso;
    std::string cabecera;
    bool existe;
  } casos[] = {
      {"the order stored with the older key", Cabecera("1", "1"), true},
      {"the number again a year later", Cabecera("1", "1", "B111", "2025"), false},
      {"the number again for another customer", Cabecera("1", "1", "B222"), false},
      {"that order once more", Cabecera("1", "1", "B111", "2025"), true},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    dialogs_.Clear();
    grabadora_.incidencias.clear();
    pedidos_.Clear();
    Carga({caso.cabecera});
    dialogs_.Expect(ui::ModalResult::OK);
    Importa();
    EXPECT_EQ(Caja(0), std::string("Se ha finalizado la importación de pedidos:\n1 cargados. ") +
                           (caso.existe ? "1 ya existentes. 0" : "0 ya existentes. 1") +
                           " importados. 0 errores.");
    EXPECT_EQ(Incidencia("El pedido 1/000001 ya existe. No importado."), caso.existe);
  }
  EXPECT_EQ(Valor("SELECT LIST(NUMEROSALIDA_ || '=' || REFERENCIA, ', ') FROM (SELECT * FROM "
                  "SALIDAALMACEN WHERE TIPO_ = 9 AND REFERENCIA IS NOT NULL ORDER BY "
                  "NUMEROSALIDA_)"),
            "4=1/000001, 6=1/000001 20/02/2025 B111, 7=1/000001 20/02/2024 B222");
  EXPECT_EQ(Contador(), "8");
}

// A DETA.TXT record is its order's by the series and number: its date need
// not be the header's "Fecha" (a line may carry the order's date). Begano
// starts its numbers again each year and may give one number to two
// customers, so the date only tells apart the headers of one file that share
// a number; where it cannot, none of them is stored. The detail panel shows
// each header the lines the run gives it.
TEST_F(PedidosBeganoTest, ALineIsItsNumbersAndItsDateOnlyTellsApartTheHeadersOfOneNumber) {
  Exec("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NIF) VALUES (2, 'Bar Dos', 'B222')");
  tr_.Commit();
  // Begano's "Fecha" (positions 9 to 16) and order date (242 to 249).
  const auto conFechas = [](std::string cabecera, const std::string& fecha,
                            const std::string& fechaPedido) {
    return cabecera.replace(8, 8, fecha).replace(241, 8, fechaPedido);
  };
  const std::string kDosVeces =
      " está más de una vez en el fichero de cabeceras y el fichero de líneas tiene líneas suyas "
      "del ";
  const struct {
    const char* caso;
    std::vector<std::string> cabeceras;
    std::vector<TLineaPrueba> lineas;
    // Each stored order's key with its lines' articles and quantities.
    std::string guardados;
    // The quantities the detail panel lists for each header.
    std::vector<std::string> panel;
    // What every header's incidence says when none is stored.
    std::string rechazo;
  } casos[] = {
      {"one header, its line dated with the order's date",
       {conFechas(Cabecera("AB", "124"), "20241231", "20240229")},
       {{.serie = "AB", .numero = "124", .cantidad = "1", .fecha = "20240229"}},
       "AB/000124 29/02/2024 B111:A1x1",
       {"1"},
       ""},
      {"one header, lines of several dates",
       {Cabecera("AB", "124")},
       {{.serie = "AB", .numero = "124", .cantidad = "1"},
        {.serie = "AB", .numero = "124", .codigo = "BEG02", .cantidad = "2", .fecha = "20240220"},
        {.serie = "AB", .numero = "124", .cantidad = "3", .fecha = "20231115"}},
       "AB/000124 20/02/2024 B111:A1x1, AB/000124 20/02/2024 B111:A2x2, AB/000124 20/02/2024 "
       "B111:A1x3",
       {"1 2 3"},
       ""},
      {"one number in two years, each line with its header's date",
       {Cabecera("AB", "1"), Cabecera("AB", "1", "B111", "2025")},
       {{.serie = "AB", .numero = "1", .codigo = "BEG02", .cantidad = "2", .fecha = "20250301"},
        {.serie = "AB", .numero = "1", .cantidad = "1"}},
       "AB/000001 20/02/2024 B111:A1x1, AB/000001 20/02/2025 B111:A2x2",
       {"1", "2"},
       ""},
      {"one number in two years and a line of a third date",
       {Cabecera("AB", "1"), Cabecera("AB", "1", "B111", "2025")},
       {{.serie = "AB", .numero = "1", .cantidad = "1"},
        {.serie = "AB", .numero = "1", .cantidad = "2", .fecha = "20260301"},
        {.serie = "AB", .numero = "1", .cantidad = "3", .fecha = "20250301"}},
       "",
       {"", ""},
       "El pedido AB/000001" + kDosVeces +
           "01/03/2026, fecha que no es la de ninguna de esas cabeceras: no se puede saber de "
           "cuál son. No importado."},
      {"one number and date twice",
       {Cabecera("AB", "2"), Cabecera("AB", "2", "B222")},
       {{.serie = "AB", .numero = "2", .cantidad = "1"}},
       "",
       {"", ""},
       "El pedido AB/000002 del 01/03/2024 está más de una vez en el fichero de cabeceras y sus "
       "líneas no se pueden distinguir. No importado."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    SinPedidos();
    Deta(caso.lineas);
    std::vector<std::string> deta;
    for (const TLineaPrueba& l : caso.lineas) deta.push_back(Detalle(l));
    const int contador = std::stoi(Contador());
    const size_t n = caso.cabeceras.size();
    const int errores = caso.rechazo.empty() ? 0 : static_cast<int>(n);
    const int guardados = static_cast<int>(n) - errores;
    for (const bool primera : {true, false}) {
      SCOPED_TRACE(primera ? "first run" : "second run");
      dialogs_.Clear();
      grabadora_.incidencias.clear();
      pedidos_.Clear();
      Carga(caso.cabeceras);
      for (size_t i = 0; i < n; ++i) {
        TRegistrosCargados lineas;
        AddLineasPedidoBegano(lineas, deta, pedidos_, i);
        std::string cantidades;
        for (size_t k = 0; k < lineas.Count(); ++k)
          cantidades += (k > 0 ? " " : "") + std::string(lineas.SubItem(k, 9));
        EXPECT_EQ(cantidades, caso.panel.at(i)) << "header " << i;
      }
      dialogs_.Expect(ui::ModalResult::OK);
      Importa();
      ASSERT_EQ(dialogs_.Calls().size(), 1u);
      EXPECT_EQ(Caja(0), "Se ha finalizado la importación de pedidos:\n" + std::to_string(n) +
                             " cargados. " + std::to_string(primera ? 0 : guardados) +
                             " ya existentes. " + std::to_string(primera ? guardados : 0) +
                             " importados. " + std::to_string(errores) + " errores.");
      EXPECT_EQ(LineasGuardadas(), caso.guardados);
      EXPECT_EQ(std::stoi(Contador()), contador + guardados);
      for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(pedidos_.Imagen(i), errores > 0 ? imagen_begano::Error : imagen_begano::Existe);
      if (errores > 0) {
        EXPECT_EQ(
            std::count(grabadora_.incidencias.begin(), grabadora_.incidencias.end(), caso.rechazo),
            errores)
            << testing::PrintToString(grabadora_.incidencias);
      }
    }
  }
}

// A header whose row the load could not build (an amount that is no number)
// still counts among the headers of its number: its key and "Fecha" come
// before the amount. The lines of its date are its own, so no other header
// takes them and they wait, stored nowhere, for the header to come readable;
// when its "Fecha" cannot be read either, nothing tells whose the lines are.
TEST_F(PedidosBeganoTest, AHeaderThatFailedToLoadKeepsTheLinesOfItsDateFromTheOthersOfItsNumber) {
  estado_.Incidencias()->SetCeldas(
      [](const std::string& clave) { return std::vector<std::string>{clave}; });
  const auto conFecha = [](std::string cabecera, const std::string& fecha) {
    return cabecera.replace(8, 8, fecha);
  };
  const auto baseMala = [](std::string cabecera) {
    return cabecera.replace(250, 15, "         12a.50");
  };
  const std::string k2024 = conFecha(Cabecera("F1", "1"), "20240901");
  const std::string k2025 = conFecha(Cabecera("F1", "1", "B111", "2025"), "20250901");
  const std::vector<TLineaPrueba> kLineas = {
      {.serie = "F1", .numero = "1", .cantidad = "1", .fecha = "20240901"},
      {.serie = "F1", .numero = "1", .codigo = "BEG02", .cantidad = "2", .fecha = "20250901"}};
  const std::string kNoCargado =
      "El pedido F1/000001 no se ha podido cargar del fichero. No importado.";
  const struct {
    const char* caso;
    std::vector<std::string> cabeceras;
    std::string guardados;                 // each stored order's key, articles and quantities
    std::vector<int> imagenes;             // each row's after the run
    std::vector<std::string> panel;        // the quantities listed for each row the load built
    std::vector<std::string> incidencias;  // each once, keyed by the order
    // Begano sends the failed header again, readable: what is stored then.
    std::vector<std::string> reenviadas;
    std::string guardadosAlFinal;
  } casos[] = {
      {"one number in two years, the later header's Base not a number",
       {k2024, baseMala(k2025)},
       "F1/000001 20/02/2024 B111:A1x1",
       {imagen_begano::Existe, imagen_begano::Error},
       {"1", ""},
       {kNoCargado},
       {k2024, k2025},
       "F1/000001 20/02/2024 B111:A1x1, F1/000001 20/02/2025 B111:A2x2"},
      {"the failed header first",
       {baseMala(k2025), k2024},
       "F1/000001 20/02/2024 B111:A1x1",
       {imagen_begano::Error, imagen_begano::Existe},
       {"", "1"},
       {kNoCargado},
       {},
       ""},
      {"the failed header's Fecha not a date either",
       {k2024, baseMala(conFecha(k2025, "20250931"))},
       "",
       {imagen_begano::Error, imagen_begano::Error},
       {"", ""},
       {kNoCargado,
        "El pedido F1/000001 está más de una vez en el fichero de cabeceras y una de esas "
        "cabeceras, que no se ha podido cargar, no tiene una fecha válida: no se puede saber de "
        "cuál son sus líneas. No importado."},
       {},
       ""},
      {"the failed header with the other's Fecha",
       {k2024, baseMala(conFecha(k2025, "20240901"))},
       "",
       {imagen_begano::Error, imagen_begano::Error},
       {"", ""},
       {kNoCargado,
        "El pedido F1/000001 del 01/09/2024 está más de una vez en el fichero de cabeceras y sus "
        "líneas no se pueden distinguir. No importado."},
       {},
       ""},
  };
  std::vector<std::string> deta;
  for (const TLineaPrueba& l : kLineas) deta.push_back(Detalle(l));
  // What the lists and one run over `cabeceras` give, on a new window each time.
  const auto corre = [&](const std::vector<std::string>& cabeceras) {
    dialogs_.Clear();
    grabadora_.incidencias.clear();
    estado_.Incidencias()->Clear();
    pedidos_.Clear();
    Carga(cabeceras);
    dialogs_.Expect(ui::ModalResult::OK);
    Importa();
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    SinPedidos();
    Deta(kLineas);
    const int contador = std::stoi(Contador());
    const int guardados = static_cast<int>(
        std::count(caso.imagenes.begin(), caso.imagenes.end(), imagen_begano::Existe));
    const int errores = static_cast<int>(caso.imagenes.size()) - guardados;
    for (const bool primera : {true, false}) {
      SCOPED_TRACE(primera ? "first run" : "second run");
      corre(caso.cabeceras);
      for (size_t i = 0; i < pedidos_.Count(); ++i) {
        TRegistrosCargados lineas;
        AddLineasPedidoBegano(lineas, deta, pedidos_, i);
        std::string cantidades;
        for (size_t k = 0; k < lineas.Count(); ++k)
          cantidades += (k > 0 ? " " : "") + std::string(lineas.SubItem(k, 9));
        EXPECT_EQ(cantidades, caso.panel.at(i)) << "header " << i;
      }
      ASSERT_EQ(dialogs_.Calls().size(), 1u);
      EXPECT_EQ(Caja(0), "Se ha finalizado la importación de pedidos:\n2 cargados. " +
                             std::to_string(primera ? 0 : guardados) + " ya existentes. " +
                             std::to_string(primera ? guardados : 0) + " importados. " +
                             std::to_string(errores) + " errores.");
      EXPECT_EQ(LineasGuardadas(), caso.guardados);
      EXPECT_EQ(std::stoi(Contador()), contador + guardados);
      for (size_t i = 0; i < caso.imagenes.size(); ++i)
        EXPECT_EQ(pedidos_.Imagen(i), caso.imagenes[i]) << "row " << i;
      for (const std::string& texto : caso.incidencias) {
        size_t veces = 0;
        for (const TIncidencia& linea : estado_.Incidencias()->Lineas()) {
          if (linea.texto != texto) continue;
          ++veces;
          EXPECT_EQ(linea.celdas, std::vector<std::string>{"F1/000001"}) << texto;
        }
        EXPECT_EQ(veces, 1u) << texto << "\n" << testing::PrintToString(grabadora_.incidencias);
      }
    }
    if (caso.reenviadas.empty()) continue;
    SCOPED_TRACE("the header sent again, readable");
    corre(caso.reenviadas);
    EXPECT_EQ(Caja(0),
              "Se ha finalizado la importación de pedidos:\n2 cargados. 1 ya existentes. 1 "
              "importados. 0 errores.");
    EXPECT_EQ(LineasGuardadas(), caso.guardadosAlFinal);
    EXPECT_EQ(std::stoi(Contador()), contador + 2);
  }
}

// The look-up that finds an order an earlier run stored cannot search for a
// tax number the database cannot hold: that is the order's own error, as
// any other of its import, with the field named; the run goes on with the
// next order, and the failed one takes no number.
TEST_F(PedidosBeganoTest, AnOrderTheReRunCheckCannotLookUpIsAnErrorOfItsRowAndTheRunGoesOn) {
  const std::string kMala = Cabecera("1", "2").replace(221, 4, "BŁ11");
  Deta({{.serie = "1", .numero = "1"},
        {.serie = "1", .numero = "2"},
        {.serie = "1", .numero = "3"}});
  const struct {
    const char* caso;
    std::vector<std::string> cabeceras;
    size_t mala;  // the row of the order that cannot be looked up
  } casos[] = {
      {"the first order", {kMala, Cabecera("1", "3")}, 0},
      {"between two orders", {Cabecera("1", "1"), kMala, Cabecera("1", "3")}, 1},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    SinPedidos();
    const int contador = std::stoi(Contador());
    const size_t n = caso.cabeceras.size();
    for (const bool primera : {true, false}) {
      SCOPED_TRACE(primera ? "first run" : "second run");
      dialogs_.Clear();
      grabadora_.incidencias.clear();
      pedidos_.Clear();
      Carga(caso.cabeceras);
      dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
      Importa();

      // Step H's box, the engine's text; then the closing box.
      ASSERT_EQ(dialogs_.Calls().size(), 2u);
      EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::None);
      EXPECT_NE(Caja(0).find("transliterate"), std::string::npos) << Caja(0);
      const std::string nota =
          "El campo NIF no se puede buscar: el carácter «Ł» de «BŁ11» no existe en el juego de "
          "caracteres de la base de datos.";
      const std::string texto =
          "Error " + Caja(0) + " al importar el pedido 1/000002. No importado.";
      const auto linea = std::find_if(grabadora_.incidencias.begin(), grabadora_.incidencias.end(),
                                      [&](const std::string& i) { return i.rfind(texto, 0) == 0; });
      ASSERT_NE(linea, grabadora_.incidencias.end())
          << testing::PrintToString(grabadora_.incidencias);
      EXPECT_NE(linea->find(nota), std::string::npos) << *linea;
      EXPECT_EQ(Caja(1), "Se ha finalizado la importación de pedidos:\n" + std::to_string(n) +
                             " cargados. " + std::to_string(primera ? 0 : n - 1) +
                             " ya existentes. " + std::to_string(primera ? n - 1 : 0) +
                             " importados. 1 errores.");
      for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(pedidos_.Imagen(i), i == caso.mala ? imagen_begano::Error : imagen_begano::Existe)
            << "row " << i;
      // The other orders took the numbers one after the other, each with its
      // line; none is stored twice.
      EXPECT_EQ(std::stoi(Contador()), contador + static_cast<int>(n) - 1);
      EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || COUNT(DISTINCT REFERENCIA) || '|' || "
                      "MAX(NUMEROSALIDA_) FROM SALIDAALMACEN WHERE TIPO_ = 9 AND REFERENCIA IS "
                      "NOT NULL"),
                std::to_string(n - 1) + "|" + std::to_string(n - 1) + "|" +
                    std::to_string(contador + static_cast<int>(n) - 2));
      EXPECT_EQ(Valor("SELECT COUNT(*) FROM LINEASALIDA WHERE TIPO_ = 9"), std::to_string(n - 1));
    }
  }
}

// Begano's program turned every "." of an amount into "," and read it with
// the decimal comma: a file written with either separator is read alike, by
// the lists and by the order run; only what is no number is refused.
TEST_F(PedidosBeganoTest, AmountsReadTheDecimalPointAndTheDecimalCommaAlike) {
  const struct {
    const char* texto;
    const char* mostrado;  // nullptr: no number
    const char* guardado;
  } casos[] = {
      {"7.25", "7,25", "7.2500"},  {"7,25", "7,25", "7.2500"}, {" 7,25 ", "7,25", "7.2500"},
      {"-1,5", "-1,5", "-1.5000"}, {"1.5.0", nullptr, ""},     {"abc", nullptr, ""},
  };
  const auto campo = [](const std::string& t) { return std::string(15 - t.size(), ' ') + t; };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string("'") + caso.texto + "'");
    const bool numero = caso.mostrado != nullptr;
    // The article list's retail price.
    TRegistrosCargados articulos;
    AddArticuloBegano(articulos, Linea(115, {{1, "BEG09"}, {93, campo(caso.texto)}}), {});
    ASSERT_EQ(articulos.Imagen(0), numero ? imagen_begano::Importar : imagen_begano::Error);
    if (numero) {
      EXPECT_EQ(articulos.SubItem(0, 6), caso.mostrado);
    }
    // The order's line as the detail panel lists it, and as the run stores it.
    const TLineaPrueba linea{.serie = "AB", .numero = "1", .precio = caso.texto, .dto = "0"};
    SinPedidos();
    dialogs_.Clear();
    pedidos_.Clear();
    Deta({linea});
    Carga({Cabecera("AB", "1")});
    TRegistrosCargados lineas;
    if (numero) {
      AddLineasPedidoBegano(lineas, {Detalle(linea)}, pedidos_, 0);
      ASSERT_EQ(lineas.Count(), 1u);
      EXPECT_EQ(lineas.SubItem(0, 7), caso.mostrado);
    } else {
      EXPECT_THROW(AddLineasPedidoBegano(lineas, {Detalle(linea)}, pedidos_, 0), Exception);
    }
    // An amount that is no number is an error of the order: its box, then the closing one.
    dialogs_.Expect(ui::ModalResult::OK);
    if (!numero) dialogs_.Expect(ui::ModalResult::OK);
    Importa();
    ASSERT_EQ(dialogs_.Calls().size(), numero ? 1u : 2u);
    if (!numero) {
      EXPECT_NE(Caja(0).find("no es un valor numérico válido"), std::string::npos) << Caja(0);
    }
    EXPECT_EQ(Valor("SELECT COALESCE(LIST(" + N("PRECIO") +
                    "), '') FROM LINEASALIDA WHERE "
                    "TIPO_ = 9"),
              caso.guardado);
  }
}

// A line's time is its record's date, not the moment of the import.
TEST_F(PedidosBeganoTest, EachLineIsStoredWithItsRecordsDate) {
  Deta({{.serie = "1", .numero = "7"}, {.serie = "1", .numero = "7", .codigo = "BEG02"}});
  Carga({Cabecera("1", "7")});
  dialogs_.Expect(ui::ModalResult::OK);
  Importa();
  EXPECT_EQ(Valor("SELECT LIST(HORA, ' ') FROM (SELECT HORA FROM LINEASALIDA WHERE TIPO_ = 9 "
                  "ORDER BY NUM_LIN)"),
            "2024-03-01 00:00:00.0000 2024-03-01 00:00:00.0000");
}

TEST_F(PedidosBeganoTest, OrdersOfOneCustomerInOneRunStoreTheSameHeader) {
  // The run reads a customer, the salesperson and the warehouse once: the
  // second order of the same customer must store what a fresh read gives.
  Exec("INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION) VALUES (3, 'Giro 30')");
  Exec(
      "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, NIF, DIRECCION, POBLACION, CPOSTAL, "
      "PROVINCIA, FORMAPAGO_, DTO, CONRECARGO, TARIFA) VALUES (2, 'Hostelería Dos SL', 'Bar "
      "Dos', 'B222', 'Rúa Nova 2', 'Lugo', '27001', 'Lugo', 3, 4.5, 'S', '2')");
  tr_.Commit();
  Deta({{.serie = "1", .numero = "7"}, {.serie = "1", .numero = "8"}});
  Carga({Cabecera("1", "7", "B222"), Cabecera("1", "8", "B222")});
  dialogs_.Expect(ui::ModalResult::OK);
  Importa();
  ASSERT_EQ(Pedidos(), "5,6,7");

  db::Transaction otra(db_);
  db::Query q(db_, otra);
  q.SetSQL(
      "SELECT * FROM SALIDAALMACEN WHERE TIPO_ = 9 AND NUMEROSALIDA_ IN (6, 7) "
      "ORDER BY NUMEROSALIDA_");
  q.Open();
  std::vector<std::vector<std::string>> filas;
  for (; !q.Eof(); q.Next()) {
    std::vector<std::string> fila;
    for (int i = 0; i < q.FieldCount(); ++i)
      fila.push_back(q.Fields(i).IsNull() ? "<null>" : q.Fields(i).AsString());
    filas.push_back(fila);
  }
  ASSERT_EQ(filas.size(), 2u);
  EXPECT_EQ(q.FieldByName("NOMCLI").AsString(), "Hostelería Dos SL");
  EXPECT_EQ(q.FieldByName("FORMAPAGO_").AsInteger(), 3);
  for (int i = 0; i < q.FieldCount(); ++i) {
    // Each order has its own number and carries its own Begano key.
    if (q.Fields(i).Name() == "NUMEROSALIDA_" || q.Fields(i).Name() == "REFERENCIA") continue;
    EXPECT_EQ(filas[0][i], filas[1][i]) << q.Fields(i).Name();
  }
  q.Close();
  otra.Rollback();
}

TEST_F(PedidosBeganoTest, TheLineTakesTheLevyOfItsArticleWhenTheSeriesAppliesLevies) {
  Exec("UPDATE SERIE SET TASAS = 'S' WHERE SERIE_ = 1");
  Exec(
      "INSERT INTO TASAS (TASA_, NOMBRE_TASA, IVAVENTA_TASA_, PORCENTAJE_TASA, IMPORTE_TASA, "
      "TASA_INCLUIDA) VALUES (3, 'Punto verde', 1, 0, 0.012, 'N')");
  Exec("UPDATE ARTICULO SET TASA_ = 3 WHERE ARTICULO_ = 'A1'");
  tr_.Commit();
  // The second order's line takes the article the first one read.
  Deta({{.serie = "1", .numero = "1"},
        {.serie = "1", .numero = "1", .codigo = "BEG02"},
        {.serie = "1", .numero = "2"}});
  Carga({Cabecera("1", "1"), Cabecera("1", "2")});
  dialogs_.Expect(ui::ModalResult::OK);
  Importa();
  // The levy's own sale VAT type (21 %), not the line's 10 %, without the
  // surcharge the customer does not pay; the article without a levy keeps
  // none.
  EXPECT_EQ(Valor("SELECT LIST(" + N("IVA_TASAS") + " || '/' || " + N("RECARGO_TASAS") +
                  " || '/' || COALESCE(descripcion_tasa, '-') || '/' || COALESCE(tasa_, 0)) "
                  "FROM (SELECT * FROM LINEASALIDA WHERE TIPO_ = 9 AND NUMERO_ = 6 ORDER BY "
                  "NUM_LIN)"),
            "21.0000/0.0000/Punto verde/3,0.0000/0.0000//0");
  EXPECT_EQ(Valor("SELECT " + N("IVA_TASAS") +
                  " || '/' || COALESCE(descripcion_tasa, '-') || "
                  "'/' || " +
                  N("IMPORTETASAS") +
                  " FROM LINEASALIDA WHERE TIPO_ = 9 AND "
                  "NUMERO_ = 7"),
            "21.0000/Punto verde/0.1200");
}

TEST_F(PedidosBeganoTest, AnErrorOfTheOrderLeavesNothingAndGivesItsNumberBack) {
  const struct {
    const char* caso;
    TLineaPrueba linea;
    std::string texto;
  } casos[] = {
      {"units by price 0 with a discount",
       {.serie = "1", .numero = "1", .precio = "0", .dto = "1"},
       "División por cero"},
      {"an amount of blanks", {.serie = "1", .numero = "1", .importe = ""}, "no es un valor"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    SinPedidos();  // no gap in the numbers: the counter's value is the next order's
    dialogs_.Clear();
    grabadora_.incidencias.clear();
    pedidos_.Clear();
    const int numero = std::stoi(Contador());
    // The failing order's first line writes A2 back before the failing line;
    // the rollback takes it with the rest.
    const TLineaPrueba& mala = caso.linea;
    Deta({{.serie = "1", .numero = "1", .codigo = "BEG02"}, mala, {.serie = "1", .numero = "2"}});
    Carga({Cabecera("1", "1"), Cabecera("1", "2")});
    dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
    Importa();

    ASSERT_EQ(dialogs_.Calls().size(), 2u);
    EXPECT_NE(Caja(0).find(caso.texto), std::string::npos) << Caja(0);
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::None);
    EXPECT_TRUE(Incidencia("Error " + Caja(0) + " al importar el pedido 1/000001. No importado."));
    EXPECT_EQ(Caja(1),
              "Se ha finalizado la importación de pedidos:\n2 cargados. 0 ya existentes. 1 "
              "importados. 1 errores.");
    EXPECT_EQ(pedidos_.Imagen(0), imagen_begano::Error);
    EXPECT_EQ(pedidos_.Imagen(1), imagen_begano::Existe);
    // The next order took the failed one's number; its one line is its own.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM LINEASALIDA WHERE TIPO_ = 9 AND NUMERO_ = " +
                    std::to_string(numero)),
              "1");
    EXPECT_EQ(Contador(), std::to_string(numero + 1));
    EXPECT_EQ(Valor("SELECT IVA_ || '|' || (SELECT COUNT(*) FROM ARTALMACEN WHERE ARTICULO_ = "
                    "'A2') FROM ARTICULO WHERE ARTICULO_ = 'A2'"),
              "1|0");
  }
}

TEST_F(PedidosBeganoTest, ASaveThatAnswersZeroIsAnErrorOfTheRow) {
  Deta({{.serie = "1", .numero = "1"}});
  Carga({Cabecera("1", "1")});
  opciones_.almacen = "ZZ9";  // no warehouse has it
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  dialogs_.Expect(ui::ModalResult::OK);
  Importa();

  ASSERT_EQ(dialogs_.Calls().size(), 4u);
  EXPECT_EQ(Caja(0), "No existe almacén para dar de alta el artículo.");
  EXPECT_NE(Caja(1).find("¡El almacén indicado no existe!"), std::string::npos) << Caja(1);
  EXPECT_EQ(Caja(2), "No se ha podido guardar el pedido.");
  EXPECT_TRUE(Incidencia(
      "Error No se ha podido guardar el pedido. al importar el pedido 1/000001. No importado."));
  EXPECT_EQ(Caja(3),
            "Se ha finalizado la importación de pedidos:\n1 cargados. 0 ya existentes. 0 "
            "importados. 1 errores.");
  EXPECT_EQ(Pedidos(), "5");
  EXPECT_EQ(Contador(), "6");
  EXPECT_EQ(Valor("SELECT IVA_ FROM ARTICULO WHERE ARTICULO_ = 'A1'"), "1");
  EXPECT_EQ(pedidos_.Imagen(0), imagen_begano::Error);
}

TEST_F(PedidosBeganoTest, ARefusedOrderKeepsItsNumberUsedUpAndLeavesNothing) {
  const struct {
    const char* caso;
    std::string cif;
    TLineaPrueba linea;
    bool conDeta;
    ui::ModalResult respuesta;
    std::string texto;
    int imagen;
    int errores;
    bool sigue;  // the second selected order is imported
  } casos[] = {
      {"missing customer, No",
       "B999",
       {},
       true,
       ui::ModalResult::No,
       "El cliente con CIF B999 no existe, el pedido no se cargará.\nDebe importar primero los "
       "clientes.\n¿Desea continuar con la importación de pedidos?",
       imagen_begano::Error,
       1,
       false},
      {"missing article, Yes",
       "B111",
       {.serie = "1", .numero = "1", .codigo = "NOPE"},
       true,
       ui::ModalResult::Yes,
       "El artículo NOPE no existe. Debe importar o crear los artículos antes de importar el "
       "pedido.\n\n¿Desea continuar con la importación de pedidos?",
       imagen_begano::Error,
       1,
       true},
      {"VAT digit 3",
       "B111",
       {.serie = "1", .numero = "1", .iva = "3"},
       true,
       ui::ModalResult::OK,
       "El IVA con porcentaje -1% no existe. Añádalo antes de importar el pedido.",
       imagen_begano::Importar,
       1,
       true},
      {"no DETA.TXT",
       "B111",
       {},
       false,
       ui::ModalResult::OK,
       "No se encuentra el fichero 'DETA.TXT' en el directorio seleccionado. Importación "
       "abortada.\n",
       imagen_begano::Error,
       0,
       false},
      {"DETA.TXT not in Windows-1252",
       "B111",
       {.serie = "1", .numero = "1", .codigo = "\xC3\x81"},
       true,
       ui::ModalResult::OK,
       "Fichero \"" + (carpeta_ / "DETA.TXT").string() +
           "\": el texto no es Windows-1252 válido (byte 0x81 en la posición 230). Importación "
           "abortada.\n",
       imagen_begano::Error,
       0,
       false},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    SinPedidos();  // no gap in the numbers: the counter's value is the next order's
    dialogs_.Clear();
    grabadora_.incidencias.clear();
    pedidos_.Clear();
    const int numero = std::stoi(Contador());
    const TLineaPrueba& mala = caso.linea;
    // A2 is written back by the refused order's first line, then undone.
    Deta({{.serie = "1", .numero = "1", .codigo = "BEG02"}, mala, {.serie = "1", .numero = "2"}});
    if (!caso.conDeta) fs::remove(carpeta_ / "DETA.TXT");
    Carga({Cabecera("1", "1", caso.cif), Cabecera("1", "2")});
    dialogs_.Expect(caso.respuesta).Expect(ui::ModalResult::OK);
    Importa();

    ASSERT_EQ(dialogs_.Calls().size(), 2u);
    EXPECT_EQ(Caja(0), caso.texto);
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
    EXPECT_TRUE(Incidencia(caso.texto));
    EXPECT_EQ(pedidos_.Imagen(0), caso.imagen);
    EXPECT_EQ(Caja(1),
              "Se ha finalizado la importación de pedidos:\n2 cargados. 0 ya existentes. " +
                  std::to_string(caso.sigue ? 1 : 0) + " importados. " +
                  std::to_string(caso.errores) + " errores.");
    // The refused order's number is used up; the next order takes the one
    // after it.
    EXPECT_EQ(Contador(), std::to_string(numero + (caso.sigue ? 2 : 1)));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM SALIDAALMACEN WHERE TIPO_ = 9 AND NUMEROSALIDA_ = " +
                    std::to_string(numero)),
              "0");
    EXPECT_EQ(Valor("SELECT IVA_ || '|' || (SELECT COUNT(*) FROM ARTALMACEN WHERE ARTICULO_ = "
                    "'A2') FROM ARTICULO WHERE ARTICULO_ = 'A2'"),
              "1|0");
    EXPECT_FALSE(tr_.InTransaction());
  }
}

TEST_F(PedidosBeganoTest, RowsThatCannotBeImported) {
  Deta({{.serie = "1", .numero = "1"}});
  {
    SCOPED_TRACE("nothing selected");
    Carga({Cabecera("1", "1")});
    seleccion_.assign(1, false);
    dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
    Importa();
    ASSERT_EQ(dialogs_.Calls().size(), 2u);
    EXPECT_EQ(Caja(0), "No hay ningún pedido seleccionado");
    EXPECT_EQ(Caja(1),
              "Se ha finalizado la importación de pedidos:\n1 cargados. 0 ya existentes. 0 "
              "importados. 0 errores.");
    EXPECT_EQ(Contador(), "5");
  }
  {
    SCOPED_TRACE("a row the load could not cut");
    dialogs_.Clear();
    pedidos_.Clear();
    Carga({Cabecera("1", "1").replace(250, 15, "  1x.00        ")});
    ASSERT_EQ(pedidos_.Imagen(0), imagen_begano::Error);
    dialogs_.Expect(ui::ModalResult::OK);
    Importa();
    EXPECT_TRUE(Incidencia("El pedido 1/000001 no se ha podido cargar del fichero. No importado."));
    EXPECT_EQ(Caja(0),
              "Se ha finalizado la importación de pedidos:\n1 cargados. 0 ya existentes. 0 "
              "importados. 1 errores.");
    EXPECT_EQ(Contador(), "5");
  }
  {
    SCOPED_TRACE("no series, no warehouse");
    dialogs_.Clear();
    opciones_.almacen.clear();
    dialogs_.Expect(ui::ModalResult::OK);
    TContextoBegano c{db_, tr_, estado_, ok_, "Tarvex", {}, {}};
    EXPECT_EQ(ImportPedidosBegano(c, pedidos_, seleccion_, opciones_),
              TInicioPedidosBegano::SinAlmacen);
    EXPECT_EQ(Caja(0),
              "Debe haber seleccionado un almacén para dar de alta los artículos de los pedidos.");
    opciones_.serie.clear();
    dialogs_.Expect(ui::ModalResult::OK);
    EXPECT_EQ(ImportPedidosBegano(c, pedidos_, seleccion_, opciones_),
              TInicioPedidosBegano::SinSerie);
    EXPECT_EQ(Caja(1), "Debe haber seleccionado una serie para dar de alta los pedidos.");
  }
}

}  // namespace
