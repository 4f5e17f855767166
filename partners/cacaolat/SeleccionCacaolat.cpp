/*
 * Turns the export filter into parameterised SQL and loads the five Cacaolat result sets into
 * their loaded-records lists. SQLFiltro builds the shared FROM/WHERE of the selected sales lines,
 * and the route, salesperson, customer and sales statements wrap it with Selecciona. Articles get
 * their own statement from the filter's article conditions only. TSeleccionCacaolat::Filtra stores
 * the filter and that shared clause, and only then can the loaders other than LoadArticulos run.
 * Carga opens each query and copies every row into the list: first the shown cells, then every
 * result column as text.
 */
#include "partners/cacaolat/SeleccionCacaolat.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "util/uStringsUtils.h"

namespace cacaolat {

namespace {

// The widths of the columns the codes are compared with (ARTICULO,
// LINEASALIDA): a longer code is none of them, so it is left out instead of
// bound, and a list left with no code selects nothing.
constexpr size_t kAnchoProveedor = 10;
// Family codes longer than 3 and subfamily codes longer than 4 never reach a parameter; AddLista
// drops them.
constexpr size_t kAnchoFamilia = 3;
constexpr size_t kAnchoSubfamilia = 4;
constexpr size_t kAnchoVendedor = 10;

// Only when both ends keep their defaults (empty start, "ZZZZZZZ" end) is the range left out of
// the statement.
bool RangoArticulos(const TFiltroCacaolat& f) {
  return !f.articuloIni.empty() || f.articuloFin != "ZZZZZZZ";
}

// Compared as text of 255: a range end may be longer than an article code
// and still be a sound end ("ZZZZZZZZZZZZZZZZ"), and a bound text wider than
// the column would be refused by the server.
void AddRangoArticulos(TSentencia& s, const TFiltroCacaolat& f, const std::string& alias) {
  // With alias "LS." this compares LS.ARTICULO_; with "" it compares the bare ARTICULO_ of the
  // article table.
  s.sql += "AND " + alias + "ARTICULO_>=CAST(:ARTICULO_INI AS VARCHAR(255)) AND " + alias +
           "ARTICULO_<=CAST(:ARTICULO_FIN AS VARCHAR(255)) ";
  s.parametros.emplace_back("ARTICULO_INI", f.articuloIni);
  s.parametros.emplace_back("ARTICULO_FIN", f.articuloFin);
}

// Callers reach this only with a non-empty supplier; one over 10 characters binds nothing and
// turns the whole selection empty.
void AddProveedor(TSentencia& s, const TFiltroCacaolat& f, const std::string& columna) {
  if (f.proveedor.size() > kAnchoProveedor) {
    s.sql += "AND 1=0 ";
    return;
  }
  s.sql += "AND " + columna + "=:PROVEEDOR_ ";
  s.parametros.emplace_back("PROVEEDOR_", f.proveedor);
}

// "AND A.FAMILIA_ IN (:FAM0,:FAM1) ", nothing for a list of blanks.
void AddLista(TSentencia& s, const TListaCodigos& lista, const std::string& columna,
              const std::string& prefijo, size_t ancho) {
  // Parameters are numbered only for the codes kept, so a skipped code leaves no gap. For example,
  // 'A1','ABCD','B2' at width 3 gives FAM0=A1, FAM1=B2. A non-blank list whose codes are all too
  // long or blank gives "AND 1=0".
  if (lista.Vacia()) return;
  std::string valores;
  size_t n = 0;
  for (const std::string& codigo : lista.Codigos()) {
    if (codigo.size() > ancho) continue;
    const std::string nombre = prefijo + std::to_string(n++);
    valores += (valores.empty() ? ":" : ",:") + nombre;
    s.parametros.emplace_back(nombre, codigo);
  }
  if (valores.empty())
    s.sql += "AND 1=0 ";
  else
    s.sql += "AND " + columna + " IN (" + valores + ") ";
}

// Text that is not an integer throws std::invalid_argument, which leaves SQLFiltro and Filtra
// unhandled.
int64_t Cliente(const std::string& texto) {
  int valor = 0;
  if (!TryStrToInt(texto, valor))
    throw std::invalid_argument("'" + texto + "' no es un código de cliente válido");
  return valor;
}

// The pieces are joined in order: select lines, the filter's FROM/WHERE, then the ORDER BY. The
// filter's parameters are copied, so the result binds the same names.
TSentencia Selecciona(std::initializer_list<const char*> lineas, const TSentencia& filtro,
                      const char* orden) {
  TSentencia s;
  for (const char* l : lineas) s.sql += l;
  s.sql += filtro.sql;
  s.sql += orden;
  s.parametros = filtro.parametros;
  return s;
}

// Cells shown by each list before the result's own columns.
const std::vector<const char*>& Mostradas(TListaCacaolat lista) {
  // Indexed by TListaCacaolat order. The Ventas names are read by position in Carga (2 is the
  // date, 7 to 10 are the numbers), so reordering them changes the cells.
  static const std::vector<const char*> kMostradas[kListasCacaolat] = {
      {"ARTICULO_", "NOMBRE", "FAMILIA_", "SUBFAMILIA_", "PROVEEDOR_"},
      {"R_RUTA_", "R_DESCRIPCION_RUTA"},
      {"V_VENDEDOR_", "V_NOMBRE", "V_NIF"},
      {"C_CLIENTE_", "C_NOMCOMERCIAL", "C_NOMBRE", "C_DIRECCION", "C_POBLACION", "C_PROVINCIA"},
      {"LS_SERIE_", "LS_NUMERO_", "SA_FECHA", "C_CLIENTE_", "C_NOMCOMERCIAL", "LS_ARTICULO_",
       "LS_CONCEPTO", "LS_CANTIDAD", "LS_PRECIO", "LS_IMPORTEDTO", "LS_BASE"},
  };
  return kMostradas[static_cast<size_t>(lista)];
}

struct TTextosLista {
  const char* fila;
  const char* cargando;
  const char* cargados;
};
// The Rutas entry stays empty. Its load passes no run state, so Cargados never sees it, and its
// rows get an empty row text.
constexpr TTextosLista kTextos[kListasCacaolat] = {
    {"Articulo a exportar.", "Cargando artículos...", "Cargados %d artículos."},
    {"", "", ""},
    {"Vendedor a exportar.", "Cargando vendedores...", "Cargados %d vendedores."},
    {"Clientes a exportar.", "Cargando clientes...", "Cargados %d clientes."},
    {"Línea de albarán a exportar.", "Cargando ventas...", "Cargadas %d líneas de venta."},
};

// The pattern must hold "%d". For example, "Cargados %d artículos." with 42 gives "Cargados 42
// artículos.".
std::string Cargados(const char* patron, size_t n) {
  std::string texto = patron;
  texto.replace(texto.find("%d"), 2, std::to_string(n));
  return texto;
}

std::string Numero(const char* mascara, double valor) { return FormatFloat(mascara, valor); }

}  // namespace

// Every name in parametros must appear in the statement text, since each is looked up by name.
void TSentencia::Bind(db::Command& command) const {
  for (const auto& [nombre, valor] : parametros) command.ParamByName(nombre).SetVariant(valor);
}

TSentencia SQLFiltro(const TFiltroCacaolat& f) {
  TSentencia s;
  s.sql =
      "FROM LINEASALIDA LS "
      "JOIN SALIDAALMACEN SA ON LS.TIPO_=SA.TIPO_ AND LS.SERIE_=SA.SERIE_ AND "
      "LS.NUMERO_=SA.NUMEROSALIDA_ "
      "LEFT OUTER JOIN CLIENTE C ON SA.CLIENTE_=C.CLIENTE_ "
      "LEFT OUTER JOIN VENDEDOR V ON SA.VENDEDOR_=V.VENDEDOR_ "
      "LEFT JOIN RUTA R ON C.RUTA_=R.RUTA_ "
      "LEFT JOIN ARTICULO A ON LS.ARTICULO_=A.ARTICULO_ "
      "WHERE SA.TIPO_ = 10 AND SA.STOCK = 'S' ";
  // The article and supplier conditions apply to the line's article (LS.ARTICULO_) and to the
  // joined article's supplier.
  if (RangoArticulos(f)) AddRangoArticulos(s, f, "LS.");
  if (!f.proveedor.empty()) AddProveedor(s, f, "A.PROVEEDOR_");
  AddLista(s, f.familias, "A.FAMILIA_", "FAM", kAnchoFamilia);
  AddLista(s, f.subfamilias, "A.SUBFAMILIA_", "SUBFAM", kAnchoSubfamilia);
  // The line's salesperson, while the salesperson list shows the note's.
  AddLista(s, f.vendedores, "LS.VENDEDOR_", "VEND", kAnchoVendedor);
  // The struct's own default "000000" differs from "0", so an unedited filter still binds the
  // range 0..999999.
  if (f.clienteIni != "0" || f.clienteFin != "999999") {
    s.sql += "AND SA.CLIENTE_>=:CLIENTE_INI AND SA.CLIENTE_<=:CLIENTE_FIN ";
    s.parametros.emplace_back("CLIENTE_INI", Cliente(f.clienteIni));
    s.parametros.emplace_back("CLIENTE_FIN", Cliente(f.clienteFin));
  }
  // Whole days: a date parameter carries no separator to get wrong.
  s.sql += "AND CAST(SA.FECHA AS DATE)>=:FECHA_INI ";
  s.sql += "AND CAST(SA.FECHA AS DATE)<=:FECHA_FIN ";
  // floor drops the time of day: a start of 45000.75 binds day 45000.
  s.parametros.emplace_back("FECHA_INI", Variant::FromDateTime(std::floor(f.fechaIni)));
  s.parametros.emplace_back("FECHA_FIN", Variant::FromDateTime(std::floor(f.fechaFin)));
  return s;
}

// Uses the article conditions of filtro_ only, and none of the sales conditions, so articles with
// no sale in the period are included.
TSentencia SQLArticulos(const TFiltroCacaolat& f) {
  TSentencia s;
  s.sql = "SELECT * FROM ARTICULO WHERE 1=1 ";
  if (RangoArticulos(f)) AddRangoArticulos(s, f, "");
  if (!f.proveedor.empty()) AddProveedor(s, f, "PROVEEDOR_");
  AddLista(s, f.familias, "FAMILIA_", "FAM", kAnchoFamilia);
  AddLista(s, f.subfamilias, "SUBFAMILIA_", "SUBFAM", kAnchoSubfamilia);
  s.sql += "ORDER BY ARTICULO_ ";
  return s;
}

// DISTINCT because the filter's FROM yields one row per sales line, and each route would repeat
// once per line.
TSentencia SQLRutas(const TSentencia& filtro) {
  return Selecciona(
      {"SELECT DISTINCT R.RUTA_ AS R_RUTA_, R.DESCRIPCION_RUTA AS R_DESCRIPCION_RUTA "}, filtro,
      "ORDER BY R.RUTA_ ");
}

TSentencia SQLVendedores(const TSentencia& filtro) {
  return Selecciona({"SELECT DISTINCT V.VENDEDOR_ AS V_VENDEDOR_, V.NOMBRE AS V_NOMBRE, V.NIF AS "
                     "V_NIF, ",
                     "V.DIRECCION AS V_DIRECCION, V.POBLACION AS V_POBLACION, V.CPOSTAL AS "
                     "V_CPOSTAL, ",
                     "V.PAIS_ AS V_PAIS_, V.TLFFIJO AS V_TLFFIJO, V.TLFMOVIL AS V_TLFMOVIL, ",
                     "V.EMAIL AS V_EMAIL, V.FECHAALTA AS V_FECHAALTA, V.FECHABAJA AS V_FECHABAJA "},
                    filtro, "ORDER BY V.VENDEDOR_ ");
}

TSentencia SQLClientes(const TSentencia& filtro) {
  return Selecciona(
      {"SELECT DISTINCT C.CLIENTE_ AS C_CLIENTE_, C.NOMCOMERCIAL AS C_NOMCOMERCIAL, C.NOMBRE AS "
       "C_NOMBRE, C.NIF AS C_NIF, ",
       "C.DIRECCION AS C_DIRECCION, C.POBLACION AS C_POBLACION, C.PROVINCIA AS C_PROVINCIA, ",
       "C.CPOSTAL AS C_CPOSTAL, C.PAIS_ AS C_PAIS_, C.WWW AS C_WWW, ",
       "C.TLFFIJO AS C_TLFFIJO, C.TLFMOVIL AS C_TLFMOVIL, C.FAX AS C_FAX, ",
       "C.EMAIL AS C_EMAIL, C.ACTIVO AS C_ACTIVO, C.TIPOESTABLECIMIENTO_HEINEKEN AS "
       "C_TIPOESTABLECIMIENTO_HEINEKEN "},
      filtro, "ORDER BY C.CLIENTE_ ");
}

// No DISTINCT: one row per sales line, ordered by note and line number.
TSentencia SQLVentas(const TSentencia& filtro) {
  return Selecciona(
      {"SELECT LS.SERIE_ AS LS_SERIE_, LS.NUMERO_ AS LS_NUMERO_, LS.NUM_LIN AS LS_NUM_LIN, ",
       "LS.ARTICULO_ AS LS_ARTICULO_, LS.CONCEPTO AS LS_CONCEPTO, LS.CANTIDAD AS LS_CANTIDAD, "
       "LS.MAGNITUD_ AS LS_MAGNITUD_, ",
       "LS.PRECIO AS LS_PRECIO, LS.IMPORTEDTO AS LS_IMPORTEDTO, LS.BASE AS LS_BASE, LS.ALMACEN_ "
       "AS LS_ALMACEN_, ",
       "CAST(SA.FECHA AS DATE) AS SA_FECHA, CAST(SA.FECHAFAC AS DATE) AS SA_FECHAFAC, "
       "SA.VENDEDOR_ AS SA_VENDEDOR_, ",
       "C.CLIENTE_ AS C_CLIENTE_, C.NOMCOMERCIAL AS C_NOMCOMERCIAL, C.RUTA_ AS C_RUTA_ "},
      filtro, "ORDER BY LS.SERIE_, LS.NUMERO_, LS.NUM_LIN ");
}

std::vector<std::string> CeldasVenta(std::string_view serie, std::string_view numero,
                                     TDateTime fecha, std::string_view cliente,
                                     std::string_view nombre, std::string_view articulo,
                                     std::string_view concepto, double cantidad, double precio,
                                     double importeDto, double base) {
  // A line of nothing sold has no discount per unit to speak of: 0, as the
  // file writes it too.
  const double dtoUnidad = cantidad == 0 ? 0 : importeDto / cantidad;
  // For example, serie "1" and numero "123" give "0001/0000123". cantidad 4 with importeDto 2
  // gives a discount per unit of 0,5. A fecha of 0 leaves the date cell empty.
  return {PadLeft(serie, "0", 4) + "/" + PadLeft(numero, "0", 7),
          fecha == 0 ? std::string() : DateToStr(fecha),
          std::string(cliente),
          std::string(nombre),
          std::string(articulo),
          std::string(concepto),
          Numero("###########0.###", cantidad),
          Numero("##########0.###", precio) + " €",
          Numero("###########0.###", dtoUnidad) + " €",
          Numero("###########0.###", base) + " €"};
}

// Ventas shows 10 cells although it reads 11 shown columns, because CeldasVenta joins series and
// number into one cell.
TSeleccionCacaolat::TSeleccionCacaolat() {
  for (size_t i = 0; i < kListasCacaolat; ++i)
    listas_[i].visibles = static_cast<TListaCacaolat>(i) == TListaCacaolat::Ventas
                              ? 10
                              : Mostradas(static_cast<TListaCacaolat>(i)).size();
}

std::string_view TSeleccionCacaolat::Campo(TListaCacaolat lista, size_t fila,
                                           std::string_view columna) const {
  return Campo(lista, fila, IndiceCampo(lista, columna));
}

// Linear search of the last load's columns; -1 when the column is absent.
int TSeleccionCacaolat::IndiceCampo(TListaCacaolat lista, std::string_view columna) const {
  const std::vector<std::string>& columnas = listas_[Indice(lista)].columnas;
  for (size_t k = 0; k < columnas.size(); ++k)
    if (columnas[k] == columna) return static_cast<int>(k);
  return -1;
}

std::string_view TSeleccionCacaolat::Campo(TListaCacaolat lista, size_t fila, int indice) const {
  if (indice < 0) return {};
  const TListaLeida& l = listas_[Indice(lista)];
  // The result columns follow the shown cells. With Articulos (5 shown), column 2 is sub-item 7.
  return l.registros.SubItem(fila, l.visibles + static_cast<size_t>(indice));
}

// filtro_ feeds LoadArticulos and sqlFiltro_ feeds the other four loaders, so this must run before
// any load.
void TSeleccionCacaolat::Filtra(const TFiltroCacaolat& filtro) {
  filtro_ = filtro;
  sqlFiltro_ = cacaolat::SQLFiltro(filtro_);
}

void TSeleccionCacaolat::LoadArticulos(db::Query& query, TEstadoProceso& estado,
                                       TDestinoCargaCacaolat* destino) {
  Carga(TListaCacaolat::Articulos, SQLArticulos(filtro_), query, &estado, destino);
}

// Passes no run state and no sink: no status text, progress or cursor changes.
void TSeleccionCacaolat::LoadRutas(db::Query& query) {
  Carga(TListaCacaolat::Rutas, SQLRutas(sqlFiltro_), query, nullptr, nullptr);
}

void TSeleccionCacaolat::LoadVendedores(db::Query& query, TEstadoProceso& estado,
                                        TDestinoCargaCacaolat* destino) {
  Carga(TListaCacaolat::Vendedores, SQLVendedores(sqlFiltro_), query, &estado, destino);
}

void TSeleccionCacaolat::LoadClientes(db::Query& query, TEstadoProceso& estado,
                                      TDestinoCargaCacaolat* destino) {
  Carga(TListaCacaolat::Clientes, SQLClientes(sqlFiltro_), query, &estado, destino);
}

void TSeleccionCacaolat::LoadVentas(db::Query& query, TEstadoProceso& estado,
                                    TDestinoCargaCacaolat* destino) {
  Carga(TListaCacaolat::Ventas, SQLVentas(sqlFiltro_), query, &estado, destino);
}

void TSeleccionCacaolat::Carga(TListaCacaolat lista, const TSentencia& sentencia, db::Query& query,
                               TEstadoProceso* estado, TDestinoCargaCacaolat* destino) {
  TListaLeida& l = listas_[Indice(lista)];
  const TTextosLista& textos = kTextos[Indice(lista)];

  // Whatever ends the load, the flag, the progress and the cursor are put
  // back; what was read stays.
  struct TFin {
    TEstadoProceso* estado;
    TDestinoCargaCacaolat* destino;
    TListaCacaolat lista;
    ~TFin() {
      if (estado != nullptr) {
        estado->FinProgreso();
        estado->SetEnProceso(false);
      }
      if (destino != nullptr) destino->Termina(lista);
    }
  } fin{estado, destino, lista};

  if (estado != nullptr) estado->SetEnProceso(true);
  // Earlier rows and columns go before the query runs. A failing query leaves the list with only
  // the rows read so far.
  l.registros.Clear();
  l.columnas.clear();
  if (destino != nullptr) destino->Comienza(lista);
  if (estado != nullptr) {
    estado->SetEstado(textos.cargando);
    estado->ProcesaEventos();
  }

  query.SetSQL(sentencia.sql);
  sentencia.Bind(query);
  query.Open();
  // Every row fetched first, for the progress bar's end.
  const int total = query.Last() ? query.RecordCount() : 0;
  const int campos = query.FieldCount();
  for (int k = 0; k < campos; ++k) l.columnas.push_back(query.Fields(k).Name());
  std::vector<int> mostradas;
  for (const char* nombre : Mostradas(lista)) {
    const db::Field* campo = query.FindField(nombre);
    // Each shown name is mapped to its field's position by matching the field object. A name
    // missing from the result stays -1, which reads as empty text or 0.
    int indice = -1;
    for (int k = 0; campo != nullptr && k < campos; ++k)
      if (&query.Fields(k) == campo) indice = k;
    mostradas.push_back(indice);
  }

  if (total > 0) {
    if (estado != nullptr) {
      estado->ProcesaEventos();
      estado->InicioProgreso(total);
    }
    l.registros.Reserve(static_cast<size_t>(total), 0);
    std::vector<std::string> celdas;
    std::vector<std::string> textosFila(static_cast<size_t>(campos));
    std::vector<std::string_view> vistas;
    // Absent shown columns read as an empty string, and absent numbers as 0.0.
    auto texto = [&](size_t m) -> const std::string& {
      static const std::string vacio;
      return mostradas[m] < 0 ? vacio : textosFila[static_cast<size_t>(mostradas[m])];
    };
    auto numero = [&](size_t m) {
      return mostradas[m] < 0 ? 0.0 : query.Fields(mostradas[m]).AsDouble();
    };
    // Read once from the first row: each row goes as the list takes it, so
    // a large selection is not held twice.
    bool hay = query.First();
    query.ForwardOnly();
    for (; hay; hay = query.Next()) {
      for (int k = 0; k < campos; ++k) {
        const db::Field& campo = query.Fields(k);
        // NULL becomes an empty string, so Campo cannot tell NULL from empty text.
        textosFila[static_cast<size_t>(k)] = campo.IsNull() ? std::string() : campo.AsString();
      }
      if (lista == TListaCacaolat::Ventas) {
        const TDateTime fecha = mostradas[2] < 0 || query.Fields(mostradas[2]).IsNull()
                                    ? 0
                                    : query.Fields(mostradas[2]).AsDateTime();
        // texto(3) to texto(6) are customer, trade name, article and description. numero(7) to
        // numero(10) are quantity, price, discount amount and base.
        celdas = CeldasVenta(texto(0), texto(1), fecha, texto(3), texto(4), texto(5), texto(6),
                             numero(7), numero(8), numero(9), numero(10));
      } else {
        celdas.clear();
        for (size_t m = 0; m < mostradas.size(); ++m) celdas.push_back(texto(m));
      }
      // The views point into celdas and textosFila, which the next row overwrites.
      vistas.assign(celdas.begin(), celdas.end());
      vistas.insert(vistas.end(), textosFila.begin(), textosFila.end());
      l.registros.Add(textos.fila, kImagenFila, vistas);
      if (estado != nullptr) estado->EntreRegistros();
    }
  }
  // The rows live in the list now; the result set need not stay open.
  query.Close();
  // Reports the rows now in the list, which matches the total only when every row was read.
  if (estado != nullptr) estado->SetEstado(Cargados(textos.cargados, l.registros.Count()));
}

}  // namespace cacaolat
