// Every partner's whole import, run twice over the same files and the same
// database, as a user who presses "Importar" again (or gets yesterday's files
// once more) would: the second run stores no row a second time. And the same
// imports with one record of each kind holding a text the database cannot
// store.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "partners/begano/FicherosBegano.h"
#include "partners/begano/ImportacionBegano.h"
#include "partners/core/EstadoProceso.h"
#include "partners/estrellagalicia/CargaEstrellaGalicia.h"
#include "partners/estrellagalicia/ImportacionAlbaranesEstrellaGalicia.h"
#include "partners/estrellagalicia/ImportacionEstrellaGalicia.h"
#include "partners/heineken/FicherosHeineken.h"
#include "partners/heineken/ImportacionHeineken.h"
#include "partners/spar/ImportacionSpar.h"
#include "partners/spar/MaestrosSpar.h"
#include "partners/tien21/CargaTien21.h"
#include "partners/tien21/ImportacionTien21.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/partners/core/BeganoLineas.h"
#include "tests/partners/core/Grabadora.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace fs = std::filesystem;

namespace {

using begano_test::Linea;
using testing_support::TestDatabase;

// The answer ExpectCustom scripts for a box that asks a question rather than one closed with OK;
// only the CSV import's runs meet such boxes here.
constexpr int kSi = 6;

// Rows per table of the company database.
using Cuentas = std::map<std::string, int>;

// A fresh company database and folder for one partner, its run state bound
// to a recorder and the scripted boxes.
class ImportacionRepetidaTest : public ::testing::Test {
protected:
  // Each test gets its own company database and its own folder under the temporary directory. The
  // folder name carries the process id and the test's name, so two test processes, or two tests of
  // one process, never write into the same folder.
  ImportacionRepetidaTest() {
    TestDatabase::OpenEmbedded(db_, TestDatabase::Get().NewCompanyDatabase());
    carpeta_ = fs::temp_directory_path() /
               ("import_doble_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Drops whatever a run that died before its destructor left behind, so the loads see only the
    // files this test writes.
    fs::remove_all(carpeta_);
    fs::create_directories(carpeta_);
    // Binds the run state to the recorder, so the incidences the imports report can be read from
    // grabadora_.incidencias, which the last test searches.
    estado_.Vincula(&grabadora_);
  }
  ~ImportacionRepetidaTest() override {
    // Whatever an import left open is rolled back, so a failing test commits nothing more before
    // the folder goes.
    if (tr_.InTransaction()) tr_.Rollback();
    fs::remove_all(carpeta_);
  }

  // Runs a whole script of statements through the test database helper, outside tr_.
  void Exec(const std::string& sql) { TestDatabase::RunScript(db_, sql); }
  // Binary mode writes the "\r\n" endings and every byte exactly as given. A text that holds
  // Hueco() anywhere is passed through ConTexto first, so a file either has no placeholder or gets
  // every one replaced, plus the mark in front.
  void Escribe(const std::string& nombre, const std::string& bytes) {
    std::ofstream(carpeta_ / nombre, std::ios::binary)
        << (bytes.find(Hueco()) != std::string::npos ? ConTexto(bytes) : bytes);
  }
  std::string Carpeta() const { return carpeta_.string(); }

  // Counts the rows of each user table in a transaction of its own, which it rolls back at the
  // end, so counting writes nothing and leaves tr_ as it was.
  Cuentas Cuenta() {
    db::Transaction otra(db_);
    db::Query q(db_, otra);
    std::vector<std::string> tablas;
    // Flag 0 leaves out the system tables and the BLR test leaves out views, so only tables that
    // hold rows are listed; ORDER BY keeps the list stable between calls.
    q.SetSQL(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND "
        "RDB$VIEW_BLR IS NULL ORDER BY 1");
    // Every name is read before any count, because the same query object then runs each COUNT in
    // turn.
    q.ForEachRow([&](db::Query& f) { tablas.push_back(f.Fields(0).AsString()); });
    Cuentas cuentas;
    for (const std::string& t : tablas) {
      // The name comes from the catalogue, trimmed of the padding the column keeps, so it can
      // stand in the statement as it is.
      q.SetSQL("SELECT COUNT(*) FROM " + t);
      q.OpenFirst();
      cuentas[t] = q.Fields(0).AsInteger();
      q.Close();
    }
    otra.Rollback();
    return cuentas;
  }

  // Runs the partner's import twice: the first run stores rows in every
  // table of `guardan`, the second one none anywhere. What a run leaves in
  // an open transaction counts too: the window commits it with its next step.
  void DosVeces(const std::vector<std::string>& guardan, const std::function<void()>& importa) {
    // Counted before the first run, so that run is judged only by what it added to the master data
    // the test inserted.
    const Cuentas antes = Cuenta();
    const auto ejecuta = [&] {
      importa();
      // Commits what the run left open, as the window's next step would, so the count sees it and
      // the second run starts from it.
      if (tr_.InTransaction()) tr_.Commit();
      return Cuenta();
    };
    // The first run: every table named in guardan must have grown.
    const Cuentas primera = ejecuta();
    // std::map::at throws for a name in guardan that is no table of the database, which fails the
    // test instead of passing it silently.
    for (const std::string& t : guardan) EXPECT_GT(primera.at(t), antes.at(t)) << t;
    // The second run reads the same files again on the database the first one filled.
    const Cuentas segunda = ejecuta();
    // Every table is compared, not only those in guardan: the second run may add a row nowhere.
    for (const auto& [tabla, filas] : primera)
      EXPECT_EQ(segunda.at(tabla), filas) << tabla << " tras la segunda importación";
  }

  // A fresh database and folder, nothing told yet.
  void Nueva() {
    // Rolled back before the database closes, since tr_ is bound to db_; then a new company
    // database replaces the old one.
    if (tr_.InTransaction()) tr_.Rollback();
    db_.Close();
    TestDatabase::OpenEmbedded(db_, TestDatabase::Get().NewCompanyDatabase());
    fs::remove_all(carpeta_);
    fs::create_directories(carpeta_);
    // Clearing the recorder and the scripted boxes makes each case of the last test check only
    // what its own run reported.
    grabadora_.incidencias.clear();
    dialogs_.Clear();
  }

  // Each partner's master data and files, and its whole load and import.
  // With conTexto_, one more record of each kind that stores text holds
  // kTexto (put where Hueco() stands: a fixed-width layout counts characters).
  void DatosBegano();
  void ImportaBegano();
  void DatosHeineken();
  void ImportaHeineken();
  void DatosEstrellaGalicia();
  void ImportaEstrellaGalicia();
  void DatosSpar();
  void ImportaSpar();
  void DatosTien21();
  void ImportaTien21();

  // Placed through Hueco() in the fixed-width and "|" records, and written directly into the XML
  // and CSV texts.
  static constexpr const char* kTexto = "Łódź";
  // Four characters, as kTexto is, so swapping one for the other leaves every later field of a
  // fixed-width line at the same character column.
  static std::string Hueco() { return "@@@@"; }
  // The file's text with kTexto in its place, in UTF-8 behind its byte-order
  // mark.
  static std::string ConTexto(std::string texto) {
    // The search resumes where the replacement starts; kTexto holds no "@", so it cannot match
    // there again and the loop moves on to the next placeholder.
    for (size_t i = texto.find(Hueco()); i != std::string::npos; i = texto.find(Hueco(), i))
      texto.replace(i, Hueco().size(), kTexto);
    return "\xEF\xBB\xBF" + texto;
  }

  db::Database db_;
  // nowait makes a lock conflict fail at once instead of waiting, so a row held elsewhere shows up
  // as an error rather than a hung test.
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  fs::path carpeta_;
  // Set only by the last test, before its cases; each Datos method then adds its extra records.
  bool conTexto_ = false;
  // Kept in memory: this partner's load takes its lines as text rather than reading the folder, so
  // no file is written for it.
  std::string clientesHeineken_, articulosHeineken_;
  // The "|" records, which CargaLineas reads from this string rather than from a file.
  std::string lineasSpar_;
  // A member, so the rows its two loads read stay available to the import, which receives it
  // through the context.
  tien21::TCargaTien21 cargaTien21_;
  partners_test::Grabadora grabadora_;
  TEstadoProceso estado_;
  testing_support::ScriptedDialogs dialogs_;
};

// ---- Begano: customers, articles and orders from the four files

void ImportacionRepetidaTest::DatosBegano() {
  // The series, family, subfamily, unit, two VAT types, warehouse and seller the records below
  // refer to; the options in the import name the same warehouse "001", series "1" and seller "V1".
  Exec(
      "INSERT INTO SERIE (SERIE_, SIGPEDIDOVENTA, TASAS) VALUES (1, 1, 'N');"
      "INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('F1', 'A');"
      "INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('S1', 'F1', 'A');"
      "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION, PORCAJAS) VALUES ('UN', 'Uds', 'N');"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2);"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4);"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central');"
      "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES ('V1', 'Ana');");
  // The NIF serves twice: behind a "C" as the customer's code, and alone as its NIF, which the
  // order headers then carry to find their customer.
  const auto cliente = [](const std::string& nif, const std::string& nombre) {
    return Linea(374, {{1, "C" + nif},
                       {11, nombre},
                       {51, "RUA NOVA 1"},
                       {111, "LUGO"},
                       {166, "Portugal"},
                       {186, nif},
                       {363, "20190305"},
                       {374, "N"}}) +
           "\r\n";
  };
  const auto articulo = [](const std::string& referencia, const std::string& barras,
                           const std::string& nombre) {
    // Each article gets its own bar code besides its reference, so CODIGOBARRAS gets rows as well.
    return Linea(115, {{1, referencia},
                       {17, barras},
                       {32, nombre},
                       {82, "1"},
                       {93, "      10.00"},
                       {108, "20240131"}}) +
           "\r\n";
  };
  // Each header sits in series "1 " and carries its customer's NIF; detalle repeats the series and
  // number, so each line joins its header.
  const auto cabecera = [](const std::string& numero, const std::string& nif) {
    return Linea(313, {{1, "1 "},
                       {3, numero},
                       {9, "20240215"},
                       {27, "BAR"},
                       {222, nif},
                       {242, "20240220"},
                       {251, "        100.00"},
                       {266, "         21.00"},
                       {281, "          5.00"},
                       {296, "          0.30"}}) +
           "\r\n";
  };
  // The name parameter defaults, so only the extra line that must carry the text passes one.
  const auto detalle = [](const std::string& numero, const std::string& referencia,
                          const std::string& nombre = "CERVEZA") {
    return Linea(207, {{1, "1 "},
                       {3, numero},
                       {9, "20240215"},
                       {17, "001"},
                       {20, "1"},
                       {21, referencia},
                       {37, nombre},
                       {87, "1"},
                       {88, "            2.5"},
                       {118, "             10"},
                       {133, "          22.50"},
                       {163, "           0.25"},
                       {193, "          0.012"}}) +
           "\r\n";
  };
  // Two customers, two articles and two orders, the first with lines for BEG01 and BEG02 and the
  // second with one for BEG02, so every table in the test's list gets rows on the first run.
  std::string clientes = cliente("B111", "BAR B111") + cliente("B222", "BAR B222");
  std::string articulos = articulo("BEG01", "8410000000011", "CERVEZA BEG01") +
                          articulo("BEG02", "8410000000028", "CERVEZA BEG02");
  std::string cabeceras = cabecera("000007", "B111") + cabecera("000008", "B222");
  std::string lineas =
      detalle("000007", "BEG01") + detalle("000007", "BEG02") + detalle("000008", "BEG02");
  // Each extra record makes one failure in the last test: customer B333 and article BEG03 are
  // named with the text, order 000009's line carries it as its concept, and order 000010's line
  // uses it as the article reference the import looks up.
  if (conTexto_) {
    clientes += cliente("B333", Hueco());
    articulos += articulo("BEG03", "8410000000035", Hueco());
    cabeceras += cabecera("000009", "B111") + cabecera("000010", "B111");
    lineas += detalle("000009", "BEG01", Hueco()) + detalle("000010", Hueco());
  }
  Escribe("CLIE.TXT", clientes);
  Escribe("ARTI.TXT", articulos);
  Escribe("CABE.TXT", cabeceras);
  Escribe("DETA.TXT", lineas);
}

void ImportacionRepetidaTest::ImportaBegano() {
  bool ok = true;
  TContextoBegano c{db_, tr_, estado_, ok, "Tarvex", {}, {}};
  TOpcionesArticulosBegano articulos;
  articulos.almacen = "001";
  articulos.generarCodigos = true;
  TOpcionesPedidosBegano pedidos;
  pedidos.carpeta = Carpeta();
  pedidos.serie = "1";
  pedidos.almacen = "001";
  pedidos.vendedor = "V1";
  // "Cargar": the rows, marked by what the database holds now.
  TClavesBegano claves;
  // The keys already stored are read first and that transaction ended, so the loads mark each row
  // against what the database held before this run, and no transaction stays open while the files
  // load.
  claves.Lee(db_, tr_);
  tr_.Rollback();
  // Each run loads the orders afresh, as a new window (or one after a crash)
  // would: an order is known by the key it stored.
  TRegistrosCargados clientes, arts, cabeceras;
  TCargaBegano carga;
  LoadClientesBegano(Carpeta(), claves, clientes, carga, nullptr);
  LoadArticulosBegano(Carpeta(), claves, arts, carga, nullptr);
  LoadPedidosBegano(Carpeta(), cabeceras, carga, nullptr);
  // Two headers, or four with orders 000009 and 000010.
  EXPECT_EQ(cabeceras.Count(), conTexto_ ? 4u : 2u);
  ImportClientesBegano(c, clientes);
  ImportArticulosBegano(c, arts, articulos);
  // Every header is selected, so the second run offers all the orders again and must store none of
  // those the first run stored.
  ImportPedidosBegano(c, cabeceras, std::vector<bool>(cabeceras.Count(), true), pedidos);
}

TEST_F(ImportacionRepetidaTest, Begano) {
  DatosBegano();
  // Each run is scripted three OK boxes, one per import step, and must show all of them; the
  // script is set afresh for the second run.
  DosVeces({"CLIENTE", "ARTICULO", "CODIGOBARRAS", "ARTALMACEN", "SALIDAALMACEN", "LINEASALIDA"},
           [&] {
             dialogs_.Expect(ui::ModalResult::OK)
                 .Expect(ui::ModalResult::OK)
                 .Expect(ui::ModalResult::OK);
             ImportaBegano();
             EXPECT_EQ(dialogs_.Pending(), 0u);
           });
}

// ---- Heineken: customers and articles

void ImportacionRepetidaTest::DatosHeineken() {
  // Reference rows the articles need: family, subfamily, unit, two VAT types and warehouse "001";
  // the options pick VAT 1 for sales and 2 for purchases.
  Exec(
      "INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('F1', 'A');"
      "INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('S1', 'F1', 'A');"
      "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('UN', 'Unidades');"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2);"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4);"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central');");
  const auto cliente = [](const std::string& codigo, const std::string& cif,
                          const std::string& nombre) {
    return Linea(185, {{1, "CONC000001"},
                       {11, "20240315"},
                       {19, "1"},
                       {20, codigo},
                       {30, cif},
                       {39, "01"},
                       {41, nombre},
                       {71, "RAZON " + codigo},
                       {101, "CALLE MAYOR 1"},
                       {131, "27001"},
                       {136, "LUGO"},
                       {164, "982000000"},
                       {183, "A"},
                       {185, "A"}}) +
           "\r\n";
  };
  const auto articulo = [](const std::string& codigo, const std::string& barras,
                           const std::string& nombre) {
    return Linea(137, {{1, "CONC000001"},
                       {11, "20240301"},
                       {19, "EUR"},
                       {22, codigo},
                       {40, nombre},
                       {80, "2100"},
                       {84, "00330"},
                       {94, "00500"},
                       {99, barras},
                       {112, "0001250"},
                       {137, "A"}}) +
           "\r\n";
  };
  // Two customers and two articles, each article with its own bar code.
  clientesHeineken_ =
      cliente("H10", "B00000010", "BAR H10") + cliente("H11", "B00000011", "BAR H11");
  articulosHeineken_ = articulo("HK01", "8410000000001", "CERVEZA HK01") +
                       articulo("HK02", "8410000000002", "CERVEZA HK02");
  // With the text, the extras are a third customer and article HK03 named with it, and an article
  // whose code is the text, which the article import looks up. ConTexto also puts the mark in
  // front of both texts.
  if (conTexto_) {
    clientesHeineken_ = ConTexto(clientesHeineken_ + cliente("H12", "B00000012", Hueco()));
    articulosHeineken_ = ConTexto(articulosHeineken_ + articulo("HK03", "8410000000003", Hueco()) +
                                  articulo(Hueco(), "8410000000004", "CERVEZA HK04"));
  }
}

void ImportacionRepetidaTest::ImportaHeineken() {
  // Every counter listed in kContadores starts each run at zero, so the second run counts only its
  // own rows.
  for (const char* c : heineken::kContadores) estado_.SetContador(c, 0);
  TContextoHeineken c{db_, tr_, estado_, "Tarvex", {}, {}};
  TOpcionesArticulosHeineken opciones;
  opciones.almacen = "001";
  opciones.ivaVentas = 1;
  opciones.ivaCompras = 2;
  db::Query q(db_, tr_);
  // The codes already stored are read inside tr_; the query is closed and tr_ rolled back before
  // the load, so the load marks its rows against what is stored and leaves no transaction open.
  const heineken::TCodigosClientes codigosClientes = heineken::LeeCodigosClientes(q);
  const heineken::TCodigosArticulos codigosArticulos = heineken::LeeCodigosArticulos(q);
  q.Close();
  tr_.Rollback();
  TRegistrosCargados filasClientes, filasArticulos;
  // Only the loads run with the state marked in process; the imports come after it is cleared.
  estado_.SetEnProceso(true);
  heineken::CargaClientes(heineken::LineasHeineken(clientesHeineken_), codigosClientes,
                          filasClientes, estado_);
  heineken::CargaArticulos(heineken::LineasHeineken(articulosHeineken_), codigosArticulos,
                           filasArticulos, estado_);
  estado_.SetEnProceso(false);
  ImportClientesHeineken(c, filasClientes);
  // Customers go before articles; each call reports its own box, two per run.
  ImportArticulosHeineken(c, filasArticulos, opciones);
}

TEST_F(ImportacionRepetidaTest, Heineken) {
  DatosHeineken();
  DosVeces({"CLIENTE", "ARTICULO", "CODIGOBARRAS", "ARTALMACEN"}, [&] {
    dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
    ImportaHeineken();
    EXPECT_EQ(dialogs_.Pending(), 0u);
  });
}

// ---- Estrella Galicia: articles, customers, delivery notes and invoices

void ImportacionRepetidaTest::DatosEstrellaGalicia() {
  // Series 1 starts its delivery notes at 5 and its invoices at 20; warehouse "01" and VAT 1 match
  // the settings in the import below.
  Exec(
      "INSERT INTO SERIE (SERIE_, DESCRIPCION, SIGALBARANVENTA, SIGUIENTEFACTURA) VALUES (1, "
      "'GENERAL', 5, 20);"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central');"
      "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('UN', 'U');"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 0);"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (3, 10, 0);");
  // With the text: article P3 named with it, and an article whose code is the text, which the
  // article step looks up.
  const std::string otroArticulo =
      conTexto_
          ? "<articulo><codigo>P3</codigo><nombre>" + std::string(kTexto) +
                "</nombre><codigoFamilia>7</codigoFamilia></articulo><articulo><codigo>" + kTexto +
                "</codigo><nombre>Lodz</nombre><codigoFamilia>7</codigoFamilia>"
                "</articulo>"
          : "";
  // P1 carries a bar code; V1 is marked with envase and is the codigoVacio every note's line
  // names.
  Escribe("Art_1.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaArticulos>"
          "<articulo><codigo>P1</codigo><nombre>Estrella</nombre><codigoFamilia>7"
          "</codigoFamilia><ean13>8410000000017</ean13></articulo>"
          "<articulo><codigo>V1</codigo><nombre>Caja</nombre><envase>1</envase>"
          "<codigoFamilia>7</codigoFamilia></articulo>" +
              otroArticulo + "</listaArticulos>");
  // A third customer whose town is the text.
  const std::string otroCliente = conTexto_ ? "<cliente><codigo>EG0000099</codigo><nombre>Bar "
                                              "Tres</nombre><poblacion>" +
                                                  std::string(kTexto) + "</poblacion></cliente>"
                                            : "";
  Escribe("Cli_1.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaClientes>"
          "<cliente><codigo>EG0123456</codigo><nombre>Bar Estrella</nombre><pais>Portugal</pais>"
          "</cliente><cliente><codigo>EG0000077</codigo><nombre>Bar Dos</nombre></cliente>" +
              otroCliente + "</listaClientes>");
  // Each note is invoiced and names its invoice number; its one line sells six of P1 and names V1
  // with its own price and VAT.
  const auto albaran = [](const std::string& numero, const std::string& cliente,
                          const std::string& factura, const std::string& producto = "Estrella") {
    return "<albaran><cabecera><numero>" + numero +
           "</numero><fecha>15/03/2024 10:30:00</fecha><cliente>" + cliente +
           "</cliente><numeroPedido>77</numeroPedido><tipoAlbaran>v</tipoAlbaran><camion>1234-BCD"
           "</camion><idVendedor>123456</idVendedor><vendedor>Xoán Pérez</vendedor><facturado>1"
           "</facturado><numeroFactura>" +
           factura +
           "</numeroFactura><serieFactura>A</serieFactura></cabecera><detalle><codigoProducto>P1"
           "</codigoProducto><nombreProducto>" +
           producto +
           "</nombreProducto><unidades>6</unidades>"
           "<precio>10</precio><iva>21</iva><recargoEquivalencia>0</recargoEquivalencia>"
           "<codigoVacio>V1</codigoVacio><nombreVacio>Caja</nombreVacio><precioVacio>2"
           "</precioVacio><ivaVacio>10</ivaVacio><recargoEquivalenciaVacio>"
           "</recargoEquivalenciaVacio></detalle></albaran>";
  };
  // A-1 and A-2 point to invoices 075 and 076; A-3 exists only with the text and names its product
  // with it.
  Escribe("Alb_1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaAlbaranes>" +
                           albaran("A-1", "EG0123456", "075") + albaran("A-2", "EG0000077", "076") +
                           (conTexto_ ? albaran("A-3", "EG0000077", "077", kTexto) : "") +
                           "</listaAlbaranes>");
  // The two invoices A-1 and A-2 name, numbered 75 and 76 without the leading zero.
  Escribe("Fac_1.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaFacturas>"
          "<factura><cabecera><serie>A</serie><numero>75</numero><fecha>16/03/2024</fecha>"
          "</cabecera></factura><factura><cabecera><serie>A</serie><numero>76</numero><fecha>"
          "16/03/2024</fecha></cabecera></factura></listaFacturas>");
}

void ImportacionRepetidaTest::ImportaEstrellaGalicia() {
  TAjustesArticulosEG articulos;
  articulos.familiaEnvases = "ENV";
  articulos.ivaVentas = 1;
  articulos.ivaCompras = 1;
  TAjustesAlbaranesEG albaranes;
  albaranes.serie = 1;
  albaranes.almacenDefecto = "01";
  albaranes.codIvaPortes = 1;
  albaranes.vendedorUsuario = "ADM";
  TContextoImportEG c{db_, tr_, estado_, Carpeta(), "Estrella", nullptr};
  // One list serves the three loads in turn; articles and customers are stored before the delivery
  // notes that name them.
  TRegistrosCargados filas;
  estado_.SetEnProceso(true);
  CargaArticulosEG(Carpeta(), filas, estado_);
  ImportArticulosEG(c, filas, articulos);
  CargaClientesEG(Carpeta(), filas, estado_);
  ImportClientesEG(c, filas);
  CargaAlbaranesEG(Carpeta(), "1", filas, estado_);
  ImportAlbaranesEG(c, filas, albaranes);
  estado_.SetEnProceso(false);
}

TEST_F(ImportacionRepetidaTest, EstrellaGalicia) {
  DatosEstrellaGalicia();
  // No box is scripted for this partner's runs.
  DosVeces({"ARTICULO", "FAMILIA", "CLIENTE", "SALIDAALMACEN", "LINEASALIDA", "FACTURA"},
           [&] { ImportaEstrellaGalicia(); });
}

// ---- Spar: families, bar codes, articles, tariff prices and offers

void ImportacionRepetidaTest::DatosSpar() {
  // The VAT type, unit and warehouse "01" the articles take over.
  Exec(
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (3, 21, 5.2);"
      "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('LI', 'Litros');"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central');");
  // One record of each kind, chosen by its first field: 01 subfamily AGUA under BEB, 02 a bar code
  // for article 000001, 03 two articles, 04 a price for each article, and 06 an offer for 000001.
  lineasSpar_ =
      "01|20240315|A|AGUA|Aguas|BEB|Bebidas\r\n"
      "02|20240315|A|8410000000011|000001\r\n"
      "03|20240315|A|000001|Agua mineral|Agua|2100|AGUA|1500|S|N|X|1000|6000|LITROS|1500\r\n"
      "03|20240315|A|000002|Agua con gas|Gas|2100|AGUA|1500|S|N|X|1000|6000|LITROS|1500\r\n"
      "04|20240101|A|000001|1|120|20240315\r\n"
      "04|20240101|A|000002|1|130|20240315\r\n"
      "06|20240101|A|000001|250|20240101|20991231\r\n";
  // With the text: a family whose name is the text, article 000003 with it as description, and
  // three records whose look-up keys hold a character the database has not: a bar code's article,
  // a price's tariff and an offer's article.
  if (conTexto_)
    lineasSpar_ = ConTexto(lineasSpar_ + "01|20240315|A|LODZ|Lodz|LDZ|" + Hueco() +
                           "\r\n"
                           "03|20240315|A|000003|" +
                           Hueco() +
                           "|Lodz|2100|AGUA|1500|S|N|X|1000|6000|LITROS|1500\r\n"
                           "02|20240315|A|8410000000099|00076\xC5\x81\r\n"
                           "04|20240101|A|000001|\xC5\x81|120|20240315\r\n"
                           "06|20240101|A|00076\xC5\x81|250|20240101|20991231\r\n");
}

void ImportacionRepetidaTest::ImportaSpar() {
  // One list per TListaSpar value, found by casting the value to its index.
  struct Listas : TDestinoMaestros {
    TRegistrosCargados& Lista(TListaSpar lista) override { return listas[static_cast<int>(lista)]; }
    TRegistrosCargados listas[kListasSpar];
  } listas;
  TResultadoCarga resultado;
  estado_.SetEnProceso(true);
  CargaLineas(lineasSpar_, "01", estado_, listas, resultado);
  TContextoSpar c{db_, tr_, estado_, "Spar", "Tarvex", "PRV1", false, false, {}};
  ImportFamiliasSpar(c, listas.Lista(TListaSpar::Familias));
  ImportCodigosBarrasSpar(c, listas.Lista(TListaSpar::CodigosBarras));
  ImportArticulosSpar(c, listas.Lista(TListaSpar::Articulos));
  ImportPreciosSpar(c, listas.Lista(TListaSpar::Precios));
  ImportOfertasSpar(c, listas.Lista(TListaSpar::Ofertas));
  estado_.SetEnProceso(false);
}

TEST_F(ImportacionRepetidaTest, Spar) {
  DatosSpar();
  // Families, subfamilies, bar codes, articles, their warehouse rows, tariff lines and offers must
  // all grow on the first run.
  DosVeces(
      {"FAMILIA", "SUBFAMILIA", "CODIGOBARRAS", "ARTICULO", "ARTALMACEN", "TARIFARTLIN", "OFERTA"},
      [&] { ImportaSpar(); });
}

// ---- Tien21: articles and purchase delivery notes

void ImportacionRepetidaTest::DatosTien21() {
  // Series 1 numbers purchase notes from 1; warehouse "1", VAT 21, the supplier and the seller
  // match the settings in the import below.
  Exec(
      "INSERT INTO SERIE (SERIE_, SIGALBARANCOMPRA) VALUES (1, 1);"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('1', 'Central');"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2);"
      "INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE) VALUES ('UGESA', 'UGESA');"
      "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES ('V1', 'Ana');");
  // A comma-separated article: code, name, then fixed fields with the bar code in the twelfth
  // place.
  const auto articulo = [](const std::string& codigo, const std::string& barras,
                           const std::string& nombre) {
    return codigo + "," + nombre + ",MARCA,G1,TV,10.00,3.1,S,A,N,S," + barras +
           ",5,20240101,0,,0,\r\n";
  };
  // A note line: the note's number in the fourth field, the article in the sixth and the line's
  // text in the eighth.
  const auto linea = [](const std::string& numero, const std::string& articulo,
                        const std::string& texto) {
    return "C1,2024-03-07,X," + numero + ",1," + articulo + ",841," + texto +
           ",M,F,1.2,2,12.5,5,0,0,0,0,21,5.2,CON,24,V,30,M,1,,\r\n";
  };
  std::string articulos = articulo("T1", "8410000000101", "TELEVISOR_T1") +
                          articulo("T2", "8410000000102", "TELEVISOR_T2");
  // Note A has lines for T1 and T2, note B one for T1.
  std::string lineas =
      linea("A", "T1", "TEXTO_T1") + linea("A", "T2", "TEXTO_T2") + linea("B", "T1", "TEXTO_T1");
  // With the text: article T3 named with it, note C whose line text is it, and note D whose line's
  // article code is it, which the import looks up.
  if (conTexto_) {
    articulos = ConTexto(articulos + articulo("T3", "8410000000103", kTexto));
    lineas = ConTexto(lineas + linea("C", "T1", kTexto) + linea("D", kTexto, "TEXTO_T4"));
  }
  Escribe("ARTICULOS.CSV", articulos);
  Escribe("RU000001.CSV", lineas);
}

void ImportacionRepetidaTest::ImportaTien21() {
  tien21::TAjustesTien21 ajustes;
  ajustes.serie = "1";
  ajustes.almacen = "1";
  ajustes.iva = "21";
  ajustes.codUgesa = "UGESA";
  ajustes.almacenDefecto = "1";
  ajustes.vendedor = "V1";
  // The six counters start each run at zero, so the second run counts only its own rows.
  for (const char* n : {"ArticulosImportados", "ArticulosErrores", "ArticulosExistentes",
                        "AlbaranesImportados", "AlbaranesErrores", "AlbaranesExistentes"})
    estado_.SetContador(n, 0);
  estado_.SetEnProceso(true);
  cargaTien21_.LoadArticulos(Carpeta(), "ARTICULOS.CSV", estado_);
  // The notes are found by the pattern, which takes RU000001.CSV.
  cargaTien21_.LoadAlbaranes(Carpeta(), "RU*.CSV", estado_);
  estado_.SetEnProceso(false);
  tien21::TContextoTien21 c{
      db_, tr_, estado_, cargaTien21_, ajustes, "Importación Datos Tien21", "Tarvex"};
  tien21::TImportacionTien21 importacion(c);
  // Articles are imported before the notes whose lines name them.
  importacion.ImportArticulos();
  importacion.ImportAlbaranes();
}

TEST_F(ImportacionRepetidaTest, Tien21) {
  DatosTien21();
  DosVeces({"ARTICULO", "CODIGOBARRAS", "ARTALMACEN", "ENTRADAALMACEN", "LINEAENTRADA"}, [&] {
    // Each run answers two questions with kSi and then closes an OK box, in that order.
    dialogs_.ExpectCustom(kSi).ExpectCustom(kSi).Expect(ui::ModalResult::OK);
    ImportaTien21();
    EXPECT_EQ(dialogs_.Pending(), 0u);
  });
}

// ---- A text the database cannot store

// "Łódź" is valid in a partner's file (UTF-8 behind a byte-order mark, or an
// XML file) and has no place in a Windows-1252 database. One more record of
// each kind that stores text carries it: that record fails alone, and what
// the partner reports of it (its incidence, or its box where the partner
// keeps no incidences) names the field after the partner's own text. So does
// one more record whose code the import looks up, holding a character the
// database has not: the note names the look-up's parameter.
TEST_F(ImportacionRepetidaTest, ATextTheDatabaseCannotStoreNamesItsFieldForEveryPartner) {
  // One report the run must hold for an extra record; the note looked for is built from campo, uso
  // and valor.
  struct Informe {
    std::string parte;            // the partner's text for the failed record
    const char* campo;            // the column (or a look-up's parameter) the note names
    bool aparte = false;          // the error's text follows on an incidence of its own
    std::string valor = kTexto;   // the text the note quotes
    const char* uso = "guardar";  // "buscar": the failed statement looked the code up
  };
  // One case per partner: its data and import as in the tests above, the boxes its run shows with
  // the text, and the reports it must make.
  const struct {
    const char* socio;
    std::function<void()> datos, importa;
    // The boxes the run shows, in order: 0 a message answered OK, kSi a
    // question answered "Sí".
    std::vector<int> cajas;
    std::vector<Informe> informes;
  } casos[] = {
      {"Begano",
       [this] { DatosBegano(); },
       [this] { ImportaBegano(); },
       {0, 0, 0, 0, 0, 0, 0, 0},
       {{" al insertar el cliente con NIF/CIF B333. No importado.", "NOMBRE"},
        {"Se ha producido un error guardando el artículo BEG03en la base de datos.", "NOMBRE"},
        {" al importar el pedido 1/000009. No importado.", "CONCEPTO"},
        {" al importar el pedido 1/000010. No importado.", "REFPROVEEDOR", false, kTexto,
         "buscar"}}},
      {"Heineken",
       [this] { DatosHeineken(); },
       [this] { ImportaHeineken(); },
       {0, 0, 0, 0, 0},
       {{" al insertar el cliente con NIF/CIF B00000012. No importado.", "NOMBRE"},
        {" guardando el artículo HK03 en la base de datos.", "NOMBRE"},
        {"Cannot transliterate", "ARTICULO_", false, kTexto, "buscar"}}},
      {"Spar",
       [this] { DatosSpar(); },
       [this] { ImportaSpar(); },
       {},
       {{"Error importando familia/subfamilia", "NOMBRE", true},
        {"Se ha producido un error guardando el artículo 000003 en la base de datos.", "NOMBRE",
         true},
        {"Error importando códigos de barras", "ARTICULO_", true, "00076\xC5\x81", "buscar"},
        {"Error importando precios", "TARIFART_", true, "\xC5\x81", "buscar"},
        {"Error importando ofertas", "ARTICULO_", true, "00076\xC5\x81", "buscar"}}},
      {"Tien21",
       [this] { DatosTien21(); },
       [this] { ImportaTien21(); },
       {kSi, kSi, 0, kSi, kSi, 0, 0, 0},
       {{"Se ha producido un error guardando el artículo T3en la base de datos.", "NOMBRE"},
        {"Error guardando línea documento: \n\n", "CONCEPTO"},
        {"Error ", "ARTICULO_", false, kTexto, "buscar"}}},
      {"Estrella Galicia",
       [this] { DatosEstrellaGalicia(); },
       [this] { ImportaEstrellaGalicia(); },
       {0, 0},
       {{" al insertar el artículo código P3. No importado.", "NOMBRE"},
        {" al importar el cliente EG0000099", "POBLACION"},
        {" al importar el albaran A-3", "CONCEPTO"},
        {std::string(" al insertar el artículo código ") + kTexto + ". No importado.", "ARTICULO_",
         false, kTexto, "buscar"}}},
  };
  // Set once before the loop, so every case's data method adds its extra records.
  conTexto_ = true;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.socio);
    // A new database and folder per case, so no partner sees another's rows, incidences or boxes.
    Nueva();
    caso.datos();
    // Boxes are scripted in the case's order: 0 becomes an OK, any other value that custom answer.
    for (int caja : caso.cajas) {
      if (caja == 0)
        dialogs_.Expect(ui::ModalResult::OK);
      else
        dialogs_.ExpectCustom(caja);
    }
    caso.importa();
    // Every scripted box must have been shown.
    EXPECT_EQ(dialogs_.Pending(), 0u);
    // What the partner told: its incidences in order, then its boxes.
    std::vector<std::string> textos = grabadora_.incidencias;
    // Box texts follow the incidences, so a report given only as a box is searched too.
    for (const auto& llamada : dialogs_.Calls()) textos.push_back(llamada.text);
    for (const Informe& informe : caso.informes) {
      // The expected note, built from the field, the use ("guardar" or "buscar") and the quoted
      // value, which defaults to kTexto.
      const std::string nota = "El campo " + std::string(informe.campo) + " no se puede " +
                               informe.uso + ": el carácter «Ł» de «" + informe.valor +
                               "» no existe en el juego de caracteres de la base de datos.";
      bool hallado = false;
      // With aparte the note is looked for on the entry after the partner's text, so k stops one
      // short of the end to keep k + 1 in range.
      for (size_t k = 0; k + (informe.aparte ? 1 : 0) < textos.size() && !hallado; ++k) {
        const size_t parte = textos[k].find(informe.parte);
        if (parte == std::string::npos) continue;
        const std::string& conNota = textos[k + (informe.aparte ? 1 : 0)];
        // The note must end its entry; on the partner's own entry it must also start after the
        // partner's text. For example, a partner text found at 0 and a note starting at 40 pass,
        // while a note before the text fails.
        hallado = conNota.size() >= nota.size() &&
                  conNota.compare(conNota.size() - nota.size(), nota.size(), nota) == 0 &&
                  (informe.aparte || conNota.find(nota) > parte);
      }
      // On failure, prints the partner's text and every entry searched.
      EXPECT_TRUE(hallado) << informe.parte << "\n" << testing::PrintToString(textos);
    }
  }
}

}  // namespace
