// The Estrella Galicia lists over a large file: an "Art_" file of 100 000
// articles (written here: the shared generator makes fixed-width and
// separated files only) is parsed alone, reading every field the list shows,
// and then loaded by the form into lvArticulos. Prints both times, their
// ratio (target: at most 3x) and the bytes a listed record costs (target: at
// most 1 KB).
//
//   estrellagalicia_bench [records]     (default 100000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QApplication>

#include "partners/estrellagalicia/forms/uImpExpEstrellaGalicia.h"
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

}  // namespace

int main(int argc, char** argv) {
  const int registros = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const fs::path raiz = fs::temp_directory_path() / ("eg_bench_" + std::to_string(::getpid()));
  fs::create_directories(raiz);
  ::setenv("TARVEX_COMMON_APPDATA", raiz.c_str(), 1);
  TVistaPaths::FreeInstance();
  fs::create_directories(TVistaPaths::GetInstance().GetCommonDataFolder());

  QApplication app(argc, argv);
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
  std::error_code ec;
  fs::remove_all(raiz, ec);
  return 0;
}
