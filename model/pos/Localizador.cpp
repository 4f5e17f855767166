/*
 * Stores a bar or restaurant locator in table LOCALIZADOR and loads it back with its room's name
 * and picture code from SALON. The column table in Columnas drives the reading, the width checks
 * and the binding of the plain columns. The four font columns and the room code are read and bound
 * by hand, and AsignarComunes binds them for both Insert and Update. The room's fields only reach
 * a room set beforehand with SetSalon. GetSiguienteCodigo proposes the next free
 * letter-and-two-digits code and passes over codes that the room's other locators already hold in
 * memory.
 */
#include "model/pos/Localizador.h"

#include <cstdio>
#include <limits>
#include <string>

#include "model/articles/CodigoMayusculas.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/ConjuntoDocsVenta.h"
#include "model/core/Numeracion.h"
#include "model/core/RowFields.h"
#include "model/pos/Salon.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

// Column metadata shared by SetDatos, AsignarComunes and the statement texts; entries marked
// Opcional are read only when the row has the column, and CargaComo names the alias under which
// Select returns CODIMAGEN_.
struct TLocalizador::Columnas {
  using T = columnas::Tabla<TLocalizador, &TLocalizador::d_>;
  static constexpr const char* kClave = "LOCALIZADOR_";
  // The font spreads over four columns and the room is a companion's code:
  // both are read and bound by hand beside the table.
  static constexpr columnas::Columna<TLocalizador> kTabla[] = {
      T::De<&Datos::localizador>("LOCALIZADOR_", kLongitudCodigo),
      T::De<&Datos::codImagen>("CODIMAGEN_").CargaComo("IMAGENLOC").Opcional(),
      T::De<&Datos::tipo>("TIPO", 10).Opcional(),
      T::De<&Datos::descLoc>("DESCLOC", 50),
      T::De<&Datos::tarifa>("TARIFA", 2).Opcional(),
      T::De<&Datos::nComensales>("NCOMENSALES").Opcional(),
      T::De<&Datos::left>("PIXELS_LEFT"),
      T::De<&Datos::top>("PIXELS_TOP"),
      T::De<&Datos::width>("PIXELS_WIDTH"),
      T::De<&Datos::height>("PIXELS_HEIGHT"),
      T::De<&Datos::visible>("LOCVISIBLE", columnas::Regla::UnoCero),
      T::De<&Datos::angle>("LOCANGLE"),
  };
  // The statements' column lists, in the order the ERP's other programs
  // write them.
  static constexpr const char* kInsert[] = {
      "LOCALIZADOR_", "CODIMAGEN_",  "TIPO",       "DESCLOC",      "SALON",         "TARIFA",
      "NCOMENSALES",  "PIXELS_LEFT", "PIXELS_TOP", "PIXELS_WIDTH", "PIXELS_HEIGHT", "FONT_NAME",
      "FONT_COLOR",   "FONT_SIZE",   "FONT_STYLE", "LOCVISIBLE",   "LOCANGLE"};
  // The key comes last because it is the update's WHERE parameter rather than a column to change,
  // so the stored code is never rewritten.
  static constexpr const char* kUpdate[] = {
      "TIPO",        "CODIMAGEN_", "DESCLOC",      "SALON",         "TARIFA",      "NCOMENSALES",
      "PIXELS_LEFT", "PIXELS_TOP", "PIXELS_WIDTH", "PIXELS_HEIGHT", "FONT_NAME",   "FONT_COLOR",
      "FONT_SIZE",   "FONT_STYLE", "LOCVISIBLE",   "LOCANGLE",      "LOCALIZADOR_"};
  // Width of FONT_NAME, checked by hand in AsignarComunes because the font is not part of kTabla.
  static constexpr size_t kAnchoFuente = 60;
  static inline const columnas::Registro kRegistroInsert{"LOCALIZADOR", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"LOCALIZADOR", "update", kUpdate};
};

// The document set is created at once, so GetDocumentos can always dereference it; the assignments
// give the base class its table, key column, code width, title and object code.
TLocalizador::TLocalizador() : documentos_(std::make_unique<TConjuntoDocsVenta>()) {
  tabla_ = "LOCALIZADOR";
  campoClave_ = Columnas::kClave;
  longitudCodigo_ = kLongitudCodigo;
  titulo_ = "Localizador";
  codigoObjeto_ = "LOCAL";
}

TLocalizador::~TLocalizador() = default;

// Moving the two strings into a fresh Datos and moving that back resets every other field to the
// defaults declared in Datos (tariff "1", visible) in one step.
void TLocalizador::Clear() {
  // The code and the type name the place itself: they stay.
  Datos limpio;
  limpio.localizador = std::move(d_.localizador);
  limpio.tipo = std::move(d_.tipo);
  d_ = std::move(limpio);
  documentos_->Clear();
  fuente_ = TFuenteBoton::PorDefecto();
  imagen_.clear();
  salon_ = nullptr;
  SetFlags(true, false, false);
}

// Keeps only the four style bits: bold plus underline (1|4) stores 5, and a value with none of the
// four bits stores NULL.
Variant TLocalizador::EstiloAColumna(uint8_t estilo) {
  estilo &= TFuenteBoton::fsBold | TFuenteBoton::fsItalic | TFuenteBoton::fsUnderline |
            TFuenteBoton::fsStrikeOut;
  return estilo == 0 ? Variant() : Variant(static_cast<int64_t>(estilo));
}

uint8_t TLocalizador::EstiloDeColumna(const Variant& valor) {
  // NULL reads as no style; otherwise only the low byte survives, so a stored 261 (0x105) reads as
  // 5.
  if (valor.IsNull()) return 0;
  return static_cast<uint8_t>(valor.AsInt64() & 0xFF);
}

// A code wider than LOCALIZADOR_'s three characters cannot name a stored row, so Exists, Select,
// Update and Delete test this first.
bool TLocalizador::CodigoCabe() const { return columnwidth::Fits(d_.localizador, kLongitudCodigo); }

// The FONT_* columns must be present in the row. SALON, NOMBRESALON and IMAGENSALON are read only
// into a room already set, so a locator without a room ignores them.
void TLocalizador::SetDatos(db::Command& row) {
  columnas::Cargar<TLocalizador>(Columnas::kTabla, *this, row);
  fuente_.nombre = row.FieldByName("FONT_NAME").AsString();
  fuente_.color = row.FieldByName("FONT_COLOR").AsInteger();
  fuente_.size = static_cast<int16_t>(row.FieldByName("FONT_SIZE").AsInteger());
  fuente_.estilo = EstiloDeColumna(row.FieldByName("FONT_STYLE").AsVariant());
  if (salon_) {
    salon_->salon = row.FieldByName("SALON").AsInteger();
    salon_->nombre = row.FieldByName("NOMBRESALON").AsString();
    salon_->codImagen = row.FieldByName("IMAGENSALON").AsInteger();
  }
  SetFlags(false, false, true);
}

bool TLocalizador::Exists(db::Query& query) {
  // A code longer than the column names no stored locator.
  if (!CodigoCabe()) return false;
  query.SetSQL("SELECT * FROM LOCALIZADOR WHERE localizador_ = :localizador_");
  query.ParamByName("localizador_").SetString(d_.localizador);
  query.Open();
  // Any matching row counts, and the query is closed before returning so that the caller can reuse
  // it.
  const int count = query.RecordCount();
  query.Close();
  return count > 0;
}

int TLocalizador::Select(db::Query& query) {
  if (!CodigoCabe()) return 0;
  // Both joins are outer, so a locator without a room or image still yields its row, with NULL
  // room columns.
  query.SetSQL(
      "SELECT L.LOCALIZADOR_, L.CODIMAGEN_ AS IMAGENLOC, L.TIPO, L.SALON, L.TARIFA,\t"
      "L.NCOMENSALES, L.PIXELS_LEFT, L.PIXELS_TOP, L.PIXELS_WIDTH, L.PIXELS_HEIGHT, \n"
      "L.DESCLOC, L.FONT_NAME, L.FONT_COLOR, L.FONT_SIZE, L.FONT_STYLE, L.LOCVISIBLE, "
      "L.LOCANGLE, S.NOMBRE AS NOMBRESALON, S.CODIMAGEN_ AS IMAGENSALON, i.imagen\n"
      "FROM LOCALIZADOR L LEFT OUTER JOIN SALON S ON L.SALON=S.SALON_\n"
      "LEFT OUTER JOIN IMAGENES_SALON I ON I.CODIMAGEN_=L.CODIMAGEN_\n"
      "WHERE L.LOCALIZADOR_ = :LOCALIZADOR_");
  query.ParamByName("LOCALIZADOR_").SetString(d_.localizador);
  return OpenAndLoad(query);
}

// salonSoloConCodigo separates insert from update: for a room whose code is 0, Insert binds 0
// while Update binds NULL; with no room both bind NULL.
void TLocalizador::AsignarComunes(db::Statement& sql, bool salonSoloConCodigo) const {
  // Every width is checked before anything is bound, so that a refused text
  // leaves no statement half-prepared.
  columnas::CheckAnchos<TLocalizador>(Columnas::kTabla, *this, sql.SQL());
  columnwidth::Check(fuente_.nombre, Columnas::kAnchoFuente, "FONT_NAME");
  columnas::AsignarParametros<TLocalizador>(Columnas::kTabla, *this, sql);
  db::Param& salon = sql.ParamByName("SALON");
  if (salon_ && (!salonSoloConCodigo || salon_->salon > 0))
    salon.SetInteger(salon_->salon);
  else
    salon.SetNull();
  sql.ParamByName("FONT_NAME").SetString(fuente_.nombre);
  sql.ParamByName("FONT_COLOR").SetInteger(fuente_.color);
  sql.ParamByName("FONT_SIZE").SetInteger(fuente_.size);
  sql.ParamByName("FONT_STYLE").SetVariant(EstiloAColumna(fuente_.estilo));
}

int TLocalizador::Insert(db::Statement& sql) {
  // Built once on first use, since the column list never changes.
  static const std::string texto =
      TextoInsertCodigoMayusculas("LOCALIZADOR", Columnas::kInsert, Columnas::kClave);
  sql.SetSQL(texto);
  AsignarComunes(sql, false);
  sql.ExecQuery();
  const int rows = sql.RowsAffected();
  // The code is read back from the statement's result before Close, so the object keeps the
  // upper-cased form that was written: "m01" becomes "M01".
  d_.localizador = sql.FieldByName(Columnas::kClave).AsString();
  sql.Close();
  SetFlags(false, false, false);
  return rows;
}

int TLocalizador::Update(db::Statement& sql) {
  if (!CodigoCabe()) return 0;
  static const std::string texto =
      columnas::TextoUpdate("LOCALIZADOR", Columnas::kUpdate, {Columnas::kClave});
  sql.SetSQL(texto);
  AsignarComunes(sql, true);
  const int rows = sql.Execute();
  SetFlags(false, false, true);
  return rows;
}

int TLocalizador::Delete(db::Statement& sql) {
  int rows = 0;
  if (CodigoCabe()) {
    sql.SetSQL("DELETE FROM LOCALIZADOR WHERE localizador_ = :localizador_");
    sql.ParamByName("localizador_").SetString(d_.localizador);
    rows = sql.Execute();
  }
  // The flags are set even when the code did not fit and nothing was deleted.
  SetFlags(false, false, true);
  return rows;
}

Variant TLocalizador::GetSiguienteCodigo(db::Query& query) {
  // With tag 1, numbering is handed to TObjetoGestion's general rule.
  if (GetTag() == 1) return TObjetoGestion::GetSiguienteCodigo(query);
  std::string letra;
  // Only MESA and BARRA have a letter; any other type gets the empty text and no query runs.
  if (d_.tipo == "BARRA")
    letra = "B";
  else if (d_.tipo == "MESA")
    letra = "M";
  else
    return Variant(std::string());

  // The letter's stored codes of two digits, ascending, each read as its
  // number.
  const TNumerosUsados usados{
      "SELECT LOCALIZADOR_\n"
      "FROM LOCALIZADOR\n"
      "WHERE LOCALIZADOR_ LIKE :CODPREFIXLIKE AND STRLEN(LOCALIZADOR_)=3 AND "
      "SUBSTR(LOCALIZADOR_,2,2) SIMILAR TO '[0-9]*'\n"
      "ORDER BY LOCALIZADOR_ ASC",
      "", [&letra](db::Command& c) { c.ParamByName("CODPREFIXLIKE").SetString(letra + "%"); },
      [](db::Command& fila) {
        // The SQL filter leaves only three-character codes with digits after the letter, so stoi
        // sees two digits: "B07" gives 7.
        return static_cast<int64_t>(
            std::stoi(fila.FieldByName("LOCALIZADOR_").AsString().substr(1)));
      }};
  // Formats a counter into a code: letter "M" and 3 give "M03".
  auto codigo = [&letra](int64_t contador) {
    char digitos[24];
    std::snprintf(digitos, sizeof digitos, "%02lld", static_cast<long long>(contador));
    return letra + digitos;
  };
  // A code the room holds is passed over without using up a stored one:
  // stepping the rows on as well would skip a stored code and hand it out
  // again.
  TTramoLibre tramo{1, std::numeric_limits<int32_t>::max(), "No quedan localizadores libres."};
  // Compares against the codes of every locator the room holds, including unstored ones; without a
  // room nothing counts as occupied.
  tramo.ocupado = [this, &codigo](int64_t contador) {
    if (!salon_) return false;
    for (const TLocalizador* otro : salon_->localizadores)
      if (otro && otro->GetLocalizador() == codigo(contador)) return true;
    return false;
  };
  // With M01 and M02 stored and an unsaved M03 on the room's plan, 1 to 3 are taken, so the code
  // proposed is M04.
  return Variant(codigo(TNumeracion::PrimerNumeroLibre(query, usados, tramo)));
}

Variant TLocalizador::GetCodigo() const { return Variant(d_.localizador); }
void TLocalizador::SetCodigo(const Variant& codigo) { d_.localizador = codigo.AsString(); }

// Falls back to the code, so a locator without a description still shows, for instance, "M03".
std::string TLocalizador::GetDescLoc() const {
  return d_.descLoc.empty() ? d_.localizador : d_.descLoc;
}

std::string TLocalizador::GetNombre() const { return GetDescLoc(); }

// Image code 0 gives "0".
std::string TLocalizador::GetNombreSecundario() const { return std::to_string(d_.codImagen); }
