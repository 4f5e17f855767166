/*
 * Writes the Spar master rows already loaded into lists (families and subfamilies, bar codes,
 * articles, prices, offers) into the company database, and moves the read files away afterwards.
 * Each list has its own step built on TPasoSpar, which binds a query and a statement to the
 * context's main transaction. Each step's Ejecuta runs Fila for each row while the run flag stays
 * set, then TrasFila updates the status and progress. Every write goes through Guarda, which
 * commits it at once. A row that fails is rolled back with Deshace, counted under its step's error
 * counter and marked with the error picture, and the loop goes on with the next row.
 */
#include "partners/spar/ImportacionSpar.h"

#include <cmath>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "model/parties/Proveedor.h"
#include "model/pricing/OfertaDto.h"
#include "model/pricing/TarifaArticulo.h"
#include "partners/core/CodigoBarrasUnico.h"
#include "partners/core/EstadoProceso.h"
#include "partners/core/PasoRegistro.h"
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

namespace {

// Widths in characters as Utf8Length and Utf8Copy count them. A family or subfamily code over its
// width is not imported, while names, aliases and magnitudes are cut to their width.
constexpr size_t kAnchoFamilia = 3;
constexpr size_t kAnchoSubfamilia = 4;
constexpr size_t kAnchoNombreFamilia = 15;
constexpr size_t kAnchoMagnitud = 2;
constexpr size_t kAnchoNombre = 60;
constexpr size_t kAnchoAlias = 25;

// The VAT table: IVA_ is the code and IVA the percentage. The article step reads it once per run,
// and FindCodigoIvaSpar reads it again on each call.
constexpr const char* kIvas = "SELECT IVA_, IVA FROM IVA ORDER BY IVA_";

// "A" and "M" both mean insert-or-update, because each step checks whether the record exists. "B"
// is handled apart, and any other value leaves the row alone in the steps that use this test.
bool AltaOModificacion(const std::string& modif) { return modif == "A" || modif == "M"; }

// A text field of a row by its name in the record (partners/spar/MaestrosSpar),
// trimmed: the load keeps the fields as they came.
std::string Campo(const TRegistrosCargados& filas, size_t i, const char* nombre) {
  return Trim(filas.Texto(i, nombre));
}

// For a code longer than TArticulo::kLongitudCodigo. The row is refused rather than cut.
std::string TextoCodigoLargo(const std::string& codigo) {
  return "El código de artículo " + codigo +
         " tiene más caracteres de los soportados por Tarvex ERP. No importado.";
}

// The part every step shares: the run state, the main transaction, one write
// at a time in a savepoint and committed at once.
struct TPasoSpar {
  // The caller's context: database, main transaction, run state and the company settings the steps
  // read.
  TContextoSpar& c;
  TRegistrosCargados& filas;
  // Both query and sql work in the context's main transaction, so a look-up sees the writes of the
  // same open transaction.
  db::Query query;
  db::Statement sql;
  // Wraps each write so that a stop or a failure is handled the same way in every step.
  TPasoRegistro paso;
  // Filled by paso.alFallar. Guarda reads it to build the exception it raises.
  std::string fallo;  // the text of the last failed write

  TPasoSpar(TContextoSpar& contexto, TRegistrosCargados& lista)
      : c(contexto),
        filas(lista),
        query(contexto.database, contexto.transaction),
        sql(contexto.database, contexto.transaction),
        paso(contexto.estado, contexto.transaction) {
    paso.entreRegistros = false;  // the loops step the progress themselves
    // The record's name is ignored here; only the failure text is kept for Guarda.
    paso.alFallar = [this](const std::string&, const std::string& texto) { fallo = texto; };
  }

  // Image 0 is the log's plain entry; callers pass imagen_spar values for warnings and errors.
  void Log(const std::string& texto, int imagen = 0) { c.estado.AddIncidencia(texto, imagen); }
  // A failed row's error as its incidence gives it: the database's note
  // after the error's own text, a look-up's as much as a write's (Guarda's
  // error carries its note already).
  static std::string TextoError(const std::exception& e) {
    return ConDetalle(e.what(), db::DetalleDe(e));
  }

  // Sets only the row's picture; the overload below also replaces the row's caption text.
  void Marca(size_t i, int imagen) { filas.SetImagen(i, imagen); }
  void Marca(size_t i, int imagen, std::string caption) {
    filas.SetImagen(i, imagen);
    filas.SetCaption(i, std::move(caption));
  }

  // One write and its commit. A failure reaches the caller as an exception
  // with its text, the write undone; false when a stop undid it.
  bool Guarda(const std::string& registro, const std::function<void()>& escribe) {
    db::Transaction& tr = c.transaction;
    // A previous commit or a Deshace leaves the transaction closed, so every write reopens it
    // here.
    if (!tr.InTransaction()) tr.StartTransaction();
    const TResultadoRegistro resultado =
        paso.Procesa(registro, [&]() -> std::optional<std::string> {
          // The write and its commit both run inside Procesa. A failure in either one therefore
          // counts as the record's failure, and Procesa undoes it.
          escribe();
          tr.Commit();
          return std::nullopt;
        });
    // The text comes from the alFallar callback, with the step's detail appended, so the row's
    // catch can log it.
    if (resultado == TResultadoRegistro::Fallido)
      throw Exception(ConDetalle(fallo, paso.Detalle()));
    // Any result other than Guardado or Fallido means the run was stopped and the write undone, so
    // callers skip their mark and count.
    return resultado == TResultadoRegistro::Guardado;
  }

  void Deshace() {
    db::Transaction& tr = c.transaction;
    // After a commit nothing is open, and there is nothing to undo.
    if (!tr.InTransaction()) return;
    try {
      tr.Rollback();
    } catch (const std::exception&) {
      // The connection is gone: nothing open was committed either.
    }
  }

  void Inicio(TListaSpar lista) {
    // The callback is optional; it lets the form bring the step's list into view.
    if (c.alMostrarLista) c.alMostrarLista(lista);
    // The progress maximum is the row count, and TrasFila steps it once per row.
    c.estado.InicioProgreso(static_cast<int>(filas.Count()));
  }

  void TrasFila(const char* texto, size_t i) {
    // Completes the caller's text, which ends in "(". For example, "Importando precios (" at i = 2
    // of 10 rows becomes "Importando precios (3/10)".
    c.estado.SetEstado(texto + std::to_string(i + 1) + "/" + std::to_string(filas.Count()) + ")");
    // The loops step progress here themselves, since paso.entreRegistros is off.
    c.estado.EntreRegistros();
  }
};

// ---- families and subfamilies

struct TRunFamilias : TPasoSpar {
  using TPasoSpar::TPasoSpar;

  // The family of the row, committed; its mark (6 or 9).
  int Familia(const std::string& codigo, const std::string& nombre) {
    // Stays Creado unless the look-up finds the family, in which case it becomes Actualizado.
    int marca = imagen_spar::Creado;
    Guarda(codigo, [&] {
      TFamilia familia;
      familia.SetFamilia(codigo);
      familia.SetNombre(nombre);
      // A positive Select count means the family is stored. The update then keeps its stored
      // accounts and replaces only the name.
      if (familia.Select(query) > 0) {
        // The look-up brought the stored name; the accounts stay as stored.
        familia.SetNombre(nombre);
        familia.Update(sql);
        Log("Se ha actualizado la familia " + codigo);
        marca = imagen_spar::Actualizado;
      } else {
        familia.Insert(sql);
        Log("Se ha creado una nueva familia " + codigo);
      }
    });
    return marca;
  }

  void Subfamilia(size_t i, const std::string& codigo, const std::string& nombre,
                  const std::string& familiaCodigo) {
    // Committed after its family's own commit in Familia, so the family row already exists when
    // the subfamily is written.
    Guarda(codigo, [&] {
      TFamilia familia;
      familia.SetFamilia(familiaCodigo);
      TSubFamilia subfamilia;
      subfamilia.SetFamilia(&familia);
      // The subfamily points at the local familia object, which carries the row's family code into
      // the look-up and the write.
      subfamilia.SetSubFamilia(codigo);
      subfamilia.SetNombre(nombre);
      if (subfamilia.Select(query) > 0) {
        subfamilia.SetSubFamilia(codigo);
        // The update rewrites the property rows from the set: loaded, they
        // stay. The load also brings back the stored name and family.
        subfamilia.LoadPropiedades(query);
        subfamilia.SetNombre(nombre);
        // The load may have put the stored family's code into the shared familia object. Setting
        // it back makes the update write the row's family, so a subfamily can move to another
        // family.
        familia.SetFamilia(familiaCodigo);
        subfamilia.Update(sql);
        Log("Se ha actualizado la subfamilia " + codigo);
      } else {
        subfamilia.Insert(sql);
        Log("Se ha creado una nueva subfamilia " + codigo);
        // Only a new subfamily changes the caption; an update keeps the row's caption.
        filas.SetCaption(i, "Creada correctamente");
      }
    });
  }

  void Fila(size_t i) {
    const std::string modif = Campo(filas, i, "Modif");
    const std::string codSub = Campo(filas, i, "CodSubfamilia");
    // Names are cut to kAnchoNombreFamilia characters before trimming. A 20-character description
    // therefore keeps its first 15 characters, less any trailing blanks.
    const std::string nomSub =
        Trim(Utf8Copy(filas.Texto(i, "DescSubfamilia"), 0, kAnchoNombreFamilia));
    const std::string codFam = Campo(filas, i, "CodFamilia");
    const std::string nomFam =
        Trim(Utf8Copy(filas.Texto(i, "DescFamilia"), 0, kAnchoNombreFamilia));
    // Rows that are not A or M are skipped with no count and no mark.
    if (!AltaOModificacion(modif)) return;
    try {
      // With no valid family nothing is written, not even the subfamily.
      if (codFam.empty() || Utf8Length(codFam) > kAnchoFamilia) {
        c.estado.Suma("FamiliasErrores");
        Log("La familia " + codFam + " no se importará");
        Marca(i, imagen_spar::Aviso);
        return;
      }
      // The family is written first so that the subfamily written next refers to a stored family.
      const int marca = Familia(codFam, nomFam);
      const bool subValida = !codSub.empty() && Utf8Length(codSub) <= kAnchoSubfamilia;
      // An empty subfamily code writes nothing and logs nothing; only an over-long one is logged
      // below.
      if (subValida) Subfamilia(i, codSub, nomSub, codFam);
      if (Utf8Length(codSub) > kAnchoSubfamilia)
        Log("La subfamilia " + codSub + " no se importará");
      c.estado.Suma("FamiliasImportadas");
      // The row still counts as imported when its subfamily was left out. For example, family "01"
      // with subfamily "ABCDE" (5 characters) writes the family, logs the subfamily, and marks the
      // row Aviso.
      Marca(i, subValida ? marca : imagen_spar::Aviso);
    } catch (const std::exception& e) {
      c.estado.Suma("FamiliasErrores");
      Log("Error importando familia/subfamilia");
      Log(TextoError(e));
      Deshace();
      Marca(i, imagen_spar::Error);
    }
  }

  bool Ejecuta() {
    Inicio(TListaSpar::Familias);
    bool completo = true;
    try {
      // Clearing the run flag stops the loop before the next row; the rows already committed stay.
      for (size_t i = 0; i < filas.Count() && c.estado.EnProceso(); ++i) {
        Fila(i);
        TrasFila("Importando famílias/subfamilias (", i);
      }
    } catch (const std::exception& e) {
      // Outside a row's own handling: the step ends, the run goes on.
      completo = false;
      Log("Error importando familia/subfamilia");
      Log(e.what());
      // Shown only for errors that escape a row's own handling, such as those raised by TrasFila.
      ui::ShowMessage(c.tituloAplicacion,
                      "Error importando familia/subfamilia.\r\n\r\n" + std::string(e.what()),
                      ui::MsgIcon::Stop, ui::mbOK);
    }
    c.estado.FinProgreso();
    return completo;
  }
};

// ---- bar codes

struct TRunCodigosBarras : TPasoSpar {
  using TPasoSpar::TPasoSpar;

  // A code that exactly one row holds for another article stays there: moving
  // it would take it from an article the partner did not name.
  void AltaCodigo(size_t i, TArticulo& articulo, const std::string& codigo,
                  const std::string& articuloCodigo) {
    TCodigoBarras barras;
    barras.SetCodigo(codigo);
    barras.SetOwner(&articulo);
    // The code is already stored on this very article, so it counts as imported and is marked
    // updated with nothing written.
    if (barras.Exists(query)) {
      Log("Ya existe el código de barras " + codigo + " del artículo " + articuloCodigo);
      Marca(i, imagen_spar::Actualizado, "Actualizado correctamente");
      c.estado.Suma("CodigosBarrasImportados");
      return;
    }
    // Set before both writes below, so both the update and the insert store the type EAN13.
    barras.SetTipo("EAN13");
    const std::optional<std::string> duenio = ArticuloDelCodigoBarras(query, codigo);
    // A code held by another article is a warning, not an error, and that article keeps it.
    if (duenio && *duenio != articuloCodigo) {
      const std::string texto =
          "El código de barras " + codigo + " pertenece al artículo " + *duenio + ". No importado.";
      Log(texto);
      Marca(i, imagen_spar::Aviso, texto);
      c.estado.Suma("CodigosBarrasErrores");
      return;
    }
    // A false result means a stop undid the write: no mark and no count.
    if (!Guarda(codigo, [&] {
          if (duenio) {
            barras.Update(sql);
            Log("Se ha actualizado el código de barras " + codigo + " al artículo " +
                articuloCodigo);
          } else {
            barras.Insert(sql);
            Log("Se ha creado el código de barras " + codigo + " del artículo " + articuloCodigo);
          }
        }))
      return;
    Marca(i, imagen_spar::Creado, "Creado correctamente");
    c.estado.Suma("CodigosBarrasImportados");
  }

  void Fila(size_t i) {
    const std::string modif = Campo(filas, i, "Modif");
    const std::string articuloCodigo = Campo(filas, i, "CodArticulo");
    const std::string codigo = Campo(filas, i, "CodBarras");
    // Both codes are needed, since a bar code is stored under its article.
    if (codigo.empty() || articuloCodigo.empty()) {
      const char* texto = "Código de barras o artículo vacío. No importado.";
      Log(texto);
      c.estado.Suma("CodigosBarrasErrores");
      Marca(i, imagen_spar::Aviso, texto);
      return;
    }
    const bool alta = AltaOModificacion(modif);
    // Checked for A, M and B alike, so that a delete never targets a truncated code.
    if ((alta || modif == "B") && Utf8Length(articuloCodigo) > TArticulo::kLongitudCodigo) {
      // Cut to ARTICULO_'s width it would name another article.
      const std::string texto = TextoCodigoLargo(articuloCodigo);
      Log(texto);
      Marca(i, imagen_spar::Error, texto);
      c.estado.Suma("CodigosBarrasErrores");
      return;
    }
    try {
      TArticuloConCompanias articulo;
      articulo->SetArticulo(articuloCodigo);
      if (alta) {
        // An unknown article is created bare, named by its own code, and committed on its own
        // before the bar code is written.
        if (!articulo->Exists(query)) {
          articulo->SetNombre(articuloCodigo);
          if (!Guarda(articuloCodigo, [&] {
                articulo->Insert(sql);
                Log("Creado el artículo " + articuloCodigo +
                    " asociado a un código de barras recibido");
              }))
            return;
        }
        AltaCodigo(i, *articulo, codigo, articuloCodigo);
        // AltaCodigo has already counted and marked the row.
        return;
      }
      if (modif == "B") {
        // An unknown article has no code to lose: the delete finds no row.
        TCodigoBarras barras;
        barras.SetCodigo(codigo);
        barras.SetOwner(articulo.Get());
        if (!Guarda(codigo, [&] { barras.Delete(sql); })) return;
        Log("Código de barras eliminado " + codigo + " del artículo " + articuloCodigo);
        Marca(i, imagen_spar::Eliminado, "Eliminado correctamente");
      }
      // Rows whose Modif is neither A, M nor B also reach here, so they count as imported with no
      // mark.
      c.estado.Suma("CodigosBarrasImportados");
    } catch (const std::exception& e) {
      c.estado.Suma("CodigosBarrasErrores");
      Log("Error importando códigos de barras");
      Log(TextoError(e));
      Deshace();
      Marca(i, imagen_spar::Error);
    }
  }

  // There is no outer handler here: Fila catches each row's errors itself.
  void Ejecuta() {
    Inicio(TListaSpar::CodigosBarras);
    for (size_t i = 0; i < filas.Count() && c.estado.EnProceso(); ++i) {
      Fila(i);
      TrasFila("Importando códigos de barras (", i);
    }
    c.estado.FinProgreso();
  }
};

// ---- articles

// A row of lvArticulos as the step reads it, in the order it reads it.
struct TFilaArticulo {
  TDateTime fecha;
  std::string modif;
  std::string codigo;
  std::string nombre;
  std::string alias;
  std::string ivaTexto;
  // -1 when the row's percentage matches no VAT code; Alta then refuses the row.
  int iva = -1;
  std::string subfamilia;
  double precio = 0;
  double udsFrac = 0;
  double udsForm = 0;
  std::string magnitud;
  std::string almacen;
};

struct TRunArticulos : TPasoSpar {
  using TPasoSpar::TPasoSpar;
  // Pairs of percentage and code, in code order as kIvas returns them.
  std::vector<std::pair<double, int>> ivas;  // the VAT table, read once a step

  int CodigoIva(double porcentaje) const {
    // Compared in rounded hundredths, so a percentage read as 20.999999 still finds the 21.00
    // entry (2100 on both sides). The first match in code order wins.
    const long long buscado = std::llround(porcentaje * 100);
    for (const auto& [valor, codigo] : ivas)
      if (std::llround(valor * 100) == buscado) return codigo;
    return -1;
  }

  // Errors here end the step: they are no record's fault.
  TFilaArticulo Lee(size_t i) const {
    TFilaArticulo f;
    // Lee reads values typed by the load (dates and numbers) through Valor, and text fields
    // through Campo.
    f.fecha = filas.Valor(i, "Fecha");
    f.modif = Campo(filas, i, "Modif");
    f.codigo = Campo(filas, i, "CodArticulo");
    // The description is trimmed, cut to 60 characters, then trimmed again, so the cut cannot
    // leave trailing blanks.
    f.nombre = Trim(Utf8Copy(Campo(filas, i, "Descripcion"), 0, kAnchoNombre));
    f.alias = Trim(Utf8Copy(Campo(filas, i, "DescCorta"), 0, kAnchoAlias));
    f.ivaTexto = Campo(filas, i, "Iva");  // as shown, for the message
    // Reads the number, not the shown text, so formatting differences do not stop a match.
    f.iva = CodigoIva(filas.Valor(i, "Iva"));
    f.subfamilia = Campo(filas, i, "CodSubfamilia");
    f.precio = filas.Valor(i, "PrecioCompra");
    f.udsFrac = filas.Valor(i, "UdsFrac");
    f.udsForm = filas.Valor(i, "UdsForm");
    // The unit code is cut to its 2-character column rather than refused.
    f.magnitud = Utf8Copy(Campo(filas, i, "Magn"), 0, kAnchoMagnitud);
    // The capacity is never stored; the load refused a row where it is no number.
    f.almacen = Campo(filas, i, "Almacen");
    return f;
  }

  // The stored rows an update writes back from memory.
  void Carga(TArticulo& articulo) {
    articulo.Select(query);
    articulo.LoadAlmacenes(query);
    articulo.LoadCodigosBarras(query);
    articulo.LoadRefsProveedor(query);
    articulo.LoadImpresoras(query);
    articulo.LoadMonitores(query);
    articulo.LoadGruposExtra(query);
  }

  // An empty field keeps what an existing article has: the partner leaves it
  // blank when it has nothing to say. A code that names no row clears it.
  void Clasifica(TArticulo& articulo, const TFilaArticulo& f, bool existe) {
    TSubFamilia& subfamilia = *articulo.GetSubFamilia();
    // An over-long subfamily code is not looked up, so the article keeps whatever subfamily it
    // already had.
    if (Utf8Length(f.subfamilia) <= kAnchoSubfamilia && !(existe && f.subfamilia.empty())) {
      TFamilia& familia = *subfamilia.GetFamilia();
      // The look-up may overwrite the family held by the subfamily object. Keeping the earlier
      // code lets a miss restore it while the subfamily code is cleared.
      const std::string familiaAntes = familia.GetFamilia();
      subfamilia.SetSubFamilia(f.subfamilia);
      if (subfamilia.Select(query) == 0) {
        subfamilia.SetSubFamilia("");
        familia.SetFamilia(familiaAntes);
      }
    }
    if (!(existe && f.magnitud.empty())) {
      TMagnitud& magnitud = *articulo.GetMagnitud();
      magnitud.SetMagnitud(f.magnitud);
      // A magnitude code with no row is cleared rather than stored unmatched.
      if (magnitud.Select(query) == 0) magnitud.SetMagnitud("");
    }
  }

  double CosteBruto(const TArticulo& articulo, double precio) const {
    // Purchase prices stored without VAT keep the store's price as it is.
    if (!c.ivaIncPreciosCompras) return precio;
    const TIva& iva = articulo.GetIvaCompra();
    const double t = iva.GetIva() + (c.recIncPreciosCompras ? iva.GetRec() : 0);
    // Adds the VAT, plus the surcharge when the company's purchase prices include it. For example,
    // 10.00 with 21% VAT and 5.2% surcharge gives t = 26.2 and 12.62.
    return precio * ((t + 100) / 100);
  }

  void Alta(size_t i, const TFilaArticulo& f, bool existe, TArticulo& articulo) {
    try {
      // An update rewrites the article's dependent rows from memory, so they are loaded first. A
      // new article instead takes its start date from the row.
      if (existe)
        Carga(articulo);
      else
        articulo.SetFechaAlta(f.fecha);
      // Every imported article is set to the context's supplier, existing ones included.
      articulo.GetProveedor()->SetProveedor(c.proveedor);
      articulo.SetNombre(f.nombre);
      articulo.SetArtAlias(f.alias);
      Clasifica(articulo, f, existe);
      // Checked after the in-memory changes but before any write, so a refused row leaves the
      // database as it was.
      if (f.iva == -1) {
        const std::string texto = "El IVA con porcentaje " + f.ivaTexto +
                                  "% no existe. El artículo " + f.codigo + " no se importará.";
        Log(texto, imagen_spar::Error);
        c.estado.Suma("ArticulosErrores");
        Marca(i, imagen_spar::Error, texto);
        return;
      }
      articulo.GetIva()->SetCodigoIva(f.iva);
      // Loads the percentage and surcharge that CosteBruto reads through the purchase VAT copy.
      articulo.GetIva()->Select(query);
      // The purchase VAT type is the same row: a copy spares its second read.
      articulo.GetIvaCompra().Assign(*articulo.GetIva());
      articulo.SetCosteBruto(CosteBruto(articulo, f.precio));
      articulo.SetFactor(f.udsForm);
      articulo.SetFactorCompra(f.udsFrac);
      // Only in memory; the warehouse row is stored with the article's update or insert below.
      AddAlmacenArticuloSpar(articulo, f.almacen);
      if (existe) {
        Log("Actualizando artículo " + f.codigo + ".");
        if (!Guarda(f.codigo, [&] { articulo.UpdateArticulo(sql, query, false); })) return;
        Log("Artículo actualizado.");
        c.estado.Suma("ArticulosImportados");
        Marca(i, imagen_spar::Actualizado, "Artículo actualizado.");
      } else {
        Log("Importando artículo " + f.codigo + ".");
        if (!Guarda(f.codigo, [&] { articulo.Insert(sql); })) return;
        Log("Artículo importado.");
        c.estado.Suma("ArticulosImportados");
        Marca(i, imagen_spar::Creado, "Artículo importado.");
      }
    } catch (const std::exception& e) {
      Log("Se ha producido un error guardando el artículo " + f.codigo + " en la base de datos.",
          imagen_spar::Error);
      Log(TextoError(e), imagen_spar::Error);
      Deshace();
      c.estado.Suma("ArticulosErrores");
      Marca(i, imagen_spar::Error, "Error guardando artículo. Revise las incidencias.");
    }
  }

  void Baja(size_t i, const TFilaArticulo& f, TArticulo& articulo) {
    try {
      // Removing an unknown article is counted as imported, with a warning mark, since there is
      // nothing to remove.
      if (!articulo.Exists(query)) {
        Log("Artículo de baja no existente.");
        c.estado.Suma("ArticulosImportados");
        Marca(i, imagen_spar::Aviso, "Artículo de baja no existente.");
        return;
      }
      Carga(articulo);
      // Removal only stamps the end date. The full load above keeps the article's other rows when
      // the update writes them back.
      articulo.SetFechaBaja(f.fecha);
      if (!Guarda(f.codigo, [&] { articulo.UpdateArticulo(sql, query, false); })) return;
      Log("Artículo dado de baja correctamente.");
      c.estado.Suma("ArticulosImportados");
      Marca(i, imagen_spar::Actualizado, "Artículo dado de baja correctamente.");
    } catch (const std::exception&) {
      Deshace();
      const std::string texto = "Error dando de baja artículo " + f.codigo;
      Log(texto);
      c.estado.Suma("ArticulosErrores");
      Marca(i, imagen_spar::Error, texto);
    }
  }

  void Fila(size_t i) {
    // Outside any handler on purpose: a failure to read the row ends the whole step in Ejecuta.
    const TFilaArticulo f = Lee(i);
    const bool alta = AltaOModificacion(f.modif);
    // Rows whose Modif is not A, M or B are skipped uncounted.
    if (!alta && f.modif != "B") return;
    if (Utf8Length(f.codigo) > TArticulo::kLongitudCodigo) {
      // Cut to ARTICULO_'s width it would name another article.
      const std::string texto = TextoCodigoLargo(f.codigo);
      Log(texto, imagen_spar::Error);
      c.estado.Suma("ArticulosErrores");
      Marca(i, imagen_spar::Error, texto);
      return;
    }
    TArticuloConCompanias articulo;
    articulo->SetArticulo(f.codigo);
    if (f.modif == "B") {
      Baja(i, f, *articulo);
      return;
    }
    // Set before the existence check, so both insert and update store the store's code as the
    // supplier reference.
    articulo->SetRefProveedor(f.codigo);
    // Decides between update and insert. Alta relies on it to load the stored rows before an
    // update.
    const bool existe = articulo->Exists(query);
    Alta(i, f, existe, *articulo);
  }

  void LeeIvas() {
    ivas.clear();
    query.SetSQL(kIvas);
    query.ForEachRow([&](db::Query& fila) {
      ivas.emplace_back(fila.FieldByName("IVA").AsDouble(),
                        static_cast<int>(fila.FieldByName("IVA_").AsInteger()));
      // Returning true keeps ForEachRow going to the last row.
      return true;
    });
    query.Close();
  }

  bool Ejecuta() {
    Inicio(TListaSpar::Articulos);
    bool completo = true;
    try {
      // Nothing in the run changes IVA: one read serves every row.
      LeeIvas();
      for (size_t i = 0; i < filas.Count() && c.estado.EnProceso(); ++i) {
        Fila(i);
        TrasFila("Importando artículos (", i);
      }
    } catch (const std::exception& e) {
      completo = false;
      // A code the database cannot look up ends the step here: the note
      // names it.
      const std::string texto = "Error importando artículos " + TextoError(e);
      ui::ShowMessage(c.titulo, texto, ui::MsgIcon::Stop, ui::mbOK);
      Log(texto);
    }
    c.estado.FinProgreso();
    return completo;
  }
};

}  // namespace

bool ImportFamiliasSpar(TContextoSpar& contexto, TRegistrosCargados& filas) {
  // False only when an error outside a row's own handling ended the step early.
  return TRunFamilias(contexto, filas).Ejecuta();
}

void ImportCodigosBarrasSpar(TContextoSpar& contexto, TRegistrosCargados& filas) {
  TRunCodigosBarras(contexto, filas).Ejecuta();
}

bool ImportArticulosSpar(TContextoSpar& contexto, TRegistrosCargados& filas) {
  // False when the step ended on an error outside a row, such as an unreadable row or a failed VAT
  // read.
  return TRunArticulos(contexto, filas).Ejecuta();
}

int FindCodigoIvaSpar(db::Query& query, double porcentaje) {
  // Uses the same rounding in hundredths as the article step, so both find the same code for the
  // same percentage.
  const long long buscado = std::llround(porcentaje * 100);
  int codigo = -1;
  query.SetSQL(kIvas);
  query.ForEachRow([&](db::Query& fila) {
    if (std::llround(fila.FieldByName("IVA").AsDouble() * 100) != buscado) return true;
    codigo = static_cast<int>(fila.FieldByName("IVA_").AsInteger());
    // Returning false stops at the first match. With no match the code stays -1.
    return false;
  });
  query.Close();
  return codigo;
}

bool AddAlmacenArticuloSpar(TArticulo& articulo, const std::string& almacen) {
  return articulo.RegistrarEnAlmacen(almacen);
}

void MueveImportados(const std::vector<TFicheroLeido>& ficheros, TEstadoProceso& estado) {
  for (const TFicheroLeido& fichero : ficheros) {
    // Compared with the fingerprint taken at load time, so rows never read into the lists are
    // never archived unseen.
    const std::optional<THuellaFichero> ahora = HuellaFichero(fichero.ruta);
    // A file gone since the load is skipped without a message.
    if (!ahora) continue;  // gone: nothing to move
    if (*ahora != fichero.huella) {
      estado.AddIncidencia("El fichero " + fichero.nombre +
                               " ha cambiado desde que se cargó y se queda en su carpeta: vuelva "
                               "a cargarlo para importar lo que ha cambiado.",
                           imagen_spar::Aviso);
      continue;
    }
    std::error_code ec;
    // Moves the file into the "importados" folder beside it. A failed rename is ignored through
    // ec, and the file stays where it was.
    std::filesystem::rename(
        fichero.ruta, fichero.ruta.parent_path() / "importados" / fichero.ruta.filename(), ec);
  }
}

namespace {

// ---- tariff prices

// DESGLOSE_ 0 is the article itself, as for its bar codes: the line and its
// removal name the same row.
constexpr const char* kLineaTarifa =
    "UPDATE OR INSERT INTO TARIFARTLIN (TARIFART_, ARTICULO_, DESGLOSE_, CONCEPTO, PTV, PTVS, "
    "TIMEUPDATE, SINCRONIZADO) "
    "VALUES (:TARIFART_, :ARTICULO_, 0, '', :PTV, 0, :TIMEUPDATE, 'S') "
    "MATCHING (TARIFART_, ARTICULO_, DESGLOSE_)";
const columnas::Registro kRegistroLineaTarifa{"TARIFARTLIN", "update or insert (Spar)",
                                              kLineaTarifa};
// Removes only the article's own line (DESGLOSE_ 0), the same row kLineaTarifa writes.
constexpr const char* kBorraLineaTarifa =
    "DELETE FROM TARIFARTLIN WHERE TARIFART_=:TARIFART_ AND ARTICULO_=:ARTICULO_ AND DESGLOSE_=0";

// A row of lvPrecios as the step reads it, in the order it reads it.
struct TFilaPrecio {
  std::string modif;
  std::string codigo;
  std::string tarifa;  // upper-cased: the header stores it so, the line must match it
  double precio = 0;
  TDateTime fecha = 0;
};

struct TRunPrecios : TPasoSpar {
  using TPasoSpar::TPasoSpar;

  TFilaPrecio Lee(size_t i) const {
    TFilaPrecio f;
    f.modif = Campo(filas, i, "Modif");
    f.codigo = Campo(filas, i, "CodArticulo");
    f.tarifa = UpperCase(Campo(filas, i, "Tarifa"));
    f.precio = filas.Valor(i, "Precio");
    f.fecha = filas.Valor(i, "FechaPrecio");
    return f;
  }

  // The store's price includes VAT; the company's prices may not.
  double PrecioVenta(const TIva* iva, double precio) const {
    if (c.ivaIncPrecios || iva == nullptr) return precio;
    const double t = iva->GetIva() + (c.recIncPrecios ? iva->GetRec() : 0);
    return precio / ((t + 100) / 100);
  }

  // The article of the row, created bare when it is missing; the sales VAT
  // type the price rule divides by (null: none).
  const TIva* Articulo(const TFilaPrecio& f, TArticulo& articulo) {
    articulo.SetArticulo(f.codigo);
    TIva& iva = *articulo.GetIva();
    if (articulo.Exists(query)) {
      // This writes the article back, so every dependent row is loaded first for UpdateArticulo.
      if (c.usarPrecioEnTarifa) {
        Log("Actualizando tarifa 1 en artículo " + f.codigo + ".");
        Carga(articulo);
      } else if (!c.ivaIncPrecios) {
        // Only the VAT code is needed, and only when prices exclude VAT. With VAT included the
        // division is skipped anyway.
        articulo.Select(query);  // its VAT type, nothing written back
      }
      // A code of 0 or below has no VAT row, so no divisor is used.
      if (iva.GetCodigoIva() > 0) iva.Select(query);
      const TIva* tipo = iva.GetCodigoIva() > 0 ? &iva : nullptr;
      if (!c.usarPrecioEnTarifa) return tipo;
      articulo.SetTarifa1(PrecioVenta(tipo, f.precio));
      // A stop during the update returns no VAT type. Alta then sees the stopped run and writes no
      // tariff line.
      if (!Guarda(f.codigo, [&] { articulo.UpdateArticulo(sql, query, false); })) return nullptr;
      Log("Artículo actualizado.");
      return tipo;
    }
    Log("Artículo " + f.codigo + " no existe. Intentando crearlo.");
    articulo.SetNombre(f.codigo);
    const TIva* tipo = nullptr;
    if (!c.ivaIncPrecios) {
      // Prices without VAT: the new article takes the type the prices are
      // divided by, so that its own price and the tariff's agree.
      iva.SetCodigoIva(c.sparIva);
      // A setting of 0 or less, or a code with no row, leaves the new article with code -1 and no
      // divisor.
      if (c.sparIva > 0 && iva.Select(query) > 0)
        tipo = &iva;
      else
        iva.SetCodigoIva(-1);
    }
    if (c.usarPrecioEnTarifa) articulo.SetTarifa1(PrecioVenta(tipo, f.precio));
    if (!Guarda(f.codigo, [&] { articulo.Insert(sql); })) return nullptr;
    Log("Artículo creado.");
    return tipo;
  }

  // The stored rows an update writes back from memory.
  void Carga(TArticulo& articulo) {
    articulo.Select(query);
    articulo.LoadAlmacenes(query);
    articulo.LoadCodigosBarras(query);
    articulo.LoadRefsProveedor(query);
    articulo.LoadImpresoras(query);
    articulo.LoadMonitores(query);
    articulo.LoadGruposExtra(query);
  }

  // False when a stop undid a write.
  bool Tarifa(const std::string& codigo) {
    TTarifaArticulo tarifa;
    tarifa.SetTarifArt(codigo);
    // An existing tariff header is used as stored; only a missing one is created, with its code as
    // description.
    if (tarifa.Select(query) > 0) return true;
    Log("Tarifa " + codigo + " no existe. Intentando crearla.");
    tarifa.SetDescripcion(codigo);
    if (!Guarda(codigo, [&] { tarifa.Insert(sql); })) return false;
    Log("Tarifa creada correctamente.");
    return true;
  }

  void Alta(size_t i, const TFilaPrecio& f) {
    TArticuloConCompanias articulo;
    const TIva* iva = Articulo(f, *articulo);
    // The article, the header and the line are committed one after another. A stop between them
    // leaves the earlier writes in place.
    if (!c.estado.EnProceso() || !Tarifa(f.tarifa)) return;
    const bool guardado = Guarda(f.codigo, [&] {
      sql.SetSQL(kLineaTarifa);
      sql.ParamByName("TARIFART_").SetString(f.tarifa);
      sql.ParamByName("ARTICULO_").SetString(f.codigo);
      // The line stores the price after the VAT rule, the same value SetTarifa1 stores on the
      // article.
      sql.ParamByName("PTV").SetDouble(PrecioVenta(iva, f.precio));
      // Only the date part of the row's price date is stored.
      sql.ParamByName("TIMEUPDATE").SetDateTime(DateOf(f.fecha));
      sql.ExecQuery();
    });
    if (!guardado) return;
    Log("Precio del artículo " + f.codigo + " añadido/actualizado correctamente.");
    Marca(i, imagen_spar::Creado, "Importado/actualizado correctamente");
  }

  void Baja(size_t i, const TFilaPrecio& f) {
    // A code longer than TARIFART_ names no line; Firebird would refuse it.
    if (Utf8Length(f.tarifa) <= TTarifaArticulo::kLongitudCodigo && !Guarda(f.codigo, [&] {
          sql.SetSQL(kBorraLineaTarifa);
          sql.ParamByName("TARIFART_").SetString(f.tarifa);
          sql.ParamByName("ARTICULO_").SetString(f.codigo);
          sql.ExecQuery();
        }))
      return;
    Log("Precio del artículo " + f.codigo + " eliminado correctamente.");
    Marca(i, imagen_spar::Eliminado, "Eliminado correctamente");
  }

  void Fila(size_t i) {
    try {
      // Read inside the handler, so an unreadable row is that row's error and the step goes on.
      const TFilaPrecio f = Lee(i);
      if (f.codigo.empty()) {
        const char* texto = "Artículo vacío. No importado.";
        Log(texto);
        c.estado.Suma("PreciosErrores");
        Marca(i, imagen_spar::Aviso, texto);
        return;
      }
      const bool alta = AltaOModificacion(f.modif);
      if ((alta || f.modif == "B") && Utf8Length(f.codigo) > TArticulo::kLongitudCodigo) {
        // Cut to ARTICULO_'s width it would name another article.
        const std::string texto = TextoCodigoLargo(f.codigo);
        Log(texto);
        c.estado.Suma("PreciosErrores");
        Marca(i, imagen_spar::Error, texto);
        return;
      }
      if (alta)
        Alta(i, f);
      else if (f.modif == "B")
        Baja(i, f);
      // Counted only while the run continues. Rows whose Modif is not A, M or B are also counted,
      // although nothing is written for them.
      if (c.estado.EnProceso()) c.estado.Suma("PreciosImportados");
    } catch (const std::exception& e) {
      c.estado.Suma("PreciosErrores");
      Log("Error importando precios");
      Log(TextoError(e));
      Deshace();
      Marca(i, imagen_spar::Error);
    }
  }

  void Ejecuta() {
    Inicio(TListaSpar::Precios);
    for (size_t i = 0; i < filas.Count() && c.estado.EnProceso(); ++i) {
      Fila(i);
      TrasFila("Importando precios (", i);
    }
    c.estado.FinProgreso();
  }
};

// ---- offers

// The stored offers that end the Spar offer of the article with these days:
// they begin and end now. Offers already over stay as they ended.
constexpr const char* kFinOfertas =
    "UPDATE OFERTA_DTO SET FECHAINI=:FECHAACTUAL, HORAINI=:HORAACTUAL, FECHAFIN=:FECHAACTUAL, "
    "HORAFIN=:HORAACTUAL "
    "WHERE OFERTA_ IN ("
    "SELECT OD.OFERTA_ FROM OFERTADETALLE OD "
    "LEFT JOIN OFERTA_DTO ODTO ON ODTO.OFERTA_=OD.OFERTA_ "
    "WHERE OD.ARTICULO=:ARTICULO AND ODTO.FECHAINI=:FECHAINI AND ODTO.FECHAFIN=:FECHAFIN AND "
    "ODTO.FECHAFIN>=CURRENT_DATE)";

// 0 when the number names no offer, which Acorta treats as not a discount offer.
constexpr const char* kTipoOferta = "SELECT TIPO_ FROM OFERTA WHERE OFERTA_=:OFERTA_";

// Two offers conflict when the other one starts before the new start and ends after it, or starts
// within the new offer's days. With a new offer from day 10 to 20, a stored offer from 5 to 12
// conflicts, as does one from 15 to 30, but one from 5 to 10 does not.
constexpr const char* kConflictoDonde =
    "WHERE O.OFERTA_<>:OFERTA_ AND ((O.FECHAINI<:INICIO AND O.FECHAFIN>:INICIO) OR "
    "(O.FECHAINI>=:INICIO AND O.FECHAINI<=:FIN)) ";

struct TFilaOferta {
  std::string modif;
  std::string codigo;
  double precio = 0;
  TDateTime desde = 0;
  TDateTime hasta = 0;
};

std::string Lista(const std::vector<std::string>& numeros) {
  std::string texto;
  // Joins the numbers with commas and no spaces, for example {"12","40"} gives "12,40".
  for (const std::string& n : numeros) texto += (texto.empty() ? "" : ",") + n;
  return texto;
}

struct TRunOfertas : TPasoSpar {
  using TPasoSpar::TPasoSpar;

  TFilaOferta Lee(size_t i) const {
    TFilaOferta f;
    f.modif = Campo(filas, i, "Modif");
    f.codigo = Campo(filas, i, "CodArticulo");
    f.precio = filas.Valor(i, "Precio");
    f.desde = filas.Valor(i, "Desde");
    f.hasta = filas.Valor(i, "Hasta");
    return f;
  }

  // False when a stop undid the article's insert.
  bool Articulo(const std::string& codigo) {
    TArticuloConCompanias articulo;
    articulo->SetArticulo(codigo);
    if (articulo->Exists(query)) return true;
    Log("Artículo " + codigo + " no existe. Intentando crearlo.");
    articulo->SetNombre(codigo);
    if (!Guarda(codigo, [&] { articulo->Insert(sql); })) return false;
    Log("Artículo creado.");
    return true;
  }

  int TipoOferta(const std::string& numero) {
    query.SetSQL(kTipoOferta);
    query.ParamByName("OFERTA_").SetString(numero);
    // Reads the first row only; a missing offer gives 0.
    const int tipo = query.OpenFirst() ? static_cast<int>(query.Fields(0).AsInteger()) : 0;
    query.Close();
    return tipo;
  }

  // The company's own offer for this article alone ends on the Spar offer's
  // first day, so the two can follow each other. True when the stored offer
  // is the Spar offer itself.
  bool Acorta(TOfertaDto& nueva, const std::string& numero) {
    // A volume or X-for-Y offer loaded as a discount offer would be stored
    // back as one: it stays a conflict.
    if (TipoOferta(numero) != TOferta::kTipoDto) return false;
    TOfertaDto almacenada;
    // The number comes from the conflict query as text of an integer, so stoi reads it back.
    almacenada.SetOferta(std::stoi(numero));
    almacenada.Select(query);
    if (MatchOfertaSpar(nueva, almacenada)) return true;
    // Only a single-article offer whose promotion code has no "SP" in it is shortened; any other
    // offer stays a conflict.
    if (almacenada.GetArticulos().Count() != 1 ||
        almacenada.GetCodigoPromocion().find("SP") != std::string::npos)
      return false;
    almacenada.SetFechaFin(nueva.GetFechaIni());
    // From 00:00:00 this is 23:59:59: the stored offer still holds the day.
    const double segundos =
        std::round((nueva.GetHoraIni() - std::floor(nueva.GetHoraIni())) * 86400);
    // The end time is the new offer's start time less one second, wrapping at midnight. A start at
    // 10:00:00 gives 36000 seconds, (36000 + 86399) mod 86400 = 35999, which is 09:59:59.
    almacenada.SetHoraFin(std::fmod(segundos + 86399, 86400) / 86400);
    try {
      Guarda(numero, [&] { almacenada.Update(sql); });
    } catch (const std::exception&) {
      // The conflict is reported as first found.
      Deshace();
    }
    // Returns false even after a successful shortening; Alta then queries again to see whether the
    // conflict is gone.
    return false;
  }

  // Proposes the next free number and inserts under it, again under the
  // next one when another workstation took it first.
  void Inserta(TOfertaDto& oferta) {
    bool primero = true;
    TNumeracion().ConReintentos(oferta, [&] {
      // The savepoint lets a failed insert under a taken number be undone on its own while the
      // rest of the transaction stays.
      db::PuntoGuardado punto(c.transaction);
      if (!primero) {
        // A retry takes a fresh number and keeps the promotion code "SP" plus the number in step
        // with it.
        oferta.SetOferta(static_cast<int32_t>(oferta.GetSiguienteCodigo(query).AsInt64()));
        oferta.SetCodigoPromocion("SP" + std::to_string(oferta.GetOferta()));
      }
      primero = false;
      oferta.Insert(sql);
      punto.Release();
    });
  }

  void Alta(size_t i, const TFilaOferta& f) {
    if (!Articulo(f.codigo) || !c.estado.EnProceso()) return;
    db::Transaction& tr = c.transaction;
    // Opened here because the next-number read and the conflict query below run in it.
    if (!tr.InTransaction()) tr.StartTransaction();
    TOfertaDto nueva;
    nueva.SetOferta(static_cast<int32_t>(nueva.GetSiguienteCodigo(query).AsInt64()));
    // The "SP" prefix is how MatchOfertaSpar recognises the store's own offers, and how Acorta
    // leaves them unshortened.
    nueva.SetCodigoPromocion("SP" + std::to_string(nueva.GetOferta()));
    nueva.SetFechaIni(f.desde);
    nueva.SetFechaFin(f.hasta);
    nueva.SetPrecio(f.precio);
    nueva.AddArticulo(f.codigo, f.codigo);

    std::vector<std::string> conflictos = GetOfertasConflictoSpar(query, nueva);
    bool misma = false;
    // Only a single conflict can be resolved. With two or more the row is refused without touching
    // any stored offer.
    if (conflictos.size() == 1) {
      misma = Acorta(nueva, conflictos[0]);
      if (!misma) {
        if (!tr.InTransaction()) tr.StartTransaction();
        // Acorta's commit may have closed the transaction, so it is reopened. A shortened offer no
        // longer overlaps: a stored 1 to 31 offer cut to end on day 10 does not meet a new offer
        // from day 10 to 20.
        conflictos = GetOfertasConflictoSpar(query, nueva);
      }
    }
    // The identical offer is already stored, so it counts as imported and nothing is written.
    if (conflictos.size() == 1 && misma) {
      Log("Oferta del artículo " + f.codigo + " ya existente. No se importará.");
      Marca(i, imagen_spar::Actualizado, "Oferta ya existente.");
      c.estado.Suma("OfertasImportadas");
      return;
    }
    if (conflictos.empty()) {
      if (!Guarda(f.codigo, [&] { Inserta(nueva); })) return;
      Log("Oferta del artículo " + f.codigo + " añadida correctamente.");
      Marca(i, imagen_spar::Creado, "Importada correctamente");
      c.estado.Suma("OfertasImportadas");
      return;
    }
    const std::string numeros = Lista(conflictos);
    Log("Error importando ofertas");
    Log("La oferta del artículo " + f.codigo + " entra en conflicto con las ofertas: " + numeros);
    Marca(i, imagen_spar::Error, "No guardada. Oferta en conflicto con las ofertas: " + numeros);
    c.estado.Suma("OfertasErrores");
  }

  void Baja(size_t i, const TFilaOferta& f) {
    // Read once, so the date and time written to all four columns form one moment.
    const TDateTime ahora = Now();
    const bool guardado = Guarda(f.codigo, [&] {
      sql.SetSQL(kFinOfertas);
      sql.ParamByName("FECHAACTUAL").SetDateTime(DateOf(ahora));
      // The time of day alone: the fraction left after removing the date.
      sql.ParamByName("HORAACTUAL").SetDateTime(ahora - DateOf(ahora));
      sql.ParamByName("ARTICULO").SetString(f.codigo);
      sql.ParamByName("FECHAINI").SetDateTime(f.desde);
      sql.ParamByName("FECHAFIN").SetDateTime(f.hasta);
      sql.ExecQuery();
    });
    if (!guardado) return;
    Log("Oferta del artículo " + f.codigo + " dada de baja correctamente.");
    Marca(i, imagen_spar::Eliminado, "Dada de baja correctamente");
  }

  void Rechaza(size_t i, const std::string& texto, int imagen) {
    Log(texto);
    c.estado.Suma("OfertasErrores");
    Marca(i, imagen, texto);
  }

  void Fila(size_t i) {
    try {
      const TFilaOferta f = Lee(i);
      if (f.codigo.empty())
        return Rechaza(i, "Artículo vacío. Oferta no importada.", imagen_spar::Aviso);
      // Only A and B are checked, because M is refused below anyway.
      if ((f.modif == "A" || f.modif == "B") && Utf8Length(f.codigo) > TArticulo::kLongitudCodigo)
        return Rechaza(i, TextoCodigoLargo(f.codigo), imagen_spar::Error);
      if (f.modif == "A")
        Alta(i, f);
      else if (f.modif == "B")
        Baja(i, f);
      else if (f.modif == "M")
        Rechaza(i, "Modificación o baja no soportada. Oferta no procesada.", imagen_spar::Aviso);
    } catch (const std::exception& e) {
      c.estado.Suma("OfertasErrores");
      Deshace();
      Log("Error importando ofertas");
      Log(TextoError(e));
      Marca(i, imagen_spar::Error, "Error importando oferta. Revise incidencias.");
    }
  }

  void Ejecuta() {
    Inicio(TListaSpar::Ofertas);
    for (size_t i = 0; i < filas.Count() && c.estado.EnProceso(); ++i) {
      Fila(i);
      TrasFila("Importando ofertas (", i);
    }
    c.estado.FinProgreso();
  }
};

// Milliseconds are below what a TIME column keeps apart from a rounding of
// the conversion, so equal days and times compare equal.
bool MismoMomento(TDateTime a, TDateTime b) {
  // For example, two times that differ by 0.0001 milliseconds round to the same count and compare
  // equal.
  return std::llround(a * 86400000.0) == std::llround(b * 86400000.0);
}

}  // namespace

void ImportPreciosSpar(TContextoSpar& contexto, TRegistrosCargados& filas) {
  TRunPrecios(contexto, filas).Ejecuta();
}

void ImportOfertasSpar(TContextoSpar& contexto, TRegistrosCargados& filas) {
  TRunOfertas(contexto, filas).Ejecuta();
}

std::vector<std::string> GetOfertasConflictoSpar(db::Query& query, const TOferta& oferta) {
  // The numbers of every stored offer that overlaps this one on any of its articles, brands or
  // subfamilies, as text. The offer's own number is left out.
  std::vector<std::string> numeros;
  // One parameter per code; a code longer than its column is in no scope row.
  struct Ambito {
    const char* columna;
    const char* prefijo;
    size_t ancho;
    std::vector<std::string> codigos;
  };
  // Parameter prefixes keep the names apart across scopes: A0, A1 for articles, M0 for brands, S0
  // for subfamilies.
  Ambito ambitos[] = {{"D.ARTICULO", "A", TOferta::kAnchoArticulo, {}},
                      {"D.MARCA_", "M", TOferta::kAnchoMarca, {}},
                      {"D.SUBFAMILIA", "S", TOferta::kAnchoSubFamilia, {}}};
  for (const TArticulo& articulo : oferta.GetArticulos())
    ambitos[0].codigos.push_back(articulo.GetArticulo());
  for (const TMarca& marca : oferta.GetMarcas())
    ambitos[1].codigos.push_back(marca.GetCodigoMarca());
  for (const TSubFamilia& subFamilia : oferta.GetSubFamilias())
    ambitos[2].codigos.push_back(subFamilia.GetSubFamilia());

  std::string condicion;
  std::vector<std::pair<std::string, std::string>> parametros;
  for (Ambito& ambito : ambitos) {
    std::string lista;
    size_t n = 0;
    for (const std::string& codigo : ambito.codigos) {
      // A skipped code does not use up a number, so the names stay consecutive.
      if (Utf8Length(codigo) > ambito.ancho) continue;
      const std::string nombre = ambito.prefijo + std::to_string(n++);
      lista += (lista.empty() ? ":" : ", :") + nombre;
      parametros.emplace_back(nombre, codigo);
    }
    if (lista.empty()) continue;
    // For example, articles X and Y with brand B give "AND (D.ARTICULO IN (:A0, :A1) OR D.MARCA_
    // IN (:M0)".
    condicion += (condicion.empty() ? "AND (" : " OR ") + std::string(ambito.columna) + " IN (" +
                 lista + ")";
  }
  // An offer with no usable code runs no query and has no conflicts.
  if (condicion.empty()) return numeros;
  condicion += ")";

  query.ClearSQL();
  // The same test runs over all three kinds of offer. UNION drops a number that more than one
  // branch returns.
  for (const char* tabla : {"OFERTA_DTO", "OFERTA_VOL", "OFERTA_XY"}) {
    if (std::string_view(tabla) != "OFERTA_DTO") query.AddSQL("UNION");
    query.AddSQL(std::string("SELECT O.OFERTA_ FROM ") + tabla +
                 " O JOIN OFERTADETALLE D ON D.OFERTA_=O.OFERTA_ AND D.TIPO_=O.TIPO_ ");
    query.AddSQL(kConflictoDonde);
    query.AddSQL(condicion);
  }
  query.ParamByName("OFERTA_").SetString(std::to_string(oferta.GetOferta()));
  // Only the dates are compared, so two offers that share a day conflict whatever their hours.
  query.ParamByName("INICIO").SetDateTime(DateOf(oferta.GetFechaIni()));
  query.ParamByName("FIN").SetDateTime(DateOf(oferta.GetFechaFin()));
  for (const auto& [nombre, codigo] : parametros) query.ParamByName(nombre).SetString(codigo);
  query.ForEachRow([&](db::Query& fila) {
    numeros.push_back(std::to_string(fila.Fields(0).AsInt64()));
    return true;
  });
  query.Close();
  return numeros;
}

bool MatchOfertaSpar(const TOferta& nueva, const TOferta& almacenada) {
  // The stored offer must name exactly one article, and it is compared with the new offer's first
  // article only.
  if (nueva.GetArticulos().Empty() || almacenada.GetArticulos().Count() != 1) return false;
  return MismoMomento(nueva.GetFechaIni(), almacenada.GetFechaIni()) &&
         MismoMomento(nueva.GetHoraIni(), almacenada.GetHoraIni()) &&
         MismoMomento(nueva.GetFechaFin(), almacenada.GetFechaFin()) &&
         MismoMomento(nueva.GetHoraFin(), almacenada.GetHoraFin()) &&
         almacenada.GetCodigoPromocion().rfind("SP", 0) == 0 &&
         almacenada.GetArticulos().begin()->GetArticulo() ==
             nueva.GetArticulos().begin()->GetArticulo();
}
