#include "partners/spar/MaestrosSpar.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "partners/core/EstadoProceso.h"
#include "partners/core/FicheroTexto.h"
#include "partners/core/FicherosCarpeta.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"

namespace {

TCampo Texto(const char* nombre) {
  TCampo campo;
  campo.nombre = nombre;
  campo.recortar = false;  // the import steps trim what they read, not the load
  return campo;
}

TDiseno Diseno(const char* tipo, std::initializer_list<const char*> propios) {
  TDiseno diseno;
  diseno.tipo = tipo;
  for (const char* nombre : {"Tipo", "Fecha", "Modif"}) diseno.campos.push_back(Texto(nombre));
  for (const char* nombre : propios) diseno.campos.push_back(Texto(nombre));
  return diseno;
}

const TDiseno* DisenoDe(std::string_view tipo) {
  for (const TDiseno& d : FormatoMaestrosSpar().disenos)
    if (d.tipo == tipo) return &d;
  return nullptr;
}

// The fields of a line as views into it; an empty field counts, so does the
// text after a trailing separator.
void Parte(std::string_view linea, std::string_view separador,
           std::vector<std::string_view>& campos) {
  campos.clear();
  size_t inicio = 0;
  while (true) {
    const size_t fin = linea.find(separador, inicio);
    if (fin == std::string_view::npos) {
      campos.push_back(linea.substr(inicio));
      return;
    }
    campos.push_back(linea.substr(inicio, fin - inicio));
    inicio = fin + separador.size();
  }
}

std::string Concat(std::string_view a, std::string_view b) {
  std::string s;
  s.reserve(a.size() + b.size());
  s.append(a);
  s.append(b);
  return s;
}

// A row that failed while being filled: empty, image 4, in its place.
void FilaError(TRegistrosCargados& lista) { lista.Add(std::string_view(), imagen_spar::Error, {}); }

std::string LeeDisco(const std::filesystem::path& ruta) {
  std::ifstream in(ruta, std::ios::binary);
  if (!in) throw Exception("No se puede abrir el fichero " + ruta.string());
  // Read whole into a buffer of its size: a stream that grows step by step
  // copies a large file several times over.
  std::string bytes;
  in.seekg(0, std::ios::end);
  const std::streamoff largo = in.tellg();
  in.seekg(0, std::ios::beg);
  if (largo > 0) {
    bytes.resize(static_cast<size_t>(largo));
    in.read(bytes.data(), largo);
    bytes.resize(static_cast<size_t>(in.gcount()));
  }
  // A file that grew while it was read: the rest too.
  char resto[4096];
  while (in.read(resto, sizeof resto) || in.gcount() > 0)
    bytes.append(resto, static_cast<size_t>(in.gcount()));
  if (in.bad()) throw Exception("Error al leer el fichero " + ruta.string());
  return bytes;
}

}  // namespace

const TFormatoSeparado& FormatoMaestrosSpar() {
  static const TFormatoSeparado formato = [] {
    TFormatoSeparado f;
    f.separador = "|";
    f.comillas = TComillas::Ninguna;
    f.campoTipo = 0;
    f.conBom = true;
    f.disenos = {
        Diseno("01", {"CodSubfamilia", "DescSubfamilia", "CodFamilia", "DescFamilia"}),
        Diseno("02", {"CodBarras", "CodArticulo"}),
        Diseno("03", {"CodArticulo", "Descripcion", "DescCorta", "Iva", "CodSubfamilia",
                      "PrecioCompra", "Fijo", "Bloq", "N", "UdsFrac", "UdsForm", "Magn", "Capac"}),
        Diseno("04", {"CodArticulo", "Tarifa", "Precio", "FechaPrecio"}),
        Diseno("06", {"CodArticulo", "Precio", "Desde", "Hasta"}),
    };
    return f;
  }();
  return formato;
}

const std::vector<TColumnaSpar>& ColumnasSpar(TListaSpar lista) {
  static const std::vector<TColumnaSpar> columnas[kListasSpar] = {
      {{"Cod. Subfamilia", 90},
       {"Descripción Subfamilia", 200},
       {"Cód. Familia", 80},
       {"Descripción Familia", 200}},
      {{"Cod. Artículo", 100}, {"Código Barras", 140}},
      {{"Cod. Artículo", 90},
       {"Descripción", 200},
       {"Descripción corta", 120},
       {"IVA", 50},
       {"Cod. Subfamilia", 90},
       {"Precio compra", 90},
       {"Fijo", 40},
       {"Bloq.", 40},
       {"N", 0},
       {"Uds. Frac.", 70},
       {"Uds. Form.", 70},
       {"Magn.", 50},
       {"Capac.", 70},
       {"Alm.", 50}},
      {{"Cod. Artículo", 100}, {"Tarifa", 80}, {"Precio", 80}, {"Fecha", 0}},
      {{"Cod. Artículo", 100}, {"Código DUN", 140}, {"Unidades", 80}},
      {{"Cod. Artículo", 100}, {"Precio", 80}, {"Desde", 80}, {"Hasta", 80}},
  };
  return columnas[static_cast<int>(lista)];
}

namespace maestros_spar {

std::filesystem::path Ruta(std::string_view carpeta) { return RutaCarpeta(carpeta); }

std::vector<std::string> Busca(std::string_view carpeta) {
  std::vector<std::string> nombres;
  // "A*.txt" as the Windows search matched it: "a20240315.TXT" too.
  for (TEntradaCarpeta& entrada : EntradasCarpeta(carpeta, "A*.txt"))
    if (!entrada.carpeta) nombres.push_back(std::move(entrada.nombre));
  return nombres;
}

bool ExistsFichero(std::string_view carpeta, std::string_view nombre) {
  return !BuscaFichero(carpeta, nombre).empty();
}

bool LineaFichero(std::string_view carpeta, std::string_view nombre, std::string& linea) {
  if (nombre.size() < 9) return false;
  linea = std::string(carpeta) + "\\" + std::string(nombre) +
          "   (Fecha: " + std::string(nombre.substr(7, 2)) + "/" +
          std::string(nombre.substr(5, 2)) + "/" + std::string(nombre.substr(1, 4)) + ")\n";
  return true;
}

namespace {

// The list a record type goes to; none for a type the lists do not show.
std::optional<TListaSpar> ListaDeTipo(std::string_view tipo) {
  static constexpr std::pair<std::string_view, TListaSpar> kTipos[] = {
      {"01", TListaSpar::Familias},
      {"02", TListaSpar::CodigosBarras},
      {"03", TListaSpar::Articulos},
      {"04", TListaSpar::Precios},
      {"06", TListaSpar::Ofertas}};
  for (const auto& [codigo, lista] : kTipos)
    if (codigo == tipo) return lista;
  return std::nullopt;
}

// The decimals of a mask "#0.00", "##0.000": placeholders, one "0" before
// the point and only "0"s after it; -1 for any other mask.
int DecimalesDeMascara(std::string_view mascara) {
  const size_t punto = mascara.find('.');
  if (punto == std::string_view::npos || punto == 0 || mascara[punto - 1] != '0') return -1;
  for (size_t i = 0; i + 1 < punto; ++i)
    if (mascara[i] != '#') return -1;
  for (size_t i = punto + 1; i < mascara.size(); ++i)
    if (mascara[i] != '0') return -1;
  return static_cast<int>(mascara.size() - punto - 1);
}

// The field's plain digits shifted by the divisor's zeros: the text the mask
// writes for the number, without converting it there and back. Up to 15
// significant digits, the double that the field divided by 10^k becomes
// gives back those very digits to FormatFloat, and a mask with k decimals
// then only moves the comma; anything else goes the long way (false).
bool NumeroDeCifras(std::string_view campo, double divisor, bool signo, std::string_view mascara,
                    std::string& texto) {
  const int decimales = divisor == 100 ? 2 : divisor == 1000 ? 3 : -1;
  if (decimales < 0 || DecimalesDeMascara(mascara) != decimales) return false;
  char cifras[16];
  size_t n = 0;
  bool negativo = false;
  bool vistas = false;  // a digit was read
  for (const char c : campo) {
    if (signo && c == '-') {
      negativo = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    vistas = true;
    if (n == 0 && c == '0') continue;  // leading zeros
    if (n == sizeof cifras - 1) return false;
    cifras[n++] = c;
  }
  if (!vistas) return false;
  const auto k = static_cast<size_t>(decimales);
  texto.clear();
  if (n == 0) {  // zero has no sign
    texto = "0";
    texto += FormatSettings().DecimalSeparator;
    texto.append(k, '0');
    return true;
  }
  if (negativo) texto += '-';
  if (n > k)
    texto.append(cifras, n - k);
  else
    texto += '0';
  texto += FormatSettings().DecimalSeparator;
  if (n < k) texto.append(k - n, '0');
  texto.append(cifras + (n > k ? n - k : 0), std::min(n, k));
  return true;
}

}  // namespace

bool Numero(std::string_view campo, double divisor, bool signo, std::string_view mascara,
            std::string& texto) {
  if (NumeroDeCifras(campo, divisor, signo, mascara, texto)) return true;
  std::string limpio;
  limpio.reserve(campo.size());
  bool negativo = false;
  for (char c : campo) {
    if (signo && c == '-') {
      negativo = true;
      continue;
    }
    // The files write a decimal point; the program reads the comma.
    limpio += c == '.' ? ',' : c;
  }
  double valor = 0;
  if (!TryStrToFloat(limpio, valor)) return false;
  valor /= divisor;
  if (negativo) valor = -valor;
  texto = FormatFloat(mascara, valor);
  return true;
}

void AddFamilia(TRegistrosCargados& lista, const std::vector<std::string_view>& f) {
  lista.Add(Concat("Familia ", f[5]), imagen_spar::Cargado,
            {f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
}

void AddCodigoBarras(TRegistrosCargados& lista, const std::vector<std::string_view>& f) {
  lista.Add(Concat("Artículo ", f[4]), imagen_spar::Cargado, {f[0], f[1], f[2], f[4], f[3]});
}

void AddArticulo(TRegistrosCargados& lista, const std::vector<std::string_view>& f,
                 std::string_view almacen) {
  std::string iva, precio, frac, form, capac;
  if (!Numero(f[6], 100, false, "#0.00", iva) || !Numero(f[8], 1000, true, "##0.000", precio) ||
      !Numero(f[12], 1000, false, "##0.000", frac) ||
      !Numero(f[13], 1000, false, "##0.000", form) ||
      !Numero(f[15], 1000, false, "##0.000", capac)) {
    FilaError(lista);
    return;
  }
  lista.Add(Concat("Artículo ", f[3]), imagen_spar::Cargado,
            {f[0], f[1], f[2], f[3], f[4], f[5], iva, f[7], precio, f[9], f[10], f[11], frac, form,
             f[14], capac, almacen});
}

void AddPrecio(TRegistrosCargados& lista, const std::vector<std::string_view>& f) {
  std::string precio;
  if (!Numero(f[5], 100, true, "##0.00", precio)) {
    FilaError(lista);
    return;
  }
  lista.Add(Concat("Artículo ", f[3]), imagen_spar::Cargado,
            {f[0], f[1], f[2], f[3], f[4], precio, f[6]});
}

void AddOferta(TRegistrosCargados& lista, const std::vector<std::string_view>& f) {
  std::string precio;
  if (!Numero(f[4], 100, true, "##0.00", precio)) {
    FilaError(lista);
    return;
  }
  lista.Add(Concat("Artículo ", f[3]), imagen_spar::Cargado,
            {f[0], f[1], f[2], f[3], precio, f[5], f[6]});
}

}  // namespace maestros_spar

TExploracionSpar ScanFicheros(const std::vector<TTiendaSpar>& tiendas) {
  TExploracionSpar exploracion;
  exploracion.pregunta = "Se han encontrado los siguientes ficheros para importar:\r\n\n";
  for (size_t t = 0; t < tiendas.size(); ++t) {
    for (const std::string& nombre : maestros_spar::Busca(tiendas[t].ruta)) {
      exploracion.encontrados = true;
      std::string linea;
      if (!maestros_spar::LineaFichero(tiendas[t].carpeta, nombre, linea)) continue;
      exploracion.pregunta += linea;
      exploracion.ficheros.push_back({static_cast<int>(t), nombre});
    }
  }
  if (exploracion.encontrados) exploracion.pregunta += "\r\n¿Desea cargarlos para su importación?";
  return exploracion;
}

std::string TResultadoCarga::Aviso() const {
  std::string aviso;
  if (codigosLargos)
    aviso +=
        "Existen códigos de Familia o Subfamilia que tienen más caracteres de los soportados por "
        "Tarvex ERP y no se guardarán.\r\n\r\n";
  if (articulosSinFamilia)
    aviso += "Algunos artículos que se guardarán sin familia/subfamilia.\r\n\r\n";
  return aviso;
}

void CargaLineas(std::string_view bytes, std::string_view almacen, TEstadoProceso& estado,
                 TDestinoMaestros& destino, TResultadoCarga& resultado) {
  using namespace maestros_spar;
  const TFormatoSeparado& formato = FormatoMaestrosSpar();
  const std::vector<std::string> lineas = LineasDeFichero(bytes, formato.conBom);
  const std::string total = std::to_string(lineas.size());
  std::vector<std::string_view> campos;
  // A store file holds records of one kind: room in its list for every line,
  // its cells and its text.
  if (!lineas.empty()) {
    Parte(lineas.front(), formato.separador, campos);
    if (const std::optional<TListaSpar> lista = ListaDeTipo(campos[0]))
      destino.Lista(*lista).ReservaMas(lineas.size(), lineas.size() * (campos.size() + 2),
                                       bytes.size() + lineas.size() * 16);
  }
  estado.InicioProgreso(static_cast<int>(lineas.size()));
  for (size_t i = 0; i < lineas.size() && estado.EnProceso(); ++i) {
    // An empty line holds no type: it is passed over like any line that is no record.
    if (!lineas[i].empty()) {
      Parte(lineas[i], formato.separador, campos);
      const TDiseno* diseno = DisenoDe(campos[0]);
      if (diseno != nullptr && campos.size() == diseno->campos.size()) {
        const std::optional<TListaSpar> cual = ListaDeTipo(campos[0]);
        if (cual) destino.ListaActiva(*cual);
        if (cual == TListaSpar::Familias) {
          TRegistrosCargados& lista = destino.Lista(TListaSpar::Familias);
          AddFamilia(lista, campos);
          const size_t fila = lista.Count() - 1;
          if (Trim(campos[3]).size() > 4) {
            lista.SetImagen(fila, imagen_spar::Aviso);
            lista.SetCaption(fila, "Código de subfamilia demasiado largo");
            resultado.codigosLargos = true;
          }
          if (Trim(campos[5]).size() > 3) {
            lista.SetImagen(fila, imagen_spar::Aviso);
            lista.SetCaption(fila, "Código de familia demasiado largo");
            resultado.codigosLargos = true;
          }
        } else if (cual == TListaSpar::CodigosBarras) {
          AddCodigoBarras(destino.Lista(TListaSpar::CodigosBarras), campos);
        } else if (cual == TListaSpar::Articulos) {
          AddArticulo(destino.Lista(TListaSpar::Articulos), campos, almacen);
          if (Trim(campos[7]).size() > 4) resultado.articulosSinFamilia = true;
        } else if (cual == TListaSpar::Precios) {
          AddPrecio(destino.Lista(TListaSpar::Precios), campos);
        } else if (cual == TListaSpar::Ofertas) {
          AddOferta(destino.Lista(TListaSpar::Ofertas), campos);
        }
        if (cual) destino.FilaAnadida(*cual, destino.Lista(*cual).Count() - 1);
      }
    }
    // The count moves faster than anyone reads it and the window repaints
    // only every few tens of milliseconds: every 64th line is enough.
    if ((i + 1) % 64 == 0 || i + 1 == lineas.size())
      destino.Estado(1,
                     "Cargando líneas de ficheros (" + std::to_string(i + 1) + "/" + total + ")");
    estado.EntreRegistros();
  }
}

TResultadoCarga LoadFicheros(const std::vector<TTiendaSpar>& tiendas, int listados,
                             TEstadoProceso& estado, TDestinoMaestros& destino,
                             const TLectorFichero& leeFichero) {
  using namespace maestros_spar;
  TResultadoCarga resultado;
  destino.Estado(1, "Cargando líneas para mostrar.");
  estado.AddIncidencia("Cargando líneas para mostrar.", imagen_spar::Informacion);
  destino.ListaActiva(TListaSpar::Familias);
  estado.ProcesaEventos();
  for (const TTiendaSpar& tienda : tiendas) {
    for (const std::string& nombre : Busca(tienda.ruta)) {
      if (!ExistsFichero(tienda.ruta, nombre)) {
        estado.AddIncidencia("No existe fichero maestro", imagen_spar::Aviso);
        continue;
      }
      ++resultado.ficheros;
      destino.Estado(2, "Ficheros (" + std::to_string(resultado.ficheros) + "/" +
                            std::to_string(listados) + ")");
      estado.ProcesaEventos();
      const std::filesystem::path ruta = Ruta(tienda.ruta) / Ruta(nombre);
      try {
        const std::string bytes = leeFichero ? leeFichero(ruta) : LeeDisco(ruta);
        CargaLineas(bytes, tienda.almacen, estado, destino, resultado);
        // A file whose load was stopped half-way still holds records no list shows.
        if (estado.EnProceso()) resultado.leidos.push_back(ruta);
      } catch (const std::exception& e) {
        // A file locked or removed after the listing: the others still load.
        estado.AddIncidencia(e.what(), imagen_spar::Error);
      }
      estado.FinProgreso();
    }
  }
  destino.Estado(1, "Carga de datos finalizada correctamente.");
  destino.Estado(2, "");
  estado.ProcesaEventos();
  estado.AddIncidencia("Carga de datos finalizada.", imagen_spar::Informacion);
  return resultado;
}
