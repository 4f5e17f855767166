#include "partners/heineken/EscritorHeineken.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "platform/core/DateTime.h"
#include "platform/core/Encoding.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "util/uStringsUtils.h"

namespace fs = std::filesystem;

namespace heineken {

std::string Ceros(std::string_view valor, int ancho, std::string_view campo) {
  // Counted in characters of the file, so in Windows-1252 bytes.
  if (Utf8ToWin1252(valor).size() > static_cast<size_t>(ancho))
    throw Exception("El valor '" + std::string(valor) + "' del campo '" + std::string(campo) +
                    "' no cabe en " + std::to_string(ancho) + " posiciones.");
  return PadLeft(valor, "0", ancho);
}

std::string NumeroConSigno(double valor, std::string_view formato, int ancho,
                           std::string_view campo) {
  std::string digitos;
  for (char c : FormatFloat(formato, valor))
    if (c != ',' && c != '.' && c != '-') digitos += c;
  return (valor < 0 ? "1" : "0") + Ceros(digitos, ancho - 1, campo);
}

void TRegistroHeineken::Pon(int inicio, int ancho, std::string_view bytes) {
  const size_t desde = static_cast<size_t>(inicio - 1);
  if (desde >= texto_.size()) return;
  size_t n = std::min(bytes.size(), static_cast<size_t>(ancho));
  n = std::min(n, texto_.size() - desde);
  texto_.replace(desde, n, bytes.substr(0, n));
}

void TRegistroHeineken::Escribe(const TCampoHeineken& c, std::string_view valor) {
  const int ancho = c.campo.ancho;
  switch (c.relleno) {
    case TRelleno::Ceros:
      Pon(c.campo.inicio, ancho, Utf8ToWin1252(Ceros(valor, ancho, c.campo.nombre)));
      break;
    case TRelleno::Texto:
    case TRelleno::Fijo:
      Pon(c.campo.inicio, ancho, Utf8ToWin1252(valor));
      break;
    case TRelleno::TextoCeros: {
      std::string bytes = Utf8ToWin1252(valor);
      if (bytes.size() > static_cast<size_t>(ancho)) bytes.resize(static_cast<size_t>(ancho));
      Pon(c.campo.inicio, ancho, PadLeft(bytes, "0", ancho));
      break;
    }
  }
}

std::string NombreExportacion(std::string_view codigoTransmision, std::string_view fichero) {
  return std::string(codigoTransmision) + std::string(fichero);
}

void GuardaFichero(const std::string& carpeta, const std::string& nombre,
                   const std::vector<std::string>& registros) {
  const fs::path destino = fs::path(carpeta) / nombre;
  auto falla = [&](const std::string& porque) {
    throw Exception("No se puede escribir el fichero " + destino.string() + ": " + porque);
  };
  std::error_code ec;
  fs::create_directories(carpeta, ec);
  if (ec) falla(ec.message());
  // Never one of the names the archive packs: an interrupted run leaves at
  // most this stray file behind, not a half-written export.
  static std::atomic<int> serie{0};
  const fs::path temporal = fs::path(carpeta) / ("~" + nombre + "." + std::to_string(::getpid()) +
                                                 "." + std::to_string(++serie) + ".tmp");
  {
    std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
    if (!f) falla("no se puede crear");
    for (const std::string& r : registros) {
      f.write(r.data(), static_cast<std::streamsize>(r.size()));
      f.write("\r\n", 2);
    }
    f.flush();
    if (!f) {
      f.close();
      fs::remove(temporal, ec);
      falla("error de escritura");
    }
  }
  fs::rename(temporal, destino, ec);
  if (ec) {
    std::error_code ignora;
    fs::remove(temporal, ignora);
    falla(ec.message());
  }
}

// ---- CLIENTES.DAT

namespace {

using R = TRelleno;

TCampoHeineken F(const char* nombre, int inicio, int ancho, TRelleno relleno) {
  TCampoHeineken c;
  c.campo.nombre = nombre;
  c.campo.inicio = inicio;
  c.campo.ancho = ancho;
  c.relleno = relleno;
  if (relleno == R::Ceros || relleno == R::TextoCeros) {
    c.campo.alineacion = TAlineacion::Derecha;
    c.campo.relleno = '0';
  }
  return c;
}

// The record's slots, in the order of the values RegistroCliente hands.
const std::vector<TCampoHeineken>& CamposCliente() {
  static const std::vector<TCampoHeineken> campos = {
      F(kCampoConcesionario, 1, 10, R::Ceros),
      F("Fecha Alta", 11, 4, R::Ceros),
      F("Fecha Alta", 15, 2, R::Ceros),
      F("Fecha Alta", 17, 2, R::Ceros),
      F("Tipo", 19, 1, R::Ceros),
      F("", 20, 2, R::Fijo),
      F("Cod. Cliente", 22, 8, R::Ceros),
      F("CIF", 30, 9, R::Texto),
      F("Establ.", 39, 2, R::Ceros),
      F("Nombre", 41, 30, R::Texto),
      F("Razon Social", 71, 30, R::Texto),
      F("Dirección", 101, 30, R::Texto),
      F("Cod. Postal", 131, 5, R::TextoCeros),
      F("Población", 136, 20, R::Texto),
      F("", 156, 8, R::Fijo),
      F("Teléfono", 164, 9, R::TextoCeros),
      F("Fax", 173, 9, R::TextoCeros),
      F("Situación", 182, 1, R::Fijo),
      F("", 183, 96, R::Fijo),
      F("Cod. Vendedor", 279, 10, R::TextoCeros),
      F("Vendedor", 289, 30, R::Texto),
      F("Cod.Ruta", 319, 10, R::Ceros),
      F("Ruta", 329, 30, R::Texto),
      F("", 359, 10, R::Fijo),
      F("", 369, 1, R::Fijo),
  };
  return campos;
}

std::string Trozo(std::string_view texto, size_t desde, size_t largo) {
  return desde < texto.size() ? std::string(texto.substr(desde, largo)) : std::string();
}

// The date of a list cell (dd/mm/yyyy, maybe followed by a time); an empty
// cell has none. Raises the conversion error for anything else.
bool FechaCelda(std::string_view celda, TDateTime& fecha) {
  if (celda.empty()) return false;
  fecha = EncodeDate(StrToInt(PadLeft(Trozo(celda, 6, 4), "0", 4)),
                     StrToInt(PadLeft(Trozo(celda, 3, 2), "0", 2)),
                     StrToInt(PadLeft(Trozo(celda, 0, 2), "0", 2)));
  return true;
}

TDateTime FechaRango(const std::string& anio, const std::string& mes, const std::string& dia) {
  return EncodeDate(StrToInt(anio), StrToInt(mes), StrToInt(dia));
}

}  // namespace

std::string RegistroCliente(const std::vector<std::string_view>& celdas,
                            const TParametrosClientes& p) {
  auto celda = [&](int i) {
    return static_cast<size_t>(i) < celdas.size() ? celdas[static_cast<size_t>(i)]
                                                  : std::string_view();
  };
  // The flag first: a bad date stops the row before anything is written.
  const TDateTime inicio = FechaRango(p.anioIni, p.mesIni, p.diaIni);
  const TDateTime fin = FechaRango(p.anioFin, p.mesFin, p.diaFin);
  TDateTime alta = 0, modificacion = 0;
  const bool hayAlta = FechaCelda(celda(ceFechaAlta), alta);
  const bool hayModificacion = FechaCelda(celda(ceFechaModif), modificacion);
  std::string marca;
  if (hayAlta && inicio <= alta && alta <= fin)
    marca = "A";
  else if (hayModificacion && inicio <= modificacion && modificacion <= fin)
    marca = "M";

  const std::string_view fechaAlta = celda(ceFechaAlta);
  const std::string codRuta = Trim(Trozo(celda(ceCodRuta), 0, 10));
  const std::string valores[] = {
      p.concesionario,
      Trozo(fechaAlta, 6, 4),
      Trozo(fechaAlta, 3, 2),
      Trozo(fechaAlta, 0, 2),
      std::string(celda(ceTipo)),
      "00",
      std::string(celda(ceCodCliente)),
      std::string(celda(ceCif)),
      std::string(celda(ceEstablecimiento)),
      std::string(celda(p.nombreInvertir ? ceRazonSocial : ceNombre)),
      std::string(celda(p.nombreInvertir ? ceNombre : ceRazonSocial)),
      std::string(celda(ceDireccion)),
      std::string(celda(ceCodPostal)),
      std::string(celda(cePoblacion)),
      "00000000",
      std::string(celda(ceTelefono)),
      std::string(celda(ceFax)),
      celda(ceSituacion) == "Activo" ? "A" : "I",
      " 0" +
          [] {
            std::string s;
            for (int i = 0; i < 7; ++i) s += "  000000000";
            return s + "  " + std::string(15, '0');
          }(),
      std::string(celda(ceCodVendedor)),
      std::string(celda(ceVendedor)),
      codRuta,
      std::string(celda(ceRuta)),
      "0000000000",
      marca,
  };
  TRegistroHeineken registro(kLargoCliente);
  const auto& campos = CamposCliente();
  for (size_t i = 0; i < campos.size(); ++i) registro.Escribe(campos[i], valores[i]);
  return registro.Texto();
}

}  // namespace heineken
