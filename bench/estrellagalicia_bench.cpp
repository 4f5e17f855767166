// The Estrella Galicia lists over a large file: an "Art_" file of 100 000
// articles (written here: the shared generator makes fixed-width and
// separated files only) is parsed alone, reading every field the list shows,
// and then loaded by the form into lvArticulos. Prints both times, their
// ratio (target: at most 3x) and the bytes a listed record costs (target: at
// most 1 KB). Before it, the three export files against their selection of
// 100 000 line rows (each file step at most 2x the select alone). After it
// the three import steps, each against the replay of its own statements
// through the client library (bench/support/Reproduccion.h; target: ratio
// >= 0.5): 10 000 customers, 5 000 articles a commit each, 2 000 notes of
// five lines.
//
//   estrellagalicia_bench [records] [exportaciones|lista|clientes|articulos|albaranes]
//                         (default 100000, all)
//
// Naming one step runs that step alone, which is what a profile of it wants.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QApplication>

#include "bench/support/Reproduccion.h"
#include "partners/core/EstadoProceso.h"
#include "partners/estrellagalicia/ExportacionEstrellaGalicia.h"
#include "partners/estrellagalicia/ImportacionAlbaranesEstrellaGalicia.h"
#include "partners/estrellagalicia/ImportacionEstrellaGalicia.h"
#include "partners/estrellagalicia/forms/uImpExpEstrellaGalicia.h"
#include "platform/core/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Service.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "util/VistaPaths.h"
#include "xml/listaArticulos.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 3;  // the best of each counts

double Seconds(const std::function<void()>& what) {
  const auto start = std::chrono::steady_clock::now();
  what();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void EscribeArticulos(const std::string& ruta, int registros) {
  std::ofstream out(ruta, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<listaArticulos>\n";
  for (int i = 0; i < registros; ++i) {
    out << "<articulo><codigo>" << 100000 + i << "</codigo><nombre>Cerveza especial lote " << i
        << "</nombre><envase>" << i % 9 << "</envase><pesoNeto>10.5</pesoNeto><pesoBruto>"
        << 11 + i % 7 << ".25</pesoBruto><retornable>" << i % 2
        << "</retornable><impuestoEspecial>0." << i % 100
        << "</impuestoEspecial><fechaAlta>2024-03-01</fechaAlta><unidades>24</unidades>"
        << "<codigoFamilia>" << i % 40 << "</codigoFamilia><nombreFamilia>Cervezas</nombreFamilia>"
        << "<iva>21</iva><envaseAsociado>E" << i % 13 << "</envaseAsociado><tipo>P</tipo><ean13>"
        << (i % 3 ? "84100000" + std::to_string(10000 + i % 90000) : "")
        << "</ean13><ean14>1841000000" << 1000 + i % 9000 << "</ean14></articulo>\n";
  }
  out << "</listaArticulos>\n";
}

// What the list shows of each article, without a list: the plain parse.
size_t LeeTodo(const std::string& fichero) {
  size_t bytes = 0;
  _di_IXMLlistaArticulos lista = LoadListaArticulos(fichero);
  const int total = lista->GetCount();
  for (int i = 0; i < total; ++i) {
    _di_IXMLarticulo a = lista->GetArticulo(i);
    bytes += a->GetCodigo().size() + a->GetNombre().size() + a->GetFechaAlta().size() +
             a->GetEnvaseAsociado().size() + a->GetTipo().size() + a->GetEan13().size() +
             a->GetEan14().size();
    bytes += static_cast<size_t>(a->GetEnvase() + a->GetRetornable() + a->GetUnidades() +
                                 a->GetIva() + a->GetCodigoFamilia());
    bytes += static_cast<size_t>(a->GetPesoBruto() + a->GetImpuestoEspecial());
  }
  return bytes;
}

// ---- the import steps

constexpr int kClientesRun = 10000;
constexpr int kArticulosRun = 5000;
constexpr int kFamilias = 40;

// A fresh company database built from the scripts in db/, with the unit and
// VAT types a new article takes.
void CreaEmpresa(db::Database& base, const fs::path& ruta) {
  base.SetDatabaseName(ruta.string());
  base.SetUser("SYSDBA");
  base.CreateDatabase("PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252");
  db::Transaction tr(base);
  db::ScriptRunner runner(base, tr);
  runner.RunFile(std::string(TARVEX_DB_SCRIPTS_DIR) + "/CREATE_DB.sql");
  runner.Run(
      "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('UN', 'Unidades');\n"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2);\n");
  if (tr.InTransaction()) tr.Commit();
}

std::string Codigo(const char* prefijo, int i) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%s%06d", prefijo, i);
  return texto;
}

void EscribeClientes(const std::string& ruta) {
  std::ofstream out(ruta, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<listaClientes>\n";
  for (int i = 0; i < kClientesRun; ++i)
    out << "<cliente><codigo>" << Codigo("EG", i + 1) << "</codigo><nombre>Bar Ñandú " << i
        << "</nombre><direccion>Rúa do Franco, " << i % 200
        << "</direccion><poblacion>Santiago</poblacion><provincia>A Coruña</provincia><cp>15"
        << 700 + i % 99 << "</cp><pais>España</pais><cif>B" << 10000000 + i
        << "</cif><nombreFiscal>Hostelería " << i << " SL</nombreFiscal><telefono>981" << 100000 + i
        << "</telefono><fechaAlta>01/02/2020</fechaAlta><recargoEquivalencia>" << i % 2
        << "</recargoEquivalencia><iva>0</iva><tipo>" << i % 5 << "</tipo><categoria>C" << i % 3
        << "</categoria><codigoExterno>X" << i << "</codigoExterno></cliente>\n";
  out << "</listaClientes>\n";
}

void EscribeArticulosNuevos(const std::string& ruta) {
  std::ofstream out(ruta, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<listaArticulos>\n";
  for (int i = 0; i < kArticulosRun; ++i)
    out << "<articulo><codigo>" << Codigo("EG", i) << "</codigo><nombre>Cerveza especial lote " << i
        << "</nombre><envase>" << (i % 10 == 0 ? 1 : 0) << "</envase><pesoBruto>" << 11 + i % 7
        << ".25</pesoBruto><impuestoEspecial>" << (i % 2 ? "0.5" : "0")
        << "</impuestoEspecial><fechaAlta>01/03/2024</fechaAlta><codigoFamilia>" << i % kFamilias
        << "</codigoFamilia><iva>21</iva><envaseAsociado>E1</envaseAsociado><ean13>"
        << 8410000000000 + i << "</ean13><ean14UV>" << 8410000000000 + i << "</ean14UV><ean14>"
        << 18410000000000 + i << "</ean14></articulo>\n";
  out << "</listaArticulos>\n";
}

// The customer step against its replay, a savepoint per customer in one
// transaction.
void CasoClientes(const fs::path& raiz) {
  const fs::path carpeta = raiz / "clientes";
  fs::create_directories(carpeta);
  EscribeClientes((carpeta / "Cli_1.xml").string());
  int importados = 0;
  const auto importa = [&](db::Database& base) {
    db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
    TEstadoProceso estado;
    TRegistrosCargados filas;
    estado.SetEnProceso(true);
    CargaClientesEG(carpeta.string(), filas, estado);
    TContextoImportEG contexto{base, tr, estado, carpeta.string(), "Estrella", nullptr};
    const double segundos = Seconds([&] { ImportClientesEG(contexto, filas); });
    importados = estado.Contador("ClientesImportados");
    return segundos;
  };
  bench::MideContraReproduccion(
      "Estrella Galicia customer step, one transaction, a savepoint per customer", "customers",
      kClientesRun, kRounds, false, CreaEmpresa, importa);
  std::printf("  %d imported\n", importados);
}

// The article step against its replay, a commit per article.
void CasoArticulos(const fs::path& raiz) {
  const fs::path carpeta = raiz / "articulos";
  fs::create_directories(carpeta);
  EscribeArticulosNuevos((carpeta / "Art_1.xml").string());
  int importados = 0;
  const auto importa = [&](db::Database& base) {
    db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
    TEstadoProceso estado;
    TRegistrosCargados filas;
    estado.SetEnProceso(true);
    CargaArticulosEG(carpeta.string(), filas, estado);
    TContextoImportEG contexto{base, tr, estado, carpeta.string(), "Estrella", nullptr};
    TAjustesArticulosEG ajustes;
    ajustes.familiaEnvases = "ENV";
    ajustes.ctaVentas = "7000000";
    ajustes.ctaCompras = "6000000";
    const double segundos = Seconds([&] { ImportArticulosEG(contexto, filas, ajustes); });
    importados = estado.Contador("ArticulosImportados");
    return segundos;
  };
  bench::MideContraReproduccion("Estrella Galicia article step, a commit per article", "articles",
                                kArticulosRun, kRounds, true, CreaEmpresa, importa);
  std::printf("  %d imported\n", importados);
}

// The delivery-note step: an "Alb_" file of 2 000 notes of 5 lines, one
// transaction for the file with a savepoint per note, against its replay;
// it prints the statements a note takes. The articles come without a purchase VAT type, so each is
// written back (load, six lists, update) at its first line, as on the partner's first file; later
// lines find it up to date.
constexpr int kNotasRun = 2000;
constexpr int kLineasNota = 5;
constexpr int kArticulosNotas = 200;
constexpr int kClientesNotas = 100;

void PreparaNotas(db::Database& base) {
  db::Transaction tr(base);
  db::Statement s(base, tr);
  s.SetSQL("INSERT INTO SERIE (SERIE_, DESCRIPCION) VALUES (1, 'GENERAL')");
  s.ExecQuery();
  s.SetSQL("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central')");
  s.ExecQuery();
  s.SetSQL("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (:C, :N)");
  for (int i = 1; i <= kClientesNotas; ++i) {
    s.ParamByName("C").SetInteger(100000 + i);
    s.ParamByName("N").SetString("Bar " + std::to_string(i));
    s.ExecQuery();
  }
  db::Statement stock(base, tr);
  s.SetSQL(
      "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, MAGNITUD_, IVA_, FACTOR, AFECTA_STOCK) VALUES "
      "(:A, :N, 'UN', 21, 1, 'S')");
  stock.SetSQL("INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('01', :A, 1000000)");
  for (int i = 0; i < kArticulosNotas; ++i) {
    s.ParamByName("A").SetString(Codigo("A", i));
    s.ParamByName("N").SetString("Cerveza " + std::to_string(i));
    s.ExecQuery();
    stock.ParamByName("A").SetString(Codigo("A", i));
    stock.ExecQuery();
  }
  tr.Commit();
}

void EscribeNotas(const std::string& ruta) {
  std::ofstream out(ruta, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<listaAlbaranes>\n";
  for (int n = 0; n < kNotasRun; ++n) {
    out << "<albaran><cabecera><numero>EG" << n << "</numero><fecha>15/03/2024 10:30:00</fecha>"
        << "<cliente>EG0" << 100001 + n % kClientesNotas << "</cliente><numeroPedido>" << n
        << "</numeroPedido><tipoAlbaran>v</tipoAlbaran><camion>1234-BCD</camion>"
        << "<idVendedor>1234</idVendedor><vendedor>Ruta norte</vendedor><facturado>0"
        << "</facturado></cabecera>";
    for (int l = 0; l < kLineasNota; ++l)
      out << "<detalle><codigoProducto>" << Codigo("A", (n * kLineasNota + l) % kArticulosNotas)
          << "</codigoProducto><nombreProducto>Cerveza</nombreProducto><unidades>" << 1 + l
          << "</unidades><precio>10.5</precio><iva>21</iva><recargoEquivalencia>5.2"
          << "</recargoEquivalencia><descuento>0.5</descuento></detalle>";
    out << "</albaran>\n";
  }
  out << "</listaAlbaranes>\n";
}

void CasoAlbaranes(const fs::path& raiz) {
  const fs::path carpeta = raiz / "albaranes";
  fs::create_directories(carpeta);
  EscribeNotas((carpeta / "Alb_1.xml").string());

  int importados = 0;
  const auto crea = [](db::Database& base, const std::string& ruta) {
    CreaEmpresa(base, ruta);
    PreparaNotas(base);
  };
  const auto importa = [&](db::Database& base) {
    db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
    TEstadoProceso estado;
    TRegistrosCargados filas;
    estado.SetEnProceso(true);
    CargaAlbaranesEG(carpeta.string(), "1", filas, estado);
    TContextoImportEG contexto{base, tr, estado, carpeta.string(), "Estrella", nullptr};
    TAjustesAlbaranesEG ajustes;
    ajustes.serie = 1;
    ajustes.almacenDefecto = "01";
    ajustes.codIvaPortes = 21;
    const double segundos = Seconds([&] { ImportAlbaranesEG(contexto, filas, ajustes); });
    importados = estado.Contador("AlbaranesImportados");
    return segundos;
  };
  // One transaction, yet every page the engine writes out of its cache
  // waits for the disk with forced writes: measured without them too.
  bench::MideContraReproduccion(
      "Estrella Galicia delivery-note step, one transaction, a savepoint per note", "notes",
      static_cast<size_t>(kNotasRun), kRounds, true, crea, importa);
  std::printf("  %d of %d notes imported\n", importados, kNotasRun);
}

}  // namespace

namespace {

// 10 000 sales notes of 10 lines (100 000 line rows) with their customers,
// articles, VAT types and series. `facturadas`: every note invoiced, three
// or one to an invoice of its customer, and one customer per ten notes (the
// invoice and customer files' case); else 500 customers and no invoice.
constexpr int kNotas = 10000, kLineas = 10, kArticulos = 200;

void LlenaVentas(db::Database& base, bool facturadas) {
  const int clientes = facturadas ? kNotas / 10 : 500;
  db::Transaction tr(base);
  db::Statement s(base, tr);
  s.SetSQL(
      "INSERT INTO SERIE (SERIE_, DESCRIPCION, NIF, NOMBRE_FISCAL, REG_MERCANTIL, DIRECCION, "
      "POBLACION, PROVINCIA, CPOSTAL, RECTIFICATIVA) VALUES (1, 'GENERAL', 'B27000000', "
      "'Distribuciones Norte', 'RM Lugo', 'Rúa 3', 'Lugo', 'Lugo', '27001', 'N')");
  s.ExecQuery();
  s.SetSQL(
      "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, NIF, DIRECCION, POBLACION, "
      "PROVINCIA, CPOSTAL, PAIS, CODIGO_ESTRELLAGALICIA, TIPOCLIENTE_ESTRELLAGALICIA) VALUES "
      "(:C, :N, :N, 'B1', 'Rúa 1', 'Santiago', 'A Coruña', '15700', 'España', :H, '1')");
  for (int i = 1; i <= clientes; ++i) {
    s.ParamByName("C").SetInteger(i);
    s.ParamByName("N").SetString("Bar " + std::to_string(i));
    s.ParamByName("H").SetString("HR" + std::to_string(i));
    s.ExecQuery();
  }
  s.SetSQL(
      "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, TARIFA1, FAMILIA_, IVA_, "
      "ART_ASOCIADO_) VALUES (:A, :N, :R, 1.21, :F, 21, :V)");
  for (int i = 0; i < kArticulos; ++i) {
    s.ParamByName("A").SetString(Codigo("A", i));
    s.ParamByName("N").SetString("Cerveza " + std::to_string(i));
    s.ParamByName("R").SetString(std::to_string(1000 + i));
    s.ParamByName("F").SetString(i % 10 == 0 ? "ENV" : "BEB");
    if (i % 10 == 1)
      s.ParamByName("V").SetString(Codigo("A", 0));
    else
      s.ParamByName("V").SetNull();
    s.ExecQuery();
  }
  db::Statement factura(base, tr);
  factura.SetSQL(
      "INSERT INTO FACTURA (SERIE_, FACTURA_, FECHA_APERTURA, NOMVENDEDOR, IMPORTETOTAL) VALUES "
      "(1, :F, '2015-03-31 10:00:00', 'Ana', 363)");
  db::Statement nota(base, tr);
  nota.SetSQL(
      "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA, PORDTO, "
      "IMPORTEDTO, TOTALBASE, TOTALIVA, TOTAL, FACTURADO, NOMVENDEDOR, SERIEFAC_, NUMEROFAC_, "
      "FECHAFAC) VALUES (10, 1, :N, :C, 'S', '2015-03-10 10:00:00', 5, 1, 100, 21, 121, :FA, "
      "'Ana', :SF, :NF, :FF)");
  db::Statement linea(base, tr);
  linea.SetSQL(
      "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, PRECIO, "
      "IMPORTETOTAL, IMPORTEDTO, IVA, RECARGO) VALUES (10, 1, :N, :L, :A, 4, 2.5, :T, 0.4, 21, "
      "0)");
  int ultimaFactura = 0;
  for (int n = 1; n <= kNotas; ++n) {
    const int cliente = facturadas ? 1 + (n - 1) / 10 : 1 + n % clientes;
    // Notes 1-3, 4-6, 7-9 and 10 of each customer share an invoice.
    const int numeroFactura = (cliente - 1) * 4 + (n - 1) % 10 / 3 + 1;
    nota.ParamByName("N").SetInteger(n);
    nota.ParamByName("C").SetInteger(cliente);
    nota.ParamByName("FA").SetString(facturadas ? "S" : "N");
    if (facturadas) {
      if (numeroFactura != ultimaFactura) {
        factura.ParamByName("F").SetInteger(numeroFactura);
        factura.ExecQuery();
        ultimaFactura = numeroFactura;
      }
      nota.ParamByName("SF").SetInteger(1);
      nota.ParamByName("NF").SetInteger(numeroFactura);
      nota.ParamByName("FF").SetDateTime(EncodeDate(2015, 3, 31));
    } else {
      nota.ParamByName("SF").SetNull();
      nota.ParamByName("NF").SetNull();
      nota.ParamByName("FF").SetNull();
    }
    nota.ExecQuery();
    for (int l = 1; l <= kLineas; ++l) {
      linea.ParamByName("N").SetInteger(n);
      linea.ParamByName("L").SetInteger(l);
      linea.ParamByName("A").SetString(Codigo("A", (n * kLineas + l) % kArticulos));
      linea.ParamByName("T").SetDouble(l == kLineas ? 0 : 10);
      linea.ExecQuery();
    }
  }
  tr.Commit();
}

estrellagalicia::TFiltroAlbaranes FiltroMarzo() {
  estrellagalicia::TFiltroAlbaranes filtro;
  filtro.FechaIni = EncodeDate(2015, 3, 1);
  filtro.FechaFin = EncodeDate(2015, 3, 31);
  return filtro;
}

estrellagalicia::TAjustesExport AjustesBench(const fs::path& raiz) {
  estrellagalicia::TAjustesExport ajustes;
  ajustes.Distribuidor = "1234";
  ajustes.Delegacion = 18;
  ajustes.Envio = "7";
  ajustes.FamiliaEnvases = "ENV";
  ajustes.IvaIncPrecios = true;
  ajustes.NDecimales = 2;
  ajustes.Carpeta = raiz.string();
  return ajustes;
}

// The selection opened and fetched alone, the best of the rounds; gives the
// row count.
double SoloSeleccion(db::Query& q, int& filas) {
  const estrellagalicia::TFiltroAlbaranes filtro = FiltroMarzo();
  double mejor = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    mejor = std::min(mejor, Seconds([&] {
                       estrellagalicia::EscribeConsultaAlbaranes(q, filtro);
                       q.Open();
                       q.Last();
                       filas = q.RecordCount();
                       q.Close();
                     }));
  }
  return mejor;
}

// One file step from a fresh selection, the best of the rounds.
double PasoFichero(db::Query& q, const std::function<void()>& paso) {
  const estrellagalicia::TFiltroAlbaranes filtro = FiltroMarzo();
  double mejor = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    mejor = std::min(mejor, Seconds([&] {
                       estrellagalicia::EscribeConsultaAlbaranes(q, filtro);
                       paso();
                       q.Close();
                     }));
  }
  return mejor;
}

void Ratio(const char* que, double paso, double select) {
  std::printf("  %s: %8.3f s   file / select: %.2fx (target <= 2x)  %s\n", que, paso, paso / select,
              paso / select <= 2 ? "ok" : "OVER");
}

}  // namespace

// The delivery-note file against its selection: the selection opened and
// fetched alone, then the file written from the same selection. Target: the
// file step at most 2x the select.
void CasoExportAlbaranes(const fs::path& raiz) {
  db::Database base;
  CreaEmpresa(base, raiz / "export.fdb");
  LlenaVentas(base, false);
  const estrellagalicia::TAjustesExport ajustes = AjustesBench(raiz);
  db::Transaction tr(base);
  db::Query q(base, tr);
  int filas = 0;
  const double select = SoloSeleccion(q, filas);
  const double fichero = PasoFichero(q, [&] { estrellagalicia::ExportaAlbaranes(q, ajustes); });
  const auto tamano = fs::file_size(raiz / "Alb_000000001234_20150301_20150331_007.xml");
  std::printf("Estrella Galicia delivery-note file, %d notes, %d line rows (%.1f MB of XML)\n",
              kNotas, filas, static_cast<double>(tamano) / 1e6);
  std::printf("  selection alone (open + fetch): %8.3f s\n", select);
  Ratio("selection + Alb_ file", fichero, select);
  tr.Commit();
  base.DropDatabase();
}

// The invoice and customer files against the same selection, every note
// invoiced: the summary check runs once per invoice. Target: each file step
// at most 2x the select.
void CasoExportFacturasClientes(const fs::path& raiz) {
  db::Database base;
  CreaEmpresa(base, raiz / "export_fc.fdb");
  LlenaVentas(base, true);
  const estrellagalicia::TAjustesExport ajustes = AjustesBench(raiz);
  db::Transaction tr(base);
  db::Query q(base, tr);
  db::Query resumen(base, tr);
  int filas = 0;
  const double select = SoloSeleccion(q, filas);
  int facturas = 0;
  const double ficheroFacturas = PasoFichero(q, [&] {
    facturas = 0;
    estrellagalicia::ExportaFacturas(
        q, ajustes, [&](const std::string& serie, const std::string& numero) {
          ++facturas;
          return estrellagalicia::EsFacturaResumida(resumen, serie, numero);
        });
  });
  int clientes = 0;
  const double ficheroClientes = PasoFichero(q, [&] {
    clientes = 0;
    estrellagalicia::ExportaClientes(q, ajustes, [&](int) { ++clientes; });
  });
  std::printf(
      "Estrella Galicia invoice and customer files, %d notes, %d line rows, %d invoices, %d "
      "customers\n",
      kNotas, filas, facturas, clientes);
  std::printf("  selection alone (open + fetch): %8.3f s\n", select);
  Ratio("selection + Fac_ file", ficheroFacturas, select);
  Ratio("selection + Cli_ file", ficheroClientes, select);
  tr.Commit();
  base.DropDatabase();
}

// The article list: the plain parse against the form's load, each the best
// of the rounds, taken in turns after one parse that warms the memory.
void CasoLista(const fs::path&, int registros) {
  TFImpExpEstrellaGalicia form;
  form.show();
  QApplication::processEvents();
  const std::string fichero = form.RutaTemporal + "/Art_1.xml";
  EscribeArticulos(fichero, registros);
  const auto tamano = fs::file_size(fichero);

  LeeTodo(fichero);  // once first, so no side pays for the first touch of the memory
  double parse = 1e300, load = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    parse = std::min(parse, Seconds([&] { LeeTodo(fichero); }));
    load = std::min(load, Seconds([&] {
                      form.SetEnProceso(true);
                      form.LoadArticulos();
                      QApplication::processEvents();
                    }));
  }
  const size_t filas = form.RegistrosArticulos().Count();
  const double porRegistro =
      static_cast<double>(form.RegistrosArticulos().Memoria()) / static_cast<double>(filas);
  std::printf("Estrella Galicia, %d articles (%.1f MB of XML), %zu rows listed\n", registros,
              static_cast<double>(tamano) / 1e6, filas);
  std::printf("  parse alone (LoadListaArticulos + every field shown): %8.3f s\n", parse);
  std::printf("  load into lvArticulos:                                %8.3f s\n", load);
  std::printf("  load / parse: %.2fx (target <= 3x)\n", load / parse);
  std::printf("  store per record: %.0f bytes (target <= 1024)\n", porRegistro);
}

int main(int argc, char** argv) {
  db::CaracteresUtf8ParaMotor();
  const int registros = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const fs::path raiz = fs::temp_directory_path() / ("eg_bench_" + std::to_string(::getpid()));
  fs::create_directories(raiz);
  ::setenv("TARVEX_COMMON_APPDATA", raiz.c_str(), 1);
  TVistaPaths::FreeInstance();
  fs::create_directories(TVistaPaths::GetInstance().GetCommonDataFolder());

  const std::string solo = argc > 2 ? argv[2] : "";
  const auto corre = [&](const char* paso) { return solo.empty() || solo == paso; };
  if (corre("exportaciones")) {
    CasoExportAlbaranes(raiz);
    CasoExportFacturasClientes(raiz);
  }
  QApplication app(argc, argv);
  if (corre("lista")) CasoLista(raiz, registros);
  if (corre("clientes")) CasoClientes(raiz);
  if (corre("articulos")) CasoArticulos(raiz);
  if (corre("albaranes")) CasoAlbaranes(raiz);
  std::error_code ec;
  fs::remove_all(raiz, ec);
  return 0;
}
