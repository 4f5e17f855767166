/*
 * Turns the bytes of Heineken's CLIENTES.DAT and ARTICULO.DAT into rows of the window's lists.
 * LeeFicheroHeineken reads the file and LineasHeineken splits it into records. LeeCodigosClientes
 * or LeeCodigosArticulos then read every stored code once into a map. CargaClientes or
 * CargaArticulos run the shared Carga loop: it cuts each line by character positions with Corta,
 * and AddCliente or AddArticulo append the row, or AddFilaError an empty one. Layouts and row
 * designs are function-local statics built on first use, and per-record scratch buffers are
 * thread_local so they are reused across records and loads.
 */
#include "partners/heineken/FicherosHeineken.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "partners/core/CacheNumeros.h"
#include "partners/core/FicheroTexto.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"

namespace heineken {

namespace {

// A field as Heineken's files hold it: text, kept exactly as cut.
TCampo Campo(const char* nombre, int inicio, int ancho) {
  TCampo campo;
  campo.nombre = nombre;
  campo.inicio = inicio;
  campo.ancho = ancho;
  campo.recortar = false;
  return campo;
}

// Each layout built here has exactly one design, which is why Corta only ever reads the front one.
TFormatoFijo Formato(std::vector<TCampo> campos) {
  TDiseno diseno;
  diseno.campos = std::move(campos);
  // The record type of a customer may be missing altogether, and any other
  // short line still makes its row.
  diseno.cortaEsVacia = true;
  TFormatoFijo formato;
  formato.disenos.push_back(std::move(diseno));
  formato.conBom = true;
  return formato;
}

// The ORDER BY makes OpenFirst answer with the lowest code when several records share a Heineken
// code or supplier reference, the same rule the bulk maps keep.
constexpr const char* kSentenciaCliente =
    "SELECT CLIENTE_ FROM CLIENTE WHERE CODIGO_HEINEKEN = :CODIGO_HEINEKEN ORDER BY CLIENTE_";
constexpr const char* kSentenciaArticulo =
    "SELECT ARTICULO_ FROM ARTICULO WHERE REFPROVEEDOR = :REFPROVEEDOR ORDER BY ARTICULO_";
// The bulk reads have no order; the loops in LeeCodigosClientes and LeeCodigosArticulos keep the
// lowest code themselves.
constexpr const char* kCodigosClientes =
    "SELECT CODIGO_HEINEKEN, CLIENTE_ FROM CLIENTE WHERE CODIGO_HEINEKEN IS NOT NULL";
constexpr const char* kCodigosArticulos =
    "SELECT REFPROVEEDOR, ARTICULO_ FROM ARTICULO WHERE REFPROVEEDOR IS NOT NULL";

// The widths of the columns the lookups compare with: a longer code can
// equal none of them, and Firebird would refuse it as a parameter.
constexpr size_t kAnchoCodigoHeineken = 20;
constexpr size_t kAnchoRefProveedor = 30;

// Joins the cut day, month and year as they stand, e.g. "07", "03", "2021" give "07/03/2021". A
// short line gives empty parts and "//", which FechaLista reads as kValorNoLeido.
std::string Fecha(const std::vector<std::string>& c, int dia, int mes, int anio) {
  return c[static_cast<size_t>(dia)] + "/" + c[static_cast<size_t>(mes)] + "/" +
         c[static_cast<size_t>(anio)];
}

// A list column by the name the imports read it by.
struct TCampoLista {
  // tipo defaults to text, so only dates and amounts name their type in the tables below.
  int columna;
  const char* nombre;
  TTipoCampo tipo = TTipoCampo::Texto;
};

constexpr TTipoCampo kNumero = TTipoCampo::Numero;
constexpr TTipoCampo kFecha = TTipoCampo::Fecha;

const TCampoLista kListaClientes[] = {
    {lcConcesionario, "CONCESIONARIO"},
    {lcFechaAlta, "FECHA_ALTA", kFecha},
    {lcTipoCliente, "TIPO_CLIENTE"},
    {lcCodigoHesa, "CODIGO_HESA"},
    {lcCif, "CIF"},
    {lcTipoEstablecimiento, "TIPO_ESTABLECIMIENTO"},
    {lcNombre, "NOMBRE"},
    {lcRazonSocial, "RAZON_SOCIAL"},
    {lcDireccion, "DIRECCION"},
    {lcCp, "CP"},
    {lcPoblacion, "POBLACION"},
    {lcTelefono, "TELEFONO"},
    {lcFax, "FAX"},
    {lcRelacion, "RELACION"},
    {lcSituacion, "SITUACION"},
    {lcIdenticke, "IDENTICKE"},
    {lcTipoRegistro, "TIPO_REGISTRO"},
};
// Ties the table to the enum: a column added to TColumnaCliente without a name here stops the
// build.
static_assert(std::size(kListaClientes) == kColumnasCliente);

const TCampoLista kListaArticulos[] = {
    {laCodigoArticulo, "CODIGO_ARTICULO"},
    {laCodigoHesa, "CODIGO_HESA"},
    {laConcesionario, "CONCESIONARIO"},
    {laFecha, "FECHA", kFecha},
    {laMoneda, "MONEDA"},
    {laDescripcion, "DESCRIPCION"},
    {laTipoIva, "TIPO_IVA", kNumero},
    {laVolumen, "VOLUMEN", kNumero},
    {laTipoEnvase, "TIPO_ENVASE"},
    {laUdsCaja, "UDS_CAJA"},
    {laCajPalet, "CAJ_PALET"},
    {laPeso, "PESO", kNumero},
    {laCodigoBarras, "CODIGO_BARRAS"},
    {laPuntoVerde, "PUNTO_VERDE", kNumero},
    {laCodigoFianza, "CODIGO_FIANZA"},
    {laTipoReg, "TIPO_REG"},
};
static_assert(std::size(kListaArticulos) == kColumnasArticulo);

template <size_t N>
TDisenoFila DisenoFila(const TCampoLista (&campos)[N]) {
  std::vector<TCampoFila> fila;
  for (const TCampoLista& c : campos) fila.push_back({c.nombre, c.tipo, c.columna});
  return TDisenoFila(std::move(fila));
}

}  // namespace

const TDisenoFila& DisenoFilaClientes() {
  // Built on the first call only, under the language's thread-safe initialisation of local
  // statics.
  static const TDisenoFila diseno = DisenoFila(kListaClientes);
  return diseno;
}

const TDisenoFila& DisenoFilaArticulos() {
  static const TDisenoFila diseno = DisenoFila(kListaArticulos);
  return diseno;
}

double FechaLista(std::string_view texto) {
  // Reads fixed positions of "DD/MM/YYYY": "07/03/2021" gives the date 7 March 2021, "00/00/0000"
  // gives 0 because the zero test comes before the validity check, and "31/02/2021" gives
  // kValorNoLeido.
  int dia = 0, mes = 0, ano = 0;
  if (!TryStrToInt(Utf8Copy(texto, 0, 2), dia) || !TryStrToInt(Utf8Copy(texto, 3, 2), mes) ||
      !TryStrToInt(Utf8Copy(texto, 6, 4), ano))
    return kValorNoLeido;
  // Heineken leaves a part at zero when it has no date to send.
  if (dia == 0 || mes == 0 || ano == 0) return 0;
  return IsValidDate(ano, mes, dia) ? EncodeDate(ano, mes, dia) : kValorNoLeido;
}

const TFormatoFijo& FormatoClientes() {
  // Positions are 1-based characters. The order must match TCampoCliente, because Corta fills
  // campos[k] from layout entry k and the rows read it as c[ccX].
  static const TFormatoFijo formato = Formato({
      Campo("Concesionario", 1, 10),
      Campo("FechaAlta.Anio", 11, 4),
      Campo("FechaAlta.Mes", 15, 2),
      Campo("FechaAlta.Dia", 17, 2),
      Campo("TipoCliente", 19, 1),
      Campo("Cod. HESA", 20, 10),
      Campo("CIF", 30, 9),
      Campo("TipoEstablecimiento", 39, 2),
      Campo("Nombre", 41, 30),
      Campo("RazonSocial", 71, 30),
      Campo("Dirección", 101, 30),
      Campo("CP", 131, 5),
      Campo("Población", 136, 20),
      // 156, 8 characters: not read.
      Campo("Telefono", 164, 9),
      Campo("Fax", 173, 9),
      Campo("Relación", 182, 1),
      Campo("Situación", 183, 1),
      Campo("Identicke", 184, 1),
      Campo("TipoRegistro", 185, 1),
  });
  return formato;
}

const TFormatoFijo& FormatoArticulos() {
  // Same rule as the customer layout: the entries follow TCampoArticulo one for one.
  static const TFormatoFijo formato = Formato({
      Campo("Concesionario", 1, 10),
      Campo("Fecha.Anio", 11, 4),
      Campo("Fecha.Mes", 15, 2),
      Campo("Fecha.Dia", 17, 2),
      Campo("Moneda", 19, 3),
      Campo("Código HESA", 22, 18),
      Campo("Descripción", 40, 40),
      Campo("Tipo Iva", 80, 4),
      Campo("Volumen", 84, 5),
      Campo("Tipo Envase", 89, 1),
      Campo("Uds Caja", 90, 2),
      Campo("Caj Palet", 92, 2),
      Campo("Peso", 94, 5),
      Campo("CodigoBarras", 99, 13),
      Campo("Punto Verde", 112, 7),
      Campo("Codigo Fianza", 119, 18),
      Campo("Tipo Reg", 137, 1),
  });
  return formato;
}

std::vector<std::string> LineasHeineken(std::string_view bytes, std::string_view fichero) {
  std::vector<std::string> lineas = LineasDeFichero(bytes, true, fichero);
  // Only the last line is dropped, so an empty line in the middle of the file still becomes a
  // record.
  if (!lineas.empty() && (lineas.back().empty() || lineas.back() == "\x1A")) lineas.pop_back();
  return lineas;
}

std::string LeeFicheroHeineken(const std::string& ruta) {
  // Read through stdio, whose error flag also catches what a stream would
  // take for an empty file (a folder under the file's name).
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(ruta.c_str(), "rb"), &std::fclose);
  std::string bytes;
  bool error = !f;
  if (f) {
    char bloque[65536];
    size_t leidos = 0;
    // fread returns 0 both at the end and on an error, so ferror afterwards tells the two apart.
    while ((leidos = std::fread(bloque, 1, sizeof bloque, f.get())) > 0)
      bytes.append(bloque, leidos);
    error = std::ferror(f.get()) != 0;
  }
  // A file that cannot be opened and one that fails while being read raise the same message.
  if (error) throw Exception("No se puede abrir el fichero \"" + ruta + "\".");
  return bytes;
}

void Corta(const TFormatoFijo& formato, std::string_view linea, std::vector<std::string>& campos) {
  const std::vector<TCampo>& layout = formato.disenos.front().campos;
  campos.resize(layout.size());
  // Where each character starts: fields count characters, the text is UTF-8.
  // Pure 1252 text without accents is one byte a character, the usual case.
  thread_local std::vector<size_t> inicios;
  // inicios[i] is the byte offset of character i; reused per thread, so a line costs no allocation
  // once the buffer has grown.
  inicios.clear();
  for (size_t i = 0; i < linea.size();) {
    inicios.push_back(i);
    i += DecodeUtf8At(linea, i).length;
  }
  // The extra end offset lets inicios[hasta] be read when a field runs to the last character.
  inicios.push_back(linea.size());
  const size_t caracteres = inicios.size() - 1;
  for (size_t k = 0; k < layout.size(); ++k) {
    // Turns the 1-based start into a 0-based index; a start of 0 or less is treated as the first
    // character.
    const size_t desde = static_cast<size_t>(std::max(layout[k].inicio - 1, 0));
    // A field starting past the end of a short line comes out empty instead of failing.
    if (desde >= caracteres) {
      campos[k].clear();
      continue;
    }
    // Clipped to the line: Nombre (start 41, width 30) on a 60-character line gives desde 40,
    // hasta 60, so 20 characters.
    const size_t hasta = std::min(caracteres, desde + static_cast<size_t>(layout[k].ancho));
    campos[k].assign(linea.substr(inicios[desde], inicios[hasta] - inicios[desde]));
  }
}

TEstadoRegistro EstadoCliente(std::string_view tipo, bool encontrado) {
  constexpr const char* kSinCambios = "Cliente sin cambios.";
  constexpr const char* kAlta = "El cliente no existe, se dará de alta.";
  // An unknown customer is always inserted: a change or a new record alike.
  if (tipo == "A" || tipo.empty()) {
    // An unchanged known customer gets the type " ", and only this case counts as already
    // existing.
    if (encontrado) return {kSinCambios, kIconoHecho, " ", true};
    return {kAlta, kIconoAlta, "A", false};
  }
  if (tipo == "B") return {"El cliente dará de baja.", kIconoActualizar, "B", false};
  if (tipo == "M") {
    if (encontrado) return {"El cliente se actualizará.", kIconoActualizar, "M", false};
    return {kAlta, kIconoAlta, "A", false};
  }
  // Any other record type gets no text and no icon, keeps its own type and is not counted.
  return {"", kSinIcono, tipo, false};
}

TEstadoRegistro EstadoArticulo(std::string_view tipo, bool encontrado) {
  // Articles depend on the lookup first: an unknown one is always imported with the file's type. A
  // known one is counted as existing only for type "A", and updated for any other type.
  if (!encontrado)
    return {"El artículo NO EXISTE en la BBDD. Se importará.", kIconoAlta, tipo, false};
  if (tipo == "A")
    return {"El artículo ya existe en la BBDD. No se importará.", kIconoHecho, tipo, true};
  return {"El artículo existe en la BBDD. Se actualizará.", kIconoAlta, tipo, false};
}

std::string NumeroImplicito(std::string_view texto, int antesDe, const char* mascara) {
  // corte is the number of characters before the comma. With "2100" and antesDe 3, corte is 2 and
  // the text becomes "21,00", read as 21.
  const size_t corte = static_cast<size_t>(std::max(antesDe - 1, 0));
  std::string con;
  // Digits are one byte each: the comma goes in by bytes unless a letter
  // before it takes more.
  const bool ascii = std::all_of(texto.begin(), texto.begin() + std::min(corte, texto.size()),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    const size_t n = std::min(corte, texto.size());
    con.reserve(texto.size() + 1);
    con.append(texto.substr(0, n)).append(",").append(texto.substr(n));
  } else {
    // A multi-byte character before the cut: the comma is placed by characters through Utf8Copy.
    con = Utf8Copy(texto, 0, corte) + "," + Utf8Copy(texto, corte);
  }
  return FormatFloat(mascara, StrToFloat(con));
}

std::string_view ClaveCliente(std::string_view codigo) { return WithoutTrailingSpaces(codigo); }

std::string_view ClaveArticulo(std::string_view codigo) { return TrimView(codigo); }

TCodigosClientes LeeCodigosClientes(db::Query& query) {
  TCodigosClientes codigos;
  query.SetSQL(kCodigosClientes);
  query.ForEachRow([&](db::Query& q) {
    // try_emplace keeps the first holder of a code; a later, lower customer code replaces it, so
    // the map holds the lowest.
    const int cliente = q.FieldByName("CLIENTE_").AsInteger();
    auto [it, nuevo] = codigos.try_emplace(
        std::string(ClaveCliente(q.FieldByName("CODIGO_HEINEKEN").AsString())), cliente);
    if (!nuevo && cliente < it->second) it->second = cliente;
  });
  return codigos;
}

TCodigosArticulos LeeCodigosArticulos(db::Query& query) {
  TCodigosArticulos codigos;
  query.SetSQL(kCodigosArticulos);
  query.ForEachRow([&](db::Query& q) {
    std::string articulo = q.FieldByName("ARTICULO_").AsString();
    // The database compares the stored text with trailing blanks dropped;
    // a leading blank still counts, so it stays in the key.
    auto [it, nuevo] = codigos.try_emplace(
        std::string(WithoutTrailingSpaces(q.FieldByName("REFPROVEEDOR").AsString())), articulo);
    // The lowest here is by string comparison, so "10" wins over "9".
    if (!nuevo && articulo < it->second) it->second = std::move(articulo);
  });
  return codigos;
}

int FindClienteHeineken(db::Query& query, std::string_view codigo) {
  // The width is measured without trailing blanks, which the database ignores. A code that is too
  // long answers 0 without running the statement.
  if (Utf8Length(ClaveCliente(codigo)) > kAnchoCodigoHeineken) return 0;
  query.SetSQL(kSentenciaCliente);
  query.ParamByName("CODIGO_HEINEKEN").SetString(std::string(codigo));
  // No row gives 0; the query is closed either way so the next call can set its statement again.
  const int cliente = query.OpenFirst() ? query.FieldByName("CLIENTE_").AsInteger() : 0;
  query.Close();
  return cliente;
}

std::string FindArticuloRefProveedor(db::Query& query, std::string_view codigo) {
  const std::string clave(ClaveArticulo(codigo));
  // Here the trimmed code is both measured and bound; one that is too long answers empty.
  if (Utf8Length(clave) > kAnchoRefProveedor) return {};
  query.SetSQL(kSentenciaArticulo);
  query.ParamByName("REFPROVEEDOR").SetString(clave);
  std::string articulo = query.OpenFirst() ? query.FieldByName("ARTICULO_").AsString() : "";
  query.Close();
  return articulo;
}

std::string TextoCarga(size_t cargados, int existentes, int importados, int errores) {
  return std::to_string(cargados) + " cargados. " + std::to_string(existentes) +
         " ya existentes. " + std::to_string(importados) + " importados/actualizados. " +
         std::to_string(errores) + " errores.";
}

namespace {

// The loop both loads share: per record the row (or, when it cannot be made,
// an empty row with the error icon and one more error), the status text and
// the progress, the run flag looked at before each.
template <typename Fila>
void Carga(const std::vector<std::string>& lineas, const TFormatoFijo& formato,
           TRegistrosCargados& lista, TEstadoProceso& estado, const char* existentes,
           const char* importados, const char* errores, Fila fila) {
  // Only the count of existing records is reset here; the error and import counts carry on from
  // before.
  estado.SetContador(existentes, 0);
  estado.InicioProgreso(static_cast<int>(lineas.size()));
  size_t bytes = 0;
  for (const std::string& l : lineas) bytes += l.size();
  // Reserves room for the new rows: the bytes of the lines plus an estimate of 64 per record.
  lista.Reserve(lista.Count() + lineas.size(), bytes + lineas.size() * 64);
  std::vector<std::string> campos;
  size_t hechos = 0;
  auto texto = [&] {
    estado.SetEstado(TextoCarga(hechos, estado.Contador(existentes), estado.Contador(importados),
                                estado.Contador(errores)));
  };
  // The running text is only seen as often as the window repaints: writing
  // it per record would cost more than cutting the record.
  using Reloj = std::chrono::steady_clock;
  constexpr auto kIntervaloTexto = std::chrono::milliseconds(30);
  Reloj::time_point ultimoTexto = Reloj::now();
  for (const std::string& linea : lineas) {
    // A cleared run flag stops before the next record, and the rows added so far stay in the list.
    if (!estado.EnProceso()) break;
    Corta(formato, linea, campos);
    // A std::exception from building the row turns it into the error row, and the loop goes on
    // with the next record.
    try {
      fila(campos);
    } catch (const std::exception&) {
      AddFilaError(lista, estado, errores);
    }
    ++hechos;
    // Rewrites the status text at most every 30 ms, e.g. every 30th record when a record takes 1
    // ms.
    if (const Reloj::time_point ahora = Reloj::now(); ahora - ultimoTexto >= kIntervaloTexto) {
      ultimoTexto = ahora;
      texto();
    }
    estado.EntreRegistros();
  }
  // Written once more at the end, so the final counts show even when the last interval had not
  // passed.
  texto();
  estado.FinProgreso();
}

}  // namespace

void AddFilaError(TRegistrosCargados& lista, TEstadoProceso& estado, const char* errores) {
  // The design is chosen by comparing the counter name, so any name but kErroresClientes gets the
  // article design.
  const bool clientes = std::string_view(errores) == kErroresClientes;
  lista.AddNoLeida("", kIconoError, clientes ? DisenoFilaClientes() : DisenoFilaArticulos());
  estado.Suma(errores);
}

void AddCliente(const std::vector<std::string>& c, bool encontrado, TRegistrosCargados& lista,
                TEstadoProceso& estado) {
  const TEstadoRegistro e = EstadoCliente(c[ccTipoRegistro], encontrado);
  thread_local std::string fecha;
  // The cells below are views into fecha and into c, so both must stay alive until lista.Add
  // returns.
  fecha = Fecha(c, ccDiaAlta, ccMesAlta, ccAnioAlta);
  thread_local std::vector<std::string_view> celdas;
  celdas = {
      c[ccConcesionario],       fecha,         c[ccTipoCliente], c[ccCodigoHesa], c[ccCif],
      c[ccTipoEstablecimiento], c[ccNombre],   c[ccRazonSocial], c[ccDireccion],  c[ccCp],
      c[ccPoblacion],           c[ccTelefono], c[ccFax],         c[ccRelacion],   c[ccSituacion],
      c[ccIdenticke],           e.tipo};
  // The only value a customer row carries is the date behind FECHA_ALTA.
  const double valores[] = {FechaLista(fecha)};
  lista.Add(e.texto, e.icono, celdas, DisenoFilaClientes(), valores);
  if (e.existente) estado.Suma(kClientesExistentes);
}

void AddArticulo(const std::vector<std::string>& c, bool encontrado, std::string_view articulo,
                 TRegistrosCargados& lista, TEstadoProceso& estado) {
  // A catalogue has few distinct VAT rates, volumes, weights and levies.
  // The number each keeps is the one its text shows: the import stores what
  // the list shows.
  using Numero = TCacheNumeros::Numero;
  // One cache per amount field (VAT rate, volume, weight, green-dot levy), kept per thread across
  // records and loads.
  thread_local TCacheNumeros numeros[4];
  // The value is read back from the masked text, e.g. "00105" with antesDe 4 becomes "001,05",
  // written with "##0.##" and read again as 1.05, so the value matches the text shown.
  const auto convierte = [](int antesDe, const char* mascara) {
    return [=](std::string_view campo) {
      std::string texto = NumeroImplicito(campo, antesDe, mascara);
      const double valor = StrToFloat(texto);
      return Numero{std::move(texto), valor};
    };
  };
  const Numero* iva = nullptr;
  const Numero* volumen = nullptr;
  const Numero* peso = nullptr;
  const Numero* puntoVerde = nullptr;
  try {
    // Every conversion before the row goes in: a bad number leaves no half
    // row behind, only the error row.
    iva = &numeros[0].De(c[caTipoIva], convierte(3, "#0.##"));
    volumen = &numeros[1].De(c[caVolumen], convierte(4, "##0.##"));
    peso = &numeros[2].De(c[caPeso], convierte(4, "##0.##"));
    puntoVerde = &numeros[3].De(c[caPuntoVerde], convierte(4, "##0.####"));
  } catch (const std::exception&) {
    AddFilaError(lista, estado, kErroresArticulos);
    return;
  }
  const TEstadoRegistro e = EstadoArticulo(c[caTipoReg], encontrado);
  thread_local std::string fecha;
  fecha = Fecha(c, caDia, caMes, caAnio);
  thread_local std::vector<std::string_view> celdas;
  // The ERP code cell stays empty when the lookup found nothing.
  celdas = {encontrado ? articulo : std::string_view(),
            c[caCodigoHesa],
            c[caConcesionario],
            fecha,
            c[caMoneda],
            c[caDescripcion],
            iva->texto,
            volumen->texto,
            c[caTipoEnvase],
            c[caUdsCaja],
            c[caCajPalet],
            peso->texto,
            c[caCodigoBarras],
            puntoVerde->texto,
            c[caCodigoFianza],
            c[caTipoReg]};
  // The values follow the order of the date and number entries in kListaArticulos: the date, VAT
  // rate, volume, weight, green-dot levy.
  const double valores[] = {FechaLista(fecha), iva->valor, volumen->valor, peso->valor,
                            puntoVerde->valor};
  lista.Add(e.texto, e.icono, celdas, DisenoFilaArticulos(), valores);
  if (e.existente) estado.Suma(kArticulosExistentes);
}

void CargaClientes(const std::vector<std::string>& lineas, const TCodigosClientes& codigos,
                   TRegistrosCargados& lista, TEstadoProceso& estado) {
  Carga(lineas, FormatoClientes(), lista, estado, kClientesExistentes, kClientesImportados,
        kErroresClientes, [&](const std::vector<std::string>& c) {
          // Looked up by a view of the cut code, so no key is copied per record.
          AddCliente(c, codigos.find(ClaveCliente(c[ccCodigoHesa])) != codigos.end(), lista,
                     estado);
        });
}

void CargaArticulos(const std::vector<std::string>& lineas, const TCodigosArticulos& codigos,
                    TRegistrosCargados& lista, TEstadoProceso& estado) {
  Carga(lineas, FormatoArticulos(), lista, estado, kArticulosExistentes, kArticulosImportados,
        kErroresArticulos, [&](const std::vector<std::string>& c) {
          // Articles are keyed by the trimmed code, the same form the import stores.
          const auto it = codigos.find(ClaveArticulo(c[caCodigoHesa]));
          const bool encontrado = it != codigos.end();
          AddArticulo(c, encontrado, encontrado ? std::string_view(it->second) : std::string_view(),
                      lista, estado);
        });
}

}  // namespace heineken
