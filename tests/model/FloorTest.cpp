// The framework of model/core sits below every subsystem: its files include
// no header of model/articles, model/parties, model/documents, … neither
// directly nor through the model/core headers they include. Otherwise a
// change to a customer or an article rebuilds, and may break, the whole
// business-object library, and the subsystems cannot be tested apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

}  // namespace
