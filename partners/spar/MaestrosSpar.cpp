#include "partners/spar/MaestrosSpar.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "partners/core/EstadoProceso.h"
#include "partners/core/FicheroTexto.h"
#include "partners/core/FicherosCarpeta.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "util/uStringsUtils.h"

namespace {

// A field of a Spar record: how the list shows it and what the import
// reads of it.
struct TCampoSpar {
  const char* nombre;
  TTipoCampo tipo = TTipoCampo::Texto;
  double divisor = 1;             // a number: hundredths (100) or thousandths (1000)
  bool signo = false;             // a number: a "-" anywhere in it makes it negative
  const char* mascara = nullptr;  // a number: as the list shows it
  int subItem = -1;               // -1: its place in the record
};

constexpr TTipoCampo kNumero = TTipoCampo::Numero;
constexpr TTipoCampo kFecha = TTipoCampo::Fecha;

// One kind of record: its fields after the three every kind has, the list
// it goes to and the field its caption names.
struct TRegistroSpar {
  const char* tipo;
  TListaSpar lista;
  const char* caption;
  std::vector<TCampoSpar> propios;
  const char* campoCaption = "CodArticulo";
  bool conAlmacen = false;  // the list adds the store's warehouse code as its last sub-item

  std::vector<TCampoSpar> Campos() const {
    // Only the article step reads the record's date, but every kind
    // carries it the same way.
    std::vector<TCampoSpar> campos{{"Tipo"}, {"Fecha", kFecha}, {"Modif"}};
    campos.insert(campos.end(), propios.begin(), propios.end());
    return campos;
  }
};

const std::vector<TRegistroSpar>& RegistrosSpar() {
  static const std::vector<TRegistroSpar> registros{
      {"01",
       TListaSpar::Familias,
       "Familia ",
       {{"CodSubfamilia"}, {"DescSubfamilia"}, {"CodFamilia"}, {"DescFamilia"}},
       "CodFamilia"},
      // The file carries the bar code first; the list shows the article first.
      {"02",
       TListaSpar::CodigosBarras,
       "Artículo ",
       {{.nombre = "CodBarras", .subItem = 4}, {.nombre = "CodArticulo", .subItem = 3}}},
      {"03",
       TListaSpar::Articulos,
       "Artículo ",
       {{"CodArticulo"},
        {"Descripcion"},
        {"DescCorta"},
        {"Iva", kNumero, 100, false, "#0.00"},
        {"CodSubfamilia"},
        {"PrecioCompra", kNumero, 1000, true, "##0.000"},
        {"Fijo"},
        {"Bloq"},
        {"N"},
        {"UdsFrac", kNumero, 1000, false, "##0.000"},
        {"UdsForm", kNumero, 1000, false, "##0.000"},
        {"Magn"},
        {"Capac", kNumero, 1000, false, "##0.000"}},
       "CodArticulo",
       true},
      {"04",
       TListaSpar::Precios,
       "Artículo ",
       {{"CodArticulo"},
        {"Tarifa"},
        {"Precio", kNumero, 100, true, "##0.00"},
        {"FechaPrecio", kFecha}}},
      {"06",
       TListaSpar::Ofertas,
       "Artículo ",
       {{"CodArticulo"},
        {"Precio", kNumero, 100, true, "##0.00"},
        {"Desde", kFecha},
        {"Hasta", kFecha}}},
  };
  return registros;
}

// A kind of record as the load uses it, everything worked out once: its
// fields, where each goes in the row, and the row's layout.
struct TCargaRegistro {
  const TRegistroSpar* registro;
  std::vector<TCampoSpar> campos;  // in file order
  std::vector<size_t> celdas;      // per field: its sub-item
  size_t caption = 0;              // the field the caption names
  size_t subItems = 0;
  TDisenoFila diseno;

  size_t Indice(std::string_view nombre) const {
    for (size_t k = 0; k < campos.size(); ++k)
      if (campos[k].nombre == nombre) return k;
    throw std::logic_error("El registro de Spar no tiene el campo " + std::string(nombre));
  }
};

const std::vector<TCargaRegistro>& CargasSpar() {
  static const std::vector<TCargaRegistro> cargas = [] {
    std::vector<TCargaRegistro> v;
    for (const TRegistroSpar& registro : RegistrosSpar()) {
      std::vector<TCampoSpar> campos = registro.Campos();
      std::vector<TCampoFila> fila;
      std::vector<size_t> celdas;
      size_t caption = 0;
      for (size_t k = 0; k < campos.size(); ++k) {
        const size_t celda = campos[k].subItem >= 0 ? static_cast<size_t>(campos[k].subItem) : k;
        celdas.push_back(celda);
        fila.push_back({campos[k].nombre, campos[k].tipo, static_cast<int>(celda)});
        if (std::string_view(campos[k].nombre) == registro.campoCaption) caption = k;
      }
      size_t subItems = campos.size();
      if (registro.conAlmacen)
        fila.push_back({"Almacen", TTipoCampo::Texto, static_cast<int>(subItems++)});
      v.push_back({&registro, std::move(campos), std::move(celdas), caption, subItems,
                   TDisenoFila(std::move(fila))});
    }
    return v;
  }();
  return cargas;
}

const TCargaRegistro* CargaDe(std::string_view tipo) {
  for (const TCargaRegistro& carga : CargasSpar())
    if (carga.registro->tipo == tipo) return &carga;
  return nullptr;
}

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
    for (const TRegistroSpar& registro : RegistrosSpar()) {
      TDiseno diseno;
      diseno.tipo = registro.tipo;
      for (const TCampoSpar& campo : registro.Campos()) {
        TCampo c;
        c.nombre = campo.nombre;
        c.recortar = false;  // the import steps trim what they read, not the load
        diseno.campos.push_back(std::move(c));
      }
      f.disenos.push_back(std::move(diseno));
    }
    return f;
  }();
  return formato;
}

const TDisenoFila& DisenoFilaSpar(TListaSpar lista) {
  for (const TCargaRegistro& carga : CargasSpar())
    if (carga.registro->lista == lista) return carga.diseno;
  throw std::logic_error("Ningún registro de Spar llena esa lista");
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
// then only moves the comma; anything else goes the long way (false). That
// double is also the one the shown text reads as: the digits are exact and
// one division rounds them once.
bool NumeroDeCifras(std::string_view campo, double divisor, bool signo, std::string_view mascara,
                    std::string& texto, double& valor) {
  const int decimales = divisor == 100 ? 2 : divisor == 1000 ? 3 : -1;
  if (decimales < 0 || DecimalesDeMascara(mascara) != decimales) return false;
  char cifras[16];
  size_t n = 0;
  bool negativo = false;
  bool vistas = false;  // a digit was read
  int64_t entero = 0;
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
    entero = entero * 10 + (c - '0');
  }
  if (!vistas) return false;
  const auto k = static_cast<size_t>(decimales);
  texto.clear();
  valor = entero == 0 ? 0.0 : static_cast<double>(negativo ? -entero : entero) / divisor;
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
            std::string& texto, double& valor) {
  if (NumeroDeCifras(campo, divisor, signo, mascara, texto, valor)) return true;
  std::string limpio;
  limpio.reserve(campo.size());
  bool negativo = false;
  for (char c : campo) {
    if (signo && c == '-') {
      negativo = true;
      continue;
    }
    limpio += c;
  }
  // The files write a decimal point; the stores' program read it with the
  // decimal comma, so a field written with a comma is the same number.
  double leido = 0;
  if (!TryStrToFloatPuntoOComa(limpio, leido)) return false;
  leido /= divisor;
  if (negativo) leido = -leido;
  texto = FormatFloat(mascara, leido);
  // What the list shows is what the import stores: the number as the mask
  // rounds it.
  return TryStrToFloat(texto, valor);
}

}  // namespace maestros_spar

namespace {

// What a load reuses from record to record.
struct TBufferSpar {
  std::vector<std::string_view> campos;
  std::string partido;  // the splitter's
  std::vector<std::string> numeros;
  std::vector<std::string_view> celdas;
  std::vector<double> valores;
  std::string caption;
};

// One row of the record's list from its fields, or the empty error row
// (image 4) when a number does not convert.
void AddRegistro(TRegistrosCargados& lista, const TCargaRegistro& carga, std::string_view almacen,
                 TBufferSpar& b) {
  const std::vector<std::string_view>& f = b.campos;
  b.numeros.resize(f.size());
  b.celdas.assign(carga.subItems, std::string_view());
  b.valores.clear();
  for (size_t k = 0; k < f.size(); ++k) {
    const TCampoSpar& campo = carga.campos[k];
    std::string_view celda = f[k];
    if (campo.tipo == TTipoCampo::Numero) {
      double valor = 0;
      if (!maestros_spar::Numero(f[k], campo.divisor, campo.signo, campo.mascara, b.numeros[k],
                                 valor)) {
        // A row that failed while being filled: empty, image 4, in its place.
        lista.AddNoLeida(std::string_view(), imagen_spar::Error, carga.diseno);
        return;
      }
      b.valores.push_back(valor);
      celda = b.numeros[k];
    } else if (campo.tipo == TTipoCampo::Fecha) {
      // The list shows the date as read; one that is no date fails its row
      // when the import reads it, as it always did.
      double fecha = kValorNoLeido;
      try {
        fecha = ParseFechaYYYYMMDD(Trim(f[k]));
      } catch (const std::exception&) {
      }
      b.valores.push_back(fecha);
    }
    b.celdas[carga.celdas[k]] = celda;
  }
  if (carga.registro->conAlmacen) b.celdas.back() = almacen;
  b.caption.assign(carga.registro->caption).append(f[carga.caption]);
  lista.Add(b.caption, imagen_spar::Cargado, b.celdas, carga.diseno, b.valores.data());
}

}  // namespace

std::optional<THuellaFichero> HuellaFichero(const std::filesystem::path& ruta) {
  std::error_code ec;
  THuellaFichero huella;
  huella.tamano = std::filesystem::file_size(ruta, ec);
  if (ec) return std::nullopt;
  huella.modificado = std::filesystem::last_write_time(ruta, ec);
  if (ec) return std::nullopt;
  return huella;
}

TExploracionSpar ScanFicheros(const std::vector<TTiendaSpar>& tiendas) {
  TExploracionSpar exploracion;
  exploracion.pregunta = "Se han encontrado los siguientes ficheros para importar:\r\n\n";
  for (const TTiendaSpar& tienda : tiendas) {
    std::vector<std::string> nombres;
    try {
      nombres = maestros_spar::Busca(tienda.ruta);
    } catch (const std::exception& e) {
      // The store's error, as a failed listing is in the download: the
      // other stores' files are still offered.
      exploracion.errores.emplace_back(e.what());
      continue;
    }
    for (const std::string& nombre : nombres) {
      exploracion.encontrados = true;
      std::string linea;
      if (!maestros_spar::LineaFichero(tienda.carpeta, nombre, linea)) continue;
      exploracion.pregunta += linea;
      exploracion.ficheros.push_back({tienda, nombre});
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

bool CargaLineas(std::string_view bytes, std::string_view almacen, TEstadoProceso& estado,
                 TDestinoMaestros& destino, TResultadoCarga& resultado, std::string_view fichero) {
  const TFormatoSeparado& formato = FormatoMaestrosSpar();
  bool sinFinal = false;
  const std::vector<std::string> lineas =
      LineasDeFichero(bytes, formato.conBom, fichero, &sinFinal);
  const std::string total = std::to_string(lineas.size());
  TBufferSpar b;
  // A store file holds records of one kind: room in its list for every line,
  // its cells, its text and its values.
  if (!lineas.empty()) {
    formato.Parte(lineas.front(), b.campos, b.partido);
    if (const TCargaRegistro* carga = CargaDe(b.campos[0]))
      destino.Lista(carga->registro->lista)
          .ReservaMas(lineas.size(), lineas.size() * (carga->subItems + 1),
                      bytes.size() + lineas.size() * 16, lineas.size() * carga->diseno.Valores());
  }
  estado.InicioProgreso(static_cast<int>(lineas.size()));
  for (size_t i = 0; i < lineas.size() && estado.EnProceso(); ++i) {
    // A record still being written: its last field may be cut short ("15" of
    // "1500"), so none of it is loaded, and it gives no row either: the
    // import steps would read an empty row, and the article step ends at
    // the first row it cannot read, taking every store's records after it
    // along. The caller says so and keeps the file for the next load.
    const bool incompleto = sinFinal && i + 1 == lineas.size();
    // An empty line holds no type: it is passed over like any line that is no record.
    if (!incompleto && !lineas[i].empty()) {
      formato.Parte(lineas[i], b.campos, b.partido);
      const TCargaRegistro* carga = CargaDe(b.campos[0]);
      if (carga != nullptr && b.campos.size() == carga->campos.size()) {
        const TListaSpar cual = carga->registro->lista;
        destino.ListaActiva(cual);
        TRegistrosCargados& lista = destino.Lista(cual);
        AddRegistro(lista, *carga, almacen, b);
        const size_t fila = lista.Count() - 1;
        if (cual == TListaSpar::Familias) {
          if (Trim(lista.Texto(fila, "CodSubfamilia")).size() > 4) {
            lista.SetImagen(fila, imagen_spar::Aviso);
            lista.SetCaption(fila, "Código de subfamilia demasiado largo");
            resultado.codigosLargos = true;
          }
          if (Trim(lista.Texto(fila, "CodFamilia")).size() > 3) {
            lista.SetImagen(fila, imagen_spar::Aviso);
            lista.SetCaption(fila, "Código de familia demasiado largo");
            resultado.codigosLargos = true;
          }
        } else if (cual == TListaSpar::Articulos) {
          // Read from the record: an error row shows no subfamily.
          if (Trim(b.campos[carga->Indice("CodSubfamilia")]).size() > 4)
            resultado.articulosSinFamilia = true;
        }
        destino.FilaAnadida(cual, fila);
      }
    }
    // The count moves faster than anyone reads it and the window repaints
    // only every few tens of milliseconds: every 64th line is enough.
    if ((i + 1) % 64 == 0 || i + 1 == lineas.size())
      destino.Estado(1,
                     "Cargando líneas de ficheros (" + std::to_string(i + 1) + "/" + total + ")");
    estado.EntreRegistros();
  }
  return !sinFinal;
}

TResultadoCarga LoadFicheros(const std::vector<TFicheroMaestro>& ficheros, TEstadoProceso& estado,
                             TDestinoMaestros& destino, const TLectorFichero& leeFichero) {
  using namespace maestros_spar;
  TResultadoCarga resultado;
  const std::string listados = std::to_string(ficheros.size());
  destino.Estado(1, "Cargando líneas para mostrar.");
  estado.AddIncidencia("Cargando líneas para mostrar.", imagen_spar::Informacion);
  destino.ListaActiva(TListaSpar::Familias);
  estado.ProcesaEventos();
  for (const TFicheroMaestro& fichero : ficheros) {
    const TTiendaSpar& tienda = fichero.tienda;
    if (!ExistsFichero(tienda.ruta, fichero.nombre)) {
      estado.AddIncidencia("No existe fichero maestro", imagen_spar::Aviso);
      continue;
    }
    ++resultado.ficheros;
    destino.Estado(2, "Ficheros (" + std::to_string(resultado.ficheros) + "/" + listados + ")");
    estado.ProcesaEventos();
    const std::filesystem::path ruta = Ruta(tienda.ruta) / Ruta(fichero.nombre);
    const std::string nombre = tienda.carpeta + "\\" + fichero.nombre;
    try {
      // Taken before the read: a file that changes from here on is no longer
      // the one loaded, and the move leaves it.
      const std::optional<THuellaFichero> huella = HuellaFichero(ruta);
      const std::string bytes = leeFichero ? leeFichero(ruta) : LeeDisco(ruta);
      const bool completo =
          CargaLineas(bytes, tienda.almacen, estado, destino, resultado, ruta.string());
      if (!completo)
        estado.AddIncidencia("El fichero " + nombre +
                                 " acaba en una línea sin fin de línea: es un registro incompleto "
                                 "(el fichero aún se está escribiendo). Ese registro no se carga y "
                                 "el fichero se queda en su carpeta para una próxima carga.",
                             imagen_spar::Aviso);
      // A file whose load was stopped half-way, or whose last record was
      // still being written, holds records no list shows: it stays.
      if (estado.EnProceso() && completo && huella)
        resultado.leidos.push_back({ruta, nombre, *huella});
    } catch (const std::exception& e) {
      // A file locked or removed after the listing, or one not in its
      // encoding: the others still load, and this one stays for the next.
      estado.AddIncidencia(e.what(), imagen_spar::Error);
    }
    estado.FinProgreso();
  }
  destino.Estado(1, "Carga de datos finalizada correctamente.");
  destino.Estado(2, "");
  estado.ProcesaEventos();
  estado.AddIncidencia("Carga de datos finalizada.", imagen_spar::Informacion);
  return resultado;
}
