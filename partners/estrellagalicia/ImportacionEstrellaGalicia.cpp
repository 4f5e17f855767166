#include "partners/estrellagalicia/ImportacionEstrellaGalicia.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "config/ConfigAlmacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "model/articles/Tasa.h"
#include "model/core/DesvioAvisos.h"
#include "model/parties/Cliente.h"
#include "model/parties/NombreOTexto.h"
#include "partners/core/CodigoBarrasUnico.h"
#include "partners/core/EstadoProceso.h"
#include "partners/core/PasoRegistro.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "xml/listaArticulos.h"
#include "xml/listaClientes.h"

namespace {

constexpr size_t kSinFila = static_cast<size_t>(-1);
constexpr const char* kPrimeraMagnitud = "SELECT MAGNITUD_ FROM MAGNITUD ORDER BY MAGNITUD_";
// A customer's number is the end of the partner's code.
constexpr size_t kCifrasCliente = 6;
constexpr size_t kAnchoNombreArticulo = 35;
constexpr size_t kAnchoNif = 14;

std::string Nombre(const std::string& fichero) {
  return std::filesystem::path(fichero).filename().string();
}

void Caja(const std::string& titulo, const std::string& texto) {
  ui::ShowMessage(titulo, texto, ui::MsgIcon::None, ui::mbOK);
}

// Ends the transaction without letting a lost connection turn a finished
// step into an error: whatever it held was not committed either way.
void Deshace(db::Transaction& tr) {
  if (!tr.InTransaction()) return;
  try {
    tr.Rollback();
  } catch (const std::exception&) {
  }
}

// The rows of a list by the index of their record in the file, as the load
// kept it past the shown columns. A record whose row the load could not
// build has none: it is still imported, only its marks go nowhere.
class TFilasEG {
public:
  TFilasEG(TRegistrosCargados& filas, size_t columnaIndice)
      : filas_(filas), columna_(columnaIndice) {}

  void Prepara(size_t registros) {
    porRegistro_.assign(registros, kSinFila);
    for (size_t f = 0; f < filas_.Count(); ++f) {
      int i = 0;
      if (!TryStrToInt(filas_.SubItem(f, columna_), i) || i < 0) continue;
      if (static_cast<size_t>(i) < registros && porRegistro_[static_cast<size_t>(i)] == kSinFila)
        porRegistro_[static_cast<size_t>(i)] = f;
    }
  }
  size_t Fila(size_t registro) const {
    return registro < porRegistro_.size() ? porRegistro_[registro] : kSinFila;
  }
  void Marca(size_t registro, std::string caption, int imagen) {
    const size_t f = Fila(registro);
    if (f == kSinFila) return;
    filas_.SetCaption(f, std::move(caption));
    filas_.SetImagen(f, imagen);
  }
  size_t Count() const { return filas_.Count(); }

private:
  TRegistrosCargados& filas_;
  size_t columna_;
  std::vector<size_t> porRegistro_;
};

// What every step shares: the window around it, its counters and its row
// marks.
struct TPasoEG {
  TContextoImportEG& c;
  TDestinoImportEG nada;
  TDestinoImportEG& d;
  TCargaEG lista;
  TFilasEG filas;
  const char* prefijo;  // "Articulos", "Clientes": the counters' names
  db::Query query;
  db::Statement sql;
  TPasoRegistro paso;
  std::string fallo;  // the text of the last record the helper rolled back

  TPasoEG(TContextoImportEG& contexto, TRegistrosCargados& registros, TCargaEG carga,
          size_t columnaIndice, const char* nombre)
      : c(contexto),
        d(contexto.destino ? *contexto.destino : nada),
        lista(carga),
        filas(registros, columnaIndice),
        prefijo(nombre),
        query(contexto.database, contexto.transaction),
        sql(contexto.database, contexto.transaction),
        paso(contexto.estado, contexto.transaction) {
    // The step counts, reports and steps the progress itself: a record that
    // exists is no failure and no import either.
    paso.entreRegistros = false;
    paso.alFallar = [this](const std::string&, const std::string& texto) { fallo = texto; };
  }

  std::string Contador(const char* que) const { return std::string(prefijo) + que; }
  void Suma(const char* que) { c.estado.Suma(Contador(que)); }
  void ResetContadores() {
    for (const char* que : {"Existentes", "Importados", "Errores"})
      c.estado.SetContador(Contador(que), 0);
  }
  void Log(const std::string& texto, int imagen) { c.estado.AddIncidencia(texto, imagen); }

  // N " cargados. " E <existentes> I <importados> R " errores."
  std::string Resumen(const char* existentes, const char* importados) const {
    return std::to_string(filas.Count()) + " cargados. " +
           std::to_string(c.estado.Contador(Contador("Existentes"))) + existentes +
           std::to_string(c.estado.Contador(Contador("Importados"))) + importados +
           std::to_string(c.estado.Contador(Contador("Errores"))) + " errores.";
  }

  // What follows every record, whatever became of it.
  void TrasRegistro(size_t i) {
    if (const size_t f = filas.Fila(i); f != kSinFila) d.MuestraFila(lista, f);
    c.estado.PasoProgreso();
    c.estado.SetEstado(Resumen(" existentes. ", " importados. "));
    c.estado.ProcesaEventos();
  }
  void TrasRecorrido() {
    if (filas.Count() > 0) d.MuestraFila(lista, 0);
  }
  void Cierre(const char* finalizada, const char* existentes, const char* importados) {
    c.estado.FinProgreso();
    Log(finalizada, kImagenInfoEG);
    const std::string resumen = Resumen(existentes, importados);
    c.estado.SetEstado(resumen);
    c.estado.ProcesaEventos();
    Log(resumen, kImagenInfoEG);
  }
};

// ---- articles

struct TRunArticulosEG : TPasoEG {
  const TAjustesArticulosEG& aj;

  TRunArticulosEG(TContextoImportEG& contexto, TRegistrosCargados& registros,
                  const TAjustesArticulosEG& ajustes)
      : TPasoEG(contexto, registros, TCargaEG::Articulos, kIndiceArticuloEG, "Articulos"),
        aj(ajustes) {}

  // Family and subfamily F, each created with the accounts of the settings
  // when it is missing; the subfamily is looked for only under a family
  // that was there.
  void Familia(TArticulo& articulo, const std::string& f) {
    TFamilia& familia = *articulo.GetFamilia();
    TSubFamilia& sub = *articulo.GetSubFamilia();
    const auto creaSubFamilia = [&] {
      sub.Clear();
      sub.SetNuevo(true);
      sub.SetSubFamilia(f);
      sub.SetCtaConVentas(aj.ctaVentas);
      sub.SetCtaConCompras(aj.ctaCompras);
      sub.GetFamilia()->SetFamilia(f);
      sub.Insert(sql);
    };
    familia.Clear();
    familia.SetFamilia(f);
    if (familia.Select(query) == 0) {
      familia.SetNuevo(true);
      familia.SetCtaConVentas(aj.ctaVentas);
      familia.SetCtaConCompras(aj.ctaCompras);
      familia.Insert(sql);
      creaSubFamilia();
      return;
    }
    sub.Clear();
    sub.GetFamilia()->SetFamilia(f);
    sub.SetSubFamilia(f);
    if (sub.Select(query) == 0) creaSubFamilia();
  }

  std::string PrimeraMagnitud() {
    query.SetSQL(kPrimeraMagnitud);
    std::string codigo;
    if (query.OpenFirst()) codigo = query.Fields(0).AsString();
    query.Close();
    return codigo;
  }

  // A code that exactly one article holds is that article's; the new one
  // goes without it.
  void CodigoBarras(TArticulo& articulo, const std::string& codigo, const char* tipo) {
    if (ArticuloDelCodigoBarras(query, codigo)) return;
    TCodigoBarras* barras = articulo.AddCodigoBarras();
    barras->SetCodigo(codigo);
    barras->SetTipo(tipo);
  }

  void Construye(TArticulo& articulo, IXMLarticulo& a) {
    const std::string f =
        a.GetEnvase() == 1 ? aj.familiaEnvases : std::to_string(a.GetCodigoFamilia());
    // An empty code would create a family and subfamily of no name that
    // every container article then falls into.
    if (f.empty()) throw Exception("No se ha configurado la familia de envases.");
    Familia(articulo, f);
    articulo.GetMagnitud()->SetMagnitud(PrimeraMagnitud());
    articulo.GetIva()->SetCodigoIva(aj.ivaVentas);
    articulo.GetIva()->Select(query);
    articulo.GetIvaCompra().SetCodigoIva(aj.ivaCompras);
    articulo.GetIvaCompra().Select(query);

    articulo.SetNombre(Trim(Utf8Copy(a.GetNombre(), 0, kAnchoNombreArticulo)));
    articulo.SetPeso(a.GetPesoBruto());
    if (const double tasa = a.GetImpuestoEspecial(); tasa != 0) {
      articulo.SetImpTasa(tasa);
      articulo.SetConTasa(true);
      // The article writes its levy columns only while it holds a levy; the
      // partner names none of our levies, so it holds one with no number
      // (TASA_ stays NULL) and the amount is stored as the partner gave it.
      auto sinNumero = std::make_unique<TTasa>();
      sinNumero->SetTasa(-1);
      articulo.SetTasa(std::move(sinNumero));
    }
    if (const std::string alta = a.GetFechaAlta(); !alta.empty())
      articulo.SetFechaAlta(StrToDate(alta));
    articulo.SetArtAsociado(a.GetEnvaseAsociado());

    const std::string ean13 = a.GetEan13();
    const std::string ean14UV = a.GetEan14UV();
    const std::string ean14 = a.GetEan14();
    if (!ean13.empty()) CodigoBarras(articulo, ean13, "EAN13");
    if (!ean14UV.empty() && ean14UV != ean13) CodigoBarras(articulo, ean14UV, "EAN14");
    if (!ean14.empty() && ean14 != ean14UV && ean14 != ean13)
      CodigoBarras(articulo, ean14, "EAN14");
  }

  void Error(size_t i, const std::string& codigo, const std::string& mensaje,
             const std::string& detalle = {}) {
    // Only this article's writes are open: the articles before it are
    // committed, so nothing it created (a family) outlives it.
    Deshace(c.transaction);
    filas.Marca(i, "Error " + mensaje + " al importar el artículo.", kImagenErrorEG);
    Suma("Errores");
    Log(ConDetalle("Error " + mensaje + " al insertar el artículo código " + Trim(codigo) +
                       ". No importado.",
                   detalle),
        kImagenErrorEG);
  }

  void Articulo(size_t i, IXMLarticulo& a) {
    const std::string codigo = a.GetCodigo();
    if (codigo.empty()) {
      Suma("Errores");
      filas.Marca(i, "El artículo no tiene código. No importado.", kImagenErrorEG);
      Log("Artículo sin código.", kImagenErrorEG);
      return;
    }
    // A longer code would be cut by the look-up and name another article.
    if (Utf8Length(codigo) > TArticulo::kLongitudCodigo) {
      const std::string texto = "El código de artículo " + codigo +
                                " tiene más caracteres de los soportados por Tarvex ERP. No "
                                "importado.";
      filas.Marca(i, texto, kImagenErrorEG);
      Log(texto, kImagenErrorEG);
      Suma("Errores");
      return;
    }
    try {
      TArticuloConCompanias articulo;
      articulo->SetArticulo(codigo);
      articulo->SetRefProveedor(codigo);
      if (articulo->Exists(query)) {
        filas.Marca(i, "El artículo ya existe en la BBDD.", kImagenImportadoEG);
        Suma("Existentes");
        return;
      }
      db::Transaction& tr = c.transaction;
      tr.EnsureStarted();
      const TResultadoRegistro resultado =
          paso.Procesa(codigo, [&]() -> std::optional<std::string> {
            Construye(*articulo, a);
            articulo->Insert(sql);
            tr.Commit();
            return std::nullopt;
          });
      if (resultado == TResultadoRegistro::Detenido) return;
      if (resultado == TResultadoRegistro::Fallido) {
        Error(i, codigo, fallo, paso.Detalle());
        return;
      }
      filas.Marca(i, "Artículo importado correctamente.", kImagenImportadoEG);
      Suma("Importados");
      c.estado.ProcesaEventos();
    } catch (const std::exception& e) {
      Error(i, codigo, e.what(), db::DetalleDe(e));
    }
  }

  // Steps 5 to 7; true when the document was walked to its end.
  bool Ejecuta(const std::string& fichero) {
    try {
      _di_IXMLlistaArticulos lista = LoadListaArticulos(fichero);
      if (!lista) throw std::runtime_error("El documento no es una lista de Estrella Galicia");
      const int total = lista->GetCount();
      c.estado.InicioProgreso(total);
      ResetContadores();
      c.transaction.EnsureStarted();
      filas.Prepara(static_cast<size_t>(total));
      for (int i = 0; i < total && c.estado.EnProceso(); ++i) {
        _di_IXMLarticulo a = lista->GetArticulo(i);
        if (!a) throw std::runtime_error("Artículo no encontrado");
        Articulo(static_cast<size_t>(i), *a);
        TrasRegistro(static_cast<size_t>(i));
      }
      TrasRecorrido();
      return c.estado.EnProceso();
    } catch (const std::exception& e) {
      const std::string texto =
          std::string("Error '") + e.what() + "' al procesar el fichero de artículos.";
      Caja(c.titulo, texto);
      c.estado.SetEstado("Error al procesar el ficheros de datos.");
      c.estado.ProcesaEventos();
      Log(texto, kImagenErrorEG);
      Deshace(c.transaction);
      return false;
    }
  }
};

// ---- customers

struct TRunClientesEG : TPasoEG {
  TRunClientesEG(TContextoImportEG& contexto, TRegistrosCargados& registros)
      : TPasoEG(contexto, registros, TCargaEG::Clientes, kIndiceClienteEG, "Clientes") {}

  // True when the number is taken: the customer is then left as it is.
  bool Inserta(IXMLcliente& x, const std::string& codigo) {
    TCliente cliente;
    const size_t largo = Utf8Length(codigo);
    cliente.SetCliente(
        StrToInt(Utf8Copy(codigo, largo > kCifrasCliente ? largo - kCifrasCliente : 0)));
    if (cliente.Exists(query)) return true;
    // The generic look-up keeps a database error to itself; here it is the
    // customer's failure like any other.
    if (!cliente.GetUltimoError().empty()) throw Exception(cliente.GetUltimoError());
    cliente.SetNomComercial(x.GetNombre());
    cliente.SetNombre(x.GetNombreFiscal());
    cliente.SetDireccion(x.GetDireccion());
    cliente.SetPoblacion(x.GetPoblacion());
    cliente.SetProvincia(x.GetProvincia());
    cliente.SetCPostal(x.GetCp());
    cliente.SetPaisPorNombre(query, x.GetPais());
    cliente.SetNIF(Utf8Copy(x.GetCif(), 0, kAnchoNif));
    cliente.SetTlfFijo(x.GetTelefono());
    cliente.SetConRecargo(x.GetRecargoEquivalencia() != 0);
    cliente.SetExentoIVA(x.GetIva() != 0);
    cliente.SetTipoClienteEstrellaGalicia(std::to_string(x.GetTipo()));
    cliente.SetCategoriaEstrellaGalicia(x.GetCategoria());
    cliente.SetCodigoEstrellaGalicia(x.GetCodigoExterno());
    cliente.SetActivo('S');
    cliente.SetCEE('S');
    cliente.Insert(sql);
    return false;
  }

  void Cliente(size_t i, IXMLcliente& x) {
    const std::string codigo = x.GetCodigo();
    // Stored under a code of ours it would be a customer the partner can
    // never name again: it is refused like any other failed record.
    if (codigo.empty()) {
      const std::string texto = "El cliente no tiene código. No importado.";
      filas.Marca(i, texto, kImagenErrorEG);
      Suma("Errores");
      Log(texto, kImagenErrorEG);
      return;
    }
    bool existe = false;
    const TResultadoRegistro resultado = paso.Procesa(codigo, [&]() -> std::optional<std::string> {
      existe = Inserta(x, codigo);
      return std::nullopt;
    });
    switch (resultado) {
      case TResultadoRegistro::Detenido:
        return;
      case TResultadoRegistro::Fallido:
        Caja(c.titulo, fallo);
        filas.Marca(i, "Error " + fallo + " al importar el cliente.", kImagenErrorEG);
        Suma("Errores");
        Log(ConDetalle("Error " + fallo + " al importar el cliente " + codigo, paso.Detalle()),
            kImagenErrorEG);
        return;
      case TResultadoRegistro::Guardado:
        break;
    }
    if (existe) {
      filas.Marca(i, "El cliente ya existe, no se importó.", kImagenImportadoEG);
      Suma("Existentes");
      return;
    }
    filas.Marca(i, "Cliente importado correctamente.", kImagenImportadoEG);
    Suma("Importados");
    c.estado.ProcesaEventos();
  }

  // Steps 5 to 7 and the commit of step 8; true when the document was walked
  // to its end and committed.
  bool Ejecuta(const std::string& fichero) {
    // The step writes no province or country: each customer's names for the
    // same codes are read once for the whole file.
    TNombresLugarFijos nombresFijos;
    try {
      c.transaction.EnsureStarted();
      _di_IXMLlistaClientes lista = LoadListaClientes(fichero);
      if (!lista) throw std::runtime_error("El documento no es una lista de Estrella Galicia");
      const int total = lista->GetCount();
      c.estado.InicioProgreso(total);
      filas.Prepara(static_cast<size_t>(total));
      for (int i = 0; i < total && c.estado.EnProceso(); ++i) {
        _di_IXMLcliente x = lista->GetCliente(i);
        if (!x) throw std::runtime_error("Cliente no encontrado");
        Cliente(static_cast<size_t>(i), *x);
        TrasRegistro(static_cast<size_t>(i));
      }
      TrasRecorrido();
      // A stop rolled the file back: what a step might have opened after it
      // holds nothing of the file to keep.
      if (!c.estado.EnProceso()) {
        Deshace(c.transaction);
        return false;
      }
      if (c.transaction.InTransaction()) c.transaction.Commit();
      return true;
    } catch (const std::exception& e) {
      const std::string texto =
          std::string("Error '") + e.what() + "' al procesar el fichero de clientes.";
      Caja(c.titulo, texto);
      c.estado.SetEstado("Error procesando fichero de clientes.");
      c.estado.ProcesaEventos();
      Deshace(c.transaction);
      Log(texto, kImagenErrorEG);
      return false;
    }
  }
};

}  // namespace

TAjustesArticulosEG AjustesArticulosEG(TConfigAlmacen& config) {
  TAjustesArticulosEG a;
  a.familiaEnvases = config.GetEstrellaGaliciaFamiliaEnvases();
  a.ctaVentas = config.GetCtaVentasArt();
  a.ctaCompras = config.GetCtaComprasArt();
  a.ivaVentas = config.GetIVAAltaArticuloVentas();
  a.ivaCompras = config.GetIVAAltaArticuloCompras();
  return a;
}

std::string ImportArticulosEG(TContextoImportEG& c, TRegistrosCargados& filas,
                              const TAjustesArticulosEG& ajustes) {
  // A failed look-up is the article's error, not a box in the middle of the
  // run.
  TDesvioAvisos sinCajas([](const ui::MessageRequest&) {});
  TRunArticulosEG run(c, filas, ajustes);
  run.d.Comienza(TCargaEG::Articulos);
  run.Log("Iniciando importación de artículos.", kImagenInfoEG);
  const std::string fichero = UltimoFicheroEG(c.rutaTemporal, "Art_");
  std::string leido;
  if (fichero.empty()) {
    c.estado.SetEstado("");
    c.estado.ProcesaEventos();
    run.Log("No existe fichero de artículos.", kImagenPendienteEG);
  } else {
    if (run.Ejecuta(fichero)) leido = Nombre(fichero);
    Deshace(c.transaction);
    run.Cierre("Se ha finalizado la importación de artículos.", " ya existentes. ",
               " importados/actualizados. ");
  }
  run.d.Termina(TCargaEG::Articulos);
  return leido;
}

std::string ImportClientesEG(TContextoImportEG& c, TRegistrosCargados& filas) {
  TDesvioAvisos sinCajas([](const ui::MessageRequest&) {});
  TRunClientesEG run(c, filas);
  run.d.Comienza(TCargaEG::Clientes);
  run.ResetContadores();
  run.Log("Iniciando importación de clientes.", kImagenInfoEG);
  const std::string fichero = UltimoFicheroEG(c.rutaTemporal, "Cli_");
  std::string leido;
  if (fichero.empty()) {
    c.estado.SetEstado("");
    c.estado.ProcesaEventos();
    run.Log("No existe fichero de clientes.", kImagenPendienteEG);
  } else {
    if (run.Ejecuta(fichero)) leido = Nombre(fichero);
    Deshace(c.transaction);
    run.Cierre("Se ha finalizado la importación de clientes.", " existentes. ", " importados. ");
  }
  run.d.Termina(TCargaEG::Clientes);
  return leido;
}
