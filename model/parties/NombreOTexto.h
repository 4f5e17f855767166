#pragma once
#include <string>

namespace db {
class Query;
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
