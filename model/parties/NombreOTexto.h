#pragma once
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace db {
class Database;
class Query;
class Statement;
}  // namespace db

class TPais;
class TProvincia;

// The province or country name an owner stores beside the code (PROVINCIA,
// PAIS and their ENVIO_ and CONTACTO_ forms). Owners load only the codes into
// their province and country objects, so the objects' names are not the
// stored ones until looked up: this looks the name up for the object's code
// (LoadNombre) and gives it when the table has the code, else the owner's
// own text, as loaded with its row or set by a caller. The object keeps the
// name it found. One rule for every writer, so that a province or country
// missing from the reference tables keeps the text the owner had.
std::string NombreOTexto(TProvincia& provincia, db::Query& query, const std::string& texto);
std::string NombreOTexto(TPais& pais, db::Query& query, const std::string& texto);

// The province and country texts of one row, each by NombreOTexto, on a
// query of the statement's database and transaction.
struct NombresLugar {
  std::string provincia;
  std::string pais;
};
NombresLugar NombresDe(db::Statement& sql, TProvincia& provincia, const std::string& textoProvincia,
                       TPais& pais, const std::string& textoPais);
// The same for an owner's own PROVINCIA and PAIS columns, each checked
// against its width before the caller writes anything.
NombresLugar NombresFila(db::Statement& sql, TProvincia& provincia,
                         const std::string& textoProvincia, TPais& pais,
                         const std::string& textoPais);

// A run that writes thousands of owners and no province or country (an
// import of customers) would read the same few names once per owner. While
// an object of this class lives, NombreOTexto on this thread reads each code
// of a database once and answers the later calls from what it read, found
// or not. Only a caller that knows the reference tables cannot change while
// it lives may open one.
class TNombresLugarFijos {
public:
  TNombresLugarFijos();
  ~TNombresLugarFijos();
  TNombresLugarFijos(const TNombresLugarFijos&) = delete;
  TNombresLugarFijos& operator=(const TNombresLugarFijos&) = delete;

  // The one open on this thread, or none.
  static TNombresLugarFijos* Actual();

  // The names read so far, by database and code; nullopt where the table
  // had none, so that the owner's text is given as before.
  using ClaveProvincia = std::tuple<const db::Database*, int, int>;
  using ClavePais = std::pair<const db::Database*, int>;
  std::map<ClaveProvincia, std::optional<std::string>> provincias;
  std::map<ClavePais, std::optional<std::string>> paises;

private:
  TNombresLugarFijos* anterior_;
};
