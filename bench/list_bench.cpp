// The partner lists over 100 000 records: a generated customer file (fixed
// width, then separated) is parsed alone, then parsed and loaded into the
// record store shown by a list view, and the rows are sorted by a column.
// Prints the times, the load against the parse (target: at most 3x) and
// the bytes a record costs once listed (target: at most 1 KB). For
// comparison, the same rows go into the forms' item list view (a QString per
// cell).
//
//   list_bench [records]     (default 100000)
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <QApplication>
#include <QTreeView>

#include "bench/support/GeneradorFicheros.h"
#include "partners/core/RegistrosCargados.h"
#include "partners/forms/ModeloRegistros.h"
#include "ui/ListView.h"

namespace {

constexpr int kRounds = 3;  // the best of each counts
constexpr int kImagenNuevo = 7, kImagenError = 4;

double Seconds(const std::function<void()>& what) {
  const auto start = std::chrono::steady_clock::now();
  what();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Best(const std::function<void()>& what) {
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) best = std::min(best, Seconds(what));
  return best;
}

// Bytes the process has allocated and not freed (heap and mapped blocks).
// Resident pages would say more about the allocator than about the list:
// memory freed by the parse stays resident for a while.
long Allocated() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>(info.uordblks + info.hblkhd);
}

// What a partner form's load does with a file's records: a row per record,
// an error row (the problem's text, the failed image) for a bad line.
void Carga(const TLectura& lectura, TRegistrosCargados& lista) {
  lista.Reserve(lectura.registros.size(), lectura.registros.size() * 320);
  std::vector<std::string_view> celdas;
  auto problema = lectura.problemas.begin();
  for (const TRegistro& registro : lectura.registros) {
    if (!registro.ok) {
      while (problema != lectura.problemas.end() && problema->linea < registro.linea) ++problema;
      const std::string texto =
          problema != lectura.problemas.end() ? problema->Descripcion() : "Línea no válida";
      lista.Add(texto, kImagenError, {});
      continue;
    }
    celdas.clear();
    for (const TValor& valor : registro.valores) celdas.emplace_back(valor.texto);
    lista.Add("Nuevo", kImagenNuevo, celdas);
  }
}

std::vector<TColumnaRegistros> Columnas(const TDiseno& diseno) {
  std::vector<TColumnaRegistros> columnas{{"", 20}};
  for (const TCampo& campo : diseno.campos)
    columnas.push_back(
        {QString::fromStdString(campo.nombre),
         campo.nombre == "FAX" || campo.nombre == "OBSERVACIONES" ? 0 : 100,
         campo.tipo == TTipoCampo::Numero ? Qt::AlignRight : Qt::AlignLeft,
         campo.tipo == TTipoCampo::Numero ? TOrdenColumna::Numero : TOrdenColumna::Texto});
  return columnas;
}

int Columna(const std::vector<TColumnaRegistros>& columnas, const char* nombre) {
  for (size_t i = 0; i < columnas.size(); ++i)
    if (columnas[i].titulo == nombre) return static_cast<int>(i);
  return -1;
}

template <class Formato>
void Mide(const char* clase, const Formato& formato, const std::string& bytes, size_t registros) {
  formato.Lee(bytes);  // once first, so no side pays for the first touch of the memory

  TRegistrosCargados lista;
  TModeloRegistros modelo(lista);
  const std::vector<TColumnaRegistros> columnas = Columnas(formato.disenos.front());
  modelo.SetColumnas(columnas);
  modelo.SetOrdenable(true);
  QTreeView vista;
  modelo.Vincula(vista);
  vista.resize(1000, 700);
  vista.show();
  QApplication::processEvents();

  // Parse, rows into the store, and the view laid out and painted at the
  // last row: what the user waits for after "Cargar".
  // The parse alone and the load take turns, so a busy machine slows both
  // alike.
  double parse = 1e300, load = 1e300, filas = 1e300;
  long crecimiento = 0;
  for (int round = 0; round < kRounds; ++round) {
    parse = std::min(parse, Seconds([&] { formato.Lee(bytes); }));
    lista.Clear();
    vista.scrollToTop();
    QApplication::processEvents();
    const long antes = Allocated();
    double soloFilas = 0;
    load = std::min(load, Seconds([&] {
                      const TLectura lectura = formato.Lee(bytes);
                      soloFilas = Seconds([&] {
                        modelo.BeginUpdate();
                        Carga(lectura, lista);
                        modelo.EndUpdate();
                        vista.scrollToBottom();
                        vista.viewport()->repaint();
                        QApplication::processEvents();
                      });
                    }));
    filas = std::min(filas, soloFilas);
    crecimiento = Allocated() - antes;
  }
  const double porRegistro = static_cast<double>(lista.Memoria()) / static_cast<double>(registros);
  const double procesoPorRegistro =
      static_cast<double>(crecimiento) / static_cast<double>(registros);

  auto ordena = [&](const char* nombre) {
    const int columna = Columna(columnas, nombre);
    return Best([&] {
      modelo.sort(columna, Qt::AscendingOrder);
      vista.viewport()->repaint();
      QApplication::processEvents();
    });
  };
  const double sortText = ordena("NOMBRE");
  const double sortNumber = ordena("SALDO");

  // The forms' item list: a QString per cell, for comparison.
  const double items = Best([&] {
    TListView lv;
    for (const TColumnaRegistros& c : columnas) lv.AddColumn(c.titulo, c.ancho);
    const TLectura lectura = formato.Lee(bytes);
    lv.BeginUpdate();
    for (const TRegistro& registro : lectura.registros) {
      TListItem item;
      item.Caption = registro.ok ? QStringLiteral("Nuevo") : QStringLiteral("Error");
      item.ImageIndex = registro.ok ? kImagenNuevo : kImagenError;
      for (const TValor& valor : registro.valores)
        item.SubItems << QString::fromStdString(valor.texto);
      lv.AddItem(std::move(item));
    }
    lv.EndUpdate();
  });

  size_t errores = 0;
  for (size_t i = 0; i < lista.Count(); ++i) errores += lista.Imagen(i) == kImagenError;
  std::printf("%s file: %zu records, %.1f MB; %zu rows listed, %zu of them error rows\n", clase,
              registros, static_cast<double>(bytes.size()) / 1e6, lista.Count(), errores);
  if (errores > 0)
    for (size_t i = 0; i < lista.Count(); ++i)
      if (lista.Imagen(i) == kImagenError)
        std::printf("    %s\n", std::string(lista.Caption(i)).c_str());
  std::printf("  parse alone:           %8.3f s\n", parse);
  std::printf("  load into the view:    %8.3f s   load/parse %.2f (target <= 3)  %s\n", load,
              load / parse, load <= 3 * parse ? "ok" : "OVER");
  std::printf("    of which rows into the store and the view shown: %.3f s\n", filas);
  std::printf("  bytes per record:      %8.0f     in the store (target <= 1024)  %s\n", porRegistro,
              porRegistro <= 1024 ? "ok" : "OVER");
  std::printf(
      "                         %8.0f     allocated by the process for the list (target <= 1024)  "
      "%s\n",
      procesoPorRegistro, procesoPorRegistro <= 1024 ? "ok" : "OVER");
  std::printf("  sort by NOMBRE (text): %8.3f s\n", sortText);
  std::printf("  sort by SALDO (number):%8.3f s\n", sortNumber);
  std::printf("  item list view, for comparison (a QString per cell): %.3f s   %.2f of parse\n",
              items, items / parse);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const size_t registros = argc > 1 ? static_cast<size_t>(std::max(1, std::atoi(argv[1]))) : 100000;
  using namespace generador_ficheros;
  {
    const TFicheroGenerado fichero = GeneraFijo(registros);
    Mide("fixed-width", FormatoFijoGenerado(), fichero.bytes, registros);
  }
  {
    const TFicheroGenerado fichero = GeneraSeparado(registros);
    Mide("separated", FormatoSeparadoGenerado(), fichero.bytes, registros);
  }
  return 0;
}
