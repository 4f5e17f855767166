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
#include "model/articles/SubFamilia.h"
#include "model/parties/Proveedor.h"
#include "partners/core/CodigoBarrasUnico.h"
#include "partners/core/EstadoProceso.h"
#include "partners/core/PasoRegistro.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "util/uStringsUtils.h"

namespace {

// Sub-items of the rows as the load lists them: Tipo, Fecha and Modif first,
// then the record's own fields (partners/spar/MaestrosSpar).
constexpr size_t kFecha = 1;
constexpr size_t kModif = 2;

enum ColumnaFamilia : size_t {
  kCodSubfamilia = 3,
  kDescSubfamilia = 4,
  kCodFamilia = 5,
  kDescFamilia = 6,
};

enum ColumnaCodigoBarras : size_t {
  kArticuloBarras = 3,
  kCodigoBarras = 4,
};

enum ColumnaArticulo : size_t {
  kArticulo = 3,
  kDescripcion = 4,
  kDescCorta = 5,
  kIva = 6,
  kSubfamiliaArticulo = 7,
  kPrecioCompra = 8,
  kUdsFrac = 12,
  kUdsForm = 13,
  kMagnitud = 14,
  kCapacidad = 15,
  kAlmacen = 16,
};

constexpr size_t kAnchoFamilia = 3;
constexpr size_t kAnchoSubfamilia = 4;
constexpr size_t kAnchoNombreFamilia = 15;
constexpr size_t kAnchoMagnitud = 2;
constexpr size_t kAnchoNombre = 60;
constexpr size_t kAnchoAlias = 25;

constexpr const char* kIvas = "SELECT IVA_, IVA FROM IVA ORDER BY IVA_";

bool AltaOModificacion(const std::string& modif) { return modif == "A" || modif == "M"; }

std::string Celda(const TRegistrosCargados& filas, size_t i, size_t col) {
  return Trim(filas.SubItem(i, col));
}

// A number of the list: the load wrote the decimal comma, but a "." that
// slipped through is read as one too.
double Numero(const std::string& texto) {
  return StrToFloat(Trim(StringReplaceAll(texto, ".", ",")));
}

std::string TextoCodigoLargo(const std::string& codigo) {
  return "El código de artículo " + codigo +
         " tiene más caracteres de los soportados por Tarvex ERP. No importado.";
}

// The part every step shares: the run state, the main transaction, one write
// at a time in a savepoint and committed at once.
struct TPasoSpar {
  TContextoSpar& c;
  TRegistrosCargados& filas;
  db::Query query;
  db::Statement sql;
  TPasoRegistro paso;
  std::string fallo;  // the text of the last failed write

  TPasoSpar(TContextoSpar& contexto, TRegistrosCargados& lista)
      : c(contexto),
        filas(lista),
        query(contexto.database, contexto.transaction),
        sql(contexto.database, contexto.transaction),
        paso(contexto.estado, contexto.transaction) {
    paso.entreRegistros = false;  // the loops step the progress themselves
    paso.alFallar = [this](const std::string&, const std::string& texto) { fallo = texto; };
  }

  void Log(const std::string& texto, int imagen = 0) { c.estado.AddIncidencia(texto, imagen); }

  void Marca(size_t i, int imagen) { filas.SetImagen(i, imagen); }
  void Marca(size_t i, int imagen, std::string caption) {
    filas.SetImagen(i, imagen);
    filas.SetCaption(i, std::move(caption));
  }

  // One write and its commit. A failure reaches the caller as an exception
  // with its text, the write undone; false when a stop undid it.
  bool Guarda(const std::string& registro, const std::function<void()>& escribe) {
    db::Transaction& tr = c.transaction;
    if (!tr.InTransaction()) tr.StartTransaction();
    const TResultadoRegistro resultado =
        paso.Procesa(registro, [&]() -> std::optional<std::string> {
          escribe();
          tr.Commit();
          return std::nullopt;
        });
    if (resultado == TResultadoRegistro::Fallido) throw Exception(fallo);
    return resultado == TResultadoRegistro::Guardado;
  }

  void Deshace() {
    db::Transaction& tr = c.transaction;
    if (!tr.InTransaction()) return;
    try {
      tr.Rollback();
    } catch (const std::exception&) {
      // The connection is gone: nothing open was committed either.
    }
  }

  void Inicio(TListaSpar lista) {
    if (c.alMostrarLista) c.alMostrarLista(lista);
    c.estado.InicioProgreso(static_cast<int>(filas.Count()));
  }

  void TrasFila(const char* texto, size_t i) {
    c.estado.SetEstado(texto + std::to_string(i + 1) + "/" + std::to_string(filas.Count()) + ")");
    c.estado.EntreRegistros();
  }
};

// ---- families and subfamilies

struct TRunFamilias : TPasoSpar {
  using TPasoSpar::TPasoSpar;

  // The family of the row, committed; its mark (6 or 9).
  int Familia(const std::string& codigo, const std::string& nombre) {
    int marca = imagen_spar::Creado;
    Guarda(codigo, [&] {
      TFamilia familia;
      familia.SetFamilia(codigo);
      familia.SetNombre(nombre);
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
    Guarda(codigo, [&] {
      TFamilia familia;
      familia.SetFamilia(familiaCodigo);
      TSubFamilia subfamilia;
      subfamilia.SetFamilia(&familia);
      subfamilia.SetSubFamilia(codigo);
      subfamilia.SetNombre(nombre);
      if (subfamilia.Select(query) > 0) {
        subfamilia.SetSubFamilia(codigo);
        // The update rewrites the property rows from the set: loaded, they
        // stay. The load also brings back the stored name and family.
        subfamilia.LoadPropiedades(query);
        subfamilia.SetNombre(nombre);
        familia.SetFamilia(familiaCodigo);
        subfamilia.Update(sql);
        Log("Se ha actualizado la subfamilia " + codigo);
      } else {
        subfamilia.Insert(sql);
        Log("Se ha creado una nueva subfamilia " + codigo);
        filas.SetCaption(i, "Creada correctamente");
      }
    });
  }

  void Fila(size_t i) {
    const std::string modif = Celda(filas, i, kModif);
    const std::string codSub = Celda(filas, i, kCodSubfamilia);
    const std::string nomSub =
        Trim(Utf8Copy(filas.SubItem(i, kDescSubfamilia), 0, kAnchoNombreFamilia));
    const std::string codFam = Celda(filas, i, kCodFamilia);
    const std::string nomFam =
        Trim(Utf8Copy(filas.SubItem(i, kDescFamilia), 0, kAnchoNombreFamilia));
    if (!AltaOModificacion(modif)) return;
    try {
      if (codFam.empty() || Utf8Length(codFam) > kAnchoFamilia) {
        c.estado.Suma("FamiliasErrores");
        Log("La familia " + codFam + " no se importará");
        Marca(i, imagen_spar::Aviso);
        return;
      }
      const int marca = Familia(codFam, nomFam);
      const bool subValida = !codSub.empty() && Utf8Length(codSub) <= kAnchoSubfamilia;
      if (subValida) Subfamilia(i, codSub, nomSub, codFam);
      if (Utf8Length(codSub) > kAnchoSubfamilia)
        Log("La subfamilia " + codSub + " no se importará");
      c.estado.Suma("FamiliasImportadas");
      Marca(i, subValida ? marca : imagen_spar::Aviso);
    } catch (const std::exception& e) {
      c.estado.Suma("FamiliasErrores");
      Log("Error importando familia/subfamilia");
      Log(e.what());
      Deshace();
      Marca(i, imagen_spar::Error);
    }
  }

  void Ejecuta() {
    Inicio(TListaSpar::Familias);
    try {
      for (size_t i = 0; i < filas.Count() && c.estado.EnProceso(); ++i) {
        Fila(i);
        TrasFila("Importando famílias/subfamilias (", i);
      }
    } catch (const std::exception& e) {
      // Outside a row's own handling: the step ends, the run goes on.
      Log("Error importando familia/subfamilia");
      Log(e.what());
      ui::ShowMessage(c.tituloAplicacion,
                      "Error importando familia/subfamilia.\r\n\r\n" + std::string(e.what()),
                      ui::MsgIcon::Stop, ui::mbOK);
    }
    c.estado.FinProgreso();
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
    if (barras.Exists(query)) {
      Log("Ya existe el código de barras " + codigo + " del artículo " + articuloCodigo);
      Marca(i, imagen_spar::Actualizado, "Actualizado correctamente");
      c.estado.Suma("CodigosBarrasImportados");
      return;
    }
    barras.SetTipo("EAN13");
    const std::optional<std::string> duenio = ArticuloDelCodigoBarras(query, codigo);
    if (duenio && *duenio != articuloCodigo) {
      const std::string texto =
          "El código de barras " + codigo + " pertenece al artículo " + *duenio + ". No importado.";
      Log(texto);
      Marca(i, imagen_spar::Aviso, texto);
      c.estado.Suma("CodigosBarrasErrores");
      return;
    }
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
    const std::string modif = Celda(filas, i, kModif);
    const std::string articuloCodigo = Celda(filas, i, kArticuloBarras);
    const std::string codigo = Celda(filas, i, kCodigoBarras);
    if (codigo.empty() || articuloCodigo.empty()) {
      const char* texto = "Código de barras o artículo vacío. No importado.";
      Log(texto);
      c.estado.Suma("CodigosBarrasErrores");
      Marca(i, imagen_spar::Aviso, texto);
      return;
    }
    const bool alta = AltaOModificacion(modif);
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
      c.estado.Suma("CodigosBarrasImportados");
    } catch (const std::exception& e) {
      c.estado.Suma("CodigosBarrasErrores");
      Log("Error importando códigos de barras");
      Log(e.what());
      Deshace();
      Marca(i, imagen_spar::Error);
    }
  }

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
  std::vector<std::pair<double, int>> ivas;  // the VAT table, read once a step

  int CodigoIva(double porcentaje) const {
    const long long buscado = std::llround(porcentaje * 100);
    for (const auto& [valor, codigo] : ivas)
      if (std::llround(valor * 100) == buscado) return codigo;
    return -1;
  }

  // Errors here end the step: they are no record's fault.
  TFilaArticulo Lee(size_t i) const {
    TFilaArticulo f;
    f.fecha = ParseFechaYYYYMMDD(Celda(filas, i, kFecha));
    f.modif = Celda(filas, i, kModif);
    f.codigo = Celda(filas, i, kArticulo);
    f.nombre = Trim(Utf8Copy(Celda(filas, i, kDescripcion), 0, kAnchoNombre));
    f.alias = Trim(Utf8Copy(Celda(filas, i, kDescCorta), 0, kAnchoAlias));
    f.ivaTexto = Celda(filas, i, kIva);
    f.iva = CodigoIva(StrToFloat(f.ivaTexto));
    f.subfamilia = Celda(filas, i, kSubfamiliaArticulo);
    f.precio = Numero(Celda(filas, i, kPrecioCompra));
    f.udsFrac = Numero(Celda(filas, i, kUdsFrac));
    f.udsForm = Numero(Celda(filas, i, kUdsForm));
    f.magnitud = Utf8Copy(Celda(filas, i, kMagnitud), 0, kAnchoMagnitud);
    Numero(Celda(filas, i, kCapacidad));  // never stored, but it must be a number
    f.almacen = Celda(filas, i, kAlmacen);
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
    if (Utf8Length(f.subfamilia) <= kAnchoSubfamilia && !(existe && f.subfamilia.empty())) {
      TFamilia& familia = *subfamilia.GetFamilia();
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
      if (magnitud.Select(query) == 0) magnitud.SetMagnitud("");
    }
  }

  double CosteBruto(const TArticulo& articulo, double precio) const {
    if (!c.ivaIncPreciosCompras) return precio;
    const TIva& iva = articulo.GetIvaCompra();
    const double t = iva.GetIva() + (c.recIncPreciosCompras ? iva.GetRec() : 0);
    return precio * ((t + 100) / 100);
  }

  void Alta(size_t i, const TFilaArticulo& f, bool existe, TArticulo& articulo) {
    try {
      if (existe)
        Carga(articulo);
      else
        articulo.SetFechaAlta(f.fecha);
      articulo.GetProveedor()->SetProveedor(c.proveedor);
      articulo.SetNombre(f.nombre);
      articulo.SetArtAlias(f.alias);
      Clasifica(articulo, f, existe);
      if (f.iva == -1) {
        const std::string texto = "El IVA con porcentaje " + f.ivaTexto +
                                  "% no existe. El artículo " + f.codigo + " no se importará.";
        Log(texto, imagen_spar::Error);
        c.estado.Suma("ArticulosErrores");
        Marca(i, imagen_spar::Error, texto);
        return;
      }
      articulo.GetIva()->SetCodigoIva(f.iva);
      articulo.GetIva()->Select(query);
      // The purchase VAT type is the same row: a copy spares its second read.
      articulo.GetIvaCompra().Assign(*articulo.GetIva());
      articulo.SetCosteBruto(CosteBruto(articulo, f.precio));
      articulo.SetFactor(f.udsForm);
      articulo.SetFactorCompra(f.udsFrac);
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
      Log(e.what(), imagen_spar::Error);
      Deshace();
      c.estado.Suma("ArticulosErrores");
      Marca(i, imagen_spar::Error, "Error guardando artículo. Revise las incidencias.");
    }
  }

  void Baja(size_t i, const TFilaArticulo& f, TArticulo& articulo) {
    try {
      if (!articulo.Exists(query)) {
        Log("Artículo de baja no existente.");
        c.estado.Suma("ArticulosImportados");
        Marca(i, imagen_spar::Aviso, "Artículo de baja no existente.");
        return;
      }
      Carga(articulo);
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
    const TFilaArticulo f = Lee(i);
    const bool alta = AltaOModificacion(f.modif);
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
    articulo->SetRefProveedor(f.codigo);
    const bool existe = articulo->Exists(query);
    Alta(i, f, existe, *articulo);
  }

  void LeeIvas() {
    ivas.clear();
    query.SetSQL(kIvas);
    query.ForEachRow([&](db::Query& fila) {
      ivas.emplace_back(fila.FieldByName("IVA").AsDouble(),
                        static_cast<int>(fila.FieldByName("IVA_").AsInteger()));
      return true;
    });
    query.Close();
  }

  void Ejecuta() {
    Inicio(TListaSpar::Articulos);
    try {
      // Nothing in the run changes IVA: one read serves every row.
      LeeIvas();
      for (size_t i = 0; i < filas.Count() && c.estado.EnProceso(); ++i) {
        Fila(i);
        TrasFila("Importando artículos (", i);
      }
    } catch (const std::exception& e) {
      const std::string texto = "Error importando artículos " + std::string(e.what());
      ui::ShowMessage(c.titulo, texto, ui::MsgIcon::Stop, ui::mbOK);
      Log(texto);
    }
    c.estado.FinProgreso();
  }
};

}  // namespace

void ImportFamiliasSpar(TContextoSpar& contexto, TRegistrosCargados& filas) {
  TRunFamilias(contexto, filas).Ejecuta();
}

void ImportCodigosBarrasSpar(TContextoSpar& contexto, TRegistrosCargados& filas) {
  TRunCodigosBarras(contexto, filas).Ejecuta();
}

void ImportArticulosSpar(TContextoSpar& contexto, TRegistrosCargados& filas) {
  TRunArticulos(contexto, filas).Ejecuta();
}

int FindCodigoIvaSpar(db::Query& query, double porcentaje) {
  const long long buscado = std::llround(porcentaje * 100);
  int codigo = -1;
  query.SetSQL(kIvas);
  query.ForEachRow([&](db::Query& fila) {
    if (std::llround(fila.FieldByName("IVA").AsDouble() * 100) != buscado) return true;
    codigo = static_cast<int>(fila.FieldByName("IVA_").AsInteger());
    return false;
  });
  query.Close();
  return codigo;
}

bool AddAlmacenArticuloSpar(TArticulo& articulo, const std::string& almacen) {
  return articulo.RegistrarEnAlmacen(almacen);
}

void MueveImportados(const std::vector<std::filesystem::path>& ficheros) {
  for (const std::filesystem::path& fichero : ficheros) {
    std::error_code ec;
    std::filesystem::rename(fichero, fichero.parent_path() / "importados" / fichero.filename(), ec);
  }
}
