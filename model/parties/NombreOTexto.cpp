#include "model/parties/NombreOTexto.h"

#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"

std::string NombreOTexto(TProvincia& provincia, db::Query& query, const std::string& texto) {
  return provincia.LoadNombre(query) ? provincia.GetNombreProvincia() : texto;
}

std::string NombreOTexto(TPais& pais, db::Query& query, const std::string& texto) {
  return pais.LoadNombre(query) ? pais.GetNombrePais() : texto;
}
