#pragma once
#include <span>
#include <string>
#include <string_view>

#include "model/core/Columnas.h"

// The insert of a table whose code the database keeps upper-case (units,
// families): the code is upper-cased by the statement itself and comes back,
// so that the object holds the stored code and its own Select, Update and
// Delete find the row. The clave must be one of the listed columns.
inline std::string TextoInsertCodigoMayusculas(std::string_view tabla,
                                               std::span<const char* const> nombres,
                                               std::string_view clave) {
  std::string texto = columnas::TextoInsert(tabla, nombres);
  const std::string parametro = ":" + std::string(clave);
  const size_t valores = texto.find("VALUES (");
  size_t pos = texto.find(parametro, valores);
  // The parameter itself, not one whose name merely starts like it.
  while (pos != std::string::npos && pos + parametro.size() < texto.size() &&
         texto[pos + parametro.size()] != ',' && texto[pos + parametro.size()] != ')')
    pos = texto.find(parametro, pos + 1);
  texto.replace(pos, parametro.size(), "UPPER(" + parametro + ")");
  return texto + "\nRETURNING " + std::string(clave);
}
