/*
 * Holds one stock row of DESG_ALMACEN: stock, minimum and maximum of a variant in a warehouse. The
 * three key columns come from linked objects. The warehouse code comes from the owned TAlmacen,
 * the variant number from the desglose_ pointer, and the article code from that variant's owner.
 * Insert rejects bad input with exceptions. UpdateExMinMax and DecrementStock bind the key through
 * BindClave and return 0 when a code does not fit. DecrementStock subtracts inside the database
 * instead of writing a stock that was read earlier.
 */
#include "model/articles/Stock.h"

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/Desglose.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/ObjetoGestion.h"
#include "platform/core/Exception.h"
#include "platform/db/Statement.h"

using columnas::Tipo;

struct TStock::Columnas {
  using T = columnas::Tabla<TStock, &TStock::d_>;

  // The keys are the warehouse's, the variant's and the variant's article's.
  static Variant CodigoAlmacen(const TStock& s) { return Variant(s.almacen_->GetCodigoAlmacen()); }
  // Loading ALMACEN_ writes it into the owned warehouse; it is the only key column read back.
  static void SetCodigoAlmacen(TStock& s, const Variant& v) {
    s.almacen_->SetCodigoAlmacen(v.AsString());
  }
  static Variant Desglose(const TStock& s) {
    // Without a variant the key is 0.
    return Variant(s.desglose_ ? s.desglose_->GetDesglose() : 0);
  }
  static Variant CodigoArticulo(const TStock& s) {
    // A missing variant or a variant without an owner gives an empty article code.
    const TArticulo* articulo = s.desglose_ ? s.desglose_->GetOwner() : nullptr;
    return Variant(articulo ? articulo->GetArticulo() : std::string());
  }
  // A registration date of 0 is the moment the row is written.
  static Variant FechaAlta(const TStock& s) {
    // For example, fechaAlta 0 binds the current time when the row is written; any other value is
    // bound as stored.
    return Variant(s.d_.fechaAlta != 0 ? s.d_.fechaAlta : Now());
  }

  // SinCarga columns are only bound. SetDatos fills the warehouse code, STOCK, EXMIN and EXMAX.
  static constexpr columnas::Columna<TStock> kTabla[] = {
      T::Propia("ALMACEN_", Tipo::Texto, CodigoAlmacen, SetCodigoAlmacen, columnas::Regla::Normal,
                TAlmacen::kAnchoCodigo),
      T::Propia("DESGLOSE_", Tipo::Entero, Desglose, nullptr).SinCarga(),
      T::Propia("ARTICULO_", Tipo::Texto, CodigoArticulo, nullptr).SinCarga(),
      T::De<&Datos::stock>("STOCK"),
      T::De<&Datos::exMin>("EXMIN"),
      T::De<&Datos::exMax>("EXMAX"),
      T::Propia("DESGFECHAALTA", Tipo::Fecha, FechaAlta, nullptr).SinCarga(),
  };
  static constexpr const char* kInsert[] = {"ALMACEN_", "DESGLOSE_", "ARTICULO_",    "STOCK",
                                            "EXMIN",    "EXMAX",     "DESGFECHAALTA"};
  // Same as kInsert without DESGFECHAALTA.
  static constexpr const char* kInsertSinFecha[] = {"ALMACEN_", "DESGLOSE_", "ARTICULO_",
                                                    "STOCK",    "EXMIN",     "EXMAX"};
  // Key columns last, after the two limits being updated.
  static constexpr const char* kUpdateExMinMax[] = {"EXMIN", "EXMAX", "ALMACEN_", "ARTICULO_",
                                                    "DESGLOSE_"};
  static inline const columnas::Registro kRegistroInsert{"DESG_ALMACEN", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"DESG_ALMACEN", "update", kUpdateExMinMax};
  // Relative, evaluated by the database: see the class comment.
  static constexpr const char* kDecremento =
      "UPDATE DESG_ALMACEN SET stock = stock - :cantidad WHERE (almacen_ = :almacen_ AND "
      "articulo_ = :articulo_ AND desglose_ = :desglose_);";
  // Pairs the decrement text with kTabla for its key parameters, plus the extra parameter
  // CANTIDAD.
  static inline const columnas::Registro kRegistroDecremento{
      "DESG_ALMACEN", "update (stock)", kDecremento, kTabla, {"CANTIDAD"}};
};

// The warehouse always exists, so almacen_ is dereferenced without checks.
TStock::TStock() : almacen_(std::make_unique<TAlmacen>()) {}

TStock::~TStock() = default;

void TStock::Assign(const TStock& other) {
  if (&other == this) return;
  d_ = other.d_;
  // The warehouse is copied into this object's own one, while the variant pointer is shared.
  almacen_->Assign(*other.almacen_);
  desglose_ = other.desglose_;
}

void TStock::SetDatos(db::Command& row) { columnas::Cargar<TStock>(Columnas::kTabla, *this, row); }

bool TStock::BindClave(db::Statement& sql) const {
  // desglose_ must be non-null; both callers return 0 before calling when it is null.
  const TArticulo* articulo = desglose_->GetOwner();
  const std::string& codigoArticulo = articulo ? articulo->GetArticulo() : std::string();
  if (!columnwidth::Fits(almacen_->GetCodigoAlmacen(), TAlmacen::kAnchoCodigo) ||
      !columnwidth::Fits(codigoArticulo, TArticulo::kLongitudCodigo))
    return false;
  columnas::AsignarParametros<TStock>(Columnas::kTabla, *this, sql);
  return true;
}

int TStock::Insert(db::Statement& sql) {
  if (!desglose_) return 0;
  const TArticulo* articulo = desglose_->GetOwner();
  // A variant without an article is a programming error here, not a 0-row result.
  if (!articulo) throw Exception("Error de programación: desglose sin artículo (TStock::Insert).");
  // Width problems throw on insert, whereas BindClave just returns false.
  columnwidth::Check(almacen_->GetCodigoAlmacen(), TAlmacen::kAnchoCodigo, "ALMACEN_");
  articulo->CheckLongitudCodigo();
  static const std::string texto = columnas::TextoInsert("DESG_ALMACEN", Columnas::kInsert);
  sql.SetSQL(texto);
  columnas::Asignar<TStock>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  return sql.Execute();
}

int TStock::InsertSinFechaAlta(db::Statement& sql) {
  static const std::string texto = columnas::TextoInsert("DESG_ALMACEN", Columnas::kInsertSinFecha);
  sql.SetSQL(texto);
  columnas::Asignar<TStock>(Columnas::kTabla, *this, sql, Columnas::kInsertSinFecha);
  return sql.Execute();
}

int TStock::UpdateExMinMax(db::Statement& sql) {
  if (!desglose_) return 0;
  static const std::string texto = columnas::TextoUpdate("DESG_ALMACEN", Columnas::kUpdateExMinMax,
                                                         {"ALMACEN_", "ARTICULO_", "DESGLOSE_"});
  sql.SetSQL(texto);
  // The SQL is set first so that BindClave binds parameters of this text.
  if (!BindClave(sql)) return 0;
  return sql.Execute();
}

// For example, a stored stock of 10 and cantidad 3 leave 7; a negative cantidad adds to the stock.
int TStock::DecrementStock(db::Statement& sql, double cantidad) {
  if (!desglose_) return 0;
  sql.SetSQL(Columnas::kDecremento);
  if (!BindClave(sql)) return 0;
  sql.ParamByName("cantidad").SetDouble(cantidad);
  return sql.Execute();
}
