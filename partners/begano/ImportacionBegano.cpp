#include "partners/begano/ImportacionBegano.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "model/articles/Tasa.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/DesvioAvisos.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/documents/PedidoCliente.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/FormaEnvio.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/FormaPago.h"
#include "partners/begano/FicherosBegano.h"
#include "partners/core/ArticuloAlmacen.h"
#include "partners/core/CodigoBarrasUnico.h"
#include "partners/core/EstadoProceso.h"
#include "partners/core/PasoRegistro.h"
#include "platform/core/DateTime.h"
#include "platform/core/Encoding.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/core/Variant.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "util/uStringsUtils.h"

namespace {

// ---- customers

constexpr const char* kInsertCliente =
    "INSERT INTO CLIENTE "
    "(CLIENTE_, NOMBRE, DIRECCION, POBLACION, PROVINCIA, CPOSTAL, PAIS, NIF, CTACONTABLE, "
    "NOMCOMERCIAL, FECHAALTA, CONRECARGO) "
    "VALUES (:ClIENTE_, :NOMBRE, :DIRECCION, :POBLACION, :PROVINCIA, :CPOSTAL, :PAIS, :NIF, "
    ":CTACONTABLE, :NOMCOMERCIAL, :FECHAALTA, :CONRECARGO)";
const columnas::Registro kRegistroCliente{"CLIENTE", "insert (Begano)", kInsertCliente};

constexpr const char* kCodigosUsados =
    "SELECT CLIENTE_ FROM CLIENTE WHERE CLIENTE_ >= :INICIAL AND CLIENTE_ <= :FINAL "
    "ORDER BY CLIENTE_";

// A text of the row cut to its first characters and trimmed, as the
// customer's columns take them.
std::string Corta(std::string_view texto, size_t ancho) { return Trim(Utf8Copy(texto, 0, ancho)); }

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

// The box that ends a customer or an article run. The window looks the key
// of every incidence up as a tax number, for its customer's name: a tax
// number or an article code the database cannot hold fails there and ends
// the run, and the note names the field and the code.
std::string ErrorImportando(const std::exception& e) {
  return ConDetalle("Error importando\n\nMensaje: " + std::string(e.what()), db::DetalleDe(e));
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
    const auto campo = [&](const char* nombre) { return filas.Texto(i, nombre); };
    // Both address lines with one blank between, cut but not trimmed again:
    // a line ending in blanks at the cut is stored so.
    const std::string direccion =
        Utf8Copy(Trim(campo("DIRECCION")) + " " + Trim(campo("DIRECCION2")), 0, 45);
    const TDateTime alta = filas.Valor(i, "FECHA_ALTA");
    sql.ParamByName("NOMBRE").SetString(Corta(campo("NOMBRE"), 80));
    sql.ParamByName("DIRECCION").SetString(direccion);
    sql.ParamByName("POBLACION").SetString(Corta(campo("POBLACION"), 35));
    sql.ParamByName("PROVINCIA").SetString(Corta(campo("PROVINCIA"), 25));
    sql.ParamByName("CPOSTAL").SetString(Corta(campo("CP"), 10));
    sql.ParamByName("PAIS").SetString(Corta(campo("PAIS"), 15));
    sql.ParamByName("NIF").SetString(Corta(campo("CIF"), 14));
    sql.ParamByName("CTACONTABLE").SetString(Corta(campo("CUENTA"), 12));
    sql.ParamByName("NOMCOMERCIAL").SetString(Corta(campo("NOMBRE_COMERCIAL"), 80));
    sql.ParamByName("FECHAALTA").SetDateTime(alta);
    sql.ParamByName("CONRECARGO").SetString(std::string(campo("RECARGO")));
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
    const std::string cif = Trim(filas.Texto(i, "CIF"));
    if (filas.Imagen(i) == imagen_begano::Existe) {
      Log("El cliente con NIF/CIF " + cif + " ya existe. No importado.", imagen_begano::Informacion,
          cif);
      return;
    }
    try {
      Inserta(i);
    } catch (const std::exception& e) {
      Caja("", e.what(), ui::MsgIcon::None);
      Log(ConDetalle("Error " + std::string(e.what()) + " al insertar el cliente con NIF/CIF " +
                         cif + ". No importado.",
                     db::DetalleDe(e)),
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

  std::string Clave(size_t i) const { return Trim(filas.Texto(i, "CODIGO")); }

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
    const std::string referencia = Trim(filas.Texto(i, "REFERENCIA"));
    articulo->SetRefProveedor(referencia);
    articulo->SetNombre(Trim(filas.Texto(i, "DESCRIPCION")));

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
    filas.SetTexto(i, "CODIGO", codigo);
    // D2.
    articulo->SetFechaAlta(filas.Valor(i, "FECHA_ALTA"));
    const std::string familia = PrimeraClave(query, kPrimeraFamilia);
    articulo->GetFamilia()->SetFamilia(familia);
    articulo->GetSubFamilia()->SetSubFamilia(PrimeraClave(query, kPrimeraSubFamilia));
    if (TFamilia* suya = articulo->GetSubFamilia()->GetFamilia()) suya->SetFamilia(familia);
    articulo->GetMagnitud()->SetMagnitud(PrimeraClave(query, kPrimeraMagnitud));
    // D3.
    const int porcentaje = static_cast<int>(filas.Valor(i, "IVA"));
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
    const std::string barras = Trim(filas.Texto(i, "CODIGO_BARRAS"));
    if (const auto otro = ArticuloDelCodigoBarras(query, barras))
      Rechaza(i,
              "El código de barras ya existe para el artículo " + *otro +
                  ". El artículo no se importará.",
              false);
    articulo->AddCodigoBarras()->SetCodigo(barras);
    // D5.
    const double pvp = filas.Valor(i, "PVP");
    articulo->SetTarifa1(o.ivaIncPrecios ? pvp * (100 + articulo->GetIva()->GetIva()) / 100 : pvp);
    // D6.
    const bool enAlmacen = AddArticuloAlmacen(query, *articulo, o.almacen);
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
      Aviso(i,
            ConDetalle(
                "Se ha producido un error guardando el artículo " + codigo + "en la base de datos.",
                paso.Detalle()),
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

// ---- orders

// The fields of a DETA.TXT record, by their index in its layout.
enum CampoLinea : size_t {
  kLinSerie = 0,
  kLinNumero = 1,
  kLinAno = 2,
  kLinMes = 3,
  kLinDia = 4,
  kLinTipo = 6,
  kLinCodigo = 7,
  kLinDescripcion = 8,
  kLinIva = 9,
  kLinPrecio = 10,
  kLinCantidad = 12,
  kLinImporte = 13,
  kLinDto = 15,
  kLinPuntoVerde = 17,
};

// An order carries Begano's key as its REFERENCIA: what the import finds it
// by on any later run, the window that stored it closed or killed meanwhile.
// Begano starts its numbers again, so the series and number alone would
// name this year's order and next year's: the stored key adds the order's
// date and its customer's tax number ("1/000007 20/02/2024 B111"). An order
// stored before the key held them (REFERENCIA the series and number only)
// is still found, when its date and customer are this order's too.
constexpr const char* kPedidoGuardado =
    "SELECT FIRST 1 1 FROM SALIDAALMACEN S WHERE S.TIPO_ = :TIPO_ AND (S.REFERENCIA = "
    ":REFERENCIA OR (S.REFERENCIA = :CLAVE AND S.FECHA = :FECHA AND S.CLIENTE_ IN (SELECT "
    "C.CLIENTE_ FROM CLIENTE C WHERE C.NIF = :NIF)))";
constexpr size_t kAnchoReferencia = 40;
constexpr size_t kAnchoNif = 20;

constexpr const char* kNoGuardado = "No se ha podido guardar el pedido.";
constexpr const char* kSigueConPedidos = "¿Desea continuar con la importación de pedidos?";

// What became of one order after its number was taken.
enum class TFinPedido {
  Guardado,
  Rechazado,  // refused (customer, article, VAT type, DETA.TXT) or given up
  Error,      // step H: the number goes back to the counter
};

// The date of a DETA.TXT record as the lists show a date.
std::string FechaLinea(const TRegistro& r) {
  return begano::Fecha(r.valores[kLinAno].texto, r.valores[kLinMes].texto,
                       r.valores[kLinDia].texto);
}

// The type-"1" records of DETA.TXT by order key, in file order: the file is
// read once per run, not once per order. A line is cut only as far as its key
// and type until an order asks for its key: the file holds the lines of every
// order Begano sent, and a run imports the selected ones.
class TLineasBegano {
public:
  const std::vector<TRegistro>* Del(const std::string& carpeta, const std::string& clave) {
    if (!leidas_) Lee(carpeta);
    const auto it = porClave_.find(clave);
    if (it == porClave_.end()) return nullptr;
    TPedidoLineas& pedido = it->second;
    if (!pedido.textos.empty()) {
      const TFormatoFijo& formato = DisenoBegano(TFicheroBegano::Lineas).formato;
      std::vector<TProblema> problemas;
      for (const std::string& linea : pedido.textos) {
        TRegistro r;
        formato.LeeLinea(linea, 0, r, problemas);
        if (r.valores.size() > kLinPuntoVerde) pedido.registros.push_back(std::move(r));
      }
      pedido.textos.clear();
    }
    return &pedido.registros;
  }

private:
  struct TPedidoLineas {
    std::vector<std::string> textos;  // not cut yet
    std::vector<TRegistro> registros;
  };

  void Lee(const std::string& carpeta) {
    // The layout's fields up to the type: the series and number of the key
    // come first.
    TFormatoFijo clave = DisenoBegano(TFicheroBegano::Lineas).formato;
    for (TDiseno& diseno : clave.disenos) diseno.campos.resize(kLinTipo + 1);
    std::vector<TProblema> problemas;
    for (std::string& linea : begano::LeeLineas(begano::BuscaFichero(carpeta, "DETA.TXT"))) {
      TRegistro r;
      clave.LeeLinea(linea, 0, r, problemas);
      if (r.valores.size() <= kLinTipo || r.valores[kLinTipo].texto != "1") continue;
      // The key trims the series: a header "1 " finds its lines here.
      porClave_[begano::Clave(r.valores[kLinSerie].texto, r.valores[kLinNumero].texto, true)]
          .textos.push_back(std::move(linea));
    }
    leidas_ = true;
  }

  bool leidas_ = false;
  std::unordered_map<std::string, TPedidoLineas> porClave_;
};

struct TRunPedidos {
  TContextoBegano& c;
  TRegistrosCargados& filas;
  const TOpcionesPedidosBegano& o;
  db::Query query;
  db::Statement sql;
  TPasoRegistro paso;
  TLineasBegano lineas;
  TFinPedido fin = TFinPedido::Guardado;
  std::string fallo;  // the text of the order's failure, for step H

  TRunPedidos(TContextoBegano& contexto, TRegistrosCargados& lista,
              const TOpcionesPedidosBegano& opciones)
      : c(contexto),
        filas(lista),
        o(opciones),
        query(contexto.database, contexto.transaction),
        sql(contexto.database, contexto.transaction),
        paso(contexto.estado, contexto.transaction) {
    // The run counts, logs and steps the progress itself.
    paso.entreRegistros = false;
    paso.alFallar = [this](const std::string&, const std::string& texto) { fallo = texto; };
    for (size_t i = 0; i < filas.Count(); ++i) {
      const std::string clave = Trim(filas.Texto(i, "CLAVE"));
      if (!clave.empty()) cabeceras[clave].push_back(i);
    }
  }

  // The rows of the list (one CABE.TXT) by key: the headers among which the
  // key's DETA.TXT records are shared out, those the load could not build
  // among them.
  std::unordered_map<std::string, std::vector<size_t>> cabeceras;

  // How the records of the key (none when DETA.TXT could not give them) go
  // to its headers.
  TRepartoLineasBegano Reparto(const std::string& clave,
                               const std::vector<TRegistro>* registros) const {
    std::vector<std::optional<std::string>> fechasCabeceras;
    std::vector<std::string> fechasLineas;
    for (size_t fila : cabeceras.at(clave))
      fechasCabeceras.push_back(FechaCabeceraBegano(filas, fila));
    if (registros != nullptr)
      for (const TRegistro& r : *registros) fechasLineas.push_back(FechaLinea(r));
    return ReparteLineasBegano(fechasCabeceras, fechasLineas);
  }

  // Why the key's records cannot be shared out among its headers, as each
  // of them is logged; empty when they can. Asked before an order takes a
  // number: no header of such a key is stored.
  std::string NoSeReparten(const std::string& clave) {
    if (cabeceras.at(clave).size() < 2) return {};
    const std::vector<TRegistro>* registros = nullptr;
    try {
      registros = lineas.Del(o.carpeta, clave);
    } catch (const std::exception&) {
      // DETA.TXT missing or unreadable: the order's own step says so; the
      // headers' dates alone may still clash.
    }
    return TextoReparto(clave, Reparto(clave, registros));
  }

  static std::string TextoReparto(const std::string& clave, const TRepartoLineasBegano& reparto) {
    using TFallo = TRepartoLineasBegano::TFallo;
    switch (reparto.fallo) {
      case TFallo::Ninguno:
        return {};
      case TFallo::FechaRepetida:
        return "El pedido " + clave + " del " + reparto.fecha +
               " está más de una vez en el fichero de cabeceras y sus líneas no se pueden "
               "distinguir. No importado.";
      case TFallo::FechaIlegible:
        return "El pedido " + clave +
               " está más de una vez en el fichero de cabeceras y una de esas cabeceras, que no "
               "se ha podido cargar, no tiene una fecha válida: no se puede saber de cuál son "
               "sus líneas. No importado.";
      case TFallo::FechaSinCabecera:
        return "El pedido " + clave +
               " está más de una vez en el fichero de cabeceras y el fichero de líneas tiene "
               "líneas suyas del " +
               reparto.fecha +
               ", fecha que no es la de ninguna de esas cabeceras: no se puede saber de cuál son. "
               "No importado.";
    }
    return {};
  }

  void Log(const std::string& clave, const std::string& texto, int imagen) {
    c.estado.AddIncidencia(texto, imagen, clave);
  }

  // The order is refused: the log line first, then its box; a question
  // answered No ends the run after this row.
  void Rechaza(size_t i, const std::string& clave, const std::string& texto, bool pregunta,
               bool marcaError, bool cuenta = true) {
    fin = TFinPedido::Rechazado;
    if (cuenta) c.estado.Suma("PedidosErrores");
    Log(clave, texto, imagen_begano::Error);
    const ui::ModalResult respuesta = ui::ShowMessage(c.tituloAplicacion, texto, ui::MsgIcon::Stop,
                                                      pregunta ? ui::mbYesNo : ui::mbOK);
    if (pregunta && respuesta != ui::ModalResult::Yes) c.estado.SetEnProceso(false);
    if (marcaError) filas.SetImagen(i, imagen_begano::Error);
  }

  // C. The number, and the counter moved past it and committed before the
  // order is built: another workstation numbering meanwhile never meets it.
  int32_t Numera(TPedidoCliente& pedido) {
    db::Transaction& tr = c.transaction;
    try {
      if (serie) {
        pedido.GetSerie().Assign(*serie);
      } else {
        pedido.GetSerie().SetSerie(StrToInt(o.serie));
        if (pedido.GetSerie().Select(query) > 0) {
          serie = std::make_unique<TSerie>();
          serie->Assign(pedido.GetSerie());
        }
      }
      if (!tr.InTransaction()) tr.StartTransaction();
      const int32_t numero = static_cast<int32_t>(pedido.GetSiguienteNumero(query).AsInteger());
      pedido.GetSerie().SetSigPedidoVenta(sql, numero + 1);
      tr.Commit();
      return numero;
    } catch (const std::exception&) {
      throw Exception("Error obteniendo número de pedido");
    }
  }

  // The series as the run's first order read it: its settings (the levy
  // flag the lines look at) hold for the run, and each order reads the
  // counters anew under the series lock, and the whole row again when it
  // is saved.
  std::unique_ptr<TSerie> serie;

  // Look-ups of the run whose answer no order of it changes, asked once:
  // the article of a Begano code, the VAT type of a percentage, whether the
  // import warehouse exists. A thousand orders of ten lines would otherwise
  // ask them tens of thousands of times.
  std::map<std::string, std::string> articulos;
  std::map<int, int> ivas;
  std::optional<bool> almacenExiste;

  std::string ArticuloDeReferencia(const std::string& referencia) {
    const auto it = articulos.find(referencia);
    if (it != articulos.end()) return it->second;
    std::string codigo = FindArticuloRefProveedor(c.database, c.transaction, referencia);
    articulos.emplace(referencia, codigo);
    return codigo;
  }
  int IvaDePorcentaje(int porcentaje) {
    const auto it = ivas.find(porcentaje);
    if (it != ivas.end()) return it->second;
    const int iva = FindIvaBegano(c.database, c.transaction, porcentaje);
    ivas.emplace(porcentaje, iva);
    return iva;
  }
  // The articles the lines used, as stored: those of the committed orders,
  // and those of the open order (its write-backs included), which go with
  // it when it is rolled back. A line of an article already read takes a
  // copy instead of reading it with its variants, properties and stock rows
  // again; an article to be written back is always read anew.
  std::map<std::string, TArticuloConCompanias> leidos;
  std::map<std::string, TArticuloConCompanias> pendientes;

  const TArticulo* Leido(const std::string& codigo) const {
    for (const auto* mapa : {&pendientes, &leidos}) {
      const auto it = mapa->find(codigo);
      if (it != mapa->end()) return it->second.Get();
    }
    return nullptr;
  }
  bool Lee(TArticulo& articulo, const std::string& codigo) {
    articulo.SetArticulo(codigo);
    const bool hay = articulo.Select(query) > 0;
    if (hay) articulo.LoadAlmacenes(query);
    query.Close();
    return hay;
  }
  void Guarda(const TArticulo& articulo) {
    TArticuloConCompanias copia;
    copia->Assign(articulo);
    pendientes.insert_or_assign(articulo.GetArticulo(), std::move(copia));
  }
  // The open order was committed, or rolled back.
  void Confirma() {
    for (auto& [codigo, articulo] : pendientes)
      leidos.insert_or_assign(codigo, std::move(articulo));
    pendientes.clear();
  }
  void Descarta() { pendientes.clear(); }

  void PonIva(TArticulo& articulo, int iva) {
    articulo.GetIva()->SetCodigoIva(iva);
    articulo.GetIva()->Select(query);
    articulo.GetIvaCompra().SetCodigoIva(iva);
    articulo.GetIvaCompra().Select(query);
  }

  // AddArtAlmacen with the warehouse looked up once.
  bool AddArtAlmacen(TArticulo& articulo) {
    if (!almacenExiste) {
      TAlmacen almacen;
      almacen.SetCodigoAlmacen(o.almacen);
      almacenExiste = almacen.Select(query) > 0;
    }
    if (!*almacenExiste) {
      ui::ShowMessage("Alta Artículo Almacén", "No existe almacén para dar de alta el artículo.",
                      ui::MsgIcon::Stop, ui::mbOK);
      return false;
    }
    return articulo.RegistrarEnAlmacen(o.almacen);
  }

  // The salesperson, warehouse, shipping method and carriage VAT type of the
  // run's edits, as the first order read them: every order of the run takes
  // the same ones, so the others copy them instead of reading them again.
  struct TCabeceraRun {
    TVendedor vendedor;
    TAlmacen almacen;
    std::string descripcionEnvio;
    TIva ivaPortes;
  };
  std::unique_ptr<TCabeceraRun> cabeceraRun;

  void LeeCabeceraRun(TPedidoCliente& pedido) {
    if (cabeceraRun) {
      pedido.GetVendedor().Assign(cabeceraRun->vendedor);
      pedido.GetAlmacen().Assign(cabeceraRun->almacen);
      if (!o.formaEnvio.empty()) {
        pedido.GetFormaEnvio().SetFormaEnvio(o.formaEnvio);
        pedido.GetFormaEnvio().SetDescripcion(cabeceraRun->descripcionEnvio);
      }
      pedido.GetIvaPortes().Assign(cabeceraRun->ivaPortes);
      return;
    }
    pedido.GetVendedor().SetCodigo(Variant(o.vendedor));
    pedido.GetVendedor().Select(query);
    pedido.GetAlmacen().SetCodigoAlmacen(o.almacen);
    pedido.GetAlmacen().Select(query);
    if (!o.formaEnvio.empty()) {
      pedido.GetFormaEnvio().SetFormaEnvio(o.formaEnvio);
      pedido.GetFormaEnvio().Select(query);
    }
    pedido.GetIvaPortes().SetCodigoIva(o.codIvaPortes);
    if (o.codIvaPortes > 0) pedido.GetIvaPortes().Select(query);
    query.Close();
    auto leida = std::make_unique<TCabeceraRun>();
    leida->vendedor.Assign(pedido.GetVendedor());
    leida->almacen.Assign(pedido.GetAlmacen());
    leida->descripcionEnvio = pedido.GetFormaEnvio().GetDescripcion();
    leida->ivaPortes.Assign(pedido.GetIvaPortes());
    cabeceraRun = std::move(leida);
  }

  // The customers the run found by tax number, as read, each with its
  // payment method: a customer who orders again in the run takes a copy, as
  // an order made from a quote does. The import changes no customer.
  // Bounded: a customer takes some twenty kilobytes, so a run over thousands
  // of customers keeps the first few hundred it meets and reads the others
  // each time.
  struct TClienteLeido {
    TCliente cliente;
    TFormaPago formaPago;
  };
  static constexpr size_t kClientesLeidos = 256;
  std::unordered_map<std::string, std::unique_ptr<TClienteLeido>> clientes;

  // D, E and F: the header. False when the customer is missing.
  bool Cabecera(size_t i, const std::string& clave, TPedidoCliente& pedido) {
    LeeCabeceraRun(pedido);

    // E. The first customer the database lists with the tax number.
    const std::string cif = Trim(filas.Texto(i, "CIF"));
    if (const auto it = clientes.find(cif); it != clientes.end()) {
      pedido.GetCliente().Assign(it->second->cliente);
      pedido.GetFormaPago().Assign(it->second->formaPago);
    } else {
      const TCliente busca;
      pedido.GetCliente().SetCliente(busca.GetClienteMismoNIF(cif, query));
      if (pedido.GetCliente().Select(query) < 1) {
        query.Close();
        Rechaza(i, clave,
                "El cliente con CIF " + cif +
                    " no existe, el pedido no se cargará.\nDebe importar primero los clientes.\n" +
                    kSigueConPedidos,
                true, true);
        return false;
      }
      query.Close();
      // F.
      pedido.GetFormaPago().SetFormaPago(pedido.GetCliente().GetFormaPago().GetFormaPago());
      pedido.GetFormaPago().Select(query);
      if (clientes.size() < kClientesLeidos) {
        auto leido = std::make_unique<TClienteLeido>();
        leido->cliente.Assign(pedido.GetCliente());
        leido->formaPago.Assign(pedido.GetFormaPago());
        clientes.emplace(cif, std::move(leido));
      }
    }
    const std::string referencia = ClaveGuardada(i, clave);
    columnwidth::Check(referencia, kAnchoReferencia, "REFERENCIA");
    pedido.SetReferencia(referencia);
    pedido.SetFecha(filas.Valor(i, "FECHA_PEDIDO"));
    pedido.SetTotalBase(filas.Valor(i, "BASE"));
    pedido.SetTotalIva(filas.Valor(i, "IVA"));
    pedido.SetImporteDto(filas.Valor(i, "DESCUENTO"));
    pedido.SetTotalTasas(filas.Valor(i, "PUNTO_VERDE"));
    return true;
  }

  // G, one record. False when the line refused the order.
  bool Linea(size_t i, const std::string& clave, TPedidoCliente& pedido, const TRegistro& r) {
    const auto campo = [&](CampoLinea n) -> const std::string& { return r.valores[n].texto; };
    // 1.
    TLineaAlmacen& linea = pedido.AddLinea();
    TArticulo& articulo = linea.GetArticulo();
    // 2. An article the reference does not name is missing: an empty code
    // would look the article up by its name.
    const std::string codigo = Trim(campo(kLinCodigo));
    const std::string articuloCodigo = ArticuloDeReferencia(codigo);
    const TArticulo* leido = Leido(articuloCodigo);
    bool hay = leido != nullptr;
    if (hay) {
      articulo.Assign(*leido);
    } else if (!articuloCodigo.empty()) {
      hay = Lee(articulo, articuloCodigo);
    }
    if (!hay) {
      Rechaza(i, clave,
              "El artículo " + codigo +
                  " no existe. Debe importar o crear los artículos antes de importar el "
                  "pedido.\n\n" +
                  kSigueConPedidos,
              true, true);
      return false;
    }
    // 3.
    // DETA.TXT writes its amounts with a decimal point (or a comma), blanks
    // around them.
    const double cantidad = StrToFloatPuntoOComa(campo(kLinCantidad));
    linea.SetConcepto(Trim(campo(kLinDescripcion)));
    linea.SetCantidad(cantidad);
    // 4.
    const int digito = StrToInt(campo(kLinIva));
    const int porcentaje = digito == 1 ? 10 : digito == 2 ? 21 : -1;
    const int iva = IvaDePorcentaje(porcentaje);
    if (iva == -1) {
      Rechaza(i, clave,
              "El IVA con porcentaje " + std::to_string(porcentaje) +
                  "% no existe. Añádalo antes de importar el pedido.",
              false, false);
      return false;
    }
    // The article's select read both VAT types with their rates: only
    // another type needs loading.
    const bool otroIva =
        articulo.GetIva()->GetCodigoIva() != iva || articulo.GetIvaCompra().GetCodigoIva() != iva;
    if (otroIva) PonIva(articulo, iva);
    // 5.
    const double precio = StrToFloatPuntoOComa(campo(kLinPrecio));
    const double importe = StrToFloatPuntoOComa(campo(kLinImporte));
    const double dto = StrToFloatPuntoOComa(campo(kLinDto)) * cantidad;
    linea.SetPrecio(precio);
    linea.SetImporteTotal(importe);
    linea.SetImporteDto(dto);
    linea.SetImpDto(dto);
    if (dto != 0) {
      const double bruto = linea.GetUnidades() * precio;
      // The percentage would be infinite or undefined: no line stores that.
      if (bruto == 0) throw Exception("División por cero");
      linea.SetDto(RoundDecimales((1 - importe / bruto) * 100, o.nDecimales));
    }
    // 6. The article takes the line's VAT type and a stock row in the
    // warehouse; its stock figures stay as the documents left them. An
    // article that has both already is left as it is: rewriting it with its
    // satellites for every line of every order would change nothing but cost
    // the disk writes of each commit.
    const bool nuevoAlmacen = AddArtAlmacen(articulo);
    if (otroIva || nuevoAlmacen) {
      if (leido != nullptr) {
        // A copy of what an earlier order read: the write-back starts from
        // the stored rows as they are now.
        Lee(articulo, articuloCodigo);
        PonIva(articulo, iva);
        articulo.RegistrarEnAlmacen(o.almacen);
      }
      articulo.LoadCodigosBarras(query);
      articulo.LoadRefsProveedor(query);
      articulo.LoadImpresoras(query);
      articulo.LoadMonitores(query);
      articulo.LoadGruposExtra(query);
      articulo.UpdateArticulo(sql, query, false);
      Guarda(articulo);
    } else if (leido == nullptr) {
      Guarda(articulo);
    }
    query.Close();
    // 7.
    linea.SetImporteTasas(linea.GetUnidades() * StrToFloatPuntoOComa(campo(kLinPuntoVerde)));
    // The series the order took its number from (C), as the run read it:
    // reading it again for every line cost more than the line's own insert.
    if (pedido.GetSerie().GetTasas() && articulo.GetTasa() != nullptr) {
      TTasa& tasa = *articulo.GetTasa();
      const TIva& ivaTasa = tasa.GetIncluida() ? *articulo.GetIva() : tasa.GetIvaVenta();
      linea.SetIvaTasas(ivaTasa.GetIva());
      linea.SetRecargoTasas(ivaTasa.GetRec());
      auto suya = std::make_unique<TTasa>();
      suya->Assign(tasa);
      linea.SetTasa(std::move(suya));
      linea.SetDescripcionTasa(tasa.GetNombre());
      linea.SetPorcentajeTasa(tasa.GetPorcentaje());
      linea.SetImporteTasa(tasa.GetImporte());
    }
    // 8.
    const int ano = StrToInt(campo(kLinAno));
    const int mes = StrToInt(campo(kLinMes));
    const int dia = StrToInt(campo(kLinDia));
    linea.SetHora(EncodeDate(ano, mes, dia));
    linea.RecalcularImportes(true);
    return true;
  }

  // Whether DETA.TXT is still there to be read. The folder is searched for
  // it (any case of its name) until it is found; after that a look at the
  // file found is enough while it stays.
  std::filesystem::path deta;
  bool HayDeta() {
    std::error_code ec;
    if (!deta.empty() && std::filesystem::is_regular_file(deta, ec) &&
        std::ifstream(deta, std::ios::binary))
      return true;
    deta = begano::BuscaFichero(o.carpeta, "DETA.TXT");
    return !deta.empty();
  }

  // D to G, in the savepoint of the one-record helper. Nothing is committed
  // here; a text is a failure.
  std::optional<std::string> Construye(size_t i, const std::string& clave, TPedidoCliente& pedido) {
    if (!Cabecera(i, clave, pedido)) return std::string("rechazado");
    // G.
    if (!HayDeta()) {
      Rechaza(i, clave,
              "No se encuentra el fichero 'DETA.TXT' en el directorio seleccionado. "
              "Importación abortada.\n",
              false, true, false);
      c.estado.SetEnProceso(false);
      return std::string("rechazado");
    }
    const std::vector<TRegistro>* registros = nullptr;
    try {
      registros = lineas.Del(o.carpeta, clave);
    } catch (const EncodingError& e) {
      // A byte the file's encoding does not define: as when the file is
      // missing, no order of the run can have its lines.
      Rechaza(i, clave, e.Message() + ". Importación abortada.\n", false, true, false);
      c.estado.SetEnProceso(false);
      return std::string("rechazado");
    }
    if (registros != nullptr) {
      // The order's share of its key's records, as the check before its
      // number found it; a DETA.TXT that the check could not read and this
      // step can may still leave them unshared: an error, the number back.
      const TRepartoLineasBegano reparto = Reparto(clave, registros);
      if (reparto.fallo != TRepartoLineasBegano::TFallo::Ninguno)
        return TextoReparto(clave, reparto);
      const std::vector<size_t>& grupo = cabeceras.at(clave);
      const auto propia =
          static_cast<size_t>(std::find(grupo.begin(), grupo.end(), i) - grupo.begin());
      for (size_t k = 0; k < registros->size(); ++k) {
        if (!c.estado.EnProceso()) break;
        if (reparto.cabeceras[k] != propia) continue;
        if (!Linea(i, clave, pedido, (*registros)[k])) return std::string("rechazado");
      }
    }
    if (!c.estado.EnProceso()) {
      // Stopped among its lines: given up, not failed.
      fin = TFinPedido::Rechazado;
      return std::string("detenido");
    }
    pedido.CalculateTotales(query);
    query.Close();
    fin = TFinPedido::Error;
    if (pedido.Insert(sql) < 1) return std::string(kNoGuardado);
    fin = TFinPedido::Guardado;
    return std::nullopt;
  }

  // H. The order's work goes, its number goes back to the counter.
  void Deshace(size_t i, const std::string& clave, int32_t numero, const std::string& texto,
               const std::string& detalle = {}) {
    db::Transaction& tr = c.transaction;
    Descarta();
    if (tr.InTransaction()) tr.Rollback();
    tr.StartTransaction();
    if (numero != 0) {
      TSerie serie;
      serie.SetSerie(StrToInt(o.serie));
      serie.SetSigPedidoVenta(sql, numero);
    }
    tr.Commit();
    Caja(c.tituloAplicacion, texto, ui::MsgIcon::None);
    Log(clave,
        ConDetalle("Error " + texto + " al importar el pedido " + clave + ". No importado.",
                   detalle),
        imagen_begano::Error);
    filas.SetImagen(i, imagen_begano::Error);
    c.estado.Suma("PedidosErrores");
  }

  // The key the order is stored with: Begano's key, the order's date as the
  // list shows it and the customer's tax number.
  std::string ClaveGuardada(size_t i, const std::string& clave) const {
    return clave + " " + std::string(filas.Texto(i, "FECHA_PEDIDO")) + " " +
           Trim(filas.Texto(i, "CIF"));
  }

  // Whether an earlier run stored the order. The row's image tells only what
  // this window imported: a run that died half way, or a window closed and
  // opened again on the same files, would store the orders a second time.
  bool Guardado(const TPedidoCliente& pedido, size_t i, const std::string& clave) {
    const std::string referencia = ClaveGuardada(i, clave);
    const std::string cif = Trim(filas.Texto(i, "CIF"));
    if (!columnwidth::Fits(referencia, kAnchoReferencia)) return false;
    query.SetSQL(kPedidoGuardado);
    query.ParamByName("TIPO_").SetInteger(pedido.GetTipo());
    query.ParamByName("REFERENCIA").SetString(referencia);
    query.ParamByName("CLAVE").SetString(clave);
    // A date the load could not read, or a tax number no customer column
    // holds, names no order of the older key.
    db::Param& fecha = query.ParamByName("FECHA");
    try {
      fecha.SetDateTime(filas.Valor(i, "FECHA_PEDIDO"));
    } catch (const std::exception&) {
      fecha.SetNull();
    }
    if (columnwidth::Fits(cif, kAnchoNif))
      query.ParamByName("NIF").SetString(cif);
    else
      query.ParamByName("NIF").SetNull();
    const bool guardado = query.OpenFirst();
    query.Close();
    return guardado;
  }

  void Fila(size_t i) {
    const std::string clave = Trim(filas.Texto(i, "CLAVE"));
    if (CabeceraNoCargadaBegano(filas, i)) {
      // Its key, when the load could read it, says which order it was.
      if (clave.empty())
        Log("0", "El pedido no se ha podido cargar del fichero. No importado.",
            imagen_begano::Error);
      else
        Log(clave, "El pedido " + clave + " no se ha podido cargar del fichero. No importado.",
            imagen_begano::Error);
      c.estado.Suma("PedidosErrores");
      return;
    }
    // A.
    if (filas.Imagen(i) == imagen_begano::Existe) {
      Log(clave, "El pedido " + clave + " ya existe. No importado.", imagen_begano::Informacion);
      return;
    }
    // B.
    TPedidoCliente pedido;
    // Before its number is taken: an order stored already uses up none. A
    // look-up that fails (a tax number the database cannot hold) is this
    // order's error; the others are still tried.
    bool guardado = false;
    try {
      guardado = Guardado(pedido, i, clave);
    } catch (const std::exception& e) {
      Deshace(i, clave, 0, e.what(), db::DetalleDe(e));
      return;
    }
    if (guardado) {
      Log(clave, "El pedido " + clave + " ya existe. No importado.", imagen_begano::Informacion);
      filas.SetImagen(i, imagen_begano::Existe);
      c.estado.Suma("PedidosExistentes");
      return;
    }
    if (const std::string porque = NoSeReparten(clave); !porque.empty()) {
      Log(clave, porque, imagen_begano::Error);
      filas.SetImagen(i, imagen_begano::Error);
      c.estado.Suma("PedidosErrores");
      return;
    }
    int32_t numero = 0;
    db::Transaction& tr = c.transaction;
    try {
      // C.
      numero = Numera(pedido);
    } catch (const std::exception& e) {
      Deshace(i, clave, pedido.GetNumero(), e.what());
      return;
    }
    // D to G in the order's own transaction, through the one-record helper.
    if (!tr.InTransaction()) tr.StartTransaction();
    fin = TFinPedido::Error;
    fallo.clear();
    const TResultadoRegistro resultado =
        paso.Procesa(clave, [&] { return Construye(i, clave, pedido); });
    if (resultado == TResultadoRegistro::Guardado) {
      try {
        tr.Commit();
        Confirma();
        c.estado.Suma("PedidosImportados");
        filas.SetImagen(i, imagen_begano::Existe);
        return;
      } catch (const std::exception& e) {
        Deshace(i, clave, numero, e.what());
        return;
      }
    }
    if (resultado == TResultadoRegistro::Fallido && fin == TFinPedido::Error) {
      Deshace(i, clave, numero, fallo.empty() ? kNoGuardado : fallo, paso.Detalle());
      return;
    }
    // Refused, given up or stopped: its number stays used up, and nothing of
    // it (an article written back by an earlier line) waits for a later
    // order's commit.
    Descarta();
    if (tr.InTransaction()) tr.Rollback();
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
    Caja(c.tituloAplicacion, ErrorImportando(e), ui::MsgIcon::Stop);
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
    Caja(c.tituloAplicacion, ErrorImportando(e), ui::MsgIcon::Stop);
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

TInicioPedidosBegano ImportPedidosBegano(TContextoBegano& c, TRegistrosCargados& filas,
                                         const std::vector<bool>& seleccionadas,
                                         const TOpcionesPedidosBegano& opciones) {
  // 1.
  if (opciones.serie.empty()) {
    Caja(c.tituloAplicacion, "Debe haber seleccionado una serie para dar de alta los pedidos.",
         ui::MsgIcon::Stop);
    return TInicioPedidosBegano::SinSerie;
  }
  if (opciones.almacen.empty()) {
    Caja(c.tituloAplicacion,
         "Debe haber seleccionado un almacén para dar de alta los artículos de los pedidos.",
         ui::MsgIcon::Stop);
    return TInicioPedidosBegano::SinAlmacen;
  }
  // 2.
  c.estado.InicioProgreso(static_cast<int>(filas.Count()));
  c.estado.SetEnProceso(true);
  c.estado.SetContador("PedidosErrores", 0);
  // The business objects' own boxes (a save that fails shows why) stay boxes.
  const TDesvioAvisos desvio(
      [](const ui::MessageRequest& aviso) { ui::Dialogs().MessageBox(aviso); });
  try {
    c.estado.AddIncidencia("Inicio del proceso de importación de pedidos desde Begano a ERP",
                           imagen_begano::Informacion, "0");
    TRunPedidos run(c, filas, opciones);
    // 3.
    int seleccionados = 0;
    for (size_t i = 0; i < filas.Count() && c.estado.EnProceso(); ++i) {
      if (i >= seleccionadas.size() || !seleccionadas[i]) continue;
      ++seleccionados;
      if (c.alMostrarFila) c.alMostrarFila(i);
      run.Fila(i);
      c.estado.EntreRegistros();
    }
    // 4.
    if (seleccionados == 0)
      Caja(c.tituloAplicacion, "No hay ningún pedido seleccionado", ui::MsgIcon::None);
    c.estado.FinProgreso();
  } catch (const std::exception& e) {
    // An error outside an order's own handling (its counter could not be
    // set back): the closing box follows whatever the answer.
    if (ui::ShowMessage(c.tituloAplicacion,
                        "Error importando pedidos \n\nMensaje: " + std::string(e.what()) + "\n\n" +
                            kSigueConPedidos,
                        ui::MsgIcon::Stop, ui::mbYesNo) != ui::ModalResult::Yes)
      c.estado.SetEnProceso(false);
  }
  // 5.
  Cierre(c, filas, "Pedidos", "Se ha finalizado la importación de pedidos:\n");
  for (const char* contador : {"PedidosExistentes", "PedidosImportados", "PedidosErrores"})
    c.estado.SetContador(contador, 0);
  return TInicioPedidosBegano::Iniciado;
}
