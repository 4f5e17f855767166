/*
 * Turns the loaded article and delivery-line lists into stored articles and purchase delivery
 * notes. Progress, counters and incidences go to the shared process state, and cursor, row and
 * settings hooks go to the form's sink. ImportArticulos walks every article row and inserts,
 * through InsertArticulo, each one not already stored. ImportAlbaranes first checks the settings.
 * It then groups consecutive rows with the same NUMERO into one note and passes each line's
 * article through UpdateArticulo, which falls back to InsertArticulo, searching the article list
 * by code, when the article is absent. Each note is inserted together with its stock. All database
 * work shares the context's transaction and the query and statement held in TImpl; each article
 * and each note is committed on its own, and the run flag lets the user stop between rows.
 */
#include "partners/tien21/ImportacionTien21.h"

#include <exception>
#include <memory>
#include <optional>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/SubFamilia.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranCompra.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "partners/core/ArticuloAlmacen.h"
#include "partners/core/CodigoBarrasUnico.h"
#include "partners/core/EstadoProceso.h"
#include "partners/core/PasoRegistro.h"
#include "partners/tien21/CargaTien21.h"
#include "partners/tien21/FicherosTien21.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "util/uStringsUtils.h"

namespace tien21 {

namespace {

// The custom box's styles as the form uses them.
constexpr unsigned kError = 16;      // stop, OK
constexpr unsigned kErrorSiNo = 20;  // stop, Yes/No
constexpr unsigned kPregunta = 68;   // question, Yes/No
constexpr int kSi = 6;

// Finds an earlier note from the same supplier with the same reference. The casts fit the
// parameters to column widths of 10 and 40, which FindAlbaranCompra checks before binding.
constexpr const char* kAlbaranExistente =
    "SELECT SERIE_, NUMEROENTRADA_ FROM ENTRADAALMACEN WHERE TIPO_ = 10 AND PROVEEDOR_ = "
    "CAST(:PROVEEDOR_ AS VARCHAR(10)) AND REFERENCIA = CAST(:REFERENCIA AS VARCHAR(40))";

// Returns the button the user chose; callers compare it with kSi.
int Custom(const std::string& texto, const std::string& caption, unsigned estilo) {
  return ui::Dialogs().CustomMessageBox(texto, caption, estilo, 0, true);
}

// A text field of a row by its name (partners/tien21/FicherosTien21), trimmed.
std::string Campo(const TRegistrosCargados& filas, size_t i, const char* nombre) {
  // Trimming makes padded cells compare equal to clean codes: " A1 " matches "A1" both in the
  // article search and in the grouping of notes by NUMERO.
  return Trim(filas.Texto(i, nombre));
}

// Rolls back only an open transaction and swallows a failing rollback, so error paths can call it
// without hiding the error they are reporting.
void Deshace(db::Transaction& tr) {
  if (!tr.InTransaction()) return;
  try {
    tr.Rollback();
  } catch (const std::exception&) {
  }
}

// The form's VAT setting as a number; -1 when it holds none.
int CodigoIva(const std::string& edit) { return StrToIntDef(Trim(edit), -1); }

}  // namespace

// Holds a query and a statement bound to the context's database and transaction, plus the sink:
// the form's sink when one is given, otherwise the do-nothing member `nada`. `nada` is declared
// before `d`, so it already exists when `d` binds to it, and callers never need to test for null.
struct TImportacionTien21::TImpl {
  db::Query query;
  db::Statement sql;
  TDestinoImportTien21 nada;
  TDestinoImportTien21& d;

  explicit TImpl(TContextoTien21& c)
      : query(c.database, c.transaction),
        sql(c.database, c.transaction),
        d(c.destino ? *c.destino : nada) {}
};

// Only a reference to the context is kept, so the context must outlive the import.
TImportacionTien21::TImportacionTien21(TContextoTien21& contexto)
    : c_(contexto), impl_(std::make_unique<TImpl>(contexto)) {}

TImportacionTien21::~TImportacionTien21() = default;

// ---------------------------------------------------------------------------
// Articles

bool TImportacionTien21::AddArticuloAlmacen(TArticulo& articulo) {
  // Calls the global helper of the same name, passing the import's query and the default warehouse
  // from the settings. The result says whether the article got a warehouse entry, and it changes
  // only InsertArticulo's final message.
  return ::AddArticuloAlmacen(impl_->query, articulo, c_.ajustes.almacenDefecto);
}

void TImportacionTien21::ImportArticulos() {
  TEstadoProceso& e = c_.estado;
  TRegistrosCargados& filas = c_.carga.Articulos();
  TDestinoImportTien21& d = impl_->d;
  // The cursor is restored on both exits: after the loop on the normal path, and in the catch.
  d.Cursor(true);
  try {
    TIva iva;
    iva.SetCodigoIva(CodigoIva(c_.ajustes.iva));
    // Select returning 0 means the VAT code from the settings is not stored. The settings page is
    // shown, and the throw lands in the catch below, which reports it in a box.
    if (iva.Select(impl_->query) == 0) {
      d.MuestraConfiguracion();
      throw Exception("Debe indicar el código de IVA por defecto para los artículos.");
    }
    // Declining skips the loop but still runs the closing steps below: status refresh, end of
    // progress and cursor restore.
    if (Custom("Se van a importar TODOS los artículos. ¿Desea continuar?", c_.caption, kPregunta) ==
        kSi) {
      const size_t total = filas.Count();
      e.InicioProgreso(static_cast<int>(total));
      e.SetEnProceso(true);
      for (const char* n : {"ArticulosImportados", "ArticulosErrores", "ArticulosExistentes"})
        e.SetContador(n, 0);
      e.AddIncidencia("Inicio del proceso de importación de artículos de UGESA a ERP",
                      kImagenInicio);
      // The run flag is tested before every row, so a stop from the form takes effect between
      // articles; rows already imported stay committed.
      for (size_t i = 0; i < total && e.EnProceso(); ++i) {
        // Rows are completed lazily. Filling the row here runs the load's look-up if the row was
        // never shown, so FalloBusqueda below has an answer.
        c_.carga.FillArticulo(i);
        const std::string codigo = Campo(filas, i, "CODIGO");
        TArticuloConCompanias articulo;
        articulo->SetArticulo(codigo);
        // A code wider than ARTICULO_ is no stored article, nor is one the
        // load could not look up: InsertArticulo refuses both, saying why.
        const bool existe = c_.carga.FalloBusqueda(i) == nullptr &&
                            Utf8Length(codigo) <= TArticulo::kLongitudCodigo &&
                            articulo->Exists(impl_->query);
        // Each branch sets the row's image: kImagenExiste, kImagenProgreso or kImagenError. The
        // same number, as text, goes to EstadosArticulos.
        int imagen;
        if (existe) {
          e.AddIncidencia("El artículo código " + codigo + " ya existe. No importado.",
                          kImagenInicio);
          e.Suma("ArticulosExistentes");
          filas.SetCaption(i, "El artículo ya existe en la BBDD. No se importará.");
          imagen = kImagenExiste;
        } else if (InsertArticulo(static_cast<int>(i), "", 0, 0)) {
          e.Suma("ArticulosImportados");
          filas.SetCaption(i, "Artículo importado correctamente.");
          imagen = kImagenProgreso;
        } else {
          e.Suma("ArticulosErrores");
          filas.SetCaption(i, "Error al importar el artículo. Revise las incidencias.");
          imagen = kImagenError;
        }
        filas.SetImagen(i, imagen);
        // The bound check keeps a shorter EstadosArticulos from being indexed past its end.
        if (i < c_.carga.EstadosArticulos.size())
          c_.carga.EstadosArticulos[i] = std::to_string(imagen);
        d.MuestraFila(true, i);
        e.PasoProgreso();
        e.SetEstado("Importando artículos (" + std::to_string(i) + "/" + std::to_string(total) +
                    ") (Importados: " + std::to_string(e.Contador("ArticulosImportados")) +
                    " / Errores: " + std::to_string(e.Contador("ArticulosErrores")) +
                    " / Existentes: " + std::to_string(e.Contador("ArticulosExistentes")) + ")");
        // Lets the form repaint, and lets the stop button act, while the loop runs.
        e.ProcesaEventos();
      }
    }
    d.RefreshEstado();
    e.FinProgreso();
    d.Cursor(false);
  } catch (const std::exception& ex) {
    // A code the database cannot look up ends the run here: the note says which.
    ui::ShowMessage(c_.tituloAplicacion,
                    ConDetalle(std::string("Error importando artículos.\n\nMensaje: ") + ex.what(),
                               db::DetalleDe(ex)),
                    ui::MsgIcon::Stop, ui::mbOK);
    // The import is over: a run flag left set would keep the stop button
    // alive and the next run's loop would start as if one were going on.
    e.SetEnProceso(false);
    e.FinProgreso();
    d.Cursor(false);
  }
}

bool TImportacionTien21::InsertArticulo(int fila, const std::string& codigo, double importe,
                                        double unidades) {
  TEstadoProceso& e = c_.estado;
  TRegistrosCargados& filas = c_.carga.Articulos();
  db::Query& query = impl_->query;
  size_t i = 0;
  try {
    // A negative row is the call from UpdateArticulo: the row is found by code, filling each row
    // on the way because codes are read from completed rows. The first match wins.
    if (fila < 0) {
      e.AddIncidencia("Buscando artículo " + codigo, kImagenInicio);
      const size_t total = filas.Count();
      bool hallado = false;
      for (size_t k = 0; k < total && !hallado; ++k) {
        c_.carga.FillArticulo(k);
        if (Campo(filas, k, "CODIGO") == codigo) {
          hallado = true;
          i = k;
        }
        e.SetEstado("Buscando artículo " + codigo + " en lista de artículos (" +
                    std::to_string(k + 1) + "/" + std::to_string(total) + ")");
        e.ProcesaEventos();
      }
      // An article named by a delivery line but missing from the article file cannot be created,
      // so the line fails.
      if (!hallado) {
        e.AddIncidencia("Artículo " + codigo + " no encontrado en la lista de artículos a importar",
                        kImagenError);
        return false;
      }
    } else {
      i = static_cast<size_t>(fila);
      c_.carga.FillArticulo(i);
    }
  } catch (const std::exception& ex) {
    // An error while finding or filling the row asks whether to go on. No clears the run flag,
    // which both import loops test.
    if (Custom(std::string("Error importando artículo\n\n") + ex.what() +
                   "\n\n ¿Desea continuar con la importación de albaranes?",
               c_.tituloAplicacion, kErrorSiNo) != kSi)
      e.SetEnProceso(false);
    e.AddIncidencia(std::string("Error ") + ex.what(), kImagenError);
    return false;
  }

  const std::string codigoFila = Campo(filas, i, "CODIGO");
  // A longer code would be cut by the look-ups and name another article.
  if (Utf8Length(codigoFila) > TArticulo::kLongitudCodigo) {
    e.AddIncidencia("El código de artículo " + codigoFila +
                        " tiene más caracteres de los soportados por Tarvex ERP. No importado.",
                    kImagenError);
    return false;
  }
  // The database could not look the code up when the row was loaded (a
  // character it has not): asking again would end the run over one row.
  if (const TCargaTien21::TFalloBusqueda* fallo = c_.carga.FalloBusqueda(i)) {
    e.AddIncidencia(ConDetalle("Error " + fallo->texto + " al insertar el artículo código " +
                                   codigoFila + ". No importado.",
                               fallo->detalle),
                    kImagenError);
    return false;
  }

  TArticuloConCompanias articulo;
  // Records whether AddArticuloAlmacen gave the article a warehouse; it affects only the closing
  // incidence.
  bool registrado = false;
  try {
    // 2.
    articulo->SetArticulo(codigoFila);
    // The article code doubles as the supplier's reference.
    articulo->SetRefProveedor(codigoFila);
    articulo->SetNombre(Campo(filas, i, "DESCRIPCION"));
    // The insert stores FAMILIA_ from the subfamily's family: the code goes
    // there too, or the article would be stored without the file's family.
    const std::string familia(filas.Texto(i, "FAMILIA"));
    articulo->GetFamilia()->SetFamilia(familia);
    if (TFamilia* suya = articulo->GetSubFamilia()->GetFamilia()) suya->SetFamilia(familia);
    // 3, 4.
    const int codIva = CodigoIva(c_.ajustes.iva);
    // CodigoIva returns -1 for a setting that is no number, so this message shows -1.
    if (codIva < 0) {
      e.AddIncidencia(
          "El codigo de IVA " + std::to_string(codIva) + " no existe. El artículo no se importará.",
          kImagenError);
      return false;
    }
    articulo->GetIva()->SetCodigoIva(codIva);
    // The result of Select is not checked here, because both imports confirm the VAT code is
    // stored before their first row.
    articulo->GetIva()->Select(query);
    articulo->GetIvaCompra().SetCodigoIva(codIva);
    articulo->GetIvaCompra().Select(query);
    // 5. An empty field is no bar code: storing one would make every later
    // article without a code a clash.
    const std::string barras = Campo(filas, i, "CODIGO_BARRAS");
    if (!barras.empty()) {
      // A bar code already held by another article refuses the whole article and names that
      // article, so no bar code ends up shared.
      if (const auto otro = ArticuloDelCodigoBarras(query, barras)) {
        e.AddIncidencia("El código de barras del artículo " + codigoFila +
                            " ya existe en el artículo " + *otro +
                            ". El nuevo artículo no se importará.",
                        kImagenError);
        return false;
      }
      articulo->AddCodigoBarras()->SetCodigo(barras);
    }
    // 6. The list shows the price with two decimals: that is the price the
    // load kept.
    const double precio = filas.Valor(i, "PRECIO_TARIFA");
    const double iva = articulo->GetIva()->GetIva();
    const bool neto = Campo(filas, i, "PRECIO_NETO") == "S";
    if (c_.ajustes.ivaIncPrecios)
      articulo->SetTarifa1(neto ? precio : precio * (iva + 100) / 100);
    else
      articulo->SetTarifa1(neto ? precio / ((iva + 100) / 100) : precio);
    // 7.
    registrado = AddArticuloAlmacen(*articulo);
    // 8.
    if (importe > 0 && unidades != 0) {
      articulo->SetPrecioCoste(importe / unidades);
      articulo->SetCosteBruto(importe / unidades * (articulo->GetIvaCompra().GetIva() + 100) / 100);
    }
  } catch (const std::exception& ex) {
    e.AddIncidencia(
        ConDetalle(std::string("Error ") + ex.what() + " al insertar el artículo código " +
                       codigoFila + ". No importado.",
                   db::DetalleDe(ex)),
        kImagenError);
    return false;
  }

  // 9. One article, one savepoint, one commit.
  db::Transaction& tr = c_.transaction;
  std::string fallo;
  // The step wraps the insert. alFallar keeps the failure's text in `fallo` for the incidence
  // below, and paso.Detalle adds the database's note.
  TPasoRegistro paso(e, tr);
  paso.entreRegistros = false;
  paso.alFallar = [&fallo](const std::string&, const std::string& texto) { fallo = texto; };
  bool guardado = false;
  try {
    // The transaction starts before the step and commits inside it, so each article is its own
    // transaction. Any result other than Guardado, or any throw, rolls back through Deshace.
    tr.EnsureStarted();
    const TResultadoRegistro r = paso.Procesa(codigoFila, [&]() -> std::optional<std::string> {
      articulo->Insert(impl_->sql);
      tr.Commit();
      return std::nullopt;
    });
    guardado = r == TResultadoRegistro::Guardado;
  } catch (const std::exception& ex) {
    fallo = ex.what();
    guardado = false;
  }
  if (!guardado) {
    Deshace(tr);
    // The model's reason (a field too wide for its column, a refused key)
    // is what the user needs to mend the file.
    e.AddIncidencia(ConDetalle("Se ha producido un error guardando el artículo " + codigoFila +
                                   "en la base de datos." + (fallo.empty() ? "" : " " + fallo),
                               paso.Detalle()),
                    kImagenError);
    return false;
  }
  // The article counts as imported even without a warehouse; the message says which case it was.
  e.AddIncidencia(registrado
                      ? "El artículo código " + codigoFila + " ha sido importado correctamente."
                      : "El artículo código " + codigoFila +
                            " ha sido importado correctamente pero NO ha sido dado de "
                            "alta en ningún almacén.",
                  kImagenProgreso);
  e.ProcesaEventos();
  return true;
}

bool TImportacionTien21::UpdateArticulo(const std::string& codigo, double importe, double unidades,
                                        TArticulo* guardado) {
  TEstadoProceso& e = c_.estado;
  db::Query& query = impl_->query;
  try {
    e.AddIncidencia("Actualizando artículo " + codigo, kImagenInicio);
    TArticuloConCompanias articulo;
    articulo->SetArticulo(codigo);
    // The load of the row answers whether it exists: a line pays for one
    // read of the article, not two.
    const bool existe =
        Utf8Length(codigo) <= TArticulo::kLongitudCodigo && articulo->Select(query) > 0;
    // An absent article is created from the article list, with the line's amount and units giving
    // its cost.
    if (!existe) return InsertArticulo(-1, codigo, importe, unidades);
    // The article's lists are read here and cleared again from the caller's copy below, so the
    // copy carries only the row's own fields.
    articulo->LoadAlmacenes(query);
    articulo->LoadCodigosBarras(query);
    articulo->LoadRefsProveedor(query);
    articulo->LoadImpresoras(query);
    articulo->LoadMonitores(query);
    // A double division by zero gives no error: the cost would be stored as
    // infinity or NaN.
    if (unidades == 0)
      throw Exception("No se puede calcular el coste del artículo " + codigo +
                      " de una línea con 0 unidades.");
    // Net and gross cost both take the unit cost: 50 over 4 units gives 12.5 for each, without the
    // VAT that InsertArticulo adds to a new article's gross cost.
    articulo->SetPrecioCoste(importe / unidades);
    articulo->SetCosteBruto(importe / unidades);
    db::Transaction& tr = c_.transaction;
    tr.EnsureStarted();
    try {
      // Any error in the update or the commit rolls back and is rethrown to the outer catch, which
      // asks whether to go on.
      articulo->UpdateArticulo(impl_->sql, query, false);
      tr.Commit();
    } catch (...) {
      Deshace(tr);
      throw;
    }
    if (guardado) {
      // The row was read just before and only its two costs changed: the
      // copy is what a read of the row gives, with no lists.
      guardado->Assign(*articulo);
      guardado->ClearAlmacenes();
      guardado->ClearCodigosBarras();
      guardado->ClearRefsProveedor();
      guardado->ClearImpresoras();
      guardado->ClearMonitores();
    }
    e.AddIncidencia("Artículo " + codigo + " actualizado correctamente.", kImagenProgreso);
    return true;
  } catch (const std::exception& ex) {
    // The look-up of a code the database cannot hold says which.
    const std::string texto = ConDetalle(ex.what(), db::DetalleDe(ex));
    // No clears the run flag. Whatever the answer, the line fails, and its note takes no further
    // lines.
    if (Custom("Error actualizando artículo\n\n" + texto +
                   "\n\n ¿Desea continuar con la importación de albaranes?",
               c_.tituloAplicacion, kErrorSiNo) != kSi)
      e.SetEnProceso(false);
    e.AddIncidencia("Error " + texto, kImagenError);
    return false;
  }
}

// ---------------------------------------------------------------------------
// Delivery notes

std::string TImportacionTien21::FindAlbaranCompra(const std::string& referencia) {
  // A note found with series 1 and number 42 gives "0001/0000042". Finding none gives an empty
  // string, which the caller reads as free to import.
  const std::string proveedor = Trim(c_.ajustes.codUgesa);
  const std::string ref = Trim(referencia);
  // Longer than the columns: no stored note can hold them.
  if (Utf8Length(proveedor) > 10 || Utf8Length(ref) > 40) return {};
  db::Query& query = impl_->query;
  query.SetSQL(kAlbaranExistente);
  query.ParamByName("PROVEEDOR_").SetString(proveedor);
  query.ParamByName("REFERENCIA").SetString(ref);
  std::string resultado;
  // Only the first match is read; the query is closed either way.
  if (query.OpenFirst())
    resultado = PadCeros(std::to_string(query.FieldByName("SERIE_").AsInteger()), 4) + "/" +
                PadCeros(std::to_string(query.FieldByName("NUMEROENTRADA_").AsInteger()), 7);
  query.Close();
  return resultado;
}

namespace {

// The templates every note copies, loaded once per run.
struct TPlantillas {
  // Each note copies its series, supplier, warehouse, seller and freight VAT from these, so the
  // settings are read from the database once per run rather than once per note. Seller and freight
  // VAT stay empty when they are not set.
  TSerie serie;
  TProveedor proveedor;
  TAlmacen almacen;
  TVendedor vendedor;
  TIva ivaPortes;
};

}  // namespace

void TImportacionTien21::ImportAlbaranes() {
  TEstadoProceso& e = c_.estado;
  TRegistrosCargados& filas = c_.carga.Albaranes();
  TDestinoImportTien21& d = impl_->d;
  db::Query& query = impl_->query;
  db::Statement& sql = impl_->sql;
  db::Transaction& tr = c_.transaction;
  const TAjustesTien21& aj = c_.ajustes;
  // The row count is fixed here; the loop never adds rows.
  const size_t total = filas.Count();

  // Builds the status text from the live counters, so each call shows the counts at that moment.
  const auto textoCuentas = [&] {
    return std::to_string(total) + " líneas cargadas. " +
           std::to_string(e.Contador("AlbaranesErrores")) + " líneas con incidencias." +
           std::to_string(e.Contador("AlbaranesImportados")) + " albaranes importados. ";
  };

  // 1, 2.
  d.Cursor(true);
  // The flag is set before the checks, so the form treats the run as busy; every early exit below
  // clears it.
  e.SetEnProceso(true);
  bool seguir = false;
  try {
    struct TCheck {
      bool ok;
      const char* texto;
    };
    // Select returning more than 0 means the record is stored; each check fills one object from
    // the settings.
    const auto existe = [&](TObjetoGestion& objeto) {
      const bool hay = objeto.Select(query) > 0;
      return hay;
    };
    TSerie serie;
    serie.SetSerie(StrToIntDef(Trim(aj.serie), 0));
    TAlmacen almacen;
    almacen.SetCodigoAlmacen(aj.almacen);
    TIva iva;
    iva.SetCodigoIva(CodigoIva(aj.iva));
    TProveedor proveedor;
    proveedor.SetProveedor(aj.codUgesa);
    // The length tests come first, so && keeps a code wider than its column from ever reaching
    // Select.
    const TCheck checks[] = {
        {existe(serie), "Debe seleccionar una serie en la que importar los albaranes."},
        {Utf8Length(aj.almacen) <= TAlmacen::kAnchoCodigo && existe(almacen),
         "Debe seleccionar un almacén en el que importar los albaranes."},
        {existe(iva), "Debe indicar el código de IVA por defecto para los artículos."},
        {Utf8Length(aj.codUgesa) <= 10 && existe(proveedor),
         "Debe indicar el código de proveedor de UGESA en Tarvex ERP."},
    };
    // The first failing check shows the settings page and raises; the catch reports it in a box,
    // restores the cursor and clears the flag.
    for (const TCheck& check : checks) {
      if (check.ok) continue;
      d.MuestraConfiguracion();
      throw Exception(check.texto);
    }
    // 3.
    seguir = Custom("Se van a importar los albaranes de compra. ¿Desea continuar?", c_.caption,
                    kPregunta) == kSi;
  } catch (const std::exception& ex) {
    Custom(std::string("Error importando albaranes \n\nMensaje: ") + ex.what(), c_.tituloAplicacion,
           kError);
    d.Cursor(false);
    e.SetEnProceso(false);
    return;
  }

  // Declining skips straight to the closing message, which still shows the counts.
  if (seguir) {
    // 4.
    e.InicioProgreso(static_cast<int>(total));
    e.SetEnProceso(true);
    // Only the error counter is reset here; AlbaranesImportados is not.
    e.SetContador("AlbaranesErrores", 0);
    e.AddIncidencia("Inicio del proceso de importación de albaranes de Tien21 a ERP",
                    kImagenInicio);
    try {
      // 5.
      TPlantillas p;
      // Unlike the checks, this ignores the result of Select: the checks above have already looked
      // up these settings.
      const auto carga = [&](TObjetoGestion& objeto) { objeto.Select(query); };
      p.serie.SetSerie(StrToIntDef(Trim(aj.serie), 0));
      carga(p.serie);
      p.proveedor.SetProveedor(Trim(aj.codUgesa));
      carga(p.proveedor);
      p.almacen.SetCodigoAlmacen(Trim(aj.almacen));
      carga(p.almacen);
      // Seller and freight VAT are optional; when unset, each note gets them empty.
      if (!aj.vendedor.empty()) {
        p.vendedor.SetVendedor(aj.vendedor);
        carga(p.vendedor);
      }
      if (aj.codIvaPortes > 0) {
        p.ivaPortes.SetCodigoIva(aj.codIvaPortes);
        carga(p.ivaPortes);
      }

      // 6.
      size_t fila = 0;
      // At the top of each pass, fila is the first row of a note. Each pass handles one note and
      // ends with ++fila.
      while (fila < total && e.EnProceso()) {
        const size_t primera = fila;
        const std::string referencia = Campo(filas, primera, "NUMERO");
        // Rows belong to the same note while their NUMERO matches the first row's, and only
        // consecutive rows are grouped.
        const auto mismoAlbaran = [&](size_t f) {
          return f < total && Campo(filas, f, "NUMERO") == referencia;
        };
        // Marks every row from the note's first row up to `hasta` with one image and one text; the
        // bound check keeps a `hasta` at or past the end from indexing beyond the list.
        const auto marcaNota = [&](size_t hasta, int imagen, const std::string& texto) {
          for (size_t f = primera; f <= hasta && f < total; ++f) {
            filas.SetImagen(f, imagen);
            filas.SetCaption(f, texto);
          }
        };
        d.MuestraFila(false, fila);
        try {
          // b.
          const std::string existente = FindAlbaranCompra(referencia);
          // An existing note marks only its current row and leaves fila unchanged. The closing
          // ++fila then advances a single row, so each further row with the same number comes
          // round as a new pass, hits this branch again and is counted as one more error.
          if (!existente.empty()) {
            const std::string texto = "Ya existe un albaran de compra (" + existente +
                                      ") con referencia " + referencia + ". No se importará.";
            filas.SetImagen(fila, kImagenNoExiste);
            filas.SetCaption(fila, texto);
            e.Suma("AlbaranesErrores");
            e.AddIncidencia(texto, kImagenNoExiste);
          } else {
            // c. The number is used up even if the note fails later.
            TAlbaranCompra albaran;
            albaran.SetReferencia(referencia);
            albaran.GetSerie().Assign(p.serie);
            albaran.GetProveedor().Assign(p.proveedor);
            albaran.GetAlmacen().Assign(p.almacen);
            albaran.GetVendedor().Assign(p.vendedor);
            albaran.GetIvaPortes().Assign(p.ivaPortes);
            // A separate short transaction: taking number 41 sets the series' next number to 42
            // and commits before any line is read, so if the note later fails, 41 is never stored.
            tr.EnsureStarted();
            albaran.GetSiguienteNumero(query);
            albaran.GetSerie().SetSigAlbaranCompra(sql, albaran.GetNumero() + 1);
            tr.Commit();
            // 0: a part of the date is 0, and the note keeps the day it was made.
            const TDateTime fecha = filas.Valor(primera, "FECHA");
            if (fecha != 0) albaran.SetFecha(fecha);

            // d. Lines.
            bool fallo = false;
            // Lines are read until NUMERO changes. After the first failed line, the remaining
            // lines are still stepped over (progress and row display) but not processed, so fila
            // always ends one past the note.
            for (; mismoAlbaran(fila); ++fila) {
              if (!fallo) {
                try {
                  const std::string codigo = Campo(filas, fila, "ARTICULO");
                  const double cantidad = filas.Valor(fila, "UNIDADES");
                  const double importe = filas.Valor(fila, "IMPORTE");
                  TArticuloConCompanias articulo;
                  // Passes in the line's article to receive a copy of the updated article. When
                  // the article had to be inserted instead, the copy stays empty, which is handled
                  // just below.
                  if (!UpdateArticulo(codigo, importe, cantidad, articulo.Get())) {
                    Custom("El artículo con código " + codigo +
                               " no se ha encontrado en la lista de artículos o ha habido algún "
                               "error en su importación/actualización. Revise las incidencias.",
                           c_.caption, kError);
                    fallo = true;
                  } else {
                    // An article the line created is read as stored.
                    if (articulo->GetArticulo().empty()) {
                      articulo->SetArticulo(codigo);
                      articulo->Select(query);
                    }
                    auto linea = std::make_unique<TLineaAlmacen>();
                    linea->GetArticulo().Assign(*articulo);
                    linea->SetConcepto(Campo(filas, fila, "DESCRIPCION"));
                    linea->SetCantidad(cantidad);
                    const int codIva = CodigoIva(aj.iva);
                    if (codIva < 0) {
                      const std::string texto = "El codigo de IVA " + std::to_string(codIva) +
                                                " no existe. Añádalo antes de importar el "
                                                "albarán.";
                      e.Suma("AlbaranesErrores");
                      e.AddIncidencia(texto, kImagenError);
                      Custom(texto, c_.tituloAplicacion, kError);
                      fallo = true;
                    } else {
                      // The line's article gets the run's VAT code for both sale and purchase,
                      // whatever the stored article had, and its price is the article's unit cost
                      // as just updated.
                      linea->GetArticulo().GetIva()->SetCodigoIva(codIva);
                      carga(*linea->GetArticulo().GetIva());
                      linea->GetArticulo().GetIvaCompra().SetCodigoIva(codIva);
                      carga(linea->GetArticulo().GetIvaCompra());
                      linea->SetPrecio(articulo->GetPrecioCoste());
                      // The line's amounts are recalculated from quantity and price before the
                      // line joins the note.
                      linea->RecalcularImportes(true);
                      albaran.AddLinea(std::move(linea));
                    }
                  }
                } catch (const std::exception& ex) {
                  fallo = true;
                  e.AddIncidencia(ConDetalle(std::string("Error ") + ex.what() +
                                                 " al importar la línea del albarán.",
                                             db::DetalleDe(ex)),
                                  kImagenError);
                }
              }
              d.MuestraFila(false, fila);
              e.PasoProgreso();
              e.SetEstado(textoCuentas());
              e.ProcesaEventos();
            }
            // The inner loop left fila one past the note. Stepping back to the note's last row
            // lets marcaNota cover the whole note and makes the closing ++fila land on the next
            // note's first row.
            const size_t ultima = fila - 1;
            fila = ultima;
            // A stop while the lines ran (the stop button, or No to a line's
            // question): the note is left unsaved, marked when it failed.
            if (!e.EnProceso()) {
              if (fallo) {
                e.Suma("AlbaranesErrores");
                marcaNota(ultima, kImagenError, "Error importando albarán.");
              }
              break;
            }

            // e. Totals, insert, and only then the stock, in one commit.
            int insertado = 0;
            // A note with any failed line is never inserted; it falls to the error branch below.
            if (!fallo) {
              tr.EnsureStarted();
              // Totals are computed inside the started transaction, before the insert.
              albaran.CalculateTotales(query);
              try {
                // The note's own box of a refused save joins the run's
                // incidences: the run asks about going on itself.
                TDesvioAvisos desvio(AvisosComoIncidencias(e, kImagenError));
                insertado = albaran.Insert(sql);
                // Stock is applied only once the note is stored, and one commit covers both. A
                // zero result or a throw rolls both back through Deshace.
                if (insertado > 0) albaran.ApplyStock(sql);
                if (insertado > 0) tr.Commit();
              } catch (const std::exception& ex) {
                insertado = 0;
                e.AddIncidencia(std::string("Error ") + ex.what() +
                                    " al importar el albaran con referencia " + referencia,
                                kImagenError);
              }
              if (insertado <= 0) Deshace(tr);
            }
            if (insertado > 0) {
              e.Suma("AlbaranesImportados");
              marcaNota(ultima, kImagenExiste, "Albarán importado.");
            } else {
              // f.
              e.Suma("AlbaranesErrores");
              marcaNota(ultima, kImagenError, "Error importando albarán.");
              // No stops the run; the number taken for this note stays used.
              if (Custom("Error importando albarán \n\n ¿Desea continuar con el siguiente?",
                         c_.tituloAplicacion, kErrorSiNo) != kSi)
                e.SetEnProceso(false);
            }
          }
        } catch (const std::exception& ex) {
          // The clamp keeps `hasta` inside the list when the loop had already reached the end.
          const size_t hasta = fila < total ? fila : total - 1;
          marcaNota(hasta, kImagenError, "Error importando albarán.");
          const std::string texto = std::string("Error ") + ex.what() +
                                    " al importar el albarán.\n\n ¿Desea continuar con el "
                                    "siguiente?";
          // The last marked row gets the full message, replacing the shorter text marcaNota wrote.
          filas.SetCaption(hasta, texto);
          e.Suma("AlbaranesErrores");
          e.AddIncidencia(std::string("Error ") + ex.what() +
                              " al importar el albaran con referencia " + referencia,
                          kImagenError);
          if (Custom(texto, c_.tituloAplicacion, kErrorSiNo) != kSi) e.SetEnProceso(false);
          // Rolls back whatever the failed step left open.
          Deshace(tr);
          // The rest of the note's rows belong to the failed note.
          while (fila + 1 < total && mismoAlbaran(fila + 1)) ++fila;
        }
        // g.
        d.MuestraFila(false, fila < total ? fila : total - 1);
        e.PasoProgreso();
        e.SetEstado(textoCuentas());
        e.ProcesaEventos();
        // Moves from the note's last row to the next note's first row.
        ++fila;
      }
    } catch (const std::exception& ex) {
      // This catch sits outside the loop, so either answer ends the notes; No also clears the run
      // flag.
      if (Custom(std::string("Error importando albaranes \n\nMensaje: ") + ex.what() +
                     "\n\n¿Desea continuar con la importación de albaranes?",
                 c_.tituloAplicacion, kErrorSiNo) != kSi)
        e.SetEnProceso(false);
    }
    // 7.
    e.FinProgreso();
    d.RefreshEstado();
  }
  // 8, 9.
  ui::ShowMessage(c_.tituloAplicacion,
                  "Se ha finalizado la importación de albaranes:\n" + textoCuentas(),
                  ui::MsgIcon::None, ui::mbOK);
  // The status keeps the final counts after the box closes, and the flag is cleared last, after
  // the cursor is restored.
  e.SetEstado(textoCuentas());
  d.Cursor(false);
  e.SetEnProceso(false);
}

}  // namespace tien21
