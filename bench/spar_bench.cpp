// Loading the Spar master files: 100 000 article records ("03") over two
// store files, loaded as the form's load does into the store behind
// lvArticulos, against the plain parse of the same bytes (decode, split on
// "|", count the fields, convert the numbers). Prints the times, their ratio
// and what a row costs in the store.
//
// Then the article step of the import run: 50 000 "03" records into a fresh
// company database, first every article new, then the same rows again as
// updates, a commit per article, beside the raw rate of the same ARTICULO and
// ARTALMACEN rows with a commit per article (an insert pass and an update
// pass), measured in the same run. Prints the rates and the ratios (target
// >= 0.5).
//
// Then the price step: 50 000 "04" records over 10 000 articles and five
// tariffs into a fresh company database, each article and tariff created by
// the step the first time a price names it (up to three commits a row),
// beside the raw rate of the same TARIFARTLIN rows with a commit per row.
//
//   build/bench/spar_bench [records] [articles] [prices]
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/GeneradorFicheros.h"
#include "partners/core/EstadoProceso.h"
#include "partners/core/FicheroTexto.h"
#include "partners/spar/ImportacionSpar.h"
#include "partners/spar/MaestrosSpar.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Database.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace fs = std::filesystem;

namespace {

double Segundos(std::chrono::steady_clock::time_point desde) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

// Article records as Grupo Cuevas writes them, Windows-1252 with CR LF, with
// a line of another field count and a bad number every 20 000 records.
std::string Articulos(size_t registros, size_t primero) {
  std::string bytes;
  bytes.reserve(registros * 110);
  for (size_t i = 0; i < registros; ++i) {
    const std::string codigo = std::to_string(100000 + primero + i);
    std::string linea = "03|20240315|A|" + codigo + "|Agua mineral con gas \xF1 " + codigo +
                        "|Agua " + codigo.substr(3) + "|2100|SU" + std::to_string(i % 97) + "|" +
                        std::to_string(i % 5000) + (i % 7 == 0 ? "-" : "") + "|S|N|X|" +
                        (i % 20000 == 19999 ? "1x00" : "1000") + "|6000|L|1500";
    if (i % 20000 == 9999) linea += "|";
    bytes += linea;
    bytes += "\r\n";
  }
  return bytes;
}

class Listas : public TDestinoMaestros {
public:
  TRegistrosCargados& Lista(TListaSpar lista) override { return listas[static_cast<int>(lista)]; }
  TRegistrosCargados listas[kListasSpar];
};

// ---- the article step

template <class F>
double Mide(F&& que) {
  const auto t0 = std::chrono::steady_clock::now();
  que();
  return Segundos(t0);
}

constexpr int kSubfamilias = 97;

// A fresh company database built from the scripts in db/, with the VAT type,
// subfamilies, unit and warehouse the records name.
void CreaEmpresa(db::Database& base, const fs::path& ruta) {
  base.SetDatabaseName(ruta.string());
  base.SetUser("SYSDBA");
  base.CreateDatabase("PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252");
  db::Transaction tr(base);
  db::ScriptRunner runner(base, tr);
  runner.RunFile(std::string(TARVEX_DB_SCRIPTS_DIR) + "/CREATE_DB.sql");
  std::string datos =
      "INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('BEB', 'Bebidas');\n"
      "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('L', 'Litros');\n"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2);\n"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4);\n"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central');\n";
  for (int i = 0; i < kSubfamilias; ++i)
    datos += "INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('SU" +
             std::to_string(i) + "', 'BEB', 'Sub');\n";
  runner.Run(datos);
  if (tr.InTransaction()) tr.Commit();
}

// Good article records only: the step's rate, not the load's error rows.
std::string ArticulosBuenos(size_t registros) {
  std::string bytes;
  for (size_t i = 0; i < registros; ++i) {
    const std::string codigo = std::to_string(100000 + i);
    bytes += "03|20240315|A|" + codigo + "|Agua mineral con gas " + codigo + "|Agua " +
             codigo.substr(3) + "|2100|SU" + std::to_string(i % kSubfamilias) + "|" +
             std::to_string(i % 5000 + 1) + "|S|N|X|1000|6000|L|1500\r\n";
  }
  return bytes;
}

struct TPasada {
  double step = 0;
  double raw = 0;
};

void Imprime(const char* que, size_t filas, const TPasada& p) {
  const double ratio = p.raw / p.step;
  std::printf("  %-8s step: %8.0f rows/s   raw: %8.0f rows/s   ratio %.2f (target >= 0.5)  %s\n",
              que, static_cast<double>(filas) / p.step, static_cast<double>(filas) / p.raw, ratio,
              ratio >= 0.5 ? "ok" : "UNDER");
}

// The rows go in blocks, each block through the step and then raw, so a
// machine busy with other work slows both sides alike.
constexpr size_t kBloque = 1000;

constexpr const char* kInsertArticulo =
    "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, ARTALIAS, REFPROVEEDOR, PROVEEDOR_, ULTPROVEEDOR, "
    "FAMILIA_, SUBFAMILIA_, MAGNITUD_, IVA_, IVACOMPRA_, COSTE_BRUTO, FACTOR, FACTORCOMPRA, "
    "FECHAALTA) VALUES (:ARTICULO_, :NOMBRE, :ARTALIAS, :ARTICULO_, 'PRV1', 'PRV1', 'BEB', "
    ":SUBFAMILIA_, 'L', 1, 1, :COSTE_BRUTO, 6, 1, :FECHAALTA)";
constexpr const char* kInsertAlmacen =
    "INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, SUBFAMILIA_, FAMILIA_, IVA_, MAGNITUD_, STOCK, "
    "EXMAX, EXMIN) VALUES ('01', :ARTICULO_, :SUBFAMILIA_, 'BEB', 1, 'L', 0, 0, 0)";
constexpr const char* kUpdateArticulo =
    "UPDATE ARTICULO SET NOMBRE = :NOMBRE, ARTALIAS = :ARTALIAS, PROVEEDOR_ = 'PRV1', "
    "ULTPROVEEDOR = 'PRV1', FAMILIA_ = 'BEB', SUBFAMILIA_ = :SUBFAMILIA_, MAGNITUD_ = 'L', IVA_ = "
    "1, IVACOMPRA_ = 1, COSTE_BRUTO = :COSTE_BRUTO, FACTOR = 6, FACTORCOMPRA = 1, FECHAALTA = "
    ":FECHAALTA WHERE ARTICULO_ = :ARTICULO_";
constexpr const char* kUpdateAlmacen =
    "UPDATE ARTALMACEN SET SUBFAMILIA_ = :SUBFAMILIA_, FAMILIA_ = 'BEB', IVA_ = 1, MAGNITUD_ = "
    "'L' WHERE ALMACEN_ = '01' AND ARTICULO_ = :ARTICULO_";

// The same ARTICULO and ARTALMACEN rows through the client API, a commit
// per article.
void Crudo(db::Database& base, db::Transaction& tr, const TRegistrosCargados& filas,
           const char* sqlArticulo, const char* sqlAlmacen) {
  db::Statement articulo(base, tr);
  db::Statement almacen(base, tr);
  articulo.SetSQL(sqlArticulo);
  almacen.SetSQL(sqlAlmacen);
  for (size_t i = 0; i < filas.Count(); ++i) {
    const std::string codigo(filas.SubItem(i, 3));
    const std::string sub(filas.SubItem(i, 7));
    articulo.ParamByName("ARTICULO_").SetString(codigo);
    articulo.ParamByName("NOMBRE").SetString(std::string(filas.SubItem(i, 4)));
    articulo.ParamByName("ARTALIAS").SetString(std::string(filas.SubItem(i, 5)));
    articulo.ParamByName("SUBFAMILIA_").SetString(sub);
    articulo.ParamByName("COSTE_BRUTO").SetDouble(StrToFloat(filas.SubItem(i, 8)));
    articulo.ParamByName("FECHAALTA").SetDateTime(EncodeDate(2024, 3, 15));
    articulo.ExecQuery();
    almacen.ParamByName("ARTICULO_").SetString(codigo);
    almacen.ParamByName("SUBFAMILIA_").SetString(sub);
    almacen.ExecQuery();
    tr.Commit();
  }
}

void CasoArticulos(const fs::path& raiz, size_t registros) {
  TEstadoProceso estado;
  estado.SetEnProceso(true);
  std::vector<Listas> bloques((registros + kBloque - 1) / kBloque);
  const std::string bytes = ArticulosBuenos(registros);
  {
    // Each block its own list, as if the form had loaded only those rows.
    const std::vector<std::string> lineas = LineasDeFichero(bytes, true);
    for (size_t b = 0; b < bloques.size(); ++b) {
      std::string parte;
      for (size_t i = b * kBloque; i < std::min(lineas.size(), (b + 1) * kBloque); ++i)
        parte += lineas[i] + "\r\n";
      TResultadoCarga carga;
      CargaLineas(parte, "01", estado, bloques[b], carga);
    }
  }

  db::Database base;
  CreaEmpresa(base, raiz / "articulos.fdb");
  db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
  db::Database cruda;
  CreaEmpresa(cruda, raiz / "articulos_raw.fdb");
  db::Transaction trCruda(cruda, {"read_committed", "rec_version", "nowait"});
  TContextoSpar contexto{base, tr, estado, "Spar", "Tarvex", "PRV1", false, false, {}};

  const auto pasada = [&](TPasada& p, const char* sqlArticulo, const char* sqlAlmacen) {
    for (Listas& bloque : bloques) {
      TRegistrosCargados& filas = bloque.Lista(TListaSpar::Articulos);
      p.step += Mide([&] { ImportArticulosSpar(contexto, filas); });
      p.raw += Mide([&] { Crudo(cruda, trCruda, filas, sqlArticulo, sqlAlmacen); });
    }
  };
  TPasada alta, modificacion;
  pasada(alta, kInsertArticulo, kInsertAlmacen);
  const int nuevos = estado.Contador("ArticulosImportados");
  pasada(modificacion, kUpdateArticulo, kUpdateAlmacen);
  const int actualizados = estado.Contador("ArticulosImportados") - nuevos;

  std::printf(
      "Spar article step, %zu \"03\" records (%d new, then %d updated, %d errors), a "
      "commit per article\n",
      registros, nuevos, actualizados, estado.Contador("ArticulosErrores"));
  Imprime("new", registros, alta);
  Imprime("update", registros, modificacion);
  base.DropDatabase();
  cruda.DropDatabase();
}

// ---- the price step

constexpr size_t kArticulosPrecio = 10000;
constexpr int kTarifas = 5;

std::string PreciosBuenos(size_t registros) {
  std::string bytes;
  for (size_t i = 0; i < registros; ++i) {
    bytes += "04|20240315|A|" + std::to_string(200000 + i % kArticulosPrecio) + "|T" +
             std::to_string(i / kArticulosPrecio % kTarifas + 1) + "|" +
             std::to_string(100 + i % 9000) + "|20240315\r\n";
  }
  return bytes;
}

constexpr const char* kLineaCruda =
    "UPDATE OR INSERT INTO TARIFARTLIN (TARIFART_, ARTICULO_, DESGLOSE_, CONCEPTO, PTV, PTVS, "
    "TIMEUPDATE, SINCRONIZADO) VALUES (:TARIFART_, :ARTICULO_, 0, '', :PTV, 0, :TIMEUPDATE, 'S') "
    "MATCHING (TARIFART_, ARTICULO_, DESGLOSE_)";

void CrudoPrecios(db::Database& base, db::Transaction& tr, const TRegistrosCargados& filas) {
  db::Statement linea(base, tr);
  linea.SetSQL(kLineaCruda);
  for (size_t i = 0; i < filas.Count(); ++i) {
    linea.ParamByName("TARIFART_").SetString(std::string(filas.SubItem(i, 4)));
    linea.ParamByName("ARTICULO_").SetString(std::string(filas.SubItem(i, 3)));
    linea.ParamByName("PTV").SetDouble(StrToFloat(filas.SubItem(i, 5)));
    linea.ParamByName("TIMEUPDATE").SetDateTime(EncodeDate(2024, 3, 15));
    linea.ExecQuery();
    tr.Commit();
  }
}

void CasoPrecios(const fs::path& raiz, size_t registros) {
  TEstadoProceso estado;
  estado.SetEnProceso(true);
  std::vector<Listas> bloques((registros + kBloque - 1) / kBloque);
  const std::vector<std::string> lineas = LineasDeFichero(PreciosBuenos(registros), true);
  for (size_t b = 0; b < bloques.size(); ++b) {
    std::string parte;
    for (size_t i = b * kBloque; i < std::min(lineas.size(), (b + 1) * kBloque); ++i)
      parte += lineas[i] + "\r\n";
    TResultadoCarga carga;
    CargaLineas(parte, "01", estado, bloques[b], carga);
  }

  db::Database base;
  CreaEmpresa(base, raiz / "precios.fdb");
  db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
  db::Database cruda;
  CreaEmpresa(cruda, raiz / "precios_raw.fdb");
  db::Transaction trCruda(cruda, {"read_committed", "rec_version", "nowait"});
  TContextoSpar contexto{base, tr, estado, "Spar", "Tarvex", "PRV1", false, false, {}};

  TPasada p;
  for (Listas& bloque : bloques) {
    TRegistrosCargados& filas = bloque.Lista(TListaSpar::Precios);
    p.step += Mide([&] { ImportPreciosSpar(contexto, filas); });
    p.raw += Mide([&] { CrudoPrecios(cruda, trCruda, filas); });
  }
  std::printf(
      "Spar price step, %zu \"04\" records over %zu articles and %d tariffs (%d imported, %d "
      "errors), up to three commits a row\n",
      registros, kArticulosPrecio, kTarifas, estado.Contador("PreciosImportados"),
      estado.Contador("PreciosErrores"));
  Imprime("prices", registros, p);
  base.DropDatabase();
  cruda.DropDatabase();
}

}  // namespace

int main(int argc, char** argv) {
  const size_t registros = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
  const fs::path raiz = fs::temp_directory_path() / "spar_bench";
  fs::remove_all(raiz);
  std::vector<TTiendaSpar> tiendas;
  std::vector<std::string> ficheros;
  for (int n = 1; n <= 2; ++n) {
    const std::string carpeta = "tienda" + std::to_string(n);
    fs::create_directories(raiz / carpeta);
    ficheros.push_back(Articulos(registros / 2, (n - 1) * registros / 2));
    generador_ficheros::Guarda((raiz / carpeta / "A20240315.txt").string(), ficheros.back());
    tiendas.push_back({n, carpeta, raiz.string() + "\\" + carpeta, "0" + std::to_string(n)});
  }

  // The plain parse: what any reader of these files has to do.
  auto t0 = std::chrono::steady_clock::now();
  size_t campos = 0;
  double suma = 0;
  for (const std::string& bytes : ficheros) {
    for (const std::string& linea : LineasDeFichero(bytes, true)) {
      size_t inicio = 0, n = 0;
      while (true) {
        const size_t fin = linea.find('|', inicio);
        const std::string_view campo(linea.data() + inicio,
                                     (fin == std::string::npos ? linea.size() : fin) - inicio);
        ++n;
        if (n == 7 || n == 9 || n == 13 || n == 14 || n == 16) suma += StrToFloatDef(campo, 0);
        if (fin == std::string::npos) break;
        inicio = fin + 1;
      }
      campos += n;
    }
  }
  const double parse = Segundos(t0);

  TEstadoProceso estado;
  estado.SetEnProceso(true);
  Listas listas;
  t0 = std::chrono::steady_clock::now();
  const TResultadoCarga resultado = LoadFicheros(tiendas, 2, estado, listas);
  const double carga = Segundos(t0);
  const TRegistrosCargados& articulos = listas.Lista(TListaSpar::Articulos);
  size_t errores = 0;
  for (size_t i = 0; i < articulos.Count(); ++i)
    errores += articulos.Imagen(i) == imagen_spar::Error;

  const double porRegistro = double(articulos.Memoria()) / double(articulos.Count());
  std::printf("Spar \"03\" files: %zu records in %d files (%zu fields, checksum %.0f)\n", registros,
              resultado.ficheros, campos, suma);
  std::printf("  rows in lvArticulos:   %8zu   %zu of them error rows\n", articulos.Count(),
              errores);
  std::printf("  parse alone:           %8.3f s\n", parse);
  std::printf("  load into the list:    %8.3f s   load/parse %.2f (target <= 3)  %s\n", carga,
              carga / parse, carga <= 3 * parse ? "ok" : "OVER");
  std::printf("  bytes per record:      %8.0f     in the store (target <= 1024)  %s\n", porRegistro,
              porRegistro <= 1024 ? "ok" : "OVER");
  fs::remove_all(raiz);

  const size_t registrosPaso = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 50000;
  const fs::path empresa = fs::temp_directory_path() / ("spar_bench_" + std::to_string(::getpid()));
  fs::create_directories(empresa);
  CasoArticulos(empresa, registrosPaso);
  const size_t registrosPrecio = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 50000;
  CasoPrecios(empresa, registrosPrecio);
  std::error_code ec;
  fs::remove_all(empresa, ec);
  return 0;
}
