#include "partners/estrellagalicia/ImportacionAlbaranesEstrellaGalicia.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "config/ConfigAlmacen.h"
#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/Iva.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranVenta.h"
#include "model/invoices/FacturaSalidaAlmacen.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/Vendedor.h"
#include "partners/core/EstadoProceso.h"
#include "partners/core/PasoRegistro.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"

namespace {

constexpr size_t kSinFila = static_cast<size_t>(-1);
// REFERENCIA of SALIDAALMACEN and of FACTURA.
constexpr size_t kAnchoReferencia = 40;
// A customer's number is the end of the partner's code.
constexpr size_t kCifrasCliente = 6;
constexpr size_t kCifrasVendedor = 4;
constexpr size_t kAnchoNombreVendedor = 20;

constexpr const char* kExisteReferencia =
    "SELECT FIRST 1 1 FROM SALIDAALMACEN WHERE REFERENCIA = :REFERENCIA";
constexpr const char* kTiposIva = "SELECT IVA_, IVA, REC FROM IVA ORDER BY IVA_";
constexpr const char* kFacturaReferencia = "SELECT * FROM FACTURA WHERE REFERENCIA = :REFERENCIA";

const char* const kNoGuardado = "No se ha podido guardar el albarán.";

std::string Nombre(const std::string& fichero) {
  return std::filesystem::path(fichero).filename().string();
}

void Deshace(db::Transaction& tr) {
  if (!tr.InTransaction()) return;
  try {
    tr.Rollback();
  } catch (const std::exception&) {
  }
}

// The partner's number texts as the program reads numbers, "5,2" or "5.2";
// an empty element is 0, anything else that is no number fails the note.
double Numero(const std::string& texto) { return Trim(texto).empty() ? 0 : StrToFloat(texto); }

// Two decimals are all a VAT percentage has; the double read from "5,2" and
// the one Firebird gives back for 5.2 need not be the same bits.
long long Centesimas(double valor) { return std::llround(valor * 100); }

// The partner's "fecha" as a date-time and as the day alone.
TDateTime Momento(const std::string& fecha) { return StrToDateTime(Trim(fecha)); }
TDateTime Dia(TDateTime momento) { return DateOf(momento); }

}  // namespace

TAjustesAlbaranesEG AjustesAlbaranesEG(TConfigAlmacen& config, int serie,
                                       const std::string& vendedorUsuario) {
  TAjustesAlbaranesEG a;
  a.serie = serie;
  a.almacenDefecto = config.GetAlmacenDefecto();
  a.codIvaPortes = config.GetCodIvaPortes();
  a.caja = config.GetCaja();
  a.vendedorUsuario = vendedorUsuario;
  return a;
}

struct TImportAlbaranesEG::TImpl {
  TContextoImportEG& c;
  TRegistrosCargados& filas;
  const TAjustesAlbaranesEG& aj;
  TDestinoImportEG nada;
  TDestinoImportEG& d;
  db::Query query;
  db::Statement sql;
  TPasoRegistro paso;

  std::vector<size_t> porRegistro;  // row of each record of the file
  std::string fallo;                // text of the last note rolled back
  bool informado = false;           // the failed note has told its own story
  std::string ficheroFacturas;
  bool facturasLeidas = false;     // the last FindFactura read its file
  bool facturasIlegibles = false;  // a FindFactura of the run could not read it
  // The VAT types, read once per file: nothing in the run adds one.
  std::optional<std::vector<std::tuple<int, long long, long long>>> ivas;
  std::optional<bool> almacenExiste;
  // The series, the customers and the VAT types as the file's first note
  // that names them loaded them: nothing in the run changes them, and each
  // line would load its VAT type twice again.
  std::unique_ptr<TSerie> serie;
  std::map<int32_t, std::unique_ptr<TCliente>> clientes;
  std::map<int, std::unique_ptr<TIva>> tiposIva;
  std::unique_ptr<TAlmacen> almacen;
  // The salespeople by code as the run found or created them; null: none.
  std::map<std::string, std::unique_ptr<TVendedor>> vendedores;

  // An article as its load left it, once it was found up to date (its VAT
  // types for sale and purchase those of a line, its stock row in the
  // default warehouse there): nothing the run writes to an article that is
  // up to date changes what the load reads, so later lines take the copy
  // instead of loading the article (row, properties, breakdowns) and asking
  // for its stock row again. The lines of a note that is not stored may have
  // written back the very article they found up to date; what a note finds
  // joins the run's copies only once the note is stored.
  struct TArticuloAlDia {
    TArticuloConCompanias articulo;  // with the state flags the load left
  };
  std::map<std::string, std::unique_ptr<TArticuloAlDia>> articulos;
  std::map<std::string, std::unique_ptr<TArticuloAlDia>> articulosNota;
  // Copies the run no longer holds, kept while a line of the note may still
  // show them.
  std::vector<std::unique_ptr<TArticuloAlDia>> olvidados;

  TArticuloAlDia* ArticuloAlDia(const std::string& codigo) const {
    for (const auto* mapa : {&articulosNota, &articulos})
      if (auto it = mapa->find(codigo); it != mapa->end()) return it->second.get();
    return nullptr;
  }
  void GuardaAlDia(const TArticulo& articulo) {
    auto copia = std::make_unique<TArticuloAlDia>();
    copia->articulo->Assign(articulo);
    copia->articulo->SetNuevo(articulo.GetNuevo());
    copia->articulo->SetModificado(articulo.GetModificado());
    copia->articulo->SetCargado(articulo.GetCargado());
    articulosNota[articulo.GetArticulo()] = std::move(copia);
  }
  void OlvidaArticulo(const std::string& codigo) {
    // A line of the note may still show the copy: it goes with the note.
    for (auto* mapa : {&articulosNota, &articulos})
      if (auto it = mapa->find(codigo); it != mapa->end()) {
        olvidados.push_back(std::move(it->second));
        mapa->erase(it);
      }
  }
  // The note's findings join the run's when the note was stored.
  void CierraNota(bool guardada) {
    if (guardada)
      for (auto& [codigo, copia] : articulosNota) articulos[codigo] = std::move(copia);
    articulosNota.clear();
    olvidados.clear();
  }

  TImpl(TContextoImportEG& contexto, TRegistrosCargados& registros,
        const TAjustesAlbaranesEG& ajustes)
      : c(contexto),
        filas(registros),
        aj(ajustes),
        d(contexto.destino ? *contexto.destino : nada),
        query(contexto.database, contexto.transaction),
        sql(contexto.database, contexto.transaction),
        paso(contexto.estado, contexto.transaction) {
    // The step counts, marks and steps the progress itself.
    paso.entreRegistros = false;
    paso.alFallar = [this](const std::string&, const std::string& texto) { fallo = texto; };
  }

  void Log(const std::string& texto, int imagen) { c.estado.AddIncidencia(texto, imagen); }
  void Suma(const char* contador) { c.estado.Suma(contador); }

  // The rows by the index of their record, as the load kept it: an error
  // row of the load never shifts the marks.
  void Prepara(size_t registros) {
    porRegistro.assign(registros, kSinFila);
    for (size_t f = 0; f < filas.Count(); ++f) {
      int i = 0;
      if (!TryStrToInt(filas.SubItem(f, kIndiceAlbaranEG), i) || i < 0) continue;
      const auto r = static_cast<size_t>(i);
      if (r < registros && porRegistro[r] == kSinFila) porRegistro[r] = f;
    }
  }
  size_t Fila(size_t registro) const {
    return registro < porRegistro.size() ? porRegistro[registro] : kSinFila;
  }
  void Marca(size_t registro, std::string caption, int imagen) {
    const size_t f = Fila(registro);
    if (f == kSinFila) return;
    filas.SetCaption(f, std::move(caption));
    filas.SetImagen(f, imagen);
  }

  int Carga(TObjetoGestion& objeto) {
    const int filasLeidas = objeto.Select(query);
    return filasLeidas;
  }

  void CargaSerie(TSerie& destino) {
    if (!serie) {
      serie = std::make_unique<TSerie>();
      serie->SetSerie(aj.serie);
      Carga(*serie);
    }
    destino.Assign(*serie);
  }
  void CargaCliente(TCliente& destino, int32_t numero) {
    auto& cliente = clientes[numero];
    if (!cliente) {
      cliente = std::make_unique<TCliente>();
      cliente->SetCliente(numero);
      Carga(*cliente);
    }
    destino.Assign(*cliente);
  }
  void CargaAlmacen(TAlmacen& destino) {
    if (!almacen) {
      almacen = std::make_unique<TAlmacen>();
      almacen->SetCodigoAlmacen(aj.almacenDefecto);
      Carga(*almacen);
    }
    destino.Assign(*almacen);
  }
  // The salesperson of the code as stored, null when there is none.
  const TVendedor* Vendedor(const std::string& codigo) {
    auto [it, nuevo] = vendedores.try_emplace(codigo);
    if (nuevo) {
      auto vendedor = std::make_unique<TVendedor>();
      vendedor->SetVendedor(codigo);
      if (Carga(*vendedor) > 0) it->second = std::move(vendedor);
    }
    return it->second.get();
  }
  void CargaIva(TIva& destino, int codigo) {
    auto& iva = tiposIva[codigo];
    if (!iva) {
      iva = std::make_unique<TIva>();
      iva->SetCodigoIva(codigo);
      Carga(*iva);
    }
    destino.Assign(*iva);
  }

  // N " cargados. " E " existentes. " I " importados. " R " errores."
  std::string Resumen() const {
    return std::to_string(filas.Count()) + " cargados. " +
           std::to_string(c.estado.Contador("AlbaranesExistentes")) + " existentes. " +
           std::to_string(c.estado.Contador("AlbaranesImportados")) + " importados. " +
           std::to_string(c.estado.Contador("AlbaranesErrores")) + " errores.";
  }
};

TImportAlbaranesEG::TImportAlbaranesEG(TContextoImportEG& contexto, TRegistrosCargados& filas,
                                       const TAjustesAlbaranesEG& ajustes)
    : impl_(std::make_unique<TImpl>(contexto, filas, ajustes)) {}

TImportAlbaranesEG::~TImportAlbaranesEG() = default;

const std::string& TImportAlbaranesEG::FicheroFacturas() const { return impl_->ficheroFacturas; }

bool TImportAlbaranesEG::ExisteReferenciaAlbaran(const std::string& numero) {
  // Firebird refuses a bound text longer than the column: such a text is
  // nobody's reference, and the note's own write names the field.
  if (!columnwidth::Fits(numero, kAnchoReferencia)) return false;
  db::Query& q = impl_->query;
  q.SetSQL(kExisteReferencia);
  q.ParamByName("REFERENCIA").SetString(numero);
  const bool existe = q.OpenFirst();
  q.Close();
  return existe;
}

int TImportAlbaranesEG::FindIva(double iva, double recargo) {
  TImpl& m = *impl_;
  if (!m.ivas) {
    std::vector<std::tuple<int, long long, long long>> tipos;
    m.query.SetSQL(kTiposIva);
    m.query.ForEachRow([&](db::Query& q) {
      tipos.emplace_back(q.Fields(0).AsInteger(), Centesimas(q.Fields(1).AsDouble()),
                         Centesimas(q.Fields(2).AsDouble()));
      return true;
    });
    m.ivas = std::move(tipos);
  }
  const long long v = Centesimas(iva);
  const long long r = Centesimas(recargo);
  for (const auto& [codigo, tipo, rec] : *m.ivas)
    if (tipo == v && rec == r) return codigo;
  return -1;
}

bool TImportAlbaranesEG::AlmacenDefectoExiste() {
  TImpl& m = *impl_;
  if (!m.almacenExiste) {
    TAlmacen almacen;
    almacen.SetCodigoAlmacen(m.aj.almacenDefecto);
    m.almacenExiste = !m.aj.almacenDefecto.empty() &&
                      columnwidth::Fits(m.aj.almacenDefecto, TAlmacen::kAnchoCodigo) &&
                      m.Carga(almacen) > 0;
  }
  return *m.almacenExiste;
}

bool TImportAlbaranesEG::AddArticuloAlmacen(TArticulo& articulo) {
  TImpl& m = *impl_;
  if (!AlmacenDefectoExiste()) {
    ui::ShowMessage("Alta Artículo Almacén", "No existe almacén para dar de alta el artículo.",
                    ui::MsgIcon::Stop, ui::mbOK);
    return false;
  }
  articulo.RegistrarEnAlmacen(m.aj.almacenDefecto);
  return true;
}

TFacturaEG TImportAlbaranesEG::FindFactura(const std::string& serie, const std::string& numero) {
  TImpl& m = *impl_;
  m.facturasLeidas = false;
  const std::string fichero = UltimoFicheroEG(m.c.rutaTemporal, "Fac_");
  m.ficheroFacturas = fichero.empty() ? std::string() : Nombre(fichero);
  std::error_code ec;
  if (fichero.empty() || !std::filesystem::is_regular_file(fichero, ec)) {
    m.Log("No se encuentra el fichero de datos " + m.ficheroFacturas, kImagenErrorEG);
    return {};
  }
  try {
    TFacturaEG encontrada;
    encontrada.lista = LoadListaFacturas(fichero);
    if (!encontrada.lista)
      throw std::runtime_error("El documento no es una lista de Estrella Galicia");
    m.facturasLeidas = true;
    // "075" is the invoice 75; a number that is no number is no invoice's.
    int valor = 0;
    if (!TryStrToInt(Trim(numero), valor)) return {};
    const int total = encontrada.lista->GetCount();
    for (int i = 0; i < total; ++i) {
      _di_IXMLfactura factura = encontrada.lista->GetFactura(i);
      if (!factura) continue;
      _di_IXMLcabeceraFacturaList cabeceras = factura->GetCabecera();
      if (!cabeceras || cabeceras->GetCount() == 0) continue;
      _di_IXMLcabeceraFactura cabecera = cabeceras->GetItem(0);
      if (cabecera->GetSerie() == serie && cabecera->GetNumero() == valor) {
        encontrada.factura = factura;
        return encontrada;
      }
    }
    return {};
  } catch (const std::exception& e) {
    m.facturasLeidas = false;
    m.facturasIlegibles = true;
    m.Log(std::string("Error ") + e.what() + "recuperando una factura del fichero de datos " +
              m.ficheroFacturas,
          kImagenErrorEG);
    return {};
  }
}

bool TImportAlbaranesEG::ImportFactura(TAlbaranVenta& albaran, IXMLcabeceraAlbaran& cabecera) {
  TImpl& m = *impl_;
  const std::string serieFactura = cabecera.GetSerieFactura();
  const std::string numeroFactura = cabecera.GetNumeroFactura();
  try {
    const TFacturaEG encontrada = FindFactura(serieFactura, numeroFactura);
    if (!encontrada) {
      if (m.facturasLeidas)
        m.Log("No se encuentra la factura " + serieFactura + " " + numeroFactura +
                  " en el fichero de datos " + m.ficheroFacturas,
              kImagenErrorEG);
      return false;
    }
    _di_IXMLcabeceraFactura x = encontrada.factura->GetCabecera()->GetItem(0);

    TFacturaSalidaAlmacen factura(m.aj.caja);
    // An invoice of ours that already carries the partner's reference lends
    // its header to the new one, which is inserted with a number of its own
    // all the same: one invoice per note.
    const std::string referenciaNota = serieFactura + numeroFactura;
    if (columnwidth::Fits(referenciaNota, kAnchoReferencia)) {
      m.query.SetSQL(kFacturaReferencia);
      m.query.ParamByName("REFERENCIA").SetString(referenciaNota);
      if (m.query.OpenFirst()) {
        m.query.Last();
        if (m.query.RecordCount() == 1) factura.SetDatos(m.query);
      }
      m.query.Close();
    }

    m.query.Close();
    if (factura.AddAlbaran(&albaran, &m.query, nullptr) > 0) {
      m.query.Close();
      TVendedor& vendedor = factura.GetVendedor();
      if (m.Carga(vendedor) == 0) {
        vendedor.SetVendedor(m.aj.vendedorUsuario);
        m.Carga(vendedor);
      }
      factura.SetFechaCierre(Dia(Momento(x->GetFecha())));
      factura.SetReferencia(x->GetSerie() + std::to_string(x->GetNumero()));
      factura.CalculateTotales(m.query);
      m.Carga(factura.GetSerie());
      const int32_t numero = factura.GetSiguienteNumero(m.query).AsInteger();
      factura.GetSerie().SetSiguienteFactura(m.sql, numero + 1);
      factura.SetNumero(factura.GetSerie().GetContador(TSerie::Contador::SIGUIENTEFACTURA) - 1);
      factura.CreateVencimientos(m.query, true);
      m.query.Close();
      factura.Insert(m.sql);
    }
    return true;
  } catch (const std::exception& e) {
    m.Log(std::string("Error ") + e.what() + " al importar facturas.", kImagenErrorEG);
    return false;
  }
}

namespace {

// One note of the file: everything it writes happens inside the savepoint
// the caller's one-record helper holds.
class TNotaEG {
public:
  TNotaEG(TImportAlbaranesEG& paso, TImportAlbaranesEG::TImpl& m, size_t registro, IXMLalbaran& x,
          IXMLcabeceraAlbaran& cabecera)
      : paso_(paso), m_(m), registro_(registro), x_(x), cab_(cabecera) {}

  // Nothing when the note was stored; else why not (the helper then rolls
  // it back).
  std::optional<std::string> Importa() {
    const std::string numero = cab_.GetNumero();
    if (paso_.ExisteReferenciaAlbaran(numero)) {
      m_.Marca(registro_, "Ya existe un albaran con este número (Referencia).", kImagenErrorEG);
      m_.Suma("AlbaranesErrores");
      m_.Log("Ya existe un albaran con este número en el campo Referencia: " + numero,
             kImagenErrorEG);
      return Informado();
    }
    // Checked before anything is written: Firebird's own refusal would name
    // no column.
    columnwidth::Check(numero, kAnchoReferencia, "REFERENCIA");

    TAlbaranVenta albaran;
    Cabecera(albaran, numero);
    _di_IXMLdetalleAlbaranList detalles = x_.GetDetalle();
    const int total = detalles ? detalles->GetCount() : 0;
    for (int j = 0; j < total; ++j) {
      _di_IXMLdetalleAlbaran detalle = detalles->GetItem(j);
      if (!detalle) continue;
      if (!detalle->GetCodigoProducto().empty() && !Linea(albaran, *detalle, true))
        return Informado();
      if (!detalle->GetCodigoVacio().empty() && !Linea(albaran, *detalle, false))
        return Informado();
    }

    // Stock moves only once the note is stored, in the same transaction.
    albaran.CalculateTotales(m_.query);
    m_.query.Close();
    if (albaran.Insert(m_.sql) <= 0) return std::string(kNoGuardado);
    albaran.ApplyStock(m_.sql);
    m_.Suma("AlbaranesImportados");
    m_.Marca(registro_, "Albarán importado.", kImagenImportadoEG);

    if (cab_.GetFacturado() == 1) {
      // A failed invoice takes back what it wrote (its number above all);
      // the note stays.
      db::PuntoGuardado punto(m_.c.transaction);
      if (paso_.ImportFactura(albaran, cab_)) {
        punto.Release();
        m_.Marca(registro_, "Albarán y factura importados.", kImagenImportadoEG);
      } else {
        punto.Rollback();
        m_.Marca(registro_,
                 "Se ha importado el albarán pero se ha producido un error al importar la "
                 "factura.",
                 kImagenPendienteEG);
      }
    }
    return std::nullopt;
  }

  // The salesperson this note created, if any.
  const std::string& Creado() const { return creado_; }

private:
  std::optional<std::string> Informado() {
    m_.informado = true;
    return std::string("informado");
  }

  void Cabecera(TAlbaranVenta& albaran, const std::string& numero) {
    const TAjustesAlbaranesEG& aj = m_.aj;
    m_.CargaSerie(albaran.GetSerie());
    albaran.SetReferencia(numero);
    albaran.GetIvaPortes().SetCodigoIva(aj.codIvaPortes);

    // The partner's salesperson by the first four digits of its id; one we
    // do not have yet is created with the partner's name for it.
    const std::string codigo = Utf8Copy(std::to_string(cab_.GetIdVendedor()), 0, kCifrasVendedor);
    if (m_.Vendedor(codigo) == nullptr) {
      TVendedor vendedor;
      vendedor.Clear();
      vendedor.SetVendedor(codigo);
      vendedor.SetNombre(Utf8Copy(cab_.GetVendedor(), 0, kAnchoNombreVendedor));
      vendedor.Insert(m_.sql);
      // Found below like any other; a note that fails takes it back with
      // its savepoint, and the run forgets it then (see Creado).
      m_.vendedores.erase(codigo);
      creado_ = codigo;
    }
    if (const TVendedor* vendedor = m_.Vendedor(codigo))
      albaran.GetVendedor().Assign(*vendedor);
    else
      albaran.GetVendedor().SetVendedor(aj.vendedorUsuario);

    m_.CargaAlmacen(albaran.GetAlmacen());
    if (aj.codIvaPortes > 0) m_.CargaIva(albaran.GetIvaPortes(), aj.codIvaPortes);

    const int32_t n = albaran.GetSiguienteNumero(m_.query).AsInteger();
    albaran.GetSerie().SetSigAlbaranVenta(m_.sql, n + 1);

    const std::string cliente = Trim(cab_.GetCliente());
    const size_t largo = Utf8Length(cliente);
    // Only the number comes from the file; what the note and its invoice
    // copy of the customer (name, surcharge, exemption) is ours. A number we
    // do not have is refused by the save.
    m_.CargaCliente(
        albaran.GetCliente(),
        StrToInt(Utf8Copy(cliente, largo > kCifrasCliente ? largo - kCifrasCliente : 0)));
    momento_ = Momento(cab_.GetFecha());
    albaran.SetFecha(Dia(momento_));
    if (const std::string pedido = Trim(cab_.GetNumeroPedido()); !pedido.empty())
      albaran.SetPedido(StrToInt(pedido));
    albaran.SetMatricula(cab_.GetCamion());
  }

  // A product line (producto) or a container line of the detalle; false
  // when the note stops here (the reason already told).
  bool Linea(TAlbaranVenta& albaran, IXMLdetalleAlbaran& x, bool producto) {
    const std::string codigo = producto ? x.GetCodigoProducto() : x.GetCodigoVacio();
    auto linea = std::make_unique<TLineaAlmacen>();
    linea->Owner = &albaran;
    // A code longer than ARTICULO_ holds is no article of ours.
    bool existe = columnwidth::Fits(codigo, TArticulo::kLongitudCodigo);
    // A copy tells the article exists; which of the two it takes waits
    // for the line's VAT type.
    TImportAlbaranesEG::TImpl::TArticuloAlDia* copia = existe ? m_.ArticuloAlDia(codigo) : nullptr;
    // Until the line takes the copy, the article it would load.
    auto propio = [&]() -> TArticulo& {
      TArticulo& articulo = linea->GetArticulo();
      if (articulo.GetArticulo().empty()) articulo.SetArticulo(codigo);
      return articulo;
    };
    if (existe && !copia) existe = m_.Carga(propio()) > 0;
    if (!existe) {
      m_.Marca(registro_, "Hay artículos en el albarán que no existen en la base de datos.",
               kImagenErrorEG);
      m_.Suma("AlbaranesErrores");
      m_.Log("El artículo " + codigo + " no existe en la base de datos.", kImagenErrorEG);
      return false;
    }
    linea->SetConcepto(producto ? x.GetNombreProducto() : x.GetNombreVacio());
    const int cantidad = x.GetUnidades();
    linea->SetCantidad(cantidad);
    const std::string ivaTexto = producto ? x.GetIva() : x.GetIvaVacio();
    const std::string recargoTexto =
        producto ? x.GetRecargoEquivalencia() : x.GetRecargoEquivalenciaVacio();
    const int iva = paso_.FindIva(Numero(ivaTexto), Numero(recargoTexto));
    if (iva == -1) {
      m_.Suma("AlbaranesErrores");
      m_.Log("El IVA con porcentaje " + ivaTexto + "% y recargo de " + recargoTexto +
                 " no existe. Añádalo antes de importar el albarán.",
             kImagenErrorEG);
      return false;
    }

    // An article that already holds the VAT type for sale and purchase and
    // a stock row in the default warehouse would be written back as it is:
    // the full update (six lists loaded and rewritten) is most of a line's
    // work, so it runs only where it changes something.
    db::Query& q = m_.query;
    if (copia) {
      const TArticulo& guardado = *copia->articulo;
      if (guardado.GetIva()->GetCodigoIva() == iva && guardado.GetIvaCompra().GetCodigoIva() == iva)
        // The line shows the run's copy instead of a copy of its own:
        // nothing of the note's save changes a line's article, and the VAT
        // types below are the ones it holds.
        linea->Articulo.TomaPrestado(*copia->articulo);
      else
        copia = nullptr;  // another VAT type: loaded as stored, and written back below
      if (!copia) m_.Carga(propio());
    }
    TArticulo& articulo = linea->GetArticulo();
    // The copy was up to date with its stock row, and that row is still
    // there.
    const bool alDia = copia != nullptr || (articulo.GetIva()->GetCodigoIva() == iva &&
                                            articulo.GetIvaCompra().GetCodigoIva() == iva &&
                                            paso_.AlmacenDefectoExiste() &&
                                            articulo.ExistsArtAlmacen(q, m_.aj.almacenDefecto));
    if (alDia && !copia) m_.GuardaAlDia(articulo);
    if (!alDia) {
      // What the run keeps of the article no longer holds once it is
      // written back.
      m_.OlvidaArticulo(codigo);
      // The full update rewrites these lists from memory: loaded, they are
      // kept.
      articulo.LoadAlmacenes(q);
      articulo.LoadCodigosBarras(q);
      articulo.LoadRefsProveedor(q);
      articulo.LoadImpresoras(q);
      articulo.LoadMonitores(q);
      articulo.LoadGruposExtra(q);
    }
    m_.CargaIva(*articulo.GetIva(), iva);
    m_.CargaIva(articulo.GetIvaCompra(), iva);

    // A container line carries the discounts only where it stands alone.
    const bool conDescuentos = producto || x.GetCodigoProducto().empty();
    const TImportesLineaEG importes =
        ImportesLineaEG(Numero(producto ? x.GetPrecio() : x.GetPrecioVacio()),
                        conDescuentos ? Numero(x.GetDescuento()) : 0,
                        conDescuentos ? Numero(x.GetDescuentoEventual()) : 0, cantidad);
    linea->SetPrecio(importes.precio);
    linea->SetImpDto(importes.impDto);
    linea->SetImporteTotal(importes.importeTotal);
    // The stock step comes after the insert, so the line takes the note's
    // warehouse now.
    linea->GetAlmacen().Assign(albaran.GetAlmacen());

    if (!alDia) {
      paso_.AddArticuloAlmacen(articulo);
      articulo.UpdateArticulo(m_.sql, q, false);
      q.Close();
    }

    linea->SetHora(momento_);
    linea->RecalcularImportes(true);
    albaran.AddLinea(std::move(linea));
    return true;
  }

  TImportAlbaranesEG& paso_;
  TImportAlbaranesEG::TImpl& m_;
  size_t registro_;
  IXMLalbaran& x_;
  IXMLcabeceraAlbaran& cab_;
  TDateTime momento_ = 0;
  std::string creado_;
};

}  // namespace

TImportesLineaEG ImportesLineaEG(double precio, double descuento, double descuentoEventual,
                                 int cantidad) {
  TImportesLineaEG r;
  r.precio = precio - descuento;
  r.impDto = descuentoEventual * cantidad;
  r.importeTotal = (precio - descuento) * cantidad;
  return r;
}

std::vector<std::string> TImportAlbaranesEG::ImportAlbaranes() {
  TImpl& m = *impl_;
  TEstadoProceso& e = m.c.estado;
  m.d.Comienza(TCargaEG::Albaranes);
  for (const char* n : {"AlbaranesExistentes", "AlbaranesImportados", "AlbaranesErrores"})
    e.SetContador(n, 0);
  m.Log("Iniciando la importación de albaranes.", kImagenInfoEG);
  const std::string fichero = UltimoFicheroEG(m.c.rutaTemporal, "Alb_");
  std::vector<std::string> leidos;
  if (fichero.empty()) {
    e.SetEstado("");
    e.ProcesaEventos();
    m.Log("No existe fichero de albaranes.", kImagenPendienteEG);
    m.d.Termina(TCargaEG::Albaranes);
    return leidos;
  }

  db::Transaction& tr = m.c.transaction;
  bool completo = false;
  m.facturasIlegibles = false;
  tr.EnsureStarted();
  try {
    _di_IXMLlistaAlbaranes lista = LoadListaAlbaranes(fichero);
    if (!lista) throw std::runtime_error("El documento no es una lista de Estrella Galicia");
    const int total = lista->GetCount();
    e.InicioProgreso(total);
    m.Prepara(static_cast<size_t>(total));
    for (int i = 0; i < total && e.EnProceso(); ++i) {
      const auto registro = static_cast<size_t>(i);
      _di_IXMLalbaran x = lista->GetAlbaran(i);
      if (!x) throw std::runtime_error("Albarán no encontrado");
      _di_IXMLcabeceraAlbaranList cabeceras = x->GetCabecera();
      if (!cabeceras || cabeceras->GetCount() == 0) continue;
      _di_IXMLcabeceraAlbaran cabecera = cabeceras->GetItem(0);
      // Only the partner's sales notes, exactly "v"; the rest is not ours.
      if (cabecera->GetTipoAlbaran() != "v") continue;

      const std::string numero = cabecera->GetNumero();
      m.informado = false;
      TNotaEG nota(*this, m, registro, *x, *cabecera);
      const TResultadoRegistro resultado =
          m.paso.Procesa(numero, [&nota] { return nota.Importa(); });
      m.CierraNota(resultado == TResultadoRegistro::Guardado);
      if (resultado != TResultadoRegistro::Guardado && !nota.Creado().empty())
        m.vendedores.erase(nota.Creado());
      if (resultado == TResultadoRegistro::Fallido && !m.informado) {
        m.Marca(registro, "Error " + m.fallo + " al importar el albaran.", kImagenErrorEG);
        m.Suma("AlbaranesErrores");
        m.Log(
            ConDetalle("Error " + m.fallo + " al importar el albaran " + numero, m.paso.Detalle()),
            kImagenErrorEG);
      }

      if (const size_t f = m.Fila(registro); f != kSinFila) m.d.MuestraFila(TCargaEG::Albaranes, f);
      e.PasoProgreso();
      e.SetEstado(m.Resumen());
      e.ProcesaEventos();
    }
    if (m.filas.Count() > 0) m.d.MuestraFila(TCargaEG::Albaranes, 0);
    completo = e.EnProceso();
  } catch (const std::exception& ex) {
    // What the notes before the error stored is whole (each in its
    // savepoint) and is committed below.
    const std::string texto =
        std::string("Error ") + ex.what() + " procesando el fichero de albaranes.";
    ui::ShowMessage("", texto, ui::MsgIcon::None, ui::mbOK);
    e.ProcesaEventos();
    m.Log(texto, kImagenErrorEG);
  }

  // A stop rolled the file back: whatever ran after it holds nothing to keep.
  if (!e.EnProceso())
    Deshace(tr);
  else if (tr.InTransaction())
    tr.Commit();
  e.FinProgreso();
  m.Log("Se ha finalizado la importación de albaranes.", kImagenInfoEG);
  m.Log(m.Resumen(), kImagenInfoEG);
  m.d.Termina(TCargaEG::Albaranes);

  if (completo) {
    leidos.push_back(Nombre(fichero));
    // The invoices of the notes come from here: read as far as they go. A
    // file that could not be read stays on the server beside what came.
    const std::string facturas = UltimoFicheroEG(m.c.rutaTemporal, "Fac_");
    std::error_code ec;
    if (!facturas.empty() && std::filesystem::is_regular_file(facturas, ec) && !m.facturasIlegibles)
      leidos.push_back(Nombre(facturas));
  }
  return leidos;
}

std::vector<std::string> ImportAlbaranesEG(TContextoImportEG& contexto, TRegistrosCargados& filas,
                                           const TAjustesAlbaranesEG& ajustes) {
  TImportAlbaranesEG paso(contexto, filas, ajustes);
  return paso.ImportAlbaranes();
}
