#include "partners/core/FicherosCarpeta.h"

#include <algorithm>
#include <system_error>

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"

namespace {

// The characters of a name in lower case; a byte that is no UTF-8 (a name
// written in another code page) stands for itself and matches only itself.
std::u32string Caracteres(std::string_view texto) {
  const std::string minusculas = LowerCase(texto);
  std::u32string caracteres;
  for (size_t pos = 0; pos < minusculas.size();) {
    const Utf8Char c = DecodeUtf8At(minusculas, pos);
    caracteres +=
        c.valid ? c.value : char32_t{0x110000} + static_cast<unsigned char>(minusculas[pos]);
    pos += c.length;
  }
  return caracteres;
}

// The entries of a folder, in the order the disk keeps them. A missing
// folder has none; one that is there but cannot be listed raises, since its
// files are there for all anyone knows.
std::vector<std::filesystem::directory_entry> Lista(std::string_view carpeta) {
  std::vector<std::filesystem::directory_entry> lista;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(RutaCarpeta(carpeta), ec), fin; it != fin;
       it.increment(ec)) {
    if (ec) break;
    lista.push_back(*it);
  }
  if (ec && ec != std::errc::no_such_file_or_directory)
    throw Exception("No se puede leer la carpeta " + RutaCarpeta(carpeta).string() + ": " +
                    ec.message());
  return lista;
}

}  // namespace

std::filesystem::path RutaCarpeta(std::string_view carpeta) {
  std::string texto(carpeta);
  std::replace(texto.begin(), texto.end(), '\\', '/');
  return std::filesystem::path(texto);
}

bool CoincideMascara(std::string_view nombre, std::string_view mascara) {
  const std::u32string n = Caracteres(nombre), m = Caracteres(mascara);
  // Iterative match with one back-track point for the last '*'.
  size_t i = 0, j = 0, estrella = std::u32string::npos, tras = 0;
  while (i < n.size()) {
    if (j < m.size() && (m[j] == U'?' || (m[j] != U'*' && m[j] == n[i]))) {
      ++i;
      ++j;
    } else if (j < m.size() && m[j] == U'*') {
      estrella = j++;
      tras = i;
    } else if (estrella != std::u32string::npos) {
      j = estrella + 1;
      i = ++tras;
    } else {
      return false;
    }
  }
  while (j < m.size() && m[j] == U'*') ++j;
  return j == m.size();
}

std::vector<TEntradaCarpeta> EntradasCarpeta(std::string_view carpeta, std::string_view mascara) {
  std::vector<TEntradaCarpeta> entradas;
  for (const std::filesystem::directory_entry& entrada : Lista(carpeta)) {
    std::string nombre = entrada.path().filename().string();
    if (!CoincideMascara(nombre, mascara)) continue;
    std::error_code ed;
    const bool esCarpeta = entrada.is_directory(ed);
    std::string ruta = std::string(carpeta) + "/" + nombre;
    entradas.push_back({std::move(nombre), std::move(ruta), esCarpeta});
  }
  std::sort(entradas.begin(), entradas.end(),
            [](const TEntradaCarpeta& a, const TEntradaCarpeta& b) { return a.nombre < b.nombre; });
  return entradas;
}

std::filesystem::path BuscaFichero(std::string_view carpeta, std::string_view nombre) {
  std::vector<std::filesystem::path> candidatos;
  for (const std::filesystem::directory_entry& entrada : Lista(carpeta))
    if (SameText(entrada.path().filename().string(), nombre)) candidatos.push_back(entrada.path());
  std::sort(candidatos.begin(), candidatos.end(), [&](const auto& a, const auto& b) {
    const bool ea = a.filename() == nombre, eb = b.filename() == nombre;
    return ea != eb ? ea : a.filename() < b.filename();
  });
  // A folder of that name is no file; a file that will not open is found
  // all the same, and its reader says why it cannot read it.
  std::error_code ec;
  for (const std::filesystem::path& ruta : candidatos)
    if (std::filesystem::is_regular_file(ruta, ec)) return ruta;
  return {};
}
