#include "partners/core/Incidencias.h"

#include "platform/core/FormatSettings.h"

const TIncidencia& TIncidencias::Add(std::string texto, int imagen, const std::string& clave) {
  TIncidencia linea;
  linea.hora = TimeToStr(Now());
  linea.texto = std::move(texto);
  linea.imagen = imagen;
  // The cells are looked up before the line goes in, so a failed lookup
  // leaves the list as it was.
  if (celdas_) linea.celdas = celdas_(clave);
  lineas_.push_front(std::move(linea));
  if (observador_) observador_(lineas_.front());
  return lineas_.front();
}
