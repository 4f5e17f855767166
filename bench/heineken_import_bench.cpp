// The Heineken window's "Importar" over large files: a CLIENTES.DAT and an
// ARTICULO.DAT of new records (3 000 each by default), written by the shared
// generator in Heineken's layouts, listed as "Cargar" lists them and imported
// into a fresh company database, one commit per record. Each import is
// measured against the replay of its own statements through the client
// library (bench/support/Reproduccion.h; target: ratio >= 0.5), with forced
// writes on and off. Every box is answered at once by a service that never
// waits.
//
//   heineken_import_bench [records]     (default 3000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/GeneradorFicheros.h"
#include "bench/support/Reproduccion.h"
#include "partners/core/EstadoProceso.h"
#include "partners/heineken/FicherosHeineken.h"
#include "partners/heineken/ImportacionHeineken.h"
#include "platform/core/DateTime.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Database.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Service.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"

namespace {

constexpr int kRondas = 3;  // the best of each side counts

// Runs `what` once and returns the elapsed wall time in seconds, read from the steady clock so a
// change to the system clock cannot skew a round.
double Seconds(const std::function<void()>& what) {
  const auto start = std::chrono::steady_clock::now();
  what();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Answers every box with OK at once and counts them.
class TDialogosSinEspera : public ui::DialogService {
public:
  // Every box is counted before it is answered, so main can report how many boxes both imports
  // raised together.
  ui::ModalResult MessageBox(const ui::MessageRequest&) override {
    ++cajas;
    return ui::ModalResult::OK;
  }
  bool InputBox(const ui::InputRequest&, std::string&) override { return false; }
  bool PickFile(const ui::FileRequest&, std::string&) override { return false; }
  bool PickFolder(const std::string&, const std::string&, std::string&) override { return false; }
  // Any modal form an import opens is declined at once, so nothing waits for input.
  ui::ModalResult RunModal(ui::ModalForm&) override { return ui::ModalResult::Cancel; }
  int cajas = 0;
};

// Pads i + 1 to eight digits after the prefix, so codes start at 1: Codigo("H", 0) gives
// "H00000001" and Codigo("HK", 41) gives "HK00000042".
std::string Codigo(const char* prefijo, size_t i) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%s%08zu", prefijo, i + 1);
  return texto;
}

// Builds record i's field values in the customer layout, indexed by heineken's cc constants; the
// values cycle with i, so for i = 12 the year is 2015 + 2 = 2017, the month "0" + (1 + 3) = "04",
// the day 10 + 12 = 22 and the customer type 12 % 4 = 0.
std::vector<TValor> Cliente(size_t i) {
  using namespace heineken;
  std::vector<TValor> v(kCamposCliente);
  v[ccConcesionario].texto = "0000012345";
  v[ccAnioAlta].texto = std::to_string(2015 + i % 10);
  v[ccMesAlta].texto = "0" + std::to_string(1 + i % 9);
  v[ccDiaAlta].texto = std::to_string(10 + i % 18);
  v[ccTipoCliente].texto = std::to_string(i % 4);
  v[ccCodigoHesa].texto = Codigo("H", i);
  v[ccCif].texto = "B" + std::to_string(10000000 + i);
  v[ccTipoEstablecimiento].texto = "0" + std::to_string(i % 10);
  v[ccNombre].texto = "Mesón Peña " + std::to_string(i);
  v[ccRazonSocial].texto = "Hostelería Ñandú " + std::to_string(i) + ", S.L.";
  v[ccDireccion].texto = "Rúa do Franco, " + std::to_string(1 + i % 200);
  v[ccCp].texto = std::to_string(15000 + i % 20000);
  v[ccPoblacion].texto = "Santiago";
  v[ccTelefono].texto = std::to_string(981000000 + i % 999999);
  // Only records with i a multiple of 3 carry a fax, a copy of their phone; every seventh record,
  // i % 7 == 0, gets situation "B".
  v[ccFax].texto = i % 3 ? "" : v[ccTelefono].texto;
  v[ccRelacion].texto = "R";
  v[ccSituacion].texto = i % 7 ? "A" : "B";
  v[ccIdenticke].texto = "I";
  v[ccTipoRegistro].texto = "A";
  return v;
}

// Codes unique in their last six characters: every article is new.
std::vector<TValor> Articulo(size_t i) {
  using namespace heineken;
  std::vector<TValor> v(kCamposArticulo);
  v[caConcesionario].texto = "0000012345";
  v[caAnio].texto = "2024";
  v[caMes].texto = "03";
  v[caDia].texto = std::to_string(10 + i % 18);
  v[caMoneda].texto = "EUR";
  v[caCodigoHesa].texto = Codigo("HK", i);
  v[caDescripcion].texto = "Cerveza especial tercio 33 cl lote " + std::to_string(i);
  v[caTipoIva].texto = "2100";
  v[caVolumen].texto = "00330";
  v[caTipoEnvase].texto = "V";
  v[caUdsCaja].texto = "24";
  v[caCajPalet].texto = "80";
  // The modulo binds before the multiply, giving 10000 plus a multiple of 125 from 0 to 7375; for
  // i = 1, 7919 % 60 = 59 and the weight is 10000 + 59 * 125 = 17375.
  v[caPeso].texto = std::to_string(10000 + (i * 7919) % 60 * 125);
  // Barcodes grow with i, so no two records share one.
  v[caCodigoBarras].texto = std::to_string(8410000000000ULL + i);
  v[caPuntoVerde].texto = "0001250";
  v[caCodigoFianza].texto = "F" + std::to_string(i % 13);
  v[caTipoReg].texto = "A";
  return v;
}

// A fresh company database from the scripts in db/, with the reference rows
// a new article takes.
void CreaEmpresa(db::Database& base, const std::string& ruta) {
  base.SetDatabaseName(ruta);
  base.SetUser("SYSDBA");
  // Creates the database file itself, with an 8 KB page and WIN1252 as the default character set,
  // before any schema exists.
  base.CreateDatabase("PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252");
  std::ifstream script(std::string(TARVEX_DB_SCRIPTS_DIR) + "/CREATE_DB.sql");
  std::stringstream texto;
  texto << script.rdbuf();
  db::Transaction tr(base);
  db::ScriptRunner runner(base, tr);
  runner.Run(texto.str());
  // These rows go into the same transaction as the schema; the warehouse '001' is the one
  // CasoArticulos passes in its options.
  runner.Run(
      "INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('F1', 'Cervezas');\n"
      "INSERT INTO SUBFAMILIA (SUBFAMILIA_, FAMILIA_, NOMBRE) VALUES ('S1', 'F1', 'Lager');\n"
      "INSERT INTO MAGNITUD (MAGNITUD_, DESCRIPCION) VALUES ('UN', 'Unidades');\n"
      "INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2);\n"
      "INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central');\n");
  // The schema and reference rows are committed together, and only if the transaction is still
  // open.
  if (tr.InTransaction()) tr.Commit();
}

// Rebuilds the list that "Cargar" would show: the generated bytes are split into lines, then
// handed to the customer or article loader with an empty second argument.
TRegistrosCargados Lista(const generador_ficheros::TFicheroGenerado& fichero, bool clientes) {
  TRegistrosCargados lista;
  TEstadoProceso estado(false);
  estado.SetEnProceso(true);
  // Works on the generated bytes in memory, so no file is read from disk.
  const std::vector<std::string> lineas = heineken::LineasHeineken(fichero.bytes);
  if (clientes)
    heineken::CargaClientes(lineas, {}, lista, estado);
  else
    heineken::CargaArticulos(lineas, {}, lista, estado);
  return lista;
}

void CasoClientes(size_t registros) {
  using namespace heineken;
  // The file is generated and listed once, outside every timed round.
  const TRegistrosCargados lista =
      Lista(generador_ficheros::GeneraFijo(FormatoClientes(), registros, Cliente), true);
  int importados = 0, errores = 0;
  const auto importa = [&](db::Database& base) {
    // Each call works on a copy of the list, so every round imports the same untouched rows into
    // its own fresh database.
    TRegistrosCargados filas = lista;
    db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
    TEstadoProceso estado(false);
    // Every counter named in kContadores is zeroed first, so the counts read afterwards come from
    // this run alone.
    for (const char* c : kContadores) estado.SetContador(c, 0);
    TContextoHeineken contexto{base, tr, estado, "Tarvex", {}, {}};
    // Only the import itself is timed; building the transaction, state and context stays outside
    // the measurement.
    const double segundos = Seconds([&] { ImportClientesHeineken(contexto, filas); });
    // Each round overwrites these counts, so the line printed below reports the last run.
    importados = estado.Contador(kClientesImportados);
    errores = estado.Contador(kErroresClientes);
    return segundos;
  };
  bench::MideContraReproduccion("Heineken customer import, a commit per record", "customers",
                                registros, kRondas, true, CreaEmpresa, importa);
  std::printf("  %d imported, %d errors\n", importados, errores);
}

void CasoArticulos(size_t registros) {
  using namespace heineken;
  const TRegistrosCargados lista =
      Lista(generador_ficheros::GeneraFijo(FormatoArticulos(), registros, Articulo), false);
  int importados = 0, errores = 0;
  const auto importa = [&](db::Database& base) {
    TRegistrosCargados filas = lista;
    db::Transaction tr(base, {"read_committed", "rec_version", "nowait"});
    TEstadoProceso estado(false);
    for (const char* c : kContadores) estado.SetContador(c, 0);
    TContextoHeineken contexto{base, tr, estado, "Tarvex", {}, {}};
    TOpcionesArticulosHeineken opciones;
    // Matches the warehouse row that CreaEmpresa inserts.
    opciones.almacen = "001";
    const double segundos = Seconds([&] { ImportArticulosHeineken(contexto, filas, opciones); });
    importados = estado.Contador(kArticulosImportados);
    errores = estado.Contador(kErroresArticulos);
    return segundos;
  };
  bench::MideContraReproduccion("Heineken article import, a commit per record", "articles",
                                registros, kRondas, true, CreaEmpresa, importa);
  std::printf("  %d imported, %d errors\n", importados, errores);
}

}  // namespace

int main(int argc, char** argv) {
  db::CaracteresUtf8ParaMotor();
  // A zero or unparsable argument becomes 0 and is raised to 1, so at least one record is always
  // generated.
  const size_t registros = argc > 1 ? std::max(1ul, std::strtoul(argv[1], nullptr, 10)) : 3000;
  TDialogosSinEspera dialogos;
  // The service stays installed through both cases and is cleared only after them, so the count
  // printed below covers both imports.
  ui::SetDialogs(&dialogos);
  CasoClientes(registros);
  CasoArticulos(registros);
  ui::SetDialogs(nullptr);
  std::printf("  boxes answered: %d\n", dialogos.cajas);
  return 0;
}
