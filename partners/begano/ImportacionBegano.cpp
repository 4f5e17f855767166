#include "partners/begano/ImportacionBegano.h"

#include <cmath>
#include <exception>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "partners/begano/FicherosBegano.h"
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

// ---- customers

// The columns of lvClientes the run reads (sub-item indexes, Part of the load).
enum ColumnaCliente : size_t {
  kNombre = 1,
  kDireccion = 2,
  kDireccion2 = 3,
  kPoblacion = 4,
  kProvincia = 5,
  kCp = 6,
  kPais = 7,
  kCif = 8,
  kCuenta = 9,
  kNombreComercial = 10,
  kFechaAltaCliente = 16,
  kRecargo = 18,
};

constexpr const char* kInsertCliente =
    "INSERT INTO CLIENTE "
    "(CLIENTE_, NOMBRE, DIRECCION, POBLACION, PROVINCIA, CPOSTAL, PAIS, NIF, CTACONTABLE, "
    "NOMCOMERCIAL, FECHAALTA, CONRECARGO) "
    "VALUES (:ClIENTE_, :NOMBRE, :DIRECCION, :POBLACION, :PROVINCIA, :CPOSTAL, :PAIS, :NIF, "
    ":CTACONTABLE, :NOMCOMERCIAL, :FECHAALTA, :CONRECARGO)";
constexpr const char* kColumnasCliente[] = {
    "CLIENTE_", "NOMBRE",      "DIRECCION",    "POBLACION", "PROVINCIA",  "CPOSTAL",
    "PAIS",     "CTACONTABLE", "NOMCOMERCIAL", "FECHAALTA", "CONRECARGO", "NIF"};
const columnas::Registro kRegistroCliente{"CLIENTE", "insert (Begano)", kColumnasCliente};

constexpr const char* kCodigosUsados =
    "SELECT CLIENTE_ FROM CLIENTE WHERE CLIENTE_ >= :INICIAL AND CLIENTE_ <= :FINAL "
    "ORDER BY CLIENTE_";

constexpr int kImagenAntes = imagen_begano::Importar;

// A text of the row cut to its first characters and trimmed, as the
// customer's columns take them.
std::string Corta(std::string_view texto, size_t ancho) { return Trim(Utf8Copy(texto, 0, ancho)); }

// "DD/MM/YYYY" as the list shows a date; a field of blanks or a day that does
// not exist fails with the platform's own text.
TDateTime FechaDeLista(std::string_view texto) {
  const int dia = StrToInt(Utf8Copy(texto, 0, 2));
  const int mes = StrToInt(Utf8Copy(texto, 3, 2));
  const int ano = StrToInt(Utf8Copy(texto, 6, 4));
  return EncodeDate(ano, mes, dia);
}

void Caja(const std::string& caption, const std::string& texto, ui::MsgIcon icono) {
  ui::ShowMessage(caption, texto, icono, ui::mbOK);
}

std::string Resumen(const TEstadoProceso& estado, const TRegistrosCargados& filas,
                    const char* prefijo) {
  const std::string p(prefijo);
  return std::to_string(filas.Count()) + " cargados. " +
         std::to_string(estado.Contador(p + "Existentes")) + " ya existentes. " +
         std::to_string(estado.Contador(p + "Importados")) + " importados. " +
         std::to_string(estado.Contador(p + "Errores")) + " errores.";
}

// Step 6 and 7 of the run conventions: the box of counts, the status panel
// and the run flag.
void Cierre(TContextoBegano& c, const TRegistrosCargados& filas, const char* prefijo,
            const char* texto) {
  const std::string resumen = Resumen(c.estado, filas, prefijo);
  Caja(c.tituloAplicacion, texto + resumen, ui::MsgIcon::None);
  if (c.alResumir) c.alResumir(resumen);
  c.estado.SetEnProceso(false);
}

// A row the load could not build carries no columns to read.
bool SinColumnas(const TRegistrosCargados& filas, size_t i) {
  return filas.Imagen(i) == imagen_begano::Error && filas.Celdas(i) <= 1;
}

struct TRunClientes {
  TContextoBegano& c;
  TRegistrosCargados& filas;
  db::Query query;
  db::Statement sql;
  TCodigosClienteBegano codigos;
  TNumeracion numeracion;
  // The rows this run marked imported, with the image they had: a run that
  // does not commit puts them back.
  std::vector<std::pair<size_t, int>> marcadas;

  TRunClientes(TContextoBegano& contexto, TRegistrosCargados& lista)
      : c(contexto),
        filas(lista),
        query(contexto.database, contexto.transaction),
        sql(contexto.database, contexto.transaction) {}

  void Log(const std::string& texto, int imagen, const std::string& nif) {
    c.estado.AddIncidencia(texto, imagen, nif);
  }

  void Inserta(size_t i) {
    const auto celda = [&](size_t col) { return filas.SubItem(i, col); };
    // Both address lines with one blank between, cut but not trimmed again:
    // a line ending in blanks at the cut is stored so.
    const std::string direccion =
        Utf8Copy(Trim(celda(kDireccion)) + " " + Trim(celda(kDireccion2)), 0, 45);
    const TDateTime alta = FechaDeLista(celda(kFechaAltaCliente));
    sql.ParamByName("NOMBRE").SetString(Corta(celda(kNombre), 80));
    sql.ParamByName("DIRECCION").SetString(direccion);
    sql.ParamByName("POBLACION").SetString(Corta(celda(kPoblacion), 35));
    sql.ParamByName("PROVINCIA").SetString(Corta(celda(kProvincia), 25));
    sql.ParamByName("CPOSTAL").SetString(Corta(celda(kCp), 10));
    sql.ParamByName("PAIS").SetString(Corta(celda(kPais), 15));
    sql.ParamByName("NIF").SetString(Corta(celda(kCif), 14));
    sql.ParamByName("CTACONTABLE").SetString(Corta(celda(kCuenta), 12));
    sql.ParamByName("NOMCOMERCIAL").SetString(Corta(celda(kNombreComercial), 80));
    sql.ParamByName("FECHAALTA").SetDateTime(alta);
    sql.ParamByName("CONRECARGO").SetString(std::string(celda(kRecargo)));
    // A code another workstation took since the walk is proposed again.
    int32_t codigo = 0;
    numeracion.ConReintentos("el cliente", [&] {
      codigo = codigos.Siguiente(query);
      sql.ParamByName("CLIENTE_").SetInteger(codigo);
      sql.ExecQuery();
    });
    codigos.Usado(codigo);
  }

  void Fila(size_t i) {
    if (SinColumnas(filas, i)) {
      Log("El cliente no se ha podido cargar del fichero. No importado.", imagen_begano::Error,
          "0");
      c.estado.Suma("ClientesErrores");
      c.importacionOk = false;
      return;
    }
    const std::string cif = Trim(filas.SubItem(i, kCif));
    if (filas.Imagen(i) == imagen_begano::Existe) {
      Log("El cliente con NIF/CIF " + cif + " ya existe. No importado.", imagen_begano::Informacion,
          cif);
      return;
    }
    try {
      Inserta(i);
    } catch (const std::exception& e) {
      Caja("", e.what(), ui::MsgIcon::None);
      Log("Error " + std::string(e.what()) + " al insertar el cliente con NIF/CIF " + cif +
              ". No importado.",
          imagen_begano::Error, cif);
      c.estado.Suma("ClientesErrores");
      c.importacionOk = false;
      return;
    }
    c.estado.Suma("ClientesImportados");
    marcadas.emplace_back(i, filas.Imagen(i));
    filas.SetImagen(i, imagen_begano::Existe);
    // The partner's users know this line by its words, spelling included.
    Log("El cliente con NIF/CIF " + cif + " ha sido importado correctacmente. No importado.",
        imagen_begano::Existe, cif);
  }

  // Nothing of the run is stored: its rows are no longer imported.
  void Deshace() {
    for (const auto& [fila, imagen] : marcadas) filas.SetImagen(fila, imagen);
    c.estado.Suma("ClientesImportados", -static_cast<int>(marcadas.size()));
    marcadas.clear();
  }

  void Ejecuta() {
    db::Transaction& tr = c.transaction;
    if (!tr.InTransaction()) tr.StartTransaction();
    Log("Inicio del proceso de importación de clientes desde Begano a ERP",
        imagen_begano::Informacion, "0");
    sql.SetSQL(kInsertCliente);
    for (size_t i = 0; i < filas.Count() && c.estado.EnProceso(); ++i) {
      if (c.alMostrarFila) c.alMostrarFila(i);
      Fila(i);
      c.estado.EntreRegistros();
    }
    if (!c.estado.EnProceso()) {
      // The stop rolled the transaction back under the loop; there is
      // nothing left to commit, and a commit without a transaction would
      // report the stop as a failure.
      if (tr.InTransaction()) tr.Rollback();
      Deshace();
      return;
    }
    tr.Commit();
  }
};

// ---- articles

enum ColumnaArticulo : size_t {
  kCodigo = 0,
  kReferencia = 1,
  kBarras = 2,
  kDescripcion = 3,
  kIva = 4,
  kPvp = 6,
  kFechaAltaArticulo = 7,
};

constexpr const char* kPrimeraFamilia = "SELECT FAMILIA_ FROM FAMILIA ORDER BY FAMILIA_";
constexpr const char* kPrimeraSubFamilia =
    "SELECT SUBFAMILIA_ FROM SUBFAMILIA ORDER BY SUBFAMILIA_";
constexpr const char* kPrimeraMagnitud = "SELECT MAGNITUD_ FROM MAGNITUD ORDER BY MAGNITUD_";
constexpr const char* kIvas = "SELECT IVA_, IVA FROM IVA ORDER BY IVA_";

// The key of the first row of a table, empty when it has none: the article
// takes family, subfamily and unit over by code and creates none.
std::string PrimeraClave(db::Query& query, const char* sql) {
  query.SetSQL(sql);
  std::string clave;
  if (query.OpenFirst()) clave = query.Fields(0).AsString();
  query.Close();
  return clave;
}

// A refused row: the log line, its box, one more error.
struct TRechazo {};

struct TRunArticulos {
  TContextoBegano& c;
  TRegistrosCargados& filas;
  const TOpcionesArticulosBegano& o;
  db::Query query;
  db::Statement sql;
  TPasoRegistro paso;
  std::string fallo;  // the text of a failed store, for its log line

  TRunArticulos(TContextoBegano& contexto, TRegistrosCargados& lista,
                const TOpcionesArticulosBegano& opciones)
      : c(contexto),
        filas(lista),
        o(opciones),
        query(contexto.database, contexto.transaction),
        sql(contexto.database, contexto.transaction),
        paso(contexto.estado, contexto.transaction) {
    paso.contadorOk = "ArticulosImportados";
    paso.contadorErrores = "ArticulosErrores";
    paso.entreRegistros = false;  // the loop steps the progress itself
    paso.alFallar = [](const std::string&, const std::string&) {};
  }

  std::string Clave(size_t i) const { return Trim(filas.SubItem(i, kCodigo)); }

  void Log(size_t i, const std::string& texto, int imagen) {
    c.estado.AddIncidencia(texto, imagen, Clave(i));
  }

  // The log line, then the same text in a box with the stop icon.
  void Aviso(size_t i, const std::string& texto, int imagen) {
    Log(i, texto, imagen);
    Caja(c.tituloAplicacion, texto, ui::MsgIcon::Stop);
  }

  [[noreturn]] void Rechaza(size_t i, const std::string& texto, bool marcaError) {
    Aviso(i, texto, imagen_begano::Error);
    if (marcaError) filas.SetImagen(i, imagen_begano::Error);
    c.estado.Suma("ArticulosErrores");
    c.importacionOk = false;
    throw TRechazo{};
  }

  // Steps C and D of one new row; returns normally when the row is done.
  void Importa(size_t i) {
    // B.
    TArticuloConCompanias articulo;
    const std::string referencia = Trim(filas.SubItem(i, kReferencia));
    articulo->SetRefProveedor(referencia);
    articulo->SetNombre(Trim(filas.SubItem(i, kDescripcion)));

    // C.
    if (o.generarCodigos) {
      // A code longer than ARTICULO_ would have to be cut, and two Begano
      // codes alike in their first fourteen characters would then meet.
      if (Utf8Length(referencia) > TArticulo::kLongitudCodigo)
        Rechaza(i,
                "El código de artículo " + referencia +
                    " tiene más caracteres de los soportados por Tarvex ERP. No importado.",
                true);
      articulo->SetArticulo(referencia);
    } else {
      const int resultado = o.pideCodigo ? o.pideCodigo(*articulo) : 2;
      if (resultado == 2) {
        Aviso(i, "No se ha introducido codigo para este artículo. El artículo no se importará.",
              imagen_begano::Error);
        filas.SetImagen(i, imagen_begano::Error);
        c.estado.Suma("ArticulosErrores");
        return;
      }
      if (resultado == 3) {
        Aviso(i, "Importación de artículos cancelada.", imagen_begano::Error);
        c.estado.SetEnProceso(false);
        c.importacionOk = false;
        return;
      }
      if (resultado != 1) return;
    }
    const std::string codigo = articulo->GetArticulo();

    // D1. The row shows the chosen code even when it is refused below.
    filas.SetSubItem(i, kCodigo, codigo);
    // D2.
    articulo->SetFechaAlta(FechaDeLista(filas.SubItem(i, kFechaAltaArticulo)));
    const std::string familia = PrimeraClave(query, kPrimeraFamilia);
    articulo->GetFamilia()->SetFamilia(familia);
    articulo->GetSubFamilia()->SetSubFamilia(PrimeraClave(query, kPrimeraSubFamilia));
    if (TFamilia* suya = articulo->GetSubFamilia()->GetFamilia()) suya->SetFamilia(familia);
    articulo->GetMagnitud()->SetMagnitud(PrimeraClave(query, kPrimeraMagnitud));
    // D3.
    const int porcentaje = StrToInt(Trim(StringReplaceAll(filas.SubItem(i, kIva), "%", " ")));
    const int iva = FindIvaBegano(c.database, c.transaction, porcentaje);
    if (iva == -1)
      Rechaza(i,
              "El IVA con porcentaje " + std::to_string(porcentaje) +
                  "% no existe. El artículo no se importará.",
              false);
    articulo->GetIva()->SetCodigoIva(iva);
    articulo->GetIva()->Select(query);
    articulo->GetIvaCompra().SetCodigoIva(iva);
    articulo->GetIvaCompra().Select(query);
    // D4.
    const std::string barras = Trim(filas.SubItem(i, kBarras));
    if (const auto otro = ArticuloDelCodigoBarras(query, barras))
      Rechaza(i,
              "El código de barras ya existe para el artículo " + *otro +
                  ". El artículo no se importará.",
              false);
    articulo->AddCodigoBarras()->SetCodigo(barras);
    // D5.
    const double pvp = StrToFloat(std::string(filas.SubItem(i, kPvp)));
    articulo->SetTarifa1(o.ivaIncPrecios ? pvp * (100 + articulo->GetIva()->GetIva()) / 100 : pvp);
    // D6.
    const bool enAlmacen = AddArtAlmacenBegano(query, *articulo, o.almacen);
    // D7, D8. The article's rows in a savepoint and committed alone.
    db::Transaction& tr = c.transaction;
    if (!tr.InTransaction()) tr.StartTransaction();
    const TResultadoRegistro resultado = paso.Procesa(codigo, [&]() -> std::optional<std::string> {
      articulo->Insert(sql);
      tr.Commit();
      return std::nullopt;
    });
    if (resultado == TResultadoRegistro::Detenido) return;
    if (resultado == TResultadoRegistro::Fallido) {
      if (tr.InTransaction()) tr.Rollback();
      Aviso(i, "Se ha producido un error guardando el artículo " + codigo + "en la base de datos.",
            imagen_begano::Error);
      filas.SetImagen(i, imagen_begano::Error);
      c.importacionOk = false;
      return;
    }
    const std::string c0 = Clave(i);
    Log(i,
        enAlmacen ? "El artículo código " + c0 + " ha sido importado correctamente."
                  : "El artículo código " + c0 +
                        " ha sido importado correctamente pero NO ha sido dado de alta en "
                        "ningún almacén.",
        imagen_begano::Existe);
    filas.SetImagen(i, enAlmacen ? imagen_begano::Existe : imagen_begano::Informacion);
  }

  void Fila(size_t i) {
    // A. A row left at 0 is stored already, without its stock row.
    if (filas.Imagen(i) == imagen_begano::Existe || filas.Imagen(i) == imagen_begano::Informacion) {
      Log(i, "El artículo código " + Clave(i) + " ya existe. No importado.",
          imagen_begano::Informacion);
      return;
    }
    if (SinColumnas(filas, i)) {
      Log(i, "El artículo no se ha podido cargar del fichero. No importado.", imagen_begano::Error);
      c.estado.Suma("ArticulosErrores");
      c.importacionOk = false;
      return;
    }
    try {
      Importa(i);
    } catch (const TRechazo&) {
    } catch (const std::exception& e) {
      // E. The box comes first here, as it always did.
      Caja(c.tituloAplicacion, e.what(), ui::MsgIcon::None);
      Log(i,
          "Error " + std::string(e.what()) + " al insertar el artículo código " + Clave(i) +
              ". No importado.",
          imagen_begano::Error);
      filas.SetImagen(i, imagen_begano::Error);
      c.estado.Suma("ArticulosErrores");
      c.importacionOk = false;
    }
  }
};

}  // namespace

// ---- the customer code

int32_t TCodigosClienteBegano::Siguiente(db::Query& query) const {
  const TNumerosUsados usados{kCodigosUsados, "INICIAL",
                              [](db::Command& q) { q.ParamByName("FINAL").SetInteger(kUltimo); }};
  const TTramoLibre tramo{std::max(kPrimero, ultimo_ + 1), kUltimo,
                          "No quedan códigos de cliente libres entre " + std::to_string(kPrimero) +
                              " y " + std::to_string(kUltimo) + "."};
  query.Close();
  const auto codigo = static_cast<int32_t>(TNumeracion::PrimerNumeroLibre(query, usados, tramo));
  query.Close();
  return codigo;
}

// ---- the runs

void ImportClientesBegano(TContextoBegano& c, TRegistrosCargados& filas) {
  // 1.
  c.estado.InicioProgreso(static_cast<int>(filas.Count()));
  c.estado.SetEnProceso(true);
  c.estado.SetContador("ClientesErrores", 0);
  TRunClientes run(c, filas);
  try {
    // 2 to 5.
    run.Ejecuta();
    c.estado.FinProgreso();
  } catch (const std::exception& e) {
    // A half-done run stores nothing: its rows go back to be imported.
    Caja(c.tituloAplicacion, "Error importando\n\nMensaje: " + std::string(e.what()),
         ui::MsgIcon::Stop);
    c.importacionOk = false;
    if (c.transaction.InTransaction()) {
      try {
        c.transaction.Rollback();
      } catch (const std::exception&) {
        // The connection is gone: nothing of the run was committed either.
      }
    }
    run.Deshace();
  }
  // 6, 7.
  Cierre(c, filas, "Clientes", "Se ha finalizado la importación de clientes:\n");
}

bool ImportArticulosBegano(TContextoBegano& c, TRegistrosCargados& filas,
                           const TOpcionesArticulosBegano& opciones) {
  // 1.
  if (opciones.almacen.empty()) {
    Caja(c.tituloAplicacion, "Debe haber seleccionado un almacén para dar de alta los artículos.",
         ui::MsgIcon::Stop);
    c.importacionOk = false;
    return false;
  }
  // 2.
  c.estado.InicioProgreso(static_cast<int>(filas.Count()));
  c.estado.SetEnProceso(true);
  c.estado.SetContador("ArticulosErrores", 0);
  try {
    c.estado.AddIncidencia("Inicio del proceso de importación de artículos desde Begano a ERP",
                           imagen_begano::Informacion, "0");
    TRunArticulos run(c, filas, opciones);
    // 3.
    for (size_t i = 0; i < filas.Count() && c.estado.EnProceso(); ++i) {
      if (c.alMostrarFila) c.alMostrarFila(i);
      run.Fila(i);
      c.estado.EntreRegistros();
    }
    // 4.
    c.estado.FinProgreso();
  } catch (const std::exception& e) {
    Caja(c.tituloAplicacion, "Error importando\n\nMensaje: " + std::string(e.what()),
         ui::MsgIcon::Stop);
    c.importacionOk = false;
  }
  // 5.
  Cierre(c, filas, "Articulos", "Se ha finalizado la importación de artículos:\n");
  return true;
}

int FindIvaBegano(db::Database& database, db::Transaction& transaction, int porcentaje) {
  db::Query query(database, transaction);
  query.SetSQL(kIvas);
  int iva = -1;
  query.ForEachRow([&](db::Query& fila) {
    if (std::lround(fila.FieldByName("IVA").AsDouble()) != porcentaje) return true;
    iva = static_cast<int>(fila.FieldByName("IVA_").AsInteger());
    return false;
  });
  query.Close();
  return iva;
}

bool AddArtAlmacenBegano(db::Query& query, TArticulo& articulo, const std::string& almacen) {
  TAlmacen existe;
  existe.SetCodigoAlmacen(almacen);
  query.Close();
  const bool hay = existe.Select(query) > 0;
  query.Close();
  if (!hay) {
    ui::ShowMessage("Alta Artículo Almacén", "No existe almacén para dar de alta el artículo.",
                    ui::MsgIcon::Stop, ui::mbOK);
    return false;
  }
  return articulo.RegistrarEnAlmacen(almacen);
}
