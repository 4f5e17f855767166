#include "model/core/ObjetoGestion.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/core/DesvioAvisos.h"
#include "model/core/Numeracion.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/DialogService.h"

namespace {

// A text key is compared through a cast to this width: Firebird refuses a
// bound text longer than the column it is compared with ("string right
// truncation"), and a key that no column can hold is simply not found.
constexpr int kMaxKeyChars = 255;
constexpr const char* kTextParam = "CAST(:CODIGO AS VARCHAR(255))";

// Table and column names are the only words put into SQL text; they come from
// the classes' constants, and this keeps a typo from turning into SQL.
void CheckIdentifier(const std::string& name) {
  bool ok = !name.empty();
  for (size_t i = 0; ok && i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = (c >= '0' && c <= '9') || c == '$';
    ok = letter || (i > 0 && digit);
  }
  if (!ok) throw Exception("Nombre de tabla o columna no válido: '" + name + "'");
}

// Menus, packs and vouchers are articles too: their codes come from the
// article code space, so a new pack never takes an existing article's code.
bool SharesArticleCodes(const std::string& table) {
  return table == "MENU" || table == "PACK" || table == "BONO";
}

// The next free code of a table, as the objects of the ERP always proposed
// it. The query is the caller's; it is left closed.
class CodeSearch {
public:
  CodeSearch(db::Query& query, std::string table, std::string key, int codeLength)
      : q_(query), t_(std::move(table)), k_(std::move(key)), codeLength_(codeLength) {}

  // Integer keys: the first gap in 1, 2, 3... Keys below 1 (and repeated
  // ones) are stepped over, so they never make a taken number look free.
  int64_t NextInteger() {
    const TTramoLibre tramo{1, std::numeric_limits<int32_t>::max(),
                            "No quedan códigos libres en " + t_ + "."};
    return TNumeracion::PrimerNumeroLibre(
        q_, TNumerosUsados{"SELECT " + k_ + " FROM " + t_ + " ORDER BY 1 ASC;", "", {}}, tramo);
  }

  // Text keys: up to four passes; each either settles the result or retries
  // with the taken candidate as the current code.
  std::string NextText(std::string code) {
    int attempts = 0;
    while (attempts < 4) {
      if (!UsesPrefixMode(code)) return DigitMode(code);
      const size_t digits = TrailingDigits(code);
      const std::string prefix = code.substr(0, code.size() - digits);
      if (static_cast<int>(Utf8Length(prefix)) >= codeLength_) {
        code.clear();  // no room for a counter: number the code as a whole
        continue;
      }
      const std::string candidate = PrefixCandidate(prefix, static_cast<int>(digits));
      if (!Taken(candidate)) return candidate;
      code = candidate;
      ++attempts;
    }
    return {};
  }

private:
  // A code the integer reading accepts is numbered as a whole (digit mode),
  // unless it is hexadecimal written with an "x" (0x1F): that one keeps its
  // text and gets a counter after it, as does any other code.
  static bool UsesPrefixMode(const std::string& code) {
    if (code.empty()) return false;
    int value = 0;
    const bool integer = TryStrToInt(code, value) && value != -1;
    if (!integer) return true;
    return code.find_first_of("xX") != std::string::npos;
  }

  static size_t TrailingDigits(const std::string& code) {
    size_t n = 0;
    while (n < code.size() && IsDigit(code[code.size() - 1 - n])) ++n;
    return n;
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // The counter written with as many digits as the mask has zeros (more when
  // it needs them); no mask gives the plain number.
  static std::string Counter(int64_t value, size_t width) {
    if (width == 0) return std::to_string(value);
    return FormatFloat(std::string(width, '0'), static_cast<double>(value));
  }

  // Among the codes of the same length that start with the prefix and end in
  // digits, the first counter after the prefix that none of them holds. As
  // the ERP did, every such code at or below the candidate moves it on (a
  // counter of zeros too).
  std::string PrefixCandidate(const std::string& prefix, int width) {
    const int prefixChars = static_cast<int>(Utf8Length(prefix));
    const std::string sql =
        "SELECT TRIM(" + k_ + ") AS " + k_ + " FROM " + t_ + " WHERE TRIM(" + k_ +
        ") LIKE CAST(:CODPREFIXLIKE AS VARCHAR(255)) ESCAPE '\\' AND STRLEN(TRIM(" + k_ +
        "))=:LENCOD AND SUBSTR(TRIM(" + k_ + "),:START,:COUNT) SIMILAR TO '[0-9]*' AND TRIM(" + k_ +
        ")>CAST(:CODPREFIX AS VARCHAR(255)) ORDER BY 1 ASC";
    TNumerosUsados usados{sql, "", [&](db::Command& c) {
                            c.ParamByName("LENCOD").SetInteger(prefixChars + width);
                            c.ParamByName("CODPREFIXLIKE").SetString(LikeEscaped(prefix) + "%");
                            c.ParamByName("CODPREFIX").SetString(prefix);
                            c.ParamByName("START").SetInteger(prefixChars + 1);
                            c.ParamByName("COUNT").SetInteger(width);
                          }};
    // The counter is the code's last `width` characters, all digits.
    usados.numero = [width](db::Command& row) {
      const std::string code = row.Fields(0).AsString();
      return DigitsValue(code.substr(code.size() - std::min<size_t>(code.size(), width)));
    };
    TTramoLibre tramo{1, kLastCounter, "No quedan códigos libres en " + t_ + "."};
    tramo.repetidosGastan = true;
    return prefix + Counter(TNumeracion::PrimerNumeroLibre(q_, usados, tramo), width);
  }

  // A prefix holding "%" or "_" must match itself only.
  static std::string LikeEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '%' || c == '_' || c == '\\') out += '\\';
      out += c;
    }
    return out;
  }

  bool Taken(const std::string& candidate) {
    q_.SetSQL("SELECT " + k_ + " FROM " + t_);
    q_.AddSQL(std::string("WHERE ") + k_ + " = " + kTextParam);
    q_.ParamByName("CODIGO").SetString(candidate);
    const bool taken = q_.OpenFirst();
    q_.Close();
    return taken;
  }

  // The code is a number (or empty): the next number above it that no row
  // holds, written with as many digits as the code has.
  std::string DigitMode(const std::string& code) {
    const std::string s = code.empty() ? "0" : code;
    int start = 0;
    TryStrToInt(s, start);  // digit mode is chosen only for integers and "0"
    // CAST(... AS DECIMAL(L,0)) takes a precision from 1 to 18.
    const int precision = codeLength_ < 1 ? 1 : (codeLength_ > 18 ? 18 : codeLength_);
    const std::string l = std::to_string(precision);

    const bool zeroPadded = s.size() > 1 && s[0] == '0';
    std::string sql = "SELECT CAST(" + k_ + " AS DOUBLE PRECISION) AS CODNUM, TRIM(" + k_ +
                      ") AS " + k_ + ", STRLEN(TRIM(" + k_ + "))\nFROM " + t_ + "\n";
    if (zeroPadded) {
      // A zero-padded code is continued among the codes of its own length.
      sql += "WHERE TRIM(" + k_ + ") SIMILAR TO '[0-9]*' AND STRLEN(TRIM(" + k_ +
             "))=:LENCOD AND TRIM(" + k_ + ")>" + kTextParam + "\nORDER BY 1 ASC";
    } else if (s == "0") {
      // No code yet: plain numbers only, zero-padded codes are left alone.
      sql += "WHERE TRIM(" + k_ + ") <> '' AND SUBSTRING(TRIM(" + k_ +
             ") FROM 1 FOR 1)<>'0' AND TRIM(" + k_ + ") SIMILAR TO '[0-9]*' AND STRLEN(TRIM(" + k_ +
             "))<=:LENCOD AND CAST(" + k_ + " AS DECIMAL(" + l +
             ",0))>:CODIGO\nORDER BY 1 ASC, 2 ASC";
    } else {
      sql += "WHERE TRIM(" + k_ + ")<>'' AND TRIM(" + k_ +
             ") SIMILAR TO '[0-9]*' AND STRLEN(TRIM(" + k_ + "))<=:LENCOD AND CAST(" + k_ +
             " AS DECIMAL(" + l + ",0))>:CODIGO\nORDER BY 3 ASC, 1 ASC";
    }
    TNumerosUsados usados{
        sql, "", [&](db::Command& c) {
          if (zeroPadded) {
            c.ParamByName("LENCOD").SetInteger(static_cast<int64_t>(Utf8Length(code)));
            c.ParamByName("CODIGO").SetString(code);
          } else {
            c.ParamByName("LENCOD").SetInteger(codeLength_);
            c.ParamByName("CODIGO").SetDouble(static_cast<double>(start));
          }
        }};
    // A code holds the candidate only when it is written the way the
    // candidate would be: "07" leaves 7 free for a code of one digit, and the
    // walk stops there as it always did.
    const size_t width = Utf8Length(s);
    usados.numero = [this, width](db::Command& row) {
      const std::string stored = row.FieldByName(k_).AsString();
      const int64_t value = DigitsValue(stored);
      return Counter(value, width) == stored ? value : std::numeric_limits<int64_t>::max();
    };
    const TTramoLibre tramo{static_cast<int64_t>(start) + 1, kLastCounter,
                            "No quedan códigos libres en " + t_ + "."};
    return Counter(TNumeracion::PrimerNumeroLibre(q_, usados, tramo), width);
  }

  // Text codes have no ceiling: the counter just takes more digits.
  static constexpr int64_t kLastCounter = std::numeric_limits<int64_t>::max() - 1;

  // The value of a run of digits; one too long for a number reads as the
  // largest, which no candidate ever reaches.
  static int64_t DigitsValue(const std::string& digits) {
    int64_t value = 0;
    for (char c : digits) {
      if (!IsDigit(c)) continue;
      if (value > (std::numeric_limits<int64_t>::max() - 9) / 10)
        return std::numeric_limits<int64_t>::max();
      value = value * 10 + (c - '0');
    }
    return value;
  }

  db::Query& q_;
  std::string t_;
  std::string k_;
  int codeLength_;
};

}  // namespace

bool TObjetoGestion::HasClaveCompuesta() const {
  return campoClave_.find(';') != std::string::npos;
}

// ---------------------------------------------------------------------------
// Navigation over the browse data set

bool TObjetoGestion::MoveBrowse(BrowseStep step) {
  if (!browse_) return false;
  switch (step) {
    case BrowseStep::First:
      if (browse_->IsEmpty()) return false;
      browse_->First();
      return true;
    case BrowseStep::Last:
      if (browse_->IsEmpty()) return false;
      browse_->Last();
      return true;
    case BrowseStep::Next:
      Locate();
      return browse_->Next();
    case BrowseStep::Prior:
      Locate();
      return browse_->Prior();
  }
  return false;
}

bool TObjetoGestion::Locate() {
  if (!browse_) return false;
  return browse_->Locate(campoClave_, GetCodigo());
}

bool TObjetoGestion::FindFirst() {
  if (!browse_ || !browse_->FindFirst()) return false;
  SetDatos(*browse_);
  return true;
}

bool TObjetoGestion::Next() {
  if (!MoveBrowse(BrowseStep::Next)) return false;
  SetCodigo(Variant(browse_->FieldByName(campoClave_).AsString()));
  return true;
}

bool TObjetoGestion::Prior() {
  if (!MoveBrowse(BrowseStep::Prior)) return false;
  SetCodigo(Variant(browse_->FieldByName(campoClave_).AsString()));
  return true;
}

bool TObjetoGestion::First() {
  if (!MoveBrowse(BrowseStep::First)) return false;
  SetCodigo(Variant(browse_->FieldByName(campoClave_).AsString()));
  return true;
}

bool TObjetoGestion::Last() {
  if (!MoveBrowse(BrowseStep::Last)) return false;
  SetCodigo(Variant(browse_->FieldByName(campoClave_).AsString()));
  return true;
}

// ---------------------------------------------------------------------------
// Next free code

Variant TObjetoGestion::GetSiguienteCodigo(db::Query& query) {
  if (HasClaveCompuesta()) return Variant();
  std::string table = tabla_;
  std::string key = campoClave_;
  if (SharesArticleCodes(tabla_)) {
    table = "ARTICULO";
    key = "ARTICULO_";
  }
  CheckIdentifier(table);
  CheckIdentifier(key);
  CodeSearch search(query, table, key, longitudCodigo_);
  if (claveNumerica_) return Variant(search.NextInteger());
  return Variant(search.NextText(Trim(GetCodigo().AsString())));
}

// ---------------------------------------------------------------------------
// Generic lookups by key

bool TObjetoGestion::PrepareKeyLookup(db::Command& command, const std::string& head) {
  CheckIdentifier(tabla_);
  CheckIdentifier(campoClave_);
  const Variant key = GetCodigo();
  if (!claveNumerica_ && !key.IsNull() &&
      static_cast<int>(Utf8Length(key.AsString())) > kMaxKeyChars)
    return false;  // no key column holds it: not found
  command.SetSQL(head + " WHERE " + campoClave_ + " = " +
                 (claveNumerica_ ? ":CODIGO" : kTextParam));
  db::Param& param = command.ParamByName("CODIGO");
  if (key.IsNull())
    param.SetNull();
  else if (claveNumerica_)
    param.SetInteger(key.AsInt64());
  else
    param.SetString(key.AsString());
  return true;
}

void TObjetoGestion::ReportLookupError(std::string_view action, const std::string& message,
                                       bool withMessage) {
  ultimoError_ = message;
  std::string text = std::string(action) + " - " + titulo_ + "\n\n";
  if (withMessage) text += message;
  // A partner run may route this box to its incidences (DesvioAvisos.h).
  MostrarAviso({"Error", text, ui::MsgIcon::Stop, ui::mbOK});
}

bool TObjetoGestion::Exists(db::Query& query) {
  ultimoError_.clear();
  if (HasClaveCompuesta()) return false;
  try {
    query.Close();
    if (!PrepareKeyLookup(query, "SELECT " + campoClave_ + " FROM " + tabla_)) return false;
    query.Open();
    const bool found = query.RecordCount() > 0;
    // The object takes the key as the database spells it.
    if (found) SetCodigo(query.FieldByName(campoClave_).AsVariant());
    query.Close();
    return found;
  } catch (const Exception& e) {
    ReportLookupError("Existe", e.Message(), false);
    return false;
  }
}

int TObjetoGestion::Select(db::Query& query) {
  ultimoError_.clear();
  if (HasClaveCompuesta()) return 0;
  try {
    query.Close();
    if (!PrepareKeyLookup(query, "SELECT * FROM " + tabla_)) return 0;
    return OpenAndLoad(query);
  } catch (const Exception& e) {
    ReportLookupError("Consulta", e.Message(), false);
    return 0;
  }
}

int TObjetoGestion::Delete(db::Statement& sql) {
  ultimoError_.clear();
  if (HasClaveCompuesta()) return 0;
  try {
    sql.Close();
    int rows = 0;
    if (PrepareKeyLookup(sql, "DELETE FROM " + tabla_)) rows = sql.Execute();
    SetFlags(false, false, false);
    return rows;
  } catch (const Exception& e) {
    ReportLookupError("Eliminar", e.Message(), true);
    return 0;
  }
}

// ---------------------------------------------------------------------------
// Steps the stored subclasses share

int TObjetoGestion::OpenAndLoad(db::Query& query) {
  query.Open();
  // Right after opening this counts the rows fetched so far: 1 when found.
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    SetDatos(query);
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  return count;
}

// ---------------------------------------------------------------------------
// What stored subclasses replace

int TObjetoGestion::Insert(db::Statement&) { return 0; }
int TObjetoGestion::Update(db::Statement&) { return 0; }
Variant TObjetoGestion::GetCodigo() const { return Variant(); }
void TObjetoGestion::SetCodigo(const Variant&) {}
std::string TObjetoGestion::GetNombre() const { return {}; }
std::string TObjetoGestion::GetNombreSecundario() const { return {}; }
