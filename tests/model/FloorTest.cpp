// The framework of model/core sits below every subsystem: its files include
// no header of model/articles, model/parties, model/documents, … neither
// directly nor through the model/core headers they include. Otherwise a
// change to a customer or an article rebuilds, and may break, the whole
// business-object library, and the subsystems cannot be tested apart. No
// file of model/ includes itself back through its headers either.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The framework files, without extension: each one's header and source are
// checked when they exist (a file not written yet is skipped).
const char* const kFramework[] = {
    "ObjetoGestion", "ConjuntoBaseClass", "ItemLista", "RowFields",   "ColumnWidth",
    "TableColumns",  "Numeracion",        "Columnas",  "ListaPropia",
};

const char* const kSubsistemas[] = {
    "model/articles/", "model/parties/",  "model/documents/", "model/pos/",
    "model/treasury/", "model/invoices/", "model/pricing/",
};

// The quoted includes of a file, as written.
std::vector<std::string> Includes(const fs::path& file) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> result;
  std::ifstream in(file);
  std::string line;
  std::smatch match;
  while (std::getline(in, line))
    if (std::regex_search(line, match, kInclude)) result.push_back(match[1]);
  return result;
}

bool EsSubsistema(const std::string& include) {
  for (const char* prefijo : kSubsistemas)
    if (include.starts_with(prefijo)) return true;
  return false;
}

// Our includes name the path from the root; a bare name is a neighbour in
// model/core.
std::string Normaliza(const std::string& include) {
  return include.find('/') == std::string::npos ? "model/core/" + include : include;
}

// Every chain from a file of `root` (a path below it) to a subsystem header,
// "a -> b -> model/parties/Pais.h", following the model/core headers it
// includes. Each header is walked once.
void Recorre(const fs::path& root, const std::string& file, const std::string& cadena,
             std::set<std::string>& vistos, std::vector<std::string>& violaciones) {
  for (const std::string& escrito : Includes(root / file)) {
    const std::string include = Normaliza(escrito);
    const std::string paso = cadena + " -> " + include;
    if (EsSubsistema(include)) {
      violaciones.push_back(paso);
      continue;
    }
    if (!include.starts_with("model/core/") || !fs::exists(root / include)) continue;
    if (!vistos.insert(include).second) continue;
    Recorre(root, include, paso, vistos, violaciones);
  }
}

std::vector<std::string> Violaciones(const fs::path& root,
                                     const std::vector<std::string>& nombres) {
  std::vector<std::string> violaciones;
  for (const std::string& nombre : nombres) {
    for (const char* extension : {".h", ".cpp"}) {
      const std::string file = "model/core/" + nombre + extension;
      if (!fs::exists(root / file)) continue;
      std::set<std::string> vistos{file};
      Recorre(root, file, file, vistos, violaciones);
    }
  }
  return violaciones;
}

TEST(FloorTest, FrameworkFilesIncludeNoSubsystemHeader) {
  const std::vector<std::string> nombres(std::begin(kFramework), std::end(kFramework));
  // The check must have found the framework, or it proves nothing.
  ASSERT_TRUE(fs::exists(fs::path(TARVEX_SOURCE_DIR) / "model/core/ObjetoGestion.h"));
  for (const std::string& violacion : Violaciones(TARVEX_SOURCE_DIR, nombres))
    ADD_FAILURE() << violacion;
}

// The check itself, on a small tree: a subsystem header reached through two
// model/core headers, a cycle between headers, a bare neighbour's name and a
// framework file that does not exist yet.
TEST(FloorTest, FollowsModelCoreHeadersAndSkipsMissingFiles) {
  const fs::path root = fs::temp_directory_path() / ("tarvex_floor_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "model/core");
  auto escribe = [&](const std::string& file, const std::string& texto) {
    std::ofstream(root / file) << texto;
  };
  escribe("model/core/Base.h", "#include \"model/core/Medio.h\"\n#include <string>\n");
  escribe("model/core/Base.cpp",
          "#include \"model/core/Base.h\"\n#include \"platform/db/Query.h\"\n");
  escribe("model/core/Medio.h",
          "#pragma once\n#include \"model/core/Base.h\"\n  #  include \"Hoja.h\"\n");
  escribe("model/core/Hoja.h",
          "#include \"model/parties/Pais.h\"\n#include \"model/core/Falta.h\"\n");
  escribe("model/core/Limpio.h",
          "#include \"model/core/ItemLista.h\"\n// #include \"model/pos/Turno.h\"\n");

  const auto violaciones = Violaciones(root, {"Base", "Limpio", "NoExiste"});
  fs::remove_all(root);

  // Base.h and Base.cpp each reach it; the comment in Limpio.h does not count.
  EXPECT_EQ(violaciones, (std::vector<std::string>{
                             "model/core/Base.h -> model/core/Medio.h -> model/core/Hoja.h -> "
                             "model/parties/Pais.h",
                             "model/core/Base.cpp -> model/core/Base.h -> model/core/Medio.h -> "
                             "model/core/Hoja.h -> model/parties/Pais.h",
                         }));
}

// ---------------------------------------------------------------------------
// Circles. A file of model/ never reaches itself again through the headers
// it includes, a source and its own header counting as one file: a header
// that includes another whose source includes it back (an account that
// includes its bank, which lists its accounts) ties the two into one piece
// that neither builds nor tests without the other. An owner includes what it
// owns; what it owns sees the owner through a small interface of its own.

// Every header of model/ and the model/ headers it includes; a bare name is
// a neighbour in the same folder.
using Grafo = std::map<std::string, std::vector<std::string>>;

Grafo GrafoDeModel(const fs::path& root) {
  Grafo grafo;
  for (const auto& entrada : fs::recursive_directory_iterator(root / "model")) {
    const fs::path& file = entrada.path();
    if (file.extension() != ".h" && file.extension() != ".cpp") continue;
    const std::string nombre = fs::relative(file, root).generic_string();
    std::vector<std::string>& incluidos = grafo[nombre];
    for (const std::string& escrito : Includes(file)) {
      std::string include = escrito;
      if (include.find('/') == std::string::npos)
        include = fs::path(nombre).parent_path().generic_string() + "/" + include;
      if (include.starts_with("model/") && include != nombre) incluidos.push_back(include);
    }
  }
  return grafo;
}

// "a.cpp -> b.h -> a.h" for each source that reaches its own header again
// through the headers it includes, and "a.h -> b.h -> a.h" for each header
// that reaches itself; each once, by the shortest way found first.
std::vector<std::string> Circulos(const Grafo& grafo) {
  std::vector<std::string> circulos;
  for (const auto& [nombre, incluidos] : grafo) {
    const bool fuente = nombre.ends_with(".cpp");
    const std::string propio = fuente ? nombre.substr(0, nombre.size() - 4) + ".h" : nombre;
    // Breadth first from what the file includes (its own header aside),
    // keeping the way to each header.
    std::map<std::string, std::string> camino;
    std::vector<std::string> pendientes;
    for (const std::string& h : incluidos)
      if (h != propio && camino.emplace(h, nombre + " -> " + h).second) pendientes.push_back(h);
    for (size_t i = 0; i < pendientes.size(); ++i) {
      const std::string actual = pendientes[i];
      const auto it = grafo.find(actual);
      if (it == grafo.end()) continue;
      for (const std::string& h : it->second) {
        if (h == propio) {
          circulos.push_back(camino[actual] + " -> " + h);
          pendientes.clear();
          break;
        }
        if (camino.emplace(h, camino[actual] + " -> " + h).second) pendientes.push_back(h);
      }
    }
  }
  return circulos;
}

TEST(FloorTest, NoFileOfModelIncludesItselfBackThroughItsHeaders) {
  const fs::path root = TARVEX_SOURCE_DIR;
  const Grafo grafo = GrafoDeModel(root);
  ASSERT_TRUE(grafo.count("model/treasury/Banco.h"));  // the scan found the tree
  for (const std::string& circulo : Circulos(grafo)) ADD_FAILURE() << circulo;
}

// The scan itself, on a small tree: an account whose source includes the
// bank that lists it, two headers that include each other, and an owner
// with a satellite that sees it through an interface of its own.
TEST(FloorTest, ACircleIsFoundThroughHeadersAndAnInterfaceBreaksIt) {
  const fs::path root =
      fs::temp_directory_path() / ("tarvex_circulos_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "model/t");
  auto escribe = [&](const std::string& file, const std::string& texto) {
    std::ofstream(root / file) << texto;
  };
  escribe("model/t/Banco.h", "#include \"model/t/Cuenta.h\"\n");
  escribe("model/t/Cuenta.h", "#include \"model/core/Base.h\"\n");
  escribe("model/t/Cuenta.cpp", "#include \"model/t/Cuenta.h\"\n#include \"Banco.h\"\n");
  escribe("model/t/A.h", "#include \"model/t/B.h\"\n");
  escribe("model/t/B.h", "#include \"model/t/A.h\"\n");
  escribe("model/t/Dueno.h", "#include \"model/t/Satelite.h\"\n");
  escribe("model/t/Satelite.h", "#include \"model/t/VistaDelDueno.h\"\n");
  escribe("model/t/Satelite.cpp", "#include \"model/t/Satelite.h\"\n");

  std::vector<std::string> circulos = Circulos(GrafoDeModel(root));
  fs::remove_all(root);
  std::sort(circulos.begin(), circulos.end());
  EXPECT_EQ(circulos, (std::vector<std::string>{
                          "model/t/A.h -> model/t/B.h -> model/t/A.h",
                          "model/t/B.h -> model/t/A.h -> model/t/B.h",
                          "model/t/Cuenta.cpp -> model/t/Banco.h -> model/t/Cuenta.h",
                      }));
}

}  // namespace
