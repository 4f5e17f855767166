/*
 * Builds repeatable partner-style customer files in a fixed-width and a separated layout, with
 * chosen lines spoiled. kColumnas describes the record once, and Diseno turns it into either
 * layout. Valores draws one record's values from a seeded generator, Genera writes them through
 * the layout's own writer, and the layout's spoiler then damages the chosen lines. Genera reseeds
 * Azar identically on every call, so a given record count and bad-line count always yields the
 * same bytes.
 */
#include "bench/support/GeneradorFicheros.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "platform/core/DateTime.h"

namespace generador_ficheros {

namespace {

struct Columna {
  const char* nombre;
  int ancho;
  TTipoCampo tipo;
  int implicitos;
};

// The customer record, in file order; positions follow from the widths.
constexpr Columna kColumnas[] = {
    {"CODIGO", 10, TTipoCampo::Texto, 0},    {"NIF", 9, TTipoCampo::Texto, 0},
    {"NOMBRE", 40, TTipoCampo::Texto, 0},    {"RAZONSOCIAL", 40, TTipoCampo::Texto, 0},
    {"DIRECCION", 40, TTipoCampo::Texto, 0}, {"CP", 5, TTipoCampo::Texto, 0},
    {"POBLACION", 30, TTipoCampo::Texto, 0}, {"PROVINCIA", 20, TTipoCampo::Texto, 0},
    {"TELEFONO", 12, TTipoCampo::Texto, 0},  {"FAX", 12, TTipoCampo::Texto, 0},
    {"FECHAALTA", 8, TTipoCampo::Fecha, 0},  {"DESCUENTO", 5, TTipoCampo::Numero, 2},
    {"SALDO", 12, TTipoCampo::Numero, 2},    {"RUTA", 4, TTipoCampo::Texto, 0},
    {"VENDEDOR", 4, TTipoCampo::Texto, 0},   {"OBSERVACIONES", 60, TTipoCampo::Texto, 0},
};
constexpr size_t kFecha = 10, kDescuento = 11, kSaldo = 12;

TCampo Campo(const Columna& c, int inicio, bool fijo) {
  TCampo campo{.nombre = c.nombre, .inicio = inicio, .ancho = c.ancho, .tipo = c.tipo};
  if (c.tipo == TTipoCampo::Numero) {
    campo.alineacion = TAlineacion::Derecha;
    // Fixed numbers are right-aligned, padded with '0' and keep their decimals implied; separated
    // ones write `implicitos` decimals instead.
    if (fijo) {
      campo.relleno = '0';
      campo.implicitos = c.implicitos;
    } else {
      campo.decimales = c.implicitos;
    }
  }
  return campo;
}

TDiseno Diseno(bool fijo) {
  TDiseno diseno;
  // Fixed positions start at 1 and advance by each width: CODIGO at 1, NIF at 11, NOMBRE at 20.
  // The separated layout gives every field position 0.
  int inicio = 1;
  for (const Columna& c : kColumnas) {
    diseno.campos.push_back(Campo(c, fijo ? inicio : 0, fijo));
    inicio += c.ancho;
  }
  return diseno;
}

const char* const kNombres[] = {"Bar Pepe",        "Cafetería La Única", "Ultramarinos Peña",
                                "Mesón O Castelo", "Bodega Ñandú",       "Restaurante Añoranza",
                                "Pub Nébula",      "Hostal Miramar",     "Supermercado Iñigo"};
const char* const kCalles[] = {"Rúa do Franco", "Calle Mayor", "Avenida de Galicia", "Plaza España",
                               "Camiño Vello"};
const char* const kPoblaciones[] = {
    "Santiago de Compostela", "A Coruña", "Lugo", "Ourense", "Pontevedra", "Vigo", "Ferrol"};

// A small generator of its own, so the files are the same on every machine.
struct Azar {
  uint64_t estado;
  uint32_t Siguiente() {
    // A 64-bit linear congruential step; the top 31 bits are returned, since the low bits of such
    // a generator repeat with short periods.
    estado = estado * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(estado >> 33);
  }
  template <size_t N>
  const char* De(const char* const (&lista)[N]) {
    return lista[Siguiente() % N];
  }
};

// Every draw advances the shared sequence, so moving or adding one here changes all later records.
// Resulting ranges include CP 15000 to 34999, DESCUENTO 0.00 to 19.99 and SALDO -5000.00 to
// 14999.99.
std::vector<TValor> Valores(size_t i, Azar& azar) {
  char codigo[16], nif[16], cp[8], telefono[16], ruta[8];
  std::snprintf(codigo, sizeof codigo, "%010zu", i + 1);
  std::snprintf(nif, sizeof nif, "B%08u", azar.Siguiente() % 100000000u);
  std::snprintf(cp, sizeof cp, "%05u", 15000 + azar.Siguiente() % 20000);
  std::snprintf(telefono, sizeof telefono, "981%06u", azar.Siguiente() % 1000000u);
  std::snprintf(ruta, sizeof ruta, "R%03u", azar.Siguiente() % 50);
  const std::string nombre = std::string(azar.De(kNombres)) + " " + std::to_string(i + 1);
  std::vector<TValor> v(std::size(kColumnas));
  v[0].texto = codigo;
  v[1].texto = nif;
  v[2].texto = nombre;
  v[3].texto = nombre + ", S.L.";
  v[4].texto = std::string(azar.De(kCalles)) + ", " + std::to_string(1 + azar.Siguiente() % 200);
  v[5].texto = cp;
  v[6].texto = azar.De(kPoblaciones);
  v[7].texto = "A Coruña";
  v[8].texto = telefono;
  // FAX is filled on every third record and OBSERVACIONES on every fourth, so the files also carry
  // empty fields.
  v[9].texto = (i % 3 == 0) ? std::string(telefono) : std::string();
  v[kFecha].fecha = EncodeDate(2015, 1, 1) + static_cast<double>(azar.Siguiente() % 3650);
  v[kDescuento].numero = (azar.Siguiente() % 2000) / 100.0;
  v[kSaldo].numero = (static_cast<int>(azar.Siguiente() % 2000000) - 500000) / 100.0;
  v[13].texto = ruta;
  v[14].texto = std::to_string(azar.Siguiente() % 30);
  v[15].texto = (i % 4 == 0) ? "Entrega por la mañana; cobrar al contado" : "";
  return v;
}

// Which of the bad kinds the n-th spoiled line gets.
enum class Mala { Corta, Numero, Fecha };
Mala ClaseMala(size_t n) { return static_cast<Mala>(n % 3); }

template <class Formato>
TFicheroGenerado Genera(const Formato& formato, size_t registros, size_t malas,
                        void (*estropea)(std::string& linea, Mala clase)) {
  TFicheroGenerado fichero;
  Azar azar{12345};
  // paso spreads the bad lines out; with more bad lines than records it falls to 1 and every line
  // is spoiled.
  const size_t paso = malas > 0 ? std::max<size_t>(registros / malas, 1) : 0;
  size_t estropeadas = 0;
  std::vector<TProblema> problemas;
  for (size_t i = 0; i < registros; ++i) {
    std::string linea = formato.Escribe(formato.disenos.front(), Valores(i, azar), problemas);
    // problemas is shared across records; any entry means the layout refused a generated value,
    // which is the generator's own error.
    if (!problemas.empty()) throw std::logic_error("generador: " + problemas.front().Descripcion());
    if (paso > 0 && estropeadas < malas && i % paso == paso / 2) {
      estropea(linea, ClaseMala(estropeadas++));
      fichero.lineasMalas.push_back(static_cast<int>(i + 1));
    }
    fichero.bytes += linea;
    fichero.bytes += "\r\n";
  }
  fichero.lineas = registros;
  return fichero;
}

size_t Inicio(size_t columna) {
  size_t inicio = 0;
  for (size_t k = 0; k < columna; ++k) inicio += static_cast<size_t>(kColumnas[k].ancho);
  return inicio;
}

void EstropeaFija(std::string& linea, Mala clase) {
  switch (clase) {
    case Mala::Corta:
      // The columns before FECHAALTA add up to 218 characters, so the short line keeps only the
      // fields up to FAX.
      linea.resize(Inicio(kFecha));
      return;
    case Mala::Numero:
      // SALDO starts at 231 (218 plus the 8 of FECHAALTA and the 5 of DESCUENTO); two characters
      // inside its 12 become a digit and a letter.
      linea.replace(Inicio(kSaldo) + 4, 2, "1a");
      return;
    case Mala::Fecha:
      linea.replace(Inicio(kFecha), 8, "20241399");
      return;
  }
}

// The n-th ";" of a line written without separators inside its texts.
size_t Separador(const std::string& linea, size_t n) {
  size_t pos = 0;
  // n counts from 0. This works because the only text holding a ';' is OBSERVACIONES, the last
  // field, beyond every separator the spoilers look up.
  for (size_t k = 0; k <= n; ++k) pos = linea.find(';', k == 0 ? 0 : pos + 1);
  return pos;
}

void EstropeaSeparada(std::string& linea, Mala clase) {
  switch (clase) {
    case Mala::Corta:
      // Separator 9 ends FAX, so cutting there drops FECHAALTA and every later field.
      linea.resize(Separador(linea, kFecha - 1));
      return;
    case Mala::Numero: {
      const size_t desde = Separador(linea, kSaldo - 1) + 1;
      linea.replace(desde, Separador(linea, kSaldo) - desde, "12a.5");
      return;
    }
    case Mala::Fecha: {
      const size_t desde = Separador(linea, kFecha - 1) + 1;
      linea.replace(desde, Separador(linea, kFecha) - desde, "20241399");
      return;
    }
  }
}

}  // namespace

const TFormatoFijo& FormatoFijoGenerado() {
  static const TFormatoFijo formato{.disenos = {Diseno(true)}};
  return formato;
}

const TFormatoSeparado& FormatoSeparadoGenerado() {
  static const TFormatoSeparado formato{.separador = ";",
                                        .comillas = TComillas::Dobles,
                                        .comillasSiempre = true,
                                        .disenos = {Diseno(false)}};
  return formato;
}

TFicheroGenerado GeneraFijo(size_t registros, size_t malas) {
  return Genera(FormatoFijoGenerado(), registros, malas, EstropeaFija);
}

TFicheroGenerado GeneraSeparado(size_t registros, size_t malas) {
  return Genera(FormatoSeparadoGenerado(), registros, malas, EstropeaSeparada);
}

TFicheroGenerado GeneraFijo(const TFormatoFijo& formato, size_t registros,
                            const std::function<std::vector<TValor>(size_t)>& valores) {
  TFicheroGenerado fichero;
  std::vector<TProblema> problemas;
  for (size_t i = 0; i < registros; ++i) {
    // Unlike the two generators above, this one spoils no line, so lineasMalas stays empty.
    fichero.bytes += formato.Escribe(formato.disenos.front(), valores(i), problemas);
    if (!problemas.empty()) throw std::logic_error("generador: " + problemas.front().Descripcion());
    fichero.bytes += "\r\n";
  }
  fichero.lineas = registros;
  return fichero;
}

void Guarda(const std::string& ruta, std::string_view bytes) {
  std::ofstream fichero(ruta, std::ios::binary | std::ios::trunc);
  fichero.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked only after the write, so a file that could not be opened also ends
  // in the exception.
  if (!fichero) throw std::runtime_error("no se pudo escribir " + ruta);
}

}  // namespace generador_ficheros
