#include "partners/heineken/ImportacionHeineken.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "model/core/Numeracion.h"
#include "model/parties/Cliente.h"
#include "partners/core/ArticuloAlmacen.h"
#include "partners/core/CodigoBarrasUnico.h"
#include "partners/core/EstadoProceso.h"
#include "partners/core/PasoRegistro.h"
#include "partners/heineken/FicherosHeineken.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"

using namespace heineken;

namespace {

// The day, month and year of a date cell as the load built it ("dd/mm/yyyy"),
// each read as an integer: a cell that holds no number raises.
void Caja(const std::string& caption, const std::string& texto, ui::MsgIcon icono) {
  ui::ShowMessage(caption, texto, icono, ui::mbOK);
}

void Desactiva(db::Transaction& tr) {
  if (tr.InTransaction()) tr.Rollback();
}

// ---- customers

struct TRunClientes {
  TContextoHeineken& c;
  TRegistrosCargados& filas;
  db::Query query;
  db::Statement sql;
  TPasoRegistro paso;
  TNumeracion numeracion;
  TCodigosClienteHeineken codigos;

  TRunClientes(TContextoHeineken& contexto, TRegistrosCargados& lista)
      : c(contexto),
        filas(lista),
        query(contexto.database, contexto.transaction),
        sql(contexto.database, contexto.transaction),
        paso(contexto.estado, contexto.transaction) {
    // Only rows that write count as imported: the loop counts them.
    paso.contadorErrores = kErroresClientes;
    paso.entreRegistros = false;  // no window messages between customers
    paso.alFallar = [this](const std::string& cif, const std::string& texto) {
      Caja("",
           ConDetalle("Error '" + texto + "' al insertar el cliente con NIF/CIF " + cif +
                          ". No importado.",
                      paso.Detalle()),
           ui::MsgIcon::None);
    };
  }

  // The fields the file gives, as the row holds them (untrimmed), over
  // whatever the customer holds already.
  // `alta` is 0 when Heineken sent no date: the customer keeps its own.
  void Rellena(size_t i, TCliente& cliente, TDateTime alta) const {
    const auto campo = [&](const char* nombre) { return std::string(filas.Texto(i, nombre)); };
    if (alta != 0) cliente.SetFechaAlta(alta);
    cliente.SetTipoClienteHeineken(campo("TIPO_CLIENTE"));
    cliente.SetCodigoHeineken(campo("CODIGO_HESA"));
    cliente.SetNIF(campo("CIF"));
    cliente.SetTipoEstablecimientoHeineken(campo("TIPO_ESTABLECIMIENTO"));
    cliente.SetNombre(campo("NOMBRE"));
    cliente.SetNomComercial(campo("RAZON_SOCIAL"));
    cliente.SetDireccion(campo("DIRECCION"));
    cliente.SetCPostal(campo("CP"));
    cliente.SetPoblacion(campo("POBLACION"));
    cliente.SetTlfFijo(campo("TELEFONO"));
    cliente.SetFax(campo("FAX"));
    cliente.SetActivo(filas.Texto(i, "SITUACION") == "A" ? 'S' : 'N');
  }

  void Fila(size_t i) {
    // Done already, by this window's earlier import or as the load found it:
    // a second press must not insert the same customers again.
    if (filas.Imagen(i) == kIconoHecho) return;
    const std::string tipo(filas.Texto(i, "TIPO_REGISTRO"));
    const std::string cif = Trim(filas.Texto(i, "CIF"));
    db::Transaction& tr = c.transaction;
    if (!tr.InTransaction()) tr.StartTransaction();

    enum class Hecho { Nada, Escrito, SinCliente } hecho = Hecho::Nada;
    int32_t alta = 0;  // the code of a new customer
    const TResultadoRegistro resultado = paso.Procesa(cif, [&]() -> std::optional<std::string> {
      // The date is read for every row, so a bad one fails whatever the type.
      const TDateTime fecha = filas.Valor(i, "FECHA_ALTA");
      const int32_t existente = FindClienteHeineken(query, filas.Texto(i, "CODIGO_HESA"));
      TCliente cliente;
      cliente.Clear();
      if (tipo == "A") {
        Rellena(i, cliente, fecha);
        cliente.SetNuevo(true);
        // A code another workstation took since the walk is proposed again.
        numeracion.ConReintentos(cliente, [&] {
          alta = codigos.Siguiente(query);
          cliente.SetCliente(alta);
          cliente.Insert(sql);
        });
      } else if (tipo == " ") {
        return std::nullopt;
      } else if ((tipo == "M" || tipo == "B") && existente != 0) {
        // The stored customer first: the update writes every column and its
        // addresses and contacts, and the file knows only its own fields.
        cliente.SetCliente(existente);
        if (cliente.Select(query) == 0) {
          hecho = Hecho::SinCliente;
          return std::nullopt;
        }
        Rellena(i, cliente, fecha);
        if (tipo == "B") cliente.SetActivo('N');
        cliente.SetNuevo(false);
        cliente.Update(sql);
      } else {
        // Nothing stored to change: never an update of customer 0.
        hecho = Hecho::SinCliente;
        return std::nullopt;
      }
      tr.Commit();
      hecho = Hecho::Escrito;
      return std::nullopt;
    });
    if (resultado == TResultadoRegistro::Guardado) {
      if (hecho == Hecho::Escrito) {
        if (alta != 0) codigos.Usado(alta);
        filas.SetCaption(i, "Cliente actualizado");
        filas.SetImagen(i, kIconoHecho);
        c.estado.Suma(kClientesImportados);
      } else if (hecho == Hecho::SinCliente) {
        filas.SetImagen(i, kIconoError);
        c.estado.Suma(kErroresClientes);
      }
    }
    Desactiva(tr);
  }
};

// ---- articles

constexpr const char* kPrimeraFamilia = "SELECT FIRST 1 FAMILIA_ FROM FAMILIA ORDER BY FAMILIA_";
constexpr const char* kPrimeraSubFamilia =
    "SELECT FIRST 1 SUBFAMILIA_ FROM SUBFAMILIA ORDER BY SUBFAMILIA_";
constexpr const char* kPrimeraMagnitud =
    "SELECT FIRST 1 MAGNITUD_ FROM MAGNITUD ORDER BY MAGNITUD_";

// Moves the object to the first row of its table in key order, as the
// window's table components delivered it; an empty table sets nothing.
void Primera(db::Query& query, TObjetoGestion& objeto, const char* sql) {
  query.SetSQL(sql);
  query.Open();
  objeto.SetBrowse(&query);
  objeto.First();
  objeto.SetBrowse(nullptr);
  query.Close();
}

// What a new article takes besides the file's fields. The same for every
// article of a run, so it is read once, at the run's first new article.
struct TClasificacion {
  TFamilia familia;
  TSubFamilia subFamilia;
  TMagnitud magnitud;
  TIva ventas;
  TIva compras;

  void Lee(db::Query& query, const TOpcionesArticulosHeineken& o) {
    Primera(query, familia, kPrimeraFamilia);
    Primera(query, subFamilia, kPrimeraSubFamilia);
    Primera(query, magnitud, kPrimeraMagnitud);
    ventas.SetCodigoIva(o.ivaVentas);
    ventas.Select(query);
    compras.SetCodigoIva(o.ivaCompras);
    compras.Select(query);
  }

  void Aplica(TArticulo& articulo) const {
    articulo.GetFamilia()->SetFamilia(familia.GetFamilia());
    articulo.GetSubFamilia()->SetSubFamilia(subFamilia.GetSubFamilia());
    if (TFamilia* suya = articulo.GetSubFamilia()->GetFamilia())
      suya->SetFamilia(familia.GetFamilia());
    articulo.GetMagnitud()->SetMagnitud(magnitud.GetMagnitud());
    articulo.GetIva()->Assign(ventas);
    articulo.GetIvaCompra().Assign(compras);
  }
};

// The article code of a new row: the last six characters of Heineken's code.
std::string CodigoNuevo(const std::string& referencia) {
  const size_t largo = Utf8Length(referencia);
  return largo > 6 ? Utf8Copy(referencia, largo - 6) : referencia;
}

struct TRunArticulos {
  TContextoHeineken& c;
  TRegistrosCargados& filas;
  const TOpcionesArticulosHeineken& o;
  db::Query query;
  db::Statement sql;
  TPasoRegistro paso;
  std::optional<TClasificacion> clasificacion;

  TRunArticulos(TContextoHeineken& contexto, TRegistrosCargados& lista,
                const TOpcionesArticulosHeineken& opciones)
      : c(contexto),
        filas(lista),
        o(opciones),
        query(contexto.database, contexto.transaction),
        sql(contexto.database, contexto.transaction),
        paso(contexto.estado, contexto.transaction) {
    paso.contadorOk = kArticulosImportados;
    paso.contadorErrores = kErroresArticulos;
    paso.entreRegistros = false;  // the loop steps the progress itself
    paso.alFallar = [this](const std::string& codigo, const std::string& texto) {
      Caja(c.tituloAplicacion,
           ConDetalle("Se ha producido un error " + texto + " guardando el artículo " + codigo +
                          " en la base de datos.",
                      paso.Detalle()),
           ui::MsgIcon::Stop);
    };
  }

  void Rechaza(size_t i, std::string caption) {
    filas.SetImagen(i, kIconoError);
    filas.SetCaption(i, std::move(caption));
    c.estado.Suma(kErroresArticulos);
  }

  void Importa(size_t i) {
    // 1, 2.
    TArticuloConCompanias articulo;
    const std::string referencia = Trim(filas.Texto(i, "CODIGO_HESA"));
    const std::string nombre = Utf8Copy(Trim(filas.Texto(i, "DESCRIPCION")), 0, 35);
    articulo->SetRefProveedor(referencia);
    articulo->SetNombre(nombre);
    // 3.
    const std::string tipo(filas.Texto(i, "TIPO_REG"));
    const bool nuevo = tipo == "A";
    if (nuevo) {
      const std::string codigo = CodigoNuevo(referencia);
      articulo->SetArticulo(codigo);
      // Another article holds those six characters: the user gives the code
      // rather than the save failing on the key.
      if (articulo->Exists(query)) {
        articulo->SetArticulo(codigo);
        articulo->SetNombre(nombre);
        const int respuesta = o.pideCodigo ? o.pideCodigo(*articulo) : 2;
        if (respuesta == 3) {
          c.estado.SetEnProceso(false);
          return;
        }
        if (respuesta != 1) {
          Rechaza(i,
                  "No se ha introducido codigo para este artículo. El artículo no se importará.");
          return;
        }
      }
    } else {
      articulo->SetArticulo(FindArticuloRefProveedor(query, referencia));
      const int encontrados = articulo->Select(query);
      if (encontrados == 0) {
        Rechaza(i, "Modificación de un artículo no existente. Importación cancelada.");
        return;
      }
      if (tipo == "B") {
        // A date Heineken left at zero is no day to withdraw the article on.
        const TDateTime baja = filas.Valor(i, "FECHA");
        if (baja == 0) throw Exception("Fecha no válida");
        articulo->SetFechaBaja(baja);
      }
    }
    const std::string codigo = articulo->GetArticulo();
    // 4.
    filas.SetTexto(i, "CODIGO_ARTICULO", codigo);
    // 5, 6. A stored article keeps its own classification and VAT types.
    if (nuevo) {
      if (!clasificacion) clasificacion.emplace().Lee(query, o);
      clasificacion->Aplica(*articulo);
    } else {
      // Its stored stock rows, so that the one for our warehouse is seen.
      articulo->LoadAlmacenes(query);
    }
    // 7.
    const std::string barras = Trim(filas.Texto(i, "CODIGO_BARRAS"));
    if (!barras.empty() && !ArticuloDelCodigoBarras(query, barras))
      articulo->AddCodigoBarras()->SetCodigo(barras);
    articulo->SetPeso(filas.Valor(i, "PESO"));
    // 8.
    const bool enAlmacen = AddArticuloAlmacen(query, *articulo, o.almacen);
    db::Transaction& tr = c.transaction;
    const TResultadoRegistro resultado = paso.Procesa(codigo, [&]() -> std::optional<std::string> {
      if (nuevo)
        articulo->Insert(sql);
      else
        articulo->UpdateArticulo(sql, query, false);
      tr.Commit();
      return std::nullopt;
    });
    if (resultado == TResultadoRegistro::Fallido) {
      filas.SetImagen(i, kIconoError);
      Desactiva(tr);
    } else if (resultado == TResultadoRegistro::Guardado) {
      // A row without its stock row is imported again on the next press.
      filas.SetImagen(i, enAlmacen ? kIconoHecho : kIconoActualizar);
    }
  }

  void Fila(size_t i) {
    if (filas.Imagen(i) == kIconoHecho) return;
    db::Transaction& tr = c.transaction;
    if (!tr.InTransaction()) tr.StartTransaction();
    try {
      Importa(i);
    } catch (const std::exception& e) {
      Caja("", ConDetalle(e.what(), db::DetalleDe(e)), ui::MsgIcon::None);
      Rechaza(i, "Error " + std::string(e.what()) + " al importar el artículo.");
    }
    Desactiva(tr);
  }
};

std::string Resumen(const TContextoHeineken& c, const TRegistrosCargados& filas,
                    const char* existentes, const char* importados, const char* errores) {
  return TextoCarga(filas.Count(), c.estado.Contador(existentes), c.estado.Contador(importados),
                    c.estado.Contador(errores));
}

}  // namespace

int32_t TCodigosClienteHeineken::Siguiente(db::Query& query) const {
  const int32_t codigo =
      TCliente::GetPrimerCodigoLibre(query, std::max(kPrimero, ultimo_ + 1), kUltimo);
  return codigo;
}

void ImportClientesHeineken(TContextoHeineken& c, TRegistrosCargados& filas) {
  // 1.
  c.estado.InicioProgreso(static_cast<int>(filas.Count()));
  c.estado.SetEnProceso(true);
  c.estado.SetContador(kErroresClientes, 0);
  // 2.
  try {
    TRunClientes run(c, filas);
    for (size_t i = 0; i < filas.Count() && c.estado.EnProceso(); ++i) {
      if (c.alMostrarFila) c.alMostrarFila(i);
      run.Fila(i);
      // The window's events between records, as the article import does: a
      // file of thousands of customers would otherwise leave the window deaf
      // to "Cerrar", Esc and its close box, which the window manager then
      // hands to the closing box or drops, and never says why.
      c.estado.EntreRegistros();
    }
  } catch (const std::exception& e) {
    // 3.
    Caja("", e.what(), ui::MsgIcon::None);
  }
  try {
    Desactiva(c.transaction);
  } catch (const std::exception&) {
    // The connection is gone: every committed row is stored all the same.
  }
  // 4.
  const std::string resumen =
      Resumen(c, filas, kClientesExistentes, kClientesImportados, kErroresClientes);
  Caja("Importación de clientes", "Se ha finalizado la importación de clientes:\n" + resumen,
       ui::MsgIcon::None);
  if (c.alResumir) c.alResumir(resumen);
  c.estado.FinProgreso();
  c.estado.SetEnProceso(false);
}

bool ImportArticulosHeineken(TContextoHeineken& c, TRegistrosCargados& filas,
                             const TOpcionesArticulosHeineken& opciones) {
  // 1.
  if (opciones.almacen.empty()) {
    Caja(c.tituloAplicacion,
         "Debe haber seleccionado un almacén en la pestaña 'Configuración' para dar de alta los "
         "artículos.",
         ui::MsgIcon::Stop);
    return false;
  }
  // 2.
  c.estado.InicioProgreso(static_cast<int>(filas.Count()));
  c.estado.SetEnProceso(true);
  c.estado.SetContador(kErroresArticulos, 0);
  // 3.
  try {
    TRunArticulos run(c, filas, opciones);
    for (size_t i = 0; i < filas.Count() && c.estado.EnProceso(); ++i) {
      if (c.alMostrarFila) c.alMostrarFila(i);
      run.Fila(i);
      c.estado.EntreRegistros();
    }
  } catch (const std::exception& e) {
    // 4.
    Caja(c.tituloAplicacion, "Error importando\n\nMensaje: " + std::string(e.what()),
         ui::MsgIcon::Stop);
  }
  try {
    Desactiva(c.transaction);
  } catch (const std::exception&) {
    // The connection is gone: every committed row is stored all the same.
  }
  // 5.
  const std::string resumen =
      Resumen(c, filas, kArticulosExistentes, kArticulosImportados, kErroresArticulos);
  Caja(c.tituloAplicacion, "Se ha finalizado la importación de artículos:\n" + resumen,
       ui::MsgIcon::None);
  if (c.alResumir) c.alResumir(resumen);
  c.estado.SetEnProceso(false);
  return true;
}
