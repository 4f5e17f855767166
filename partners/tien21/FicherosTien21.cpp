#include "partners/tien21/FicherosTien21.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "partners/core/FicheroTexto.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

namespace fs = std::filesystem;

namespace tien21 {

namespace {

constexpr TAlineacion I = TAlineacion::Izquierda;
constexpr TAlineacion D = TAlineacion::Derecha;
constexpr TAlineacion C = TAlineacion::Centro;
constexpr TFormatoCampo T = TFormatoCampo::Texto;
constexpr TFormatoCampo M = TFormatoCampo::Importe;
constexpr TFormatoCampo P = TFormatoCampo::Porcentaje;

// What the comma-text rule counts as a blank: every control character and
// the space.
bool Blanco(char c) { return c >= 1 && c <= ' '; }

}  // namespace

const TCampoTien21 kCamposArticulos[kCamposArticulo] = {
    {"Cód. Artículo", 100, I, T}, {"Descripción", 175, I, T},
    {"Marca", 0, I, T},           {"Gama", 0, D, T},
    {"Familia", 50, I, T},        {"Precio Tarifa", 100, D, M},
    {"Precio Recom.", 100, D, M}, {"Precio Neto", 0, D, T},
    {"Calidad", 0, C, T},         {"Oferta", 0, I, T},
    {"Disponible", 0, I, T},      {"Cod.Barras", 150, I, T},
    {"%Dto 1", 75, D, P},         {"VtoDto1", 0, I, T},
    {"%Dto 2", 75, D, P},         {"VtoDto2", 0, I, T},
    {"%Dto3", 75, D, P},          {"VtoDto3", 0, I, T}};

const TCampoTien21 kCamposAlbaranes[kCamposAlbaran] = {{"Cliente", 0, I, T},
                                                       {"Fecha", 75, I, T},
                                                       {"Codigo", 0, I, T},
                                                       {"Número", 75, I, T},
                                                       {"Línea", 25, I, T},
                                                       {"Artículo", 100, I, T},
                                                       {"EAN13", 100, I, T},
                                                       {"Descripción", 150, I, T},
                                                       {"Marca", 0, D, T},
                                                       {"Familia", 0, D, T},
                                                       {"Precio Recom.", 100, D, M},
                                                       {"Uds.", 50, D, T},
                                                       {"Precio Tarifa", 100, D, M},
                                                       {"Dto1", 50, D, P},
                                                       {"Dto2", 50, D, P},
                                                       {"Dto3", 50, D, P},
                                                       {"Dto4", 50, D, P},
                                                       {"Dto5", 50, D, P},
                                                       {"%IVA", 50, D, P},
                                                       {"%RE", 50, D, P},
                                                       {"Forma Pago", 50, I, T},
                                                       {"Importe", 100, D, M},
                                                       {"Vencim", 0, I, T},
                                                       {"Dias 1 Vto", 0, I, T},
                                                       {"Periodicidad", 0, I, T},
                                                       {"Dia1", 50, I, T},
                                                       {"Dia2", 0, I, T},
                                                       {"Dia3", 0, I, T}};

std::vector<std::string> ParteLinea(std::string_view linea) {
  std::vector<std::string> campos;
  ParteLinea(linea, campos);
  return campos;
}

void ParteLinea(std::string_view linea, std::vector<std::string>& campos) {
  size_t usados = 0;
  // The next field's string, keeping what an earlier line left in it.
  auto siguiente = [&]() -> std::string& {
    if (usados == campos.size()) campos.emplace_back();
    std::string& campo = campos[usados++];
    campo.clear();
    return campo;
  };
  size_t i = 0;
  const size_t n = linea.size();
  auto saltaBlancos = [&] {
    while (i < n && Blanco(linea[i])) ++i;
  };
  saltaBlancos();
  while (i < n) {
    std::string& campo = siguiente();
    if (linea[i] == '"') {
      ++i;
      while (i < n) {
        if (linea[i] == '"') {
          if (i + 1 < n && linea[i + 1] == '"') {
            campo += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        campo += linea[i++];
      }
    } else {
      const size_t inicio = i;
      while (i < n && linea[i] != ',') ++i;
      size_t fin = i;
      while (fin > inicio && Blanco(linea[fin - 1])) --fin;
      campo.assign(linea.substr(inicio, fin - inicio));
    }
    saltaBlancos();
    if (i < n && linea[i] == ',') {
      ++i;
      // A comma that ends the line leaves an empty last field behind it.
      if (i == n) siguiente();
      saltaBlancos();
    }
  }
  campos.resize(usados);
}

std::vector<std::string> LeeLineas(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) throw Exception("No se puede abrir el fichero " + ruta);
  std::ostringstream bytes;
  bytes << f.rdbuf();
  if (f.bad()) throw Exception("No se puede leer el fichero " + ruta);
  return LineasDeFichero(bytes.str(), true);
}

double NumeroCampo(std::string_view campo) {
  // The files write "." as the decimal point; the program reads "," (as the
  // wholesaler's own program did: every point becomes a comma first).
  std::string texto(campo);
  std::replace(texto.begin(), texto.end(), '.', ',');
  return StrToFloat(texto);
}

std::string Importe(std::string_view campo) {
  return FormatFloat("#########0.00", NumeroCampo(campo));
}

std::string Porcentaje(std::string_view campo) {
  return FormatFloat("##0.00%", NumeroCampo(campo));
}

std::string FormateaCampo(TFormatoCampo formato, std::string_view campo) {
  switch (formato) {
    case TFormatoCampo::Importe:
      return Importe(campo);
    case TFormatoCampo::Porcentaje:
      return Porcentaje(campo);
    case TFormatoCampo::Texto:
      break;
  }
  return std::string(campo);
}

std::vector<TEntradaCarpeta> BuscaEntradas(const std::string& patron) {
  const size_t barra = patron.find_last_of('/');
  const std::string carpeta =
      barra == std::string::npos ? std::string(".") : patron.substr(0, barra);
  const std::string mascara = barra == std::string::npos ? patron : patron.substr(barra + 1);
  // "The last one found" is the last by name, whatever order the folder
  // keeps its entries in.
  return EntradasCarpeta(carpeta.empty() ? std::string("/") : carpeta, mascara);
}

std::string UltimoFichero(const std::string& patron) {
  const std::vector<TEntradaCarpeta> entradas = BuscaEntradas(patron);
  if (entradas.empty() || entradas.back().carpeta) return {};
  return entradas.back().ruta;
}

bool GetFechaFichero(const std::string& ruta, TDateTime& fecha) {
  std::error_code ec;
  const auto escrito = fs::last_write_time(ruta, ec);
  if (ec) return false;
  try {
    const auto sistema = std::chrono::file_clock::to_sys(escrito);
    if (sistema.time_since_epoch().count() == 0) return false;
    const std::time_t t = std::chrono::system_clock::to_time_t(sistema);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return false;
    DateParts partes;
    partes.year = local.tm_year + 1900;
    partes.month = local.tm_mon + 1;
    partes.day = local.tm_mday;
    partes.hour = local.tm_hour;
    partes.minute = local.tm_min;
    partes.second = local.tm_sec;
    fecha = EncodeDateTime(partes);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tien21
