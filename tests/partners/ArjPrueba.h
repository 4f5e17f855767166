#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "partners/heineken/ArchivoTransmision.h"
#include "platform/process/ProcessRunner.h"

// Looks at a transmission archive with the real `arj`, as Heineken would.
namespace arj_prueba {

inline constexpr const char* kCarpetaArj = "/usr/bin";

// The tests run the real archiver: its absence is a failure, not a skip.
inline void ExigeArj() {
  ASSERT_EQ(::access("/usr/bin/arj", X_OK), 0) << "falta /usr/bin/arj (apt-get install arj)";
}

// `arj t` with this password passes.
inline bool Acepta(const std::string& archivo, const std::string& contrasena) {
  const heineken::TOrdenArj orden = heineken::OrdenComprobar(kCarpetaArj, archivo, contrasena);
  process::RunOptions opciones;
  opciones.input = orden.entrada;
  opciones.timeLimit = std::chrono::seconds(30);
  return process::Run(orden.argumentos.front(), orden.argumentos, opciones).ExitedWith(0);
}

// The members' paths, in their order in the archive (`arj v`).
inline std::vector<std::string> Miembros(const std::string& archivo) {
  const std::string salida = archivo + ".lista";
  process::RunOptions opciones;
  opciones.outputPath = salida;
  opciones.timeLimit = std::chrono::seconds(30);
  process::Run("/usr/bin/arj", {"/usr/bin/arj", "v", archivo}, opciones);
  std::ifstream in(salida);
  std::vector<std::string> miembros;
  for (std::string linea; std::getline(in, linea);) {
    // "001) tmp/x/123VENTAS.DAT"
    if (linea.size() > 5 && linea.compare(3, 2, ") ") == 0 && std::isdigit(linea[0]))
      miembros.push_back(linea.substr(5));
  }
  std::filesystem::remove(salida);
  return miembros;
}

inline std::string Lee(const std::string& ruta) {
  std::ifstream in(ruta, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void Escribe(const std::string& ruta, const std::string& bytes) {
  std::ofstream(ruta, std::ios::binary) << bytes;
}

// A stand-in for `arj` in a folder of its own: a shell script.
inline void EscribeSustituto(const std::string& carpeta, const std::string& guion) {
  std::filesystem::create_directories(carpeta);
  const std::string ruta = carpeta + "/arj";
  Escribe(ruta, "#!/bin/sh\n" + guion + "\n");
  std::filesystem::permissions(ruta, std::filesystem::perms::owner_all);
}

}  // namespace arj_prueba
