// Every partner's whole import, run twice over the same files and the same
// database, as a user who presses "Importar" again (or gets yesterday's files
// once more) would: the second run stores no row a second time.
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

constexpr int kSi = 6;

// Rows per table of the company database.
using Cuentas = std::map<std::string, int>;

// A fresh company database and folder for one partner, its run state bound
// to a recorder and the scripted boxes.
class ImportacionRepetidaTest : public ::testing::Test {
protected:
  ImportacionRepetidaTest() {
    TestDatabase::OpenEmbedded(db_, TestDatabase::Get().NewCompanyDatabase());
    carpeta_ = fs::temp_directory_path() /
               ("import_doble_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(carpeta_);
    fs::create_directories(carpeta_);
    estado_.Vincula(&grabadora_);
  }
  ~ImportacionRepetidaTest() override {
    if (tr_.InTransaction()) tr_.Rollback();
    fs::remove_all(carpeta_);
  }

  void Exec(const std::string& sql) { TestDatabase::RunScript(db_, sql); }
  void Escribe(const std::string& nombre, const std::string& bytes) {
    std::ofstream(carpeta_ / nombre, std::ios::binary) << bytes;
  }
  std::string Carpeta() const { return carpeta_.string(); }

  Cuentas Cuenta() {
    db::Transaction otra(db_);
    db::Query q(db_, otra);
    std::vector<std::string> tablas;
    q.SetSQL(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND "
        "RDB$VIEW_BLR IS NULL ORDER BY 1");
    q.ForEachRow([&](db::Query& f) { tablas.push_back(f.Fields(0).AsString()); });
    Cuentas cuentas;
    for (const std::string& t : tablas) {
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
    const Cuentas antes = Cuenta();
    const auto ejecuta = [&] {
      importa();
      if (tr_.InTransaction()) tr_.Commit();
      return Cuenta();
    };
    const Cuentas primera = ejecuta();
    for (const std::string& t : guardan) EXPECT_GT(primera.at(t), antes.at(t)) << t;
    const Cuentas segunda = ejecuta();
    for (const auto& [tabla, filas] : primera)
      EXPECT_EQ(segunda.at(tabla), filas) << tabla << " tras la segunda importación";
  }

  db::Database db_;
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  fs::path carpeta_;
  partners_test::Grabadora grabadora_;
  TEstadoProceso estado_;
  testing_support::ScriptedDialogs dialogs_;
};

// ---- Begano: customers, articles and orders from the four files

TEST_F(ImportacionRepetidaTest, Begano) {
  Exec(
      "INSERT INTO SERIE (SERIE_, SIGPEDIDOVENTA, TASAS) VALUES (1, 1, 'N');"
      "INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('F1', 'A');"
      "INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('S1', 'F1', 'A');"
      "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION, PORCAJAS) VALUES ('UN', 'Uds', 'N');"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2);"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4);"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central');"
      "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES ('V1', 'Ana');");
  const auto cliente = [](const std::string& nif) {
    return Linea(374, {{1, "C" + nif},
                       {11, "BAR " + nif},
                       {51, "RUA NOVA 1"},
                       {111, "LUGO"},
                       {166, "Portugal"},
                       {186, nif},
                       {363, "20190305"},
                       {374, "N"}});
  };
  const auto articulo = [](const std::string& referencia, const std::string& barras) {
    return Linea(115, {{1, referencia},
                       {17, barras},
                       {32, "CERVEZA " + referencia},
                       {82, "1"},
                       {93, "      10.00"},
                       {108, "20240131"}});
  };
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
                       {296, "          0.30"}});
  };
  const auto detalle = [](const std::string& numero, const std::string& referencia) {
    return Linea(207, {{1, "1 "},
                       {3, numero},
                       {9, "20240215"},
                       {17, "001"},
                       {20, "1"},
                       {21, referencia},
                       {37, "CERVEZA"},
                       {87, "1"},
                       {88, "            2.5"},
                       {118, "             10"},
                       {133, "          22.50"},
                       {163, "           0.25"},
                       {193, "          0.012"}});
  };
  Escribe("CLIE.TXT", cliente("B111") + "\r\n" + cliente("B222") + "\r\n");
  Escribe("ARTI.TXT", articulo("BEG01", "8410000000011") + "\r\n" +
                          articulo("BEG02", "8410000000028") + "\r\n");
  Escribe("CABE.TXT", cabecera("000007", "B111") + "\r\n" + cabecera("000008", "B222") + "\r\n");
  Escribe("DETA.TXT", detalle("000007", "BEG01") + "\r\n" + detalle("000007", "BEG02") + "\r\n" +
                          detalle("000008", "BEG02") + "\r\n");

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
  DosVeces({"CLIENTE", "ARTICULO", "CODIGOBARRAS", "ARTALMACEN", "SALIDAALMACEN", "LINEASALIDA"},
           [&] {
             // "Cargar": the rows, marked by what the database holds now.
             TClavesBegano claves;
             claves.Lee(db_, tr_);
             tr_.Rollback();
             // Each run loads the orders afresh, as a new window (or one
             // after a crash) would: an order is known by the key it stored.
             TRegistrosCargados clientes, arts, cabeceras;
             TCargaBegano carga;
             LoadClientesBegano(Carpeta(), claves, clientes, carga, nullptr);
             LoadArticulosBegano(Carpeta(), claves, arts, carga, nullptr);
             LoadPedidosBegano(Carpeta(), cabeceras, carga, nullptr);
             ASSERT_EQ(cabeceras.Count(), 2u);
             dialogs_.Expect(ui::ModalResult::OK)
                 .Expect(ui::ModalResult::OK)
                 .Expect(ui::ModalResult::OK);
             ImportClientesBegano(c, clientes);
             ImportArticulosBegano(c, arts, articulos);
             ImportPedidosBegano(c, cabeceras, std::vector<bool>(cabeceras.Count(), true), pedidos);
             EXPECT_EQ(dialogs_.Pending(), 0u);
           });
}

// ---- Heineken: customers and articles

std::string LineaHeineken(size_t largo, const std::vector<std::pair<size_t, std::string>>& campos) {
  return Linea(largo, campos) + "\r\n";
}

TEST_F(ImportacionRepetidaTest, Heineken) {
  Exec(
      "INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('F1', 'A');"
      "INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('S1', 'F1', 'A');"
      "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('UN', 'Unidades');"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2);"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4);"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central');");
  const auto cliente = [](const std::string& codigo, const std::string& cif) {
    return LineaHeineken(185, {{1, "CONC000001"},
                               {11, "20240315"},
                               {19, "1"},
                               {20, codigo},
                               {30, cif},
                               {39, "01"},
                               {41, "BAR " + codigo},
                               {71, "RAZON " + codigo},
                               {101, "CALLE MAYOR 1"},
                               {131, "27001"},
                               {136, "LUGO"},
                               {164, "982000000"},
                               {183, "A"},
                               {185, "A"}});
  };
  const auto articulo = [](const std::string& codigo, const std::string& barras) {
    return LineaHeineken(137, {{1, "CONC000001"},
                               {11, "20240301"},
                               {19, "EUR"},
                               {22, codigo},
                               {40, "CERVEZA " + codigo},
                               {80, "2100"},
                               {84, "00330"},
                               {94, "00500"},
                               {99, barras},
                               {112, "0001250"},
                               {137, "A"}});
  };
  const std::string clientes = cliente("H10", "B00000010") + cliente("H11", "B00000011");
  const std::string articulos =
      articulo("HK01", "8410000000001") + articulo("HK02", "8410000000002");
  for (const char* c : heineken::kContadores) estado_.SetContador(c, 0);
  TContextoHeineken c{db_, tr_, estado_, "Tarvex", {}, {}};
  TOpcionesArticulosHeineken opciones;
  opciones.almacen = "001";
  opciones.ivaVentas = 1;
  opciones.ivaCompras = 2;
  DosVeces({"CLIENTE", "ARTICULO", "CODIGOBARRAS", "ARTALMACEN"}, [&] {
    db::Query q(db_, tr_);
    const heineken::TCodigosClientes codigosClientes = heineken::LeeCodigosClientes(q);
    const heineken::TCodigosArticulos codigosArticulos = heineken::LeeCodigosArticulos(q);
    q.Close();
    tr_.Rollback();
    TRegistrosCargados filasClientes, filasArticulos;
    estado_.SetEnProceso(true);
    heineken::CargaClientes(heineken::LineasHeineken(clientes), codigosClientes, filasClientes,
                            estado_);
    heineken::CargaArticulos(heineken::LineasHeineken(articulos), codigosArticulos, filasArticulos,
                             estado_);
    estado_.SetEnProceso(false);
    dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
    ImportClientesHeineken(c, filasClientes);
    ImportArticulosHeineken(c, filasArticulos, opciones);
    EXPECT_EQ(dialogs_.Pending(), 0u);
  });
}

// ---- Estrella Galicia: articles, customers, delivery notes and invoices

TEST_F(ImportacionRepetidaTest, EstrellaGalicia) {
  Exec(
      "INSERT INTO SERIE (SERIE_, DESCRIPCION, SIGALBARANVENTA, SIGUIENTEFACTURA) VALUES (1, "
      "'GENERAL', 5, 20);"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central');"
      "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('UN', 'U');"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 0);"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (3, 10, 0);");
  Escribe("Art_1.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaArticulos>"
          "<articulo><codigo>P1</codigo><nombre>Estrella</nombre><codigoFamilia>7"
          "</codigoFamilia><ean13>8410000000017</ean13></articulo>"
          "<articulo><codigo>V1</codigo><nombre>Caja</nombre><envase>1</envase>"
          "<codigoFamilia>7</codigoFamilia></articulo></listaArticulos>");
  Escribe("Cli_1.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaClientes>"
          "<cliente><codigo>EG0123456</codigo><nombre>Bar Estrella</nombre><pais>Portugal</pais>"
          "</cliente><cliente><codigo>EG0000077</codigo><nombre>Bar Dos</nombre></cliente>"
          "</listaClientes>");
  const auto albaran = [](const std::string& numero, const std::string& cliente,
                          const std::string& factura) {
    return "<albaran><cabecera><numero>" + numero +
           "</numero><fecha>15/03/2024 10:30:00</fecha><cliente>" + cliente +
           "</cliente><numeroPedido>77</numeroPedido><tipoAlbaran>v</tipoAlbaran><camion>1234-BCD"
           "</camion><idVendedor>123456</idVendedor><vendedor>Xoán Pérez</vendedor><facturado>1"
           "</facturado><numeroFactura>" +
           factura +
           "</numeroFactura><serieFactura>A</serieFactura></cabecera><detalle><codigoProducto>P1"
           "</codigoProducto><nombreProducto>Estrella</nombreProducto><unidades>6</unidades>"
           "<precio>10</precio><iva>21</iva><recargoEquivalencia>0</recargoEquivalencia>"
           "<codigoVacio>V1</codigoVacio><nombreVacio>Caja</nombreVacio><precioVacio>2"
           "</precioVacio><ivaVacio>10</ivaVacio><recargoEquivalenciaVacio>"
           "</recargoEquivalenciaVacio></detalle></albaran>";
  };
  Escribe("Alb_1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaAlbaranes>" +
                           albaran("A-1", "EG0123456", "075") + albaran("A-2", "EG0000077", "076") +
                           "</listaAlbaranes>");
  Escribe("Fac_1.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaFacturas>"
          "<factura><cabecera><serie>A</serie><numero>75</numero><fecha>16/03/2024</fecha>"
          "</cabecera></factura><factura><cabecera><serie>A</serie><numero>76</numero><fecha>"
          "16/03/2024</fecha></cabecera></factura></listaFacturas>");

  TAjustesArticulosEG articulos;
  articulos.familiaEnvases = "ENV";
  articulos.ivaVentas = 1;
  articulos.ivaCompras = 1;
  TAjustesAlbaranesEG albaranes;
  albaranes.serie = 1;
  albaranes.almacenDefecto = "01";
  albaranes.codIvaPortes = 1;
  albaranes.vendedorUsuario = "ADM";
  DosVeces({"ARTICULO", "FAMILIA", "CLIENTE", "SALIDAALMACEN", "LINEASALIDA", "FACTURA"}, [&] {
    TContextoImportEG c{db_, tr_, estado_, Carpeta(), "Estrella", nullptr};
    TRegistrosCargados filas;
    estado_.SetEnProceso(true);
    CargaArticulosEG(Carpeta(), filas, estado_);
    ImportArticulosEG(c, filas, articulos);
    CargaClientesEG(Carpeta(), filas, estado_);
    ImportClientesEG(c, filas);
    CargaAlbaranesEG(Carpeta(), "1", filas, estado_);
    ImportAlbaranesEG(c, filas, albaranes);
    estado_.SetEnProceso(false);
  });
}

// ---- Spar: families, bar codes, articles, tariff prices and offers

TEST_F(ImportacionRepetidaTest, Spar) {
  Exec(
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (3, 21, 5.2);"
      "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('LI', 'Litros');"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central');");
  const std::string lineas =
      "01|20240315|A|AGUA|Aguas|BEB|Bebidas\r\n"
      "02|20240315|A|8410000000011|000001\r\n"
      "03|20240315|A|000001|Agua mineral|Agua|2100|AGUA|1500|S|N|X|1000|6000|LITROS|1500\r\n"
      "03|20240315|A|000002|Agua con gas|Gas|2100|AGUA|1500|S|N|X|1000|6000|LITROS|1500\r\n"
      "04|20240101|A|000001|1|120|20240315\r\n"
      "04|20240101|A|000002|1|130|20240315\r\n"
      "06|20240101|A|000001|250|20240101|20991231\r\n";
  struct Listas : TDestinoMaestros {
    TRegistrosCargados& Lista(TListaSpar lista) override { return listas[static_cast<int>(lista)]; }
    TRegistrosCargados listas[kListasSpar];
  };
  DosVeces(
      {"FAMILIA", "SUBFAMILIA", "CODIGOBARRAS", "ARTICULO", "ARTALMACEN", "TARIFARTLIN", "OFERTA"},
      [&] {
        Listas listas;
        TResultadoCarga resultado;
        estado_.SetEnProceso(true);
        CargaLineas(lineas, "01", estado_, listas, resultado);
        TContextoSpar c{db_, tr_, estado_, "Spar", "Tarvex", "PRV1", false, false, {}};
        ImportFamiliasSpar(c, listas.Lista(TListaSpar::Familias));
        ImportCodigosBarrasSpar(c, listas.Lista(TListaSpar::CodigosBarras));
        ImportArticulosSpar(c, listas.Lista(TListaSpar::Articulos));
        ImportPreciosSpar(c, listas.Lista(TListaSpar::Precios));
        ImportOfertasSpar(c, listas.Lista(TListaSpar::Ofertas));
        estado_.SetEnProceso(false);
      });
}

// ---- Tien21: articles and purchase delivery notes

TEST_F(ImportacionRepetidaTest, Tien21) {
  Exec(
      "INSERT INTO SERIE (SERIE_, SIGALBARANCOMPRA) VALUES (1, 1);"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('1', 'Central');"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2);"
      "INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE) VALUES ('UGESA', 'UGESA');"
      "INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES ('V1', 'Ana');");
  const auto articulo = [](const std::string& codigo, const std::string& barras) {
    return codigo + ",TELEVISOR_" + codigo + ",MARCA,G1,TV,10.00,3.1,S,A,N,S," + barras +
           ",5,20240101,0,,0,\r\n";
  };
  const auto linea = [](const std::string& numero, const std::string& articulo) {
    return "C1,2024-03-07,X," + numero + ",1," + articulo + ",841,TEXTO_" + articulo +
           ",M,F,1.2,2,12.5,5,0,0,0,0,21,5.2,CON,24,V,30,M,1,,\r\n";
  };
  Escribe("ARTICULOS.CSV", articulo("T1", "8410000000101") + articulo("T2", "8410000000102"));
  Escribe("RU000001.CSV", linea("A", "T1") + linea("A", "T2") + linea("B", "T1"));
  tien21::TCargaTien21 carga;
  tien21::TAjustesTien21 ajustes;
  ajustes.serie = "1";
  ajustes.almacen = "1";
  ajustes.iva = "21";
  ajustes.codUgesa = "UGESA";
  ajustes.almacenDefecto = "1";
  ajustes.vendedor = "V1";
  for (const char* n : {"ArticulosImportados", "ArticulosErrores", "ArticulosExistentes",
                        "AlbaranesImportados", "AlbaranesErrores", "AlbaranesExistentes"})
    estado_.SetContador(n, 0);
  DosVeces({"ARTICULO", "CODIGOBARRAS", "ARTALMACEN", "ENTRADAALMACEN", "LINEAENTRADA"}, [&] {
    estado_.SetEnProceso(true);
    carga.LoadArticulos(Carpeta(), "ARTICULOS.CSV", estado_);
    carga.LoadAlbaranes(Carpeta(), "RU*.CSV", estado_);
    estado_.SetEnProceso(false);
    tien21::TContextoTien21 c{db_,     tr_, estado_, carga, ajustes, "Importación Datos Tien21",
                              "Tarvex"};
    dialogs_.ExpectCustom(kSi).ExpectCustom(kSi).Expect(ui::ModalResult::OK);
    tien21::TImportacionTien21 importacion(c);
    importacion.ImportArticulos();
    importacion.ImportAlbaranes();
    EXPECT_EQ(dialogs_.Pending(), 0u);
  });
}

}  // namespace
