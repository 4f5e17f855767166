/*
 * Checks the invoice export and the customer export on a company database of their own. It is
 * seeded once with two customers, two invoices (one of a normal series and one of a rectifying
 * series) and five notes of series 1. SetUp writes the March 2015 selection into q_. Facturas
 * calls ExportaFacturas, whose callback asks EsFacturaResumida through the second query resumen_
 * whether an invoice is summarised, and counts each question. Both queries run in the fixture's
 * transaction tr_, so changes a test makes through Ejecuta vanish when TearDown rolls back. The
 * files are compared byte for byte, and the failure cases check that an older file of the same
 * name survives.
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

// Two customers with two invoices between them, March 2015.
// Customer 5 (a partner code of 14 characters, a blank country, a six-
// character postcode, surcharge, type 2): 01/0000100 and 01/0000101 both on
// invoice 3/45 (a line of 2.5 units; a container line without surcharge; a
// free line in a note with a discount percentage), and 01/0000102 not
// invoiced. Customer 7 (Portugal, VAT exempt, no type): 01/0000200 on the
// rectifying invoice 4/9 (a container line with surcharge), and 01/0000201
// not invoiced.
class ExportacionFacturasClientesTest : public ::testing::Test {
protected:
  // Commits the reference rows, the notes and their lines in one transaction. A single statement
  // is reused, with its SQL set again for each block.
  static void SetUpTestSuite() {
    db_ = std::make_unique<db::Database>();
    TestDatabase::OpenEmbedded(*db_, TestDatabase::Get().NewCompanyDatabase());
    db::Transaction tr(*db_);
    db::Statement s(*db_, tr);
    for (const char* sql : {
             "INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2)",
             "INSERT INTO IVA (IVA_, IVA, REC) VALUES (10, 10, 1.4)",
             "INSERT INTO SERIE (SERIE_, DESCRIPCION, NIF, NOMBRE_FISCAL, REG_MERCANTIL, "
             "DIRECCION, POBLACION, PROVINCIA, CPOSTAL, RECTIFICATIVA) VALUES (3, 'VENTAS', "
             "'B27000000', 'DISTRIBUCIONES NORTE SL', 'RM LUGO T1 F2', ' RUA DO PORTO 3', 'LUGO', "
             "'LUGO', '27001-X', 'N')",
             "INSERT INTO SERIE (SERIE_, DESCRIPCION, NIF, NOMBRE_FISCAL, RECTIFICATIVA) VALUES "
             "(4, 'RECTIFICATIVAS', 'B27000000', 'DISTRIBUCIONES NORTE SL', 'S')",
             "INSERT INTO FACTURA (SERIE_, FACTURA_, FECHA_APERTURA, NOMVENDEDOR, IMPORTETOTAL) "
             "VALUES (3, 45, '2015-03-20 10:00:00', 'MARTA', 121.5)",
             "INSERT INTO FACTURA (SERIE_, FACTURA_, FECHA_APERTURA, IMPORTETOTAL) VALUES (4, 9, "
             "'2015-03-25 10:00:00', -7.26)",
             "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, NIF, DIRECCION, POBLACION, "
             "PROVINCIA, CPOSTAL, PAIS, TLFFIJO, CONRECARGO, EXENTOIVA, CODIGO_ESTRELLAGALICIA, "
             "TIPOCLIENTE_ESTRELLAGALICIA, CATEGORIA_ESTRELLAGALICIA) VALUES (5, 'CINCO SL', "
             "'BAR CINCO', 'B15000001', 'RUA NOVA 1', 'A CORUÑA', 'A CORUÑA', '15001X', '   ', "
             "'981000000', 'S', 'N', 'HR5ABCDEFGHIJK', '2', 'B')",
             "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, PAIS, CONRECARGO, EXENTOIVA, "
             "CODIGO_ESTRELLAGALICIA) VALUES (7, 'SIETE SL', 'BAR SIETE', 'PORTUGAL', 'N', 'S', "
             "'HR7')",
             "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, TARIFA1, FAMILIA_, IVA_, "
             "ART_ASOCIADO_) VALUES ('CERV', 'CERVEZA ESTRELLA 33CL', 'C123XYZ', 1.21, 'BEB', 21, "
             "'CAJA')",
             "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, TARIFA1, FAMILIA_, IVA_) "
             "VALUES ('CAJA', 'CAJA VACIA', 'V9', 2.42, 'ENV', 21)",
             "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, TARIFA1, FAMILIA_, IVA_) "
             "VALUES ('AGUA', 'AGUA', 'AG', 1.21, 'BEB', 10)",
         }) {
      s.SetSQL(sql);
      s.ExecQuery();
    }
    // One entry per note. A series of 0 means the note has no invoice.
    struct Nota {
      int numero, cliente;
      double pordto;
      const char* facturado;
      int seriefac, numerofac;  // 0: none
      const char* observaciones;
    } notas[] = {
        {100, 5, 0, "S", 3, 45, "Primera entrega"},
        {101, 5, 10, "S", 3, 45, nullptr},
        {102, 5, 0, "N", 0, 0, nullptr},
        {200, 7, 20, "S", 4, 9, nullptr},
        {201, 7, 0, "N", 0, 0, nullptr},
    };
    // Every note shares type 10, series 1, stock 'S' and 10 March 2015, so all five pass the
    // fixture's filter.
    s.SetSQL(
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA, PORDTO, "
        "FACTURADO, SERIEFAC_, NUMEROFAC_, OBSERVACIONES) VALUES (10, 1, :N, :C, 'S', "
        "'2015-03-10 10:00:00', :P, :F, :SF, :NF, :O)");
    for (const Nota& n : notas) {
      s.ParamByName("N").SetInteger(n.numero);
      s.ParamByName("C").SetInteger(n.cliente);
      s.ParamByName("P").SetDouble(n.pordto);
      s.ParamByName("F").SetString(n.facturado);
      // A note with no invoice gets NULL for both series and number rather than 0.
      if (n.seriefac) {
        s.ParamByName("SF").SetInteger(n.seriefac);
        s.ParamByName("NF").SetInteger(n.numerofac);
      } else {
        s.ParamByName("SF").SetNull();
        s.ParamByName("NF").SetNull();
      }
      // Only note 100 has a comment, and it becomes the comentario of invoice 3/45.
      if (n.observaciones)
        s.ParamByName("O").SetString(n.observaciones);
      else
        s.ParamByName("O").SetNull();
      s.ExecQuery();
    }
    // Note 101's line is free because its amount is 0. The CAJA lines of notes 100 and 200 are
    // container lines, and note 100's beer line has 2.5 units.
    struct Linea {
      int numero, lin;
      const char* articulo;
      double cantidad, precio, total, dto, iva, recargo;
    } lineas[] = {
        {100, 1, "CERV", 2.5, 4, 10, 1, 21, 0},  {100, 2, "CAJA", 2, 2, 4, 0, 21, 0},
        {101, 1, "AGUA", 6, 0, 0, 0, 10, 0},     {102, 1, "AGUA", 1, 1, 1, 0, 10, 0},
        {200, 1, "CAJA", 3, 2, 6, 1.5, 21, 5.2}, {201, 1, "AGUA", 1, 1, 1, 0, 10, 0},
    };
    s.SetSQL(
        "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, PRECIO, "
        "IMPORTETOTAL, IMPORTEDTO, IVA, RECARGO) VALUES (10, 1, :N, :L, :A, :C, :P, :I, :D, :V, "
        ":R)");
    for (const Linea& l : lineas) {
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
    tr.Commit();
  }
  static void TearDownTestSuite() { db_.reset(); }

  // Each test gets a clean folder, the March 2015 filter, settings that match kFacturas and
  // kClientes, and a query already written with that filter.
  void SetUp() override {
    carpeta_ = fs::temp_directory_path() /
               ("exp_egfc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(carpeta_);
    fs::create_directories(carpeta_);
    filtro_.FechaIni = EncodeDate(2015, 3, 1);
    filtro_.FechaFin = EncodeDate(2015, 3, 31);
    ajustes_.Distribuidor = "1234";
    // Given directly as a code rather than through GetCodigoDelegacion.
    ajustes_.Delegacion = 18;
    ajustes_.Envio = "7";
    ajustes_.FamiliaEnvases = "ENV";
    ajustes_.IvaIncPrecios = true;
    // Drives redondeoFactura: two decimals give 0.00.
    ajustes_.NDecimales = 2;
    ajustes_.Carpeta = carpeta_.string();
    // Every test exports from q_, so the query is written here. A test that changes data rewrites
    // it.
    EscribeConsultaAlbaranes(q_, filtro_);
  }
  void TearDown() override {
    if (tr_.InTransaction()) tr_.Rollback();
    fs::remove_all(carpeta_);
  }

  // Runs through tr_, so q_ sees the change and TearDown undoes it.
  void Ejecuta(const char* sql) {
    db::Statement s(*db_, tr_);
    s.SetSQL(sql);
    s.ExecQuery();
  }

  // Exports the invoices, answering each summary question from resumen_ and counting how often one
  // is asked.
  std::string Facturas() {
    return ExportaFacturas(q_, ajustes_, [this](const std::string& s, const std::string& n) {
      ++resumenes_;
      return EsFacturaResumida(resumen_, s, n);
    });
  }

  static std::string Lee(const fs::path& ruta) {
    std::ifstream entrada(ruta, std::ios::binary);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
  }

  static inline std::unique_ptr<db::Database> db_;
  fs::path carpeta_;
  TFiltroAlbaranes filtro_;
  TAjustesExport ajustes_;
  db::Transaction tr_{*db_};
  db::Query q_{*db_, tr_};
  // A separate query on the same transaction, kept apart from q_, which the export is still
  // reading.
  db::Query resumen_{*db_, tr_};
  int resumenes_ = 0;
};

const char* const kFacturas =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaFacturas>"
    // 3/45 gathers 01/0000100 and 01/0000101.
    "<factura><cabecera><serie>03</serie><numero>45</numero><fecha>20/03/2015</fecha>"
    "<cifDistribuidor>B27000000</cifDistribuidor>"
    "<nombreDistribuidor>DISTRIBUCIONES NORTE SL</nombreDistribuidor>"
    "<registroMercantilDistribuidor>RM LUGO T1 F2</registroMercantilDistribuidor>"
    "<distribuidor>1234</distribuidor><direccionDistribuidor>RUA DO PORTO 3"
    "</direccionDistribuidor><poblacionDistribuidor>LUGO</poblacionDistribuidor>"
    "<provinciaDistribuidor>LUGO</provinciaDistribuidor><cpDistribuidor>27001</cpDistribuidor>"
    "<cifCliente>B15000001</cifCliente><cliente>HR5ABCDEFGHIJK</cliente>"
    "<nombreCliente>CINCO SL</nombreCliente><direccionCliente>RUA NOVA 1</direccionCliente>"
    "<poblacionCliente>A CORUÑA</poblacionCliente><provinciaCliente>A CORUÑA</provinciaCliente>"
    "<cpCliente>15001</cpCliente><paisCliente/><numeroPedido/><idVendedor>0</idVendedor>"
    "<vendedor>MARTA</vendedor><facturaResumida>1</facturaResumida>"
    "<descuentoTarifa>0</descuentoTarifa><redondeoFactura>0.00</redondeoFactura>"
    "<totalFactura>121,5</totalFactura><comentario>Primera entrega</comentario>"
    "<codigoExterno>5</codigoExterno><descuentoFactura>7,6</descuentoFactura></cabecera>"
    "<detalle><serie>3</serie><numeroFactura>45</numeroFactura>"
    "<codigoProducto>C123</codigoProducto><nombreProducto>CERVEZA ESTRELLA 33C</nombreProducto>"
    "<unidades>2.5</unidades><precio>4</precio><iva>21</iva>"
    "<recargoEquivalencia>0</recargoEquivalencia><codigoVacio>V9</codigoVacio>"
    "<nombreVacio>CAJA VACIA</nombreVacio><precioVacio>2</precioVacio><ivaVacio>21</ivaVacio>"
    "<recargoEquivalenciaVacio>0</recargoEquivalenciaVacio><descuento>0</descuento>"
    "<descuentoEventual>0,4</descuentoEventual></detalle>"
    "<detalle><serie>3</serie><numeroFactura>45</numeroFactura><codigoVacio>V9</codigoVacio>"
    "<nombreVacio>CAJA VACIA</nombreVacio><unidades>2</unidades><precioVacio>2</precioVacio>"
    "<ivaVacio>21</ivaVacio><descuento>0</descuento><descuentoEventual>0</descuentoEventual>"
    "</detalle>"
    "<detalle><serie>3</serie><numeroFactura>45</numeroFactura><codigoProducto>AG"
    "</codigoProducto><nombreProducto>AGUA</nombreProducto><unidades>6</unidades>"
    "<precio>1,1</precio><iva>10</iva><recargoEquivalencia>0</recargoEquivalencia>"
    "<codigoVacio/><nombreVacio/><precioVacio>0</precioVacio><ivaVacio>0</ivaVacio>"
    "<recargoEquivalenciaVacio>0</recargoEquivalenciaVacio><descuento>1,1</descuento>"
    "<descuentoEventual>0</descuentoEventual></detalle></factura>"
    // 4/9, of a rectifying series, holds 01/0000200 alone.
    "<factura><cabecera><serie>04</serie><numero>9</numero><fecha>25/03/2015</fecha>"
    "<cifDistribuidor>B27000000</cifDistribuidor>"
    "<nombreDistribuidor>DISTRIBUCIONES NORTE SL</nombreDistribuidor>"
    "<registroMercantilDistribuidor/><distribuidor>1234</distribuidor>"
    "<direccionDistribuidor/><poblacionDistribuidor/><provinciaDistribuidor/>"
    "<cpDistribuidor/><cifCliente/><cliente>HR7</cliente><nombreCliente>SIETE SL"
    "</nombreCliente><direccionCliente/><poblacionCliente/><provinciaCliente/><cpCliente/>"
    "<paisCliente>PORTUGAL</paisCliente><numeroPedido/><idVendedor>0</idVendedor><vendedor/>"
    "<facturaResumida>0</facturaResumida><descuentoTarifa>0</descuentoTarifa>"
    "<redondeoFactura>0.00</redondeoFactura><totalFactura>-7,26</totalFactura><tipo>A</tipo>"
    "<comentario/><codigoExterno>7</codigoExterno><descuentoFactura>1,2</descuentoFactura>"
    "</cabecera>"
    "<detalle><serie>4</serie><numeroFactura>9</numeroFactura><codigoVacio>V9</codigoVacio>"
    "<nombreVacio>CAJA VACIA</nombreVacio><unidades>3</unidades><precioVacio>2</precioVacio>"
    "<ivaVacio>21</ivaVacio><recargoEquivalenciaVacio>5,2</recargoEquivalenciaVacio>"
    "<descuento>0</descuento><descuentoEventual>0,4</descuentoEventual></detalle></factura>"
    "</listaFacturas>";

const char* const kClientes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaClientes>"
    "<cliente><codigo>HR5ABCDEFGHI</codigo><nombre>BAR CINCO</nombre>"
    "<direccion>RUA NOVA 1</direccion><poblacion>A CORUÑA</poblacion>"
    "<provincia>A CORUÑA</provincia><cp>15001</cp><pais/><cif>B15000001</cif>"
    "<nombreFiscal>CINCO SL</nombreFiscal><direccionFiscal>RUA NOVA 1</direccionFiscal>"
    "<poblacionFiscal>A CORUÑA</poblacionFiscal><provinciaFiscal>A CORUÑA</provinciaFiscal>"
    "<cpFiscal>15001</cpFiscal><paisFiscal>ESP</paisFiscal>"
    "<distribuidor>000000001234</distribuidor><iae/><contacto/><telefono>981000000</telefono>"
    "<fechaAlta/><recargoEquivalencia>1</recargoEquivalencia><iva>0</iva><tipo>2</tipo>"
    "<categoria>B</categoria><codigoExterno>5</codigoExterno></cliente>"
    "<cliente><codigo>HR7</codigo><nombre>BAR SIETE</nombre><direccion/><poblacion/>"
    "<provincia/><cp/><pais>PORTUGAL</pais><cif/><nombreFiscal>SIETE SL</nombreFiscal>"
    "<direccionFiscal/><poblacionFiscal/><provinciaFiscal/><cpFiscal/>"
    "<paisFiscal>PORTUGAL</paisFiscal><distribuidor>000000001234</distribuidor><iae/>"
    "<contacto/><telefono/><fechaAlta/><recargoEquivalencia>0</recargoEquivalencia>"
    "<iva>1</iva><tipo>0</tipo><categoria/><codigoExterno>7</codigoExterno></cliente>"
    "</listaClientes>";

// The header pads the series to 03 while the detail lines give a plain 3. The distributor stays
// unpadded here, unlike in the other two files. Only the rectifying invoice 4/9 carries
// <tipo>A</tipo>.
TEST_F(ExportacionFacturasClientesTest, FicheroDeFacturasElementoAElemento) {
  const std::string nombre = Facturas();
  // The same pattern as the delivery-note name, with the Fac_ prefix.
  EXPECT_EQ(nombre, "Fac_000000001234_20150301_20150331_007.xml");
  // Worked values: descuentoFactura 7,6 for 3/45 is the beer line's 1 (0.4 per unit × 2.5 units)
  // plus the free water line's 6 × 1.1, where 1.1 is the tariff 1.21 without the line's 10 % VAT.
  // For 4/9, 1,2 is 3 units × 0.5 less the note's 20 %. A container line with no surcharge has no
  // recargoEquivalenciaVacio element in this file.
  EXPECT_EQ(Lee(carpeta_ / nombre), kFacturas);
  // One summary check per invoice, not per line.
  EXPECT_EQ(resumenes_, 2);
  // Checked before the delivery-note export below adds its own file.
  EXPECT_EQ(std::distance(fs::directory_iterator(carpeta_), fs::directory_iterator()), 1);

  // The same container line without surcharge keeps its "0" in the
  // delivery-note file, and there the 2.5 units are 2.
  const std::string albaranes = Lee(carpeta_ / ExportaAlbaranes(q_, ajustes_));
  EXPECT_NE(albaranes.find("<detalle><numeroAlbaran>01/0000100</numeroAlbaran><codigoVacio>V9"
                           "</codigoVacio><nombreVacio>CAJA VACIA</nombreVacio><unidades>2"
                           "</unidades><precioVacio>2</precioVacio><ivaVacio>21</ivaVacio>"
                           "<recargoEquivalenciaVacio>0</recargoEquivalenciaVacio>"),
            std::string::npos);
  // The trailing '<' rules out 2.5 or any other text after the 2.
  EXPECT_NE(albaranes.find("<nombreProducto>CERVEZA ESTRELLA 33C</nombreProducto><unidades>2<"),
            std::string::npos);
}

TEST_F(ExportacionFacturasClientesTest, FicheroDeClientesElementoAElemento) {
  std::vector<int> marcados;
  int filas = 0;
  const std::string nombre = ExportaClientes(
      q_, ajustes_, [&](int i) { marcados.push_back(i); }, [&] { ++filas; });
  EXPECT_EQ(nombre, "Cli_000000001234_20150301_20150331_007.xml");
  // The customer code is cut to 12 characters here, although the invoice file keeps all 14. A
  // blank country gives an empty pais but ESP as paisFiscal. CONRECARGO and EXENTOIVA become 1 or
  // 0, and a missing type becomes 0.
  EXPECT_EQ(Lee(carpeta_ / nombre), kClientes);
  // Customer 5 has three notes: one customer, one row marked.
  EXPECT_EQ(marcados, (std::vector<int>{0, 1}));
  EXPECT_EQ(filas, 6);
}

TEST_F(ExportacionFacturasClientesTest, RedondeoPorDecimales) {
  // Zero and one decimals both give 0.0. From two decimals on, there is one zero per decimal.
  const std::pair<int, const char*> casos[] = {{0, "0.0"}, {1, "0.0"}, {2, "0.00"}, {3, "0.000"}};
  for (const auto& [decimales, texto] : casos) {
    SCOPED_TRACE(decimales);
    EXPECT_EQ(TextoRedondeo(decimales), texto);
  }
}

TEST_F(ExportacionFacturasClientesTest, ResumenConParametrosEnteros) {
  // Invoice 3/45 is summarised. The rectifying 4/9 is not, and neither is 3/46, which has no
  // invoice at all.
  EXPECT_TRUE(EsFacturaResumida(resumen_, "3", "45"));
  EXPECT_FALSE(EsFacturaResumida(resumen_, "4", "9"));
  EXPECT_FALSE(EsFacturaResumida(resumen_, "3", "46"));
  // A text that is no number never reaches the statement.
  EXPECT_THROW(EsFacturaResumida(resumen_, "3", "45 OR 1=1"), std::exception);
}

TEST_F(ExportacionFacturasClientesTest, SinNotasFacturadasLaListaVacia) {
  // The update goes through tr_: no note remains invoiced, though all of them still pass the
  // filter.
  Ejecuta("UPDATE SALIDAALMACEN SET FACTURADO = 'N'");
  // Rewritten so the export reads the updated rows.
  EscribeConsultaAlbaranes(q_, filtro_);
  const std::string nombre = Facturas();
  // Unlike an empty delivery-note selection, the file is still written, holding only an empty list
  // element.
  EXPECT_EQ(Lee(carpeta_ / nombre), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listaFacturas/>");
  // With no invoice, no summary question is asked.
  EXPECT_EQ(resumenes_, 0);
}

// Each fault fails the whole file: an older file of the name stays as it was.
TEST_F(ExportacionFacturasClientesTest, FallosDelFichero) {
  // Each case gives the SQL that breaks one row, whether the invoice or the customer export runs,
  // and the exact message expected. The last case shows that the customer type must be an integer
  // text.
  struct Caso {
    const char* sql;
    bool facturas;
    const char* mensaje;
  } casos[] = {
      {"UPDATE SALIDAALMACEN SET NUMEROFAC_ = NULL WHERE NUMEROSALIDA_ = 200", true,
       "Albarán 01/0000200 facturado sin serie o número de factura"},
      {"UPDATE SALIDAALMACEN SET SERIEFAC_ = NULL WHERE NUMEROSALIDA_ = 100", true,
       "Albarán 01/0000100 facturado sin serie o número de factura"},
      {"UPDATE LINEASALIDA SET CANTIDAD = 0 WHERE NUMERO_ = 200", true,
       "Línea con cantidad 0 e importe distinto de 0 en el albarán 01/0000200"},
      {"UPDATE CLIENTE SET TIPOCLIENTE_ESTRELLAGALICIA = 'X' WHERE CLIENTE_ = 7", false,
       "'X' no es un valor entero válido"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sql);
    // The name that the chosen export would use, filled with a marker that the failure must not
    // overwrite.
    const fs::path viejo = carpeta_ / (std::string(c.facturas ? "Fac_" : "Cli_") +
                                       "000000001234_20150301_20150331_007.xml");
    std::ofstream(viejo) << "anterior";
    // Breaks one row through tr_, then rewrites q_ so the export sees the change.
    Ejecuta(c.sql);
    EscribeConsultaAlbaranes(q_, filtro_);
    try {
      if (c.facturas)
        Facturas();
      else
        ExportaClientes(q_, ajustes_);
      // Reached only if the export returned normally.
      ADD_FAILURE() << "sin error";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), c.mensaje);
    }
    EXPECT_EQ(Lee(viejo), "anterior");
    // Both queries are closed and tr_ is rolled back, so the next case starts from the suite's
    // committed data.
    q_.Close();
    resumen_.Close();
    tr_.Rollback();
    // Once the marker is removed, the folder must be empty, which shows the failed export left no
    // file.
    fs::remove(viejo);
    EXPECT_TRUE(fs::is_empty(carpeta_));
  }
}

}  // namespace
