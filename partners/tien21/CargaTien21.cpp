#include "partners/tien21/CargaTien21.h"

#include <exception>
#include <filesystem>
#include <memory>

#include "model/articles/Articulo.h"
#include "partners/tien21/FicherosTien21.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/DbError.h"

namespace tien21 {

namespace {

const char* const kErrorArticulo[] = {"ERROR", "ARTICULO ERRONEO EN FICHERO DE DATOS"};

bool EsFichero(const std::string& ruta) {
  std::error_code ec;
  return !ruta.empty() && std::filesystem::is_regular_file(ruta, ec);
}

bool SoloBlancos(const std::string& linea) {
  for (char c : linea)
    if (!(c >= 1 && c <= ' ')) return false;
  return true;
}

// The values of a row the load could not read, as its empty cells read:
// an amount or a quantity that is no number, a date that is none.
std::vector<double> ValoresVacios(const TCampoTien21* campos, size_t n) {
  std::vector<double> valores;
  for (size_t k = 0; k < n; ++k) {
    if (campos[k].formato == TFormatoCampo::Texto) continue;
    std::string texto;
    double valor = kValorNoLeido;
    try {
      FormateaCampo(campos[k].formato, "", texto, valor);
    } catch (const std::exception&) {
      valor = kValorNoLeido;
    }
    valores.push_back(valor);
  }
  return valores;
}

const std::vector<double>& ArticuloVacio() {
  static const std::vector<double> valores = ValoresVacios(kCamposArticulos, kCamposArticulo);
  return valores;
}

const std::vector<double>& AlbaranVacio() {
  static const std::vector<double> valores = ValoresVacios(kCamposAlbaranes, kCamposAlbaran);
  return valores;
}

// The file's lines; false when it cannot be read or holds a byte its encoding
// does not define. Such a file is refused whole, as a delivery file with a
// short line is: its box and incidence, no row, and the load ends as usual,
// so the window is never left disabled with the run flag set.
bool Lee(const std::string& fichero, std::vector<std::string>& lineas, TEstadoProceso& estado,
         TDestinoCargaTien21& d) {
  try {
    lineas = LeeLineas(fichero);
    return true;
  } catch (const Exception& e) {
    const std::string texto = e.Message() + ". No se ha cargado el fichero.";
    d.Mensaje(texto);
    estado.AddIncidencia(texto, kImagenError);
    return false;
  }
}

}  // namespace

TExisteArticulo ExisteEnBaseDatos(db::Query& query) {
  auto articulo = std::make_shared<TArticulo>();
  return [articulo, &query](const std::string& codigo) {
    // Only the code matters to Exists, which sets nothing else but the
    // name: the article is reused for every line without a Clear (which
    // wants the companions an import attaches).
    articulo->SetArticulo(codigo);
    // Exists looks no further than the column's width: a longer code is
    // no article, and the server never sees it.
    return articulo->Exists(query);
  };
}

void TCargaTien21::LoadArticulos(const std::string& carpeta, const std::string& patron,
                                 TEstadoProceso& estado, TDestinoCargaTien21* destino) {
  TDestinoCargaTien21 nada;
  TDestinoCargaTien21& d = destino ? *destino : nada;
  d.Comienza(TListaTien21::Articulos);
  estado.SetEstado("Cargando artículos para mostrar.");
  estado.AddIncidencia("Cargando artículos para mostrar.", kImagenProgreso);
  articulos_.Clear();
  LineasArticulos.clear();
  EstadosArticulos.clear();
  rellenos_.clear();
  fallos_.clear();
  d.MuestraPagina(TListaTien21::Articulos);
  estado.ProcesaEventos();

  const std::string fichero = UltimoFichero(carpeta + "/" + patron);
  if (!EsFichero(fichero)) {
    estado.AddIncidencia("No existe fichero de artículos (Articulos.csv).", kImagenNoExiste);
  } else if (Lee(fichero, LineasArticulos, estado, d)) {
    // Only the count goes in now: a row is completed when it is first
    // shown, so a catalogue of a hundred thousand lines lists at once.
    const size_t n = LineasArticulos.size();
    rellenos_.assign(n, 0);
    articulos_.Reserve(n, 0);
    for (size_t i = 0; i < n; ++i) articulos_.Add(std::string_view(), 0, {});
    if (n > 0) d.MuestraLista(TListaTien21::Articulos, true);
  }
  if (articulos_.Empty()) d.MuestraLista(TListaTien21::Articulos, false);

  estado.SetEstado(std::string("Carga de artículos finalizada ") + " correctamente.");
  estado.ProcesaEventos();
  d.Termina(TListaTien21::Articulos);
  estado.AddIncidencia("Carga de artículos finalizada.", kImagenProgreso);
}

void TCargaTien21::FillArticulo(size_t fila) {
  if (LineasArticulos.empty() || fila >= LineasArticulos.size() || fila >= articulos_.Count())
    return;
  if (EstadosArticulos.size() < LineasArticulos.size())
    EstadosArticulos.resize(LineasArticulos.size(), "0");
  if (rellenos_.size() < LineasArticulos.size()) rellenos_.resize(LineasArticulos.size(), 0);
  rellenos_[fila] = 1;

  std::string& estadoFila = EstadosArticulos[fila];
  const std::vector<std::string> campos = ParteLinea(LineasArticulos[fila]);
  TFilaCargada nueva;
  nueva.diseno = &DisenoArticulos();
  nueva.valores = ArticuloVacio();
  try {
    if (campos.size() == kCamposArticulo) {
      if (estadoFila == "0") {
        try {
          const bool existe = existe_ && existe_(campos[0]);
          nueva.caption = existe ? "El artículo ya existe." : "El artículo no existe.";
          nueva.imagen = existe ? kImagenExiste : kImagenNoExiste;
        } catch (const std::exception& e) {
          // The line was read; only the database could not look its code
          // up. The row keeps the code, and the import says why it fails.
          fallos_[fila] = {e.what(), db::DetalleDe(e)};
          nueva.imagen = kImagenError;
        }
        estadoFila = std::to_string(nueva.imagen);
      } else {
        nueva.imagen = StrToIntDef(estadoFila, 0);
      }
      nueva.subItems.resize(kCamposArticulo);
      nueva.valores.clear();
      for (size_t k = 0; k < kCamposArticulo; ++k) {
        double valor = 0;
        FormateaCampo(kCamposArticulos[k].formato, campos[k], nueva.subItems[k], valor);
        if (kCamposArticulos[k].formato != TFormatoCampo::Texto) nueva.valores.push_back(valor);
      }
    } else {
      // What the row shows stands in its first two fields: the import takes
      // "ERROR" for its code and finds no price in it.
      nueva.imagen = StrToIntDef(estadoFila, 0);
      nueva.subItems.assign(std::begin(kErrorArticulo), std::end(kErrorArticulo));
    }
  } catch (const std::exception&) {
    // The row stays in its place as an empty one: the rows keep the lines'
    // order, which the import steps through.
    nueva = TFilaCargada{};
    nueva.imagen = kImagenError;
    nueva.diseno = &DisenoArticulos();
    nueva.valores = ArticuloVacio();
    if (FalloBusqueda(fila) != nullptr) nueva.subItems = {campos[0]};
  }
  articulos_.Replace(fila, std::move(nueva));
}

size_t TCargaTien21::AddLineaAlbaran(const std::vector<std::string_view>& campos) {
  // Only the formatted fields get strings of their own, one per distinct
  // text of a column; the others are shown as they came.
  const TDisenoFila& diseno = DisenoAlbaranes();
  vistas_.resize(kCamposAlbaran);
  valores_.clear();
  try {
    for (size_t k = 0; k < kCamposAlbaran; ++k) {
      const TFormatoCampo formato = kCamposAlbaranes[k].formato;
      if (formato == TFormatoCampo::Texto) {
        vistas_[k] = campos[k];
        continue;
      }
      // Valid until this column's next line: the row is added before that.
      const TCacheNumeros::Numero& n = numeros_[k].De(campos[k], [&](std::string_view campo) {
        TCacheNumeros::Numero hecho;
        FormateaCampo(formato, campo, hecho.texto, hecho.valor);
        return hecho;
      });
      vistas_[k] = n.texto;
      valores_.push_back(n.valor);
    }
  } catch (const std::exception&) {
    return albaranes_.Add(std::string_view(), kImagenError, {}, diseno, AlbaranVacio().data());
  }
  return albaranes_.Add(std::string_view(), kImagenAlbaran, vistas_, diseno, valores_.data());
}

void TCargaTien21::LoadAlbaranes(const std::string& carpeta, const std::string& patron,
                                 TEstadoProceso& estado, TDestinoCargaTien21* destino) {
  TDestinoCargaTien21 nada;
  TDestinoCargaTien21& d = destino ? *destino : nada;
  albaranes_.Clear();
  d.Comienza(TListaTien21::Albaranes);
  estado.SetEstado("Cargando albaranes para mostrar.");
  estado.AddIncidencia("Cargando albaranes para mostrar.", kImagenProgreso);
  estado.ProcesaEventos();

  const std::string fichero = UltimoFichero(carpeta + "/" + patron);
  std::vector<std::string> lineas;
  if (!EsFichero(fichero)) {
    estado.AddIncidencia("No existe fichero de albaranes (RUXXXXXX.csv).", kImagenNoExiste);
  } else if (Lee(fichero, lineas, estado, d)) {
    d.MuestraLista(TListaTien21::Albaranes, true);
    const int total = static_cast<int>(lineas.size());
    size_t bytes = 0;
    for (const std::string& linea : lineas) bytes += linea.size();
    albaranes_.Reserve(lineas.size(), bytes);
    albaranes_.ReservaMas(0, lineas.size() * (kCamposAlbaran + 1), 0,
                          lineas.size() * DisenoAlbaranes().Valores());
    estado.InicioProgreso(total);
    for (size_t i = 0; i < lineas.size() && estado.EnProceso(); ++i) {
      if (!SoloBlancos(lineas[i])) {
        FormatoTien21().Parte(lineas[i], campos_, partido_);
        if (campos_.size() < kCamposAlbaran) {
          // Half a delivery note must not reach the import: the lines
          // loaded so far go too.
          const std::string texto = "La línea " + std::to_string(i + 1) +
                                    " del fichero de albaranes tiene menos de 28 campos. No se ha "
                                    "cargado el fichero.";
          albaranes_.Clear();
          d.Mensaje(texto);
          estado.AddIncidencia(texto, kImagenError);
          break;
        }
        d.FilaAnadida(TListaTien21::Albaranes, AddLineaAlbaran(campos_));
      }
      estado.SetEstado("Cargando albaranes para mostrar (" + std::to_string(i + 1) + "/" +
                       std::to_string(total) + ")");
      estado.EntreRegistros();
    }
    estado.FinProgreso();
  }
  if (!albaranes_.Empty())
    d.MuestraPagina(TListaTien21::Albaranes);
  else
    d.MuestraLista(TListaTien21::Albaranes, false);

  estado.SetEstado(std::string("Carga de albaranes finalizada ") + " correctamente.");
  estado.ProcesaEventos();
  d.Termina(TListaTien21::Albaranes);
  estado.AddIncidencia("Carga de albaranes finalizada.", kImagenProgreso);
}

}  // namespace tien21
