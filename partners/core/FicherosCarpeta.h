#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Finding a partner's files in a local folder. The partners' files come from
// Windows machines, where "clientes.dat" is CLIENTES.DAT and "a*.TXT" matches
// A20240315.txt: every partner looks its files up through these, so that a
// name or pattern matches whatever case the file was saved in.

// A folder as typed in the settings: "\" separates as "/" does.
std::filesystem::path RutaCarpeta(std::string_view carpeta);

// `nombre` against a pattern: '*' any run of characters, '?' one character,
// letters of either case (accented ones too).
bool CoincideMascara(std::string_view nombre, std::string_view mascara);

struct TEntradaCarpeta {
  std::string nombre;  // the name inside the folder, as the disk has it
  std::string ruta;    // the folder, "/" and the name
  bool carpeta = false;
};
// The entries of `carpeta` whose names match `mascara`, in name order (byte
// by byte); none when there is no such folder. A folder that is there but
// cannot be read (no permission) raises Exception saying so: its files are
// not "none".
std::vector<TEntradaCarpeta> EntradasCarpeta(std::string_view carpeta, std::string_view mascara);

// The file of the folder named `nombre` whatever its case: the name as given
// first, then the first in name order. Empty when there is none (a folder of
// that name counts as missing); raises as EntradasCarpeta does.
std::filesystem::path BuscaFichero(std::string_view carpeta, std::string_view nombre);
