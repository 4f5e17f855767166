/*
 * Checks the delivery-note export end to end on a company database of its own, opened embedded.
 * SetUpTestSuite commits the customers, articles, notes and lines once. Each test then writes the
 * selection statement into q_ with EscribeConsultaAlbaranes, and ExportaAlbaranes reads it to
 * write one XML file into a temporary folder kept for that test. The fixture's transaction tr_
 * carries q_ and any change a test makes, and TearDown rolls it back so the next test sees the
 * committed data again. The tests compare the file byte for byte with kEsperado, check the indices
 * passed to the per-note callback, and check what is left in the folder when the selection is
 * empty or the export fails.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "partners/estrellagalicia/ExportacionEstrellaGalicia.h"
#include "platform/core/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

using namespace estrellagalicia;
using testing_support::TestDatabase;
namespace fs = std::filesystem;

namespace {

// Two customers and three sales delivery notes of March 2015: 01/0000123
// invoiced, with a 20 % discount, a discounted line and a free one;
// 01/0000124 paid by a method of type "ME", with a container line and an
// article that names its container; 12/1234567 of another customer, with a
// line of -1.5 units that carries a surcharge.
class ExportacionAlbaranesTest : public ::testing::Test {
protected:
  // Runs once for the whole suite. It opens a new company database in embedded mode, commits the
  // reference rows and note headers through Ejecuta, then commits the note lines through one
  // parameterized statement in a second transaction. Tests change this data only inside tr_, so it
  // stays as committed here.
  static void SetUpTestSuite() {
    db_ = std::make_unique<db::Database>();
    TestDatabase::OpenEmbedded(*db_, TestDatabase::Get().NewCompanyDatabase());
    Ejecuta({
        "INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2)",
        "INSERT INTO IVA (IVA_, IVA, REC) VALUES (10, 10, 1.4)",
        "INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION, TIPOPAGO) VALUES (1, 'METALICO', 'ME')",
        "INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION, TIPOPAGO) VALUES (2, 'RECIBO', 'RE')",
        "INSERT INTO SERIE (SERIE_, DESCRIPCION) VALUES (1, 'GENERAL')",
        "INSERT INTO FACTURA (SERIE_, FACTURA_, FECHA_APERTURA) VALUES (1, 55, "
        "'2015-03-20 10:00:00')",
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, NIF, DIRECCION, POBLACION, "
        "PROVINCIA, CPOSTAL, PAIS, CODIGO_ESTRELLAGALICIA) VALUES (5, '  CINCO SL ', 'BAR CINCO', "
        "'B15000001', 'RUA NOVA 1', 'A CORUÑA', 'A CORUÑA', '15001X', 'ESPAÑA', 'HR5')",
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, CODIGO_ESTRELLAGALICIA) VALUES "
        "(7, 'SIETE SL', 'BAR SIETE', 'HR7')",
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, TARIFA1, FAMILIA_, IVA_, "
        "ART_ASOCIADO_) VALUES ('CERV', 'CERVEZA ESTRELLA 33CL', 'C123XYZ', 1.21, 'BEB', 21, "
        "'CAJA')",
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, TARIFA1, FAMILIA_, IVA_) VALUES "
        "('CAJA', 'CAJA VACIA', 'V9', 2.42, 'ENV', 21)",
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, TARIFA1, FAMILIA_, IVA_) VALUES "
        "('AGUA', 'AGUA', 'AG', 1.21, 'BEB', 10)",
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA, "
        "FORMAPAGO_, PORDTO, IMPORTEDTO, TOTALBASE, TOTALIVA, TOTAL, FACTURADO, NOMVENDEDOR, "
        "OBSERVACIONES, SERIEFAC_, NUMEROFAC_, FECHAFAC) VALUES (10, 1, 123, 5, 'S', "
        "'2015-03-02 09:30:00', 2, 20, 10, 80, 16.8, 96.8, 'S', 'ANA', 'Entregar por la mañana', "
        "1, 55, '2015-03-20')",
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA, "
        "FORMAPAGO_, PORDTO, IMPORTEDTO, TOTALBASE, TOTALIVA, TOTAL, FACTURADO, NOMVENDEDOR) "
        "VALUES (10, 1, 124, 5, 'S', '2015-03-05 12:00:00', 1, 0, 0.55, 6.2, 1.3, 7.5, 'N', "
        "'LUIS')",
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA, "
        "PORDTO, IMPORTEDTO, TOTALBASE, TOTALIVA, TOTAL, FACTURADO) VALUES (10, 12, 1234567, 7, "
        "'S', '2015-03-31 23:00:00', 0, 0, -0.75, -0.09, -0.84, 'N')",
        // Outside the selection: stock not moved, another kind, April.
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA) VALUES "
        "(10, 1, 125, 5, 'N', '2015-03-05 12:00:00')",
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA) VALUES "
        "(9, 1, 126, 5, 'S', '2015-03-05 12:00:00')",
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA) VALUES "
        "(10, 1, 127, 5, 'S', '2015-04-01 00:00:00')",
    });
    // One entry per note line, with fields in the order of the LINEASALIDA parameters bound below.
    // Notes 125 to 127 also get a line, so only their header conditions keep them out of the file.
    struct Linea {
      int serie, numero, lin;
      const char* articulo;
      double cantidad, precio, total, dto, iva, recargo;
    } lineas[] = {
        {1, 123, 1, "CERV", 4, 25, 100, 10, 21, 0},
        {1, 123, 2, "AGUA", 6, 0, 0, 0, 21, 0},
        {1, 124, 1, "CAJA", 2, 2, 4, 0, 21, 5.2},
        {1, 124, 2, "CERV", 2.75, 1, 2.75, 0.55, 21, 0},
        {12, 1234567, 1, "AGUA", -1.5, 0.5, -0.75, 0, 10, 1.4},
        {1, 125, 1, "AGUA", 1, 1, 1, 0, 10, 0},
        {1, 126, 1, "AGUA", 1, 1, 1, 0, 10, 0},
        {1, 127, 1, "AGUA", 1, 1, 1, 0, 10, 0},
    };
    db::Transaction tr(*db_);
    db::Statement s(*db_, tr);
    // One statement serves every line: its SQL is set again on each pass, then all eleven
    // parameters are bound before it runs.
    for (const Linea& l : lineas) {
      s.SetSQL(
          "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, PRECIO, "
          "IMPORTETOTAL, IMPORTEDTO, IVA, RECARGO) VALUES (:T, :S, :N, :L, :A, :C, :P, :I, :D, "
          ":V, :R)");
      // Note 126 was inserted with type 9, so its line takes type 9 as well and stays attached to
      // that header. Every other line belongs to a type-10 note.
      s.ParamByName("T").SetInteger(l.serie == 1 && l.numero == 126 ? 9 : 10);
      s.ParamByName("S").SetInteger(l.serie);
      s.ParamByName("N").SetInteger(l.numero);
      s.ParamByName("L").SetInteger(l.lin);
      s.ParamByName("A").SetString(l.articulo);
      s.ParamByName("C").SetDouble(l.cantidad);
      s.ParamByName("P").SetDouble(l.precio);
      s.ParamByName("I").SetDouble(l.total);
      s.ParamByName("D").SetDouble(l.dto);
      s.ParamByName("V").SetDouble(l.iva);
      s.ParamByName("R").SetDouble(l.recargo);
      s.ExecQuery();
    }
    // The lines are committed outside any test's transaction, so TearDown's rollback never removes
    // them.
    tr.Commit();
  }
  static void TearDownTestSuite() { db_.reset(); }

  // Runs each SQL text in order inside one transaction and commits only after all of them have
  // run. It is static because SetUpTestSuite, its only caller, is static.
  static void Ejecuta(std::initializer_list<const char*> sqls) {
    db::Transaction tr(*db_);
    db::Statement s(*db_, tr);
    for (const char* sql : sqls) {
      s.SetSQL(sql);
      s.ExecQuery();
    }
    tr.Commit();
  }

  void SetUp() override {
    // The random seed and the test name keep the folders of different runs and different tests
    // apart.
    carpeta_ = fs::temp_directory_path() /
               ("exp_eg_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything an earlier run of the same name left behind, so each test starts with an
    // empty folder.
    fs::remove_all(carpeta_);
    fs::create_directories(carpeta_);
    filtro_.FechaIni = EncodeDate(2015, 3, 1);
    // The range ends on 31 March and must still take in 12/1234567 at 23:00 that day, while note
    // 127 of 1 April stays out.
    filtro_.FechaFin = EncodeDate(2015, 3, 31);
    // Appears as 000000001234 in both the file and its name, padded to 12 digits.
    ajustes_.Distribuidor = "1234";
    // Index 9 gives 18, as the Delegaciones test lists, and 18 is the <delegacion> value kEsperado
    // expects.
    ajustes_.Delegacion = GetCodigoDelegacion(9);
    // Becomes the 007 at the end of the expected file name.
    ajustes_.Envio = "7";
    // Articles of family ENV are written as container lines: the CAJA lines carry only the
    // container elements.
    ajustes_.FamiliaEnvases = "ENV";
    // Tariffs include VAT and are reduced by the line's own rate. The free water line, at 21 % on
    // the line although the article's rate is 10, gets a price of 1 from its tariff of 1.21. The
    // container's tariff of 2.42 gives a container price of 2.
    ajustes_.IvaIncPrecios = true;
    ajustes_.Carpeta = carpeta_.string();
  }
  void TearDown() override {
    // Discards any change a test made through tr_, for example the quantity update in
    // UnFalloNoDejaFicheroAMedias.
    if (tr_.InTransaction()) tr_.Rollback();
    fs::remove_all(carpeta_);
  }

  // Reads the whole file in binary mode, so the comparison sees its exact bytes with no line-end
  // translation.
  static std::string Lee(const fs::path& ruta) {
    std::ifstream entrada(ruta, std::ios::binary);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
  }

  // Shared by every test of the suite. SetUpTestSuite must set it before any fixture is built,
  // because tr_ and q_ bind to it when they are constructed.
  static inline std::unique_ptr<db::Database> db_;
  fs::path carpeta_;
  TFiltroAlbaranes filtro_;
  TAjustesExport ajustes_;
  // Declared before q_, so it is constructed first and q_ can run inside it.
  db::Transaction tr_{*db_};
  db::Query q_{*db_, tr_};
};

// The whole file, element by element as the partner's tables list them. The
// notes come by customer, then invoice (none first), then note.
const char* const kEsperado =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaAlbaranes>"
    // 01/0000124: not invoiced, paid in cash; a container line and an article
    // with its container.
    "<albaran><cabecera><numero>01/0000124</numero><fecha>05/03/2015</fecha>"
    "<distribuidor>000000001234</distribuidor><cliente>HR5</cliente>"
    "<nombreCliente>BAR CINCO</nombreCliente><cifCliente>B15000001</cifCliente>"
    "<nombreFiscalCliente>CINCO SL</nombreFiscalCliente>"
    "<direccionFiscalCliente>RUA NOVA 1</direccionFiscalCliente>"
    "<poblacionFiscalCliente>A CORUÑA</poblacionFiscalCliente>"
    "<provinciaFiscalCliente>A CORUÑA</provinciaFiscalCliente>"
    "<cpFiscalCliente>15001</cpFiscalCliente><numeroPedido/>"
    "<paisFiscalCliente>ESPAÑA</paisFiscalCliente><tipoAlbaran>v</tipoAlbaran><camion/>"
    "<idVendedor>0</idVendedor><vendedor>LUIS</vendedor><delegacion>18</delegacion>"
    "<clienteFactura/><emitirFactura>0</emitirFactura><clienteContado>1</clienteContado>"
    "<facturado>0</facturado><importeNetoAlbaran>7,5</importeNetoAlbaran>"
    "<importeBrutoAlbaran>6,2</importeBrutoAlbaran><descuentoTarifa>0</descuentoTarifa>"
    "<comentario/><codigoExterno>5</codigoExterno><descuentoGeneral>0,55</descuentoGeneral>"
    "</cabecera>"
    "<detalle><numeroAlbaran>01/0000124</numeroAlbaran><codigoVacio>V9</codigoVacio>"
    "<nombreVacio>CAJA VACIA</nombreVacio><unidades>2</unidades><precioVacio>2</precioVacio>"
    "<ivaVacio>21</ivaVacio><recargoEquivalenciaVacio>5,2</recargoEquivalenciaVacio>"
    "<descuento>0</descuento><descuentoEventual>0</descuentoEventual></detalle>"
    "<detalle><numeroAlbaran>01/0000124</numeroAlbaran><codigoProducto>C123</codigoProducto>"
    "<nombreProducto>CERVEZA ESTRELLA 33C</nombreProducto><unidades>2</unidades>"
    "<precio>1</precio><iva>21</iva><recargoEquivalencia>0</recargoEquivalencia>"
    "<codigoVacio>V9</codigoVacio><nombreVacio>CAJA VACIA</nombreVacio>"
    "<precioVacio>2</precioVacio><ivaVacio>21</ivaVacio>"
    "<recargoEquivalenciaVacio>0</recargoEquivalenciaVacio><descuento>0</descuento>"
    "<descuentoEventual>0,2</descuentoEventual></detalle></albaran>"
    // 01/0000123: invoiced, 20 % discount, a discounted line and a free one.
    "<albaran><cabecera><numero>01/0000123</numero><fecha>02/03/2015</fecha>"
    "<distribuidor>000000001234</distribuidor><cliente>HR5</cliente>"
    "<nombreCliente>BAR CINCO</nombreCliente><cifCliente>B15000001</cifCliente>"
    "<nombreFiscalCliente>CINCO SL</nombreFiscalCliente>"
    "<direccionFiscalCliente>RUA NOVA 1</direccionFiscalCliente>"
    "<poblacionFiscalCliente>A CORUÑA</poblacionFiscalCliente>"
    "<provinciaFiscalCliente>A CORUÑA</provinciaFiscalCliente>"
    "<cpFiscalCliente>15001</cpFiscalCliente><numeroPedido/>"
    "<paisFiscalCliente>ESPAÑA</paisFiscalCliente><tipoAlbaran>v</tipoAlbaran><camion/>"
    "<idVendedor>0</idVendedor><vendedor>ANA</vendedor><delegacion>18</delegacion>"
    "<clienteFactura/><emitirFactura>0</emitirFactura><clienteContado>0</clienteContado>"
    "<facturado>1</facturado><numeroFactura>55</numeroFactura><serieFactura>1</serieFactura>"
    "<anhoFactura>2015</anhoFactura><importeNetoAlbaran>96,8</importeNetoAlbaran>"
    "<importeBrutoAlbaran>80</importeBrutoAlbaran><descuentoTarifa>0</descuentoTarifa>"
    "<comentario>Entregar por la mañana</comentario><codigoExterno>5</codigoExterno>"
    "<descuentoGeneral>14</descuentoGeneral></cabecera>"
    "<detalle><numeroAlbaran>01/0000123</numeroAlbaran><codigoProducto>C123</codigoProducto>"
    "<nombreProducto>CERVEZA ESTRELLA 33C</nombreProducto><unidades>4</unidades>"
    "<precio>25</precio><iva>21</iva><recargoEquivalencia>0</recargoEquivalencia>"
    "<codigoVacio>V9</codigoVacio><nombreVacio>CAJA VACIA</nombreVacio>"
    "<precioVacio>2</precioVacio><ivaVacio>21</ivaVacio>"
    "<recargoEquivalenciaVacio>0</recargoEquivalenciaVacio><descuento>0</descuento>"
    "<descuentoEventual>2</descuentoEventual></detalle>"
    "<detalle><numeroAlbaran>01/0000123</numeroAlbaran><codigoProducto>AG</codigoProducto>"
    "<nombreProducto>AGUA</nombreProducto><unidades>6</unidades><precio>1</precio>"
    "<iva>21</iva><recargoEquivalencia>0</recargoEquivalencia><codigoVacio/><nombreVacio/>"
    "<precioVacio>0</precioVacio><ivaVacio>0</ivaVacio>"
    "<recargoEquivalenciaVacio>0</recargoEquivalenciaVacio><descuento>1</descuento>"
    "<descuentoEventual>0</descuentoEventual></detalle></albaran>"
    // 12/1234567: a customer with no fiscal data, a line of -1.5 units.
    "<albaran><cabecera><numero>12/1234567</numero><fecha>31/03/2015</fecha>"
    "<distribuidor>000000001234</distribuidor><cliente>HR7</cliente>"
    "<nombreCliente>BAR SIETE</nombreCliente><cifCliente/>"
    "<nombreFiscalCliente>SIETE SL</nombreFiscalCliente><direccionFiscalCliente/>"
    "<poblacionFiscalCliente/><provinciaFiscalCliente/><cpFiscalCliente/><numeroPedido/>"
    "<paisFiscalCliente/><tipoAlbaran>v</tipoAlbaran><camion/><idVendedor>0</idVendedor>"
    "<vendedor/><delegacion>18</delegacion><clienteFactura/><emitirFactura>0</emitirFactura>"
    "<clienteContado>0</clienteContado><facturado>0</facturado>"
    "<importeNetoAlbaran>-0,84</importeNetoAlbaran>"
    "<importeBrutoAlbaran>-0,75</importeBrutoAlbaran><descuentoTarifa>0</descuentoTarifa>"
    "<comentario/><codigoExterno>7</codigoExterno><descuentoGeneral>0</descuentoGeneral>"
    "</cabecera>"
    "<detalle><numeroAlbaran>12/1234567</numeroAlbaran><codigoProducto>AG</codigoProducto>"
    "<nombreProducto>AGUA</nombreProducto><unidades>-1</unidades><precio>0,5</precio>"
    "<iva>10</iva><recargoEquivalencia>1,4</recargoEquivalencia><codigoVacio/><nombreVacio/>"
    "<precioVacio>0</precioVacio><ivaVacio>0</ivaVacio>"
    "<recargoEquivalenciaVacio>0</recargoEquivalenciaVacio><descuento>0</descuento>"
    "<descuentoEventual>0</descuentoEventual></detalle></albaran>"
    "</listaAlbaranes>";

// Worked values from kEsperado: the beer line of 01/0000123 has 4 units, an amount of 100 and a
// discount of 10, so 2.5 per unit. The note's 20 % brings that to the 2 in descuentoEventual. The
// note's descuentoGeneral of 14 equals that line's 8 plus the free line's 6 units at 1.
TEST_F(ExportacionAlbaranesTest, FicheroDeLaSeleccionElementoAElemento) {
  // The query must be written before the export, which reads the notes and their lines from it.
  EscribeConsultaAlbaranes(q_, filtro_);
  std::vector<int> marcados;
  // The callback receives the index of each note as it is written. The return value is the name of
  // the file created in ajustes_.Carpeta.
  const std::string nombre = ExportaAlbaranes(q_, ajustes_, [&](int i) { marcados.push_back(i); });
  // The name is the prefix, the distributor padded to 12, both filter dates as yyyymmdd and the
  // shipment padded to 3.
  EXPECT_EQ(nombre, "Alb_000000001234_20150301_20150331_007.xml");
  // The expected text also fixes several conversions: the name '  CINCO SL ' is trimmed, the
  // postcode 15001X is cut to 15001, and C123XYZ and the product name are cut to 4 and 20
  // characters. The quantities 2.75 and -1.5 are written as 2 and -1, and commas are the decimal
  // separator.
  EXPECT_EQ(Lee(carpeta_ / nombre), kEsperado);
  // Three notes pass the filter. Notes 125 to 127 stay out because of their stock flag, their type
  // and their date.
  EXPECT_EQ(marcados, (std::vector<int>{0, 1, 2}));
  // Only the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(carpeta_), fs::directory_iterator()), 1);
}

TEST_F(ExportacionAlbaranesTest, SinFilasNoHayFichero) {
  // A single day with no notes makes the selection empty.
  filtro_.FechaIni = filtro_.FechaFin = EncodeDate(2016, 1, 1);
  EscribeConsultaAlbaranes(q_, filtro_);
  // An empty selection returns an empty name and creates no file at all.
  EXPECT_EQ(ExportaAlbaranes(q_, ajustes_), "");
  EXPECT_TRUE(fs::is_empty(carpeta_));
}

// A failure after some notes (a quantity-0 line with an amount, or the
// caller's own check on a note) leaves an older file of the name as it was.
TEST_F(ExportacionAlbaranesTest, UnFalloNoDejaFicheroAMedias) {
  // This is the name the export would use with these settings, so a new file would take this one's
  // place.
  const std::string nombre = "Alb_000000001234_20150301_20150331_007.xml";
  // A prior file whose content must survive both failures below.
  std::ofstream(carpeta_ / nombre) << "anterior";
  EscribeConsultaAlbaranes(q_, filtro_);
  // The callback throws at the second note, after the first note has been handled. The exception
  // reaches the caller with its own type, std::out_of_range.
  EXPECT_THROW(ExportaAlbaranes(q_, ajustes_,
                                [](int i) {
                                  if (i == 1)
                                    throw std::out_of_range("List index out of bounds (1)");
                                }),
               std::out_of_range);
  EXPECT_EQ(Lee(carpeta_ / nombre), "anterior");

  // The update goes through tr_, so TearDown's rollback restores the quantity for the other tests.
  db::Statement s(*db_, tr_);
  // The only line of 12/1234567 keeps its amount of -0.75. With a quantity of 0 and a nonzero
  // amount, the export must stop.
  s.SetSQL("UPDATE LINEASALIDA SET CANTIDAD = 0 WHERE SERIE_ = 12");
  s.ExecQuery();
  // Rewritten so the export reads the updated line.
  EscribeConsultaAlbaranes(q_, filtro_);
  try {
    ExportaAlbaranes(q_, ajustes_);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Línea con cantidad 0 e importe distinto de 0 en el albarán 12/1234567");
  }
  EXPECT_EQ(Lee(carpeta_ / nombre), "anterior");
  // Only the old file remains: neither failure left a file of its own.
  EXPECT_EQ(std::distance(fs::directory_iterator(carpeta_), fs::directory_iterator()), 1);
}

}  // namespace
