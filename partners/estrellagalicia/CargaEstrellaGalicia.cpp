/*
 * Loads one of the partner's three XML lists (articles, delivery notes, clients) into a
 * `TRegistrosCargados` for a form to show. `UltimoFicheroEG` picks the newest file with the kind's
 * prefix, and the template `Carga` opens it through a small wrapper that gives each list a common
 * `GetCount`/`Item`. For each item, the kind's `rellena` lambda turns it into cells. `Carga`
 * clears the list, tells the destination `Comienza`, then `FilaAnadida` per row and `Termina` at
 * the end, and reports state, progress and incidents through `TEstadoProceso`. A failing item
 * leaves an error row; a failing file or folder leaves only an incident.
 */
#include "partners/estrellagalicia/CargaEstrellaGalicia.h"

#include <exception>
#include <filesystem>
#include <vector>

#include "partners/core/FicherosCarpeta.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "xml/listaAlbaranes.h"
#include "xml/listaArticulos.h"
#include "xml/listaClientes.h"

namespace fs = std::filesystem;

namespace {

// The texts of one kind of load.
struct TTextosCarga {
  const char* cargando;    // "Cargando artículos para mostrar."
  const char* noExiste;    // "No existe fichero de artículos."
  const char* caption;     // "Artículo a importar."
  const char* errorItem;   // "' al procesar el artículo "
  const char* errorFich;   // "' al procesar el fichero de artículos."
  const char* finalizada;  // "Carga de artículos finalizada"
  const char* prefijo;     // "Art_"
};

// `errorItem` closes the quote that "Error '" opens around the exception's text.
const TTextosCarga kArticulos{"Cargando artículos para mostrar.",
                              "No existe fichero de artículos.",
                              "Artículo a importar.",
                              "' al procesar el artículo ",
                              "' al procesar el fichero de artículos.",
                              "Carga de artículos finalizada",
                              "Art_"};
const TTextosCarga kAlbaranes{"Cargando albaranes para mostrar.",
                              "No existe fichero de albaranes.",
                              "Albarán a importar.",
                              "' al procesar el albarán.",
                              "' al procesar el fichero de albaranes.",
                              "Carga de albaranes finalizada",
                              "Alb_"};
const TTextosCarga kClientes{"Cargando clientes para mostrar.",
                             "No existe fichero de clientes.",
                             "Cliente a importar.",
                             "' al procesar el cliente.",
                             "' al procesar el fichero de clientes.",
                             "Carga de clientes finalizada",
                             "Cli_"};

// Plain decimal text of the integer.
std::string Entero(int valor) { return std::to_string(valor); }

// The pattern the three loaders share. `fila` fills the sub-items of item i
// into `celdas` and gives the code the error line names; it raises on a
// field that cannot be read (the half row is then already in the list).
template <typename Lista, typename Rellena>
void Carga(TCargaEG carga, const TTextosCarga& t, const std::string& carpeta,
           TRegistrosCargados& lista, TEstadoProceso& estado, TDestinoCargaEG* destino,
           Lista (*abre)(const std::string&), Rellena rellena, bool borraMedia,
           const char* contadorErrores) {
  // With no destination given, a local one receives the calls, so the body needs no null checks.
  TDestinoCargaEG nada;
  TDestinoCargaEG& d = destino ? *destino : nada;
  estado.SetEstado(t.cargando);
  estado.AddIncidencia(t.cargando, kImagenInfoEG);
  lista.Clear();
  d.Comienza(carga);
  estado.ProcesaEventos();

  // Starts as success; any error below turns it into " con errores." for the final status line.
  std::string resultado = " correctamente.";
  std::string fichero, ilegible;
  // A folder that cannot be listed raises. Its message is kept so it is reported as a file error
  // below.
  try {
    fichero = UltimoFicheroEG(carpeta, t.prefijo);
  } catch (const std::exception& e) {
    ilegible = e.what();
  }
  if (!ilegible.empty()) {
    // A folder that cannot be read is an error of the file, not "no file".
    estado.AddIncidencia(std::string("Error '") + ilegible + t.errorFich, kImagenErrorEG);
    resultado = " con errores.";
  } else if (fichero.empty()) {
    estado.AddIncidencia(t.noExiste, kImagenPendienteEG);
  } else {
    try {
      // The document lives only in this block: the rows keep their own texts.
      Lista raiz = abre(fichero);
      // A list that failed to load goes to the outer catch, like any other fault in the file.
      if (!raiz) throw std::runtime_error("El documento no es una lista de Estrella Galicia");
      const int total = raiz->GetCount();
      estado.InicioProgreso(total);
      // Reserves an estimate of 128 text bytes per row.
      lista.Reserve(static_cast<size_t>(total), static_cast<size_t>(total) * 128);
      std::vector<std::string> celdas;
      std::vector<std::string_view> vistas;
      // Counted once: the document does not change while it is shown.
      for (int i = 0; i < total && estado.EnProceso(); ++i) {
        // Outside the inner try: an item that cannot be reached (a note without a header) goes to
        // the outer catch and ends the whole load.
        auto item = raiz->Item(i);
        celdas.clear();
        // Stays 0 only when the error row's own `Add` raises, which the outer catch then reports.
        size_t fila = 0;
        std::string codigo;
        try {
          rellena(item, celdas, codigo);
          // The last sub-item is the item's position in the document.
          celdas.push_back(Entero(i));
          vistas.assign(celdas.begin(), celdas.end());
          fila = lista.Add(t.caption, kImagenPendienteEG, vistas);
        } catch (const std::exception& e) {
          // The row stands as far as it was filled (articles drop it), with
          // the error row below.
          if (!borraMedia) {
            vistas.assign(celdas.begin(), celdas.end());
            lista.Add(t.caption, kImagenPendienteEG, vistas);
          }
          const std::string texto = std::string("Error '") + e.what() + t.errorItem;
          // The error row holds only its caption. Its index, not the half row's, is what the
          // destination receives.
          fila = lista.Add(texto, kImagenErrorEG, {});
          resultado = " con errores.";
          // Only kinds that name a counter count their failed items.
          if (contadorErrores) estado.Suma(contadorErrores);
          estado.AddIncidencia(texto + codigo, kImagenErrorEG);
        }
        estado.SetEstado(std::string(t.cargando) + " " + Entero(i) + " cargados.");
        // Called for every item, including those that failed, with the row last added.
        d.FilaAnadida(carga, fila);
        estado.EntreRegistros();
      }
      estado.FinProgreso();
    } catch (const std::exception& e) {
      // Any row added before the fault stays in the list, with no error row after it.
      estado.AddIncidencia(std::string("Error '") + e.what() + t.errorFich, kImagenErrorEG);
      resultado = " con errores.";
      estado.FinProgreso();
    }
  }
  estado.SetEstado(std::string(t.finalizada) + " " + resultado);
  estado.ProcesaEventos();
  // Reached on every path, including no file and an unreadable folder, so each `Comienza` gets its
  // `Termina`.
  d.Termina(carga);
  estado.AddIncidencia(std::string(t.finalizada) + ".", kImagenInfoEG);
}

// Gives the item of each list under one name, so Carga needs no traits.
struct TArticulosEG {
  _di_IXMLlistaArticulos l;
  explicit operator bool() const { return static_cast<bool>(l); }
  // Returning itself lets `Carga` write `raiz->GetCount()` as it would on the XML interface
  // pointer.
  const TArticulosEG* operator->() const { return this; }
  int GetCount() const { return l->GetCount(); }
  _di_IXMLarticulo Item(int i) const {
    auto a = l->GetArticulo(i);
    if (!a) throw std::runtime_error("Artículo no encontrado");
    return a;
  }
};
TArticulosEG AbreArticulos(const std::string& f) { return {LoadListaArticulos(f)}; }

struct TAlbaranesEG {
  _di_IXMLlistaAlbaranes l;
  explicit operator bool() const { return static_cast<bool>(l); }
  const TAlbaranesEG* operator->() const { return this; }
  int GetCount() const { return l->GetCount(); }
  // The first header of the note: a note without one ends the load.
  _di_IXMLcabeceraAlbaran Item(int i) const {
    auto a = l->GetAlbaran(i);
    if (!a) throw std::runtime_error("Albarán no encontrado");
    auto cabeceras = a->GetCabecera();
    if (!cabeceras || cabeceras->GetCount() == 0)
      throw std::runtime_error("El albarán no tiene cabecera");
    return cabeceras->GetItem(0);
  }
};
TAlbaranesEG AbreAlbaranes(const std::string& f) { return {LoadListaAlbaranes(f)}; }

struct TClientesEG {
  _di_IXMLlistaClientes l;
  explicit operator bool() const { return static_cast<bool>(l); }
  const TClientesEG* operator->() const { return this; }
  int GetCount() const { return l->GetCount(); }
  _di_IXMLcliente Item(int i) const {
    auto c = l->GetCliente(i);
    if (!c) throw std::runtime_error("Cliente no encontrado");
    return c;
  }
};
TClientesEG AbreClientes(const std::string& f) { return {LoadListaClientes(f)}; }

}  // namespace

// Keeps the entry whose lowercased name is greatest. On equal keys the later entry wins, because
// only a smaller key is skipped. A folder that wins yields an empty path rather than the next-best
// file.
std::string UltimoFicheroEG(const std::string& carpeta, std::string_view prefijo) {
  std::string ultimo, ultimoClave;
  bool esCarpeta = false;
  for (const TEntradaCarpeta& entrada : EntradasCarpeta(carpeta, std::string(prefijo) + "*")) {
    const std::string clave = LowerCase(entrada.nombre);
    if (!ultimo.empty() && clave < ultimoClave) continue;
    ultimo = entrada.nombre;
    ultimoClave = clave;
    esCarpeta = entrada.carpeta;
  }
  if (ultimo.empty() || esCarpeta) return {};
  return (fs::path(carpeta) / ultimo).string();
}

// Articles drop a half-filled row on error (`borraMedia` true) and count no errors.
void CargaArticulosEG(const std::string& carpeta, TRegistrosCargados& lista, TEstadoProceso& estado,
                      TDestinoCargaEG* destino) {
  auto rellena = [](const _di_IXMLarticulo& a, std::vector<std::string>& c, std::string& codigo) {
    codigo = a->GetCodigo();
    c.push_back(codigo);
    c.push_back(a->GetNombre());
    c.push_back(Entero(a->GetEnvase()));
    c.push_back(FloatToStr(a->GetPesoBruto()));
    c.push_back(Entero(a->GetRetornable()));
    c.push_back(FloatToStr(a->GetImpuestoEspecial()));
    c.push_back(a->GetFechaAlta());
    c.push_back(Entero(a->GetUnidades()));
    c.push_back(Entero(a->GetIva()));
    c.push_back(Entero(a->GetCodigoFamilia()));
    c.push_back(a->GetEnvaseAsociado());
    c.push_back(a->GetTipo());
    std::string ean = a->GetEan13();
    // Falls back to EAN-14 only when the EAN-13 text is empty.
    if (ean.empty()) ean = a->GetEan14();
    c.push_back(ean);
  };
  Carga(TCargaEG::Articulos, kArticulos, carpeta, lista, estado, destino, &AbreArticulos, rellena,
        true, nullptr);
}

// The first cell joins the series and the note's number, while the error line names the number
// alone.
void CargaAlbaranesEG(const std::string& carpeta, const std::string& serie,
                      TRegistrosCargados& lista, TEstadoProceso& estado, TDestinoCargaEG* destino) {
  auto rellena = [&serie](const _di_IXMLcabeceraAlbaran& a, std::vector<std::string>& c,
                          std::string& codigo) {
    codigo = a->GetNumero();
    c.push_back(serie + "/" + codigo);
    c.push_back(a->GetFecha());
    c.push_back(a->GetCliente());
    c.push_back(a->GetNombreCliente());
    c.push_back(a->GetCifCliente());
    c.push_back(Entero(a->GetFacturado()));
    c.push_back(a->GetImporteNetoAlbaran());
    c.push_back(a->GetImporteBrutoAlbaran());
    c.push_back(a->GetDescuentoGeneral());
  };
  Carga(TCargaEG::Albaranes, kAlbaranes, carpeta, lista, estado, destino, &AbreAlbaranes, rellena,
        false, "AlbaranesErrores");
}

// Six cells per client, then the index `Carga` appends.
void CargaClientesEG(const std::string& carpeta, TRegistrosCargados& lista, TEstadoProceso& estado,
                     TDestinoCargaEG* destino) {
  auto rellena = [](const _di_IXMLcliente& a, std::vector<std::string>& c, std::string& codigo) {
    codigo = a->GetCodigo();
    c.push_back(codigo);
    c.push_back(a->GetNombre());
    c.push_back(a->GetNombreFiscal());
    c.push_back(a->GetCif());
    c.push_back(a->GetDireccion());
    c.push_back(a->GetPoblacion());
  };
  Carga(TCargaEG::Clientes, kClientes, carpeta, lista, estado, destino, &AbreClientes, rellena,
        false, "ClientesErrores");
}
