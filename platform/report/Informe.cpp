/*
 * Reads a report definition from JSON text (title, SQL, grouping field, total flag, columns and
 * header lines), checking each key's type and refusing anything malformed with a ReportError in
 * Spanish. TInforme holds the definition that SetReportName read and the values that SetParamValue
 * stored. Ejecuta binds those values to the query and turns each row into formatted cells. It adds
 * a subtotal row whenever the grouping field changes and a total row at the end. SetReportName
 * clears the stored values, so SetParamValue calls must come after it.
 */
#include "platform/report/Informe.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"

namespace report {
namespace {

using nlohmann::json;

// An absent key gives the default, but a present key of another type (a number, null) raises
// rather than being read as empty.
std::string Texto(const json& j, const char* clave, const std::string& defecto = {}) {
  if (!j.contains(clave)) return defecto;
  if (!j.at(clave).is_string()) throw ReportError(std::string("\"") + clave + "\" no es un texto");
  return j.at(clave).get<std::string>();
}

// The same rule applies for true and false: the string "true" raises.
bool Logico(const json& j, const char* clave, bool defecto) {
  if (!j.contains(clave)) return defecto;
  if (!j.at(clave).is_boolean())
    throw ReportError(std::string("\"") + clave + "\" no es true ni false");
  return j.at(clave).get<bool>();
}

// A column is a point to a few pages wide: anything else is a typing error,
// and a number past what an int holds could not even be converted.
constexpr uint64_t kAnchoMinimo = 1;
constexpr uint64_t kAnchoMaximo = 2000;

// A signed negative value such as -3 fails before get<uint64_t> can wrap it, 12.5 is no integer,
// and 5000 fails the range. All three raise, naming the column by its field.
int Ancho(const json& c, int defecto) {
  if (!c.contains("ancho")) return defecto;
  const json& ancho = c.at("ancho");
  // Read wide, so that a number past an int is refused rather than cut.
  if (ancho.is_number_integer() && (ancho.is_number_unsigned() || ancho.get<int64_t>() >= 0)) {
    const uint64_t valor = ancho.get<uint64_t>();
    if (valor >= kAnchoMinimo && valor <= kAnchoMaximo) return static_cast<int>(valor);
  }
  throw ReportError("\"ancho\" de la columna \"" + Texto(c, "campo") + "\" no es un entero de " +
                    std::to_string(kAnchoMinimo) + " a " + std::to_string(kAnchoMaximo) + ": " +
                    ancho.dump());
}

// A cell as the column wants it: through its mask when it has one, else the
// field's own text (numbers in the Spanish form, dates in the short format).
std::string Celda(const Columna& c, db::Field& f) {
  // With a mask, a null field prints as zero through the mask; without one, the field's own text
  // is used.
  if (!c.formato.empty()) return FormatFloat(c.formato, f.IsNull() ? 0.0 : f.AsDouble());
  return f.AsString();
}

// A summing column gets its sum through its mask, or "0.##" when it has none. Other columns stay
// blank, except the first, which carries the label, so a summing first column shows its sum
// instead.
Fila FilaDeSumas(Fila::Tipo tipo, const std::vector<Columna>& columnas,
                 const std::vector<double>& sumas, const std::string& rotulo) {
  Fila fila{tipo, {}};
  for (size_t i = 0; i < columnas.size(); ++i) {
    const Columna& c = columnas[i];
    if (c.suma)
      fila.celdas.push_back(FormatFloat(c.formato.empty() ? "0.##" : c.formato, sumas[i]));
    else
      fila.celdas.push_back(i == 0 ? rotulo : std::string());
  }
  return fila;
}

}  // namespace

// Bad JSON raises json::parse_error, which Lee wraps with the file path. A missing "columnas" is
// read as an empty array, so it raises "no tiene columnas".
Definicion Definicion::DesdeTexto(const std::string& texto) {
  const json j = json::parse(texto);  // json::parse_error tells where
  if (!j.is_object()) throw ReportError("la definición no es un objeto");
  Definicion d;
  d.titulo = Texto(j, "titulo");
  d.sql = Texto(j, "sql");
  if (d.sql.empty()) throw ReportError("la definición no tiene consulta");
  d.agrupar = Texto(j, "agrupar");
  d.total = Logico(j, "total", d.total);
  for (const json& c : j.value("columnas", json::array())) {
    Columna col;
    col.titulo = Texto(c, "titulo");
    col.campo = Texto(c, "campo");
    col.formato = Texto(c, "formato");
    col.ancho = Ancho(c, col.ancho);
    col.suma = Logico(c, "suma", false);
    if (col.campo.empty()) throw ReportError("una columna no tiene campo");
    d.columnas.push_back(std::move(col));
  }
  if (d.columnas.empty()) throw ReportError("la definición no tiene columnas");
  for (const json& l : j.value("cabecera", json::array()))
    d.cabecera.push_back({Texto(l, "texto"), Texto(l, "parametro")});
  return d;
}

Definicion Definicion::Lee(const std::string& ruta) {
  std::ifstream in(ruta, std::ios::binary);
  if (!in) throw ReportError("No se puede abrir el fichero de formato " + ruta);
  std::ostringstream texto;
  texto << in.rdbuf();
  try {
    return DesdeTexto(texto.str());
  } catch (const std::exception& e) {
    throw ReportError("Formato " + ruta + " no válido: " + e.what());
  }
}

void TInforme::SetReportName(const std::string& ruta) {
  // A failed read leaves no half-set report behind.
  Definicion nueva = Definicion::Lee(ruta);
  definicion_ = std::move(nueva);
  ruta_ = ruta;
  // Values given for the previous report would not fit this query, so all must be set again.
  parametros_.clear();
}

void TInforme::SetParamValue(const std::string& nombre, const std::string& valor) {
  // The query's own parser knows which names are parameters (not a colon in
  // a literal or a comment) and finds them without regard to case.
  db::Query q;
  q.SetSQL(definicion_.sql);
  const db::Param* p = q.FindParam(nombre);
  if (p == nullptr) throw ReportError("El formato " + ruta_ + " no tiene el parámetro " + nombre);
  // The value is stored under the parser's spelling of the name, so Ejecuta's exact lookup by
  // p.Name() finds it whatever case the caller used.
  parametros_[p->Name()] = valor;
}

Resultado TInforme::Ejecuta(db::Database& database, db::Transaction& transaction) const {
  const Definicion& d = definicion_;
  Resultado r{d.titulo, {}, d.columnas, {}};
  for (const LineaCabecera& l : d.cabecera) {
    std::string valor;
    for (const auto& [nombre, v] : parametros_)
      if (SameText(nombre, l.parametro)) valor = v;
    r.cabecera.push_back(l.texto + valor);
  }

  db::Query q(database, transaction);
  q.SetSQL(d.sql);
  // Every query parameter needs a value, and a missing one raises before any row is read.
  for (int i = 0; i < q.ParamCount(); ++i) {
    db::Param& p = q.Params(i);
    const auto it = parametros_.find(p.Name());
    if (it == parametros_.end()) throw ReportError("No se ha dado valor al parámetro " + p.Name());
    p.SetString(it->second);
  }

  const size_t n = d.columnas.size();
  std::vector<double> total(n, 0.0), grupo(n, 0.0);
  std::string grupoActual;
  bool hayGrupo = false;
  // Before the first row hayGrupo is false, so an empty result adds no subtotal.
  auto cierraGrupo = [&] {
    if (!hayGrupo) return;
    r.filas.push_back(FilaDeSumas(Fila::Tipo::Subtotal, d.columnas, grupo, "Total " + grupoActual));
    grupo.assign(n, 0.0);
  };
  q.ForEachRow([&](db::Query& fila) {
    if (!d.agrupar.empty()) {
      const std::string valor = fila.FieldByName(d.agrupar).AsString();
      // Example: grouping values A, A, B give row A, row A, "Total A", row B, and then, after the
      // loop, "Total B". Only consecutive equal values share a group.
      if (hayGrupo && valor != grupoActual) cierraGrupo();
      grupoActual = valor;
      hayGrupo = true;
    }
    Fila f;
    for (size_t i = 0; i < n; ++i) {
      db::Field& campo = fila.FieldByName(d.columnas[i].campo);
      f.celdas.push_back(Celda(d.columnas[i], campo));
      // Null fields add nothing to the sums, though a masked column shows them as zero.
      if (d.columnas[i].suma && !campo.IsNull()) {
        total[i] += campo.AsDouble();
        grupo[i] += campo.AsDouble();
      }
    }
    r.filas.push_back(std::move(f));
  });
  cierraGrupo();
  if (d.total) r.filas.push_back(FilaDeSumas(Fila::Tipo::Total, d.columnas, total, "Total"));
  return r;
}

}  // namespace report
