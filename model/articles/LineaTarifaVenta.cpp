#include "model/articles/LineaTarifaVenta.h"

#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Desglose.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/SubFamilia.h"
#include "model/core/Columnas.h"
#include "model/core/ObjetoGestion.h"
#include "platform/core/Exception.h"
#include "platform/db/Command.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

using columnas::Regla;
using columnas::Tipo;

struct TLineaTarifaVenta::Columnas {
  using T = columnas::Tabla<TLineaTarifaVenta, &TLineaTarifaVenta::d_>;
  using L = TLineaTarifaVenta;

  static Variant Tarifa(const L& l) { return Variant(l.tarifa_->GetTarifa()); }
  static Variant Articulo(const L& l) { return Variant(l.articulo_->GetArticulo()); }
  static void SetArticulo(L& l, const Variant& v) { l.articulo_->SetArticulo(v.AsString()); }
  static Variant Familia(const L& l) { return Variant(l.familia_->GetFamilia()); }
  static void SetFamilia(L& l, const Variant& v) { l.familia_->SetFamilia(v.AsString()); }
  static Variant SubFamilia(const L& l) { return Variant(l.subFamilia_->GetSubFamilia()); }
  static void SetSubFamilia(L& l, const Variant& v) { l.subFamilia_->SetSubFamilia(v.AsString()); }
  // The selected variant's number; 0 when none is, never NULL.
  static Variant Desglose(const L& l) {
    return Variant(l.articulo_->GetDesgloses().GetNumeroSeleccionado());
  }
  // A VAT type numbered 0 or below (never set, or cleared) is none.
  static Variant Iva(const L& l) {
    const int codigo = l.iva_->GetCodigoIva();
    return codigo > 0 ? Variant(codigo) : Variant();
  }

  // The insert's columns, in its order. TARIFA_ is the tariff's; DESGLOSE_
  // and IVA_ are read by the line's own steps (SinCarga). Dates are bound as
  // date-time values, never as text a server could read day-first or
  // month-first.
  static constexpr columnas::Columna<L> kTabla[] = {
      T::Propia("TARIFA_", Tipo::Entero, Tarifa, nullptr).SinCarga(),
      T::Propia("ARTICULO_", Tipo::Texto, Articulo, SetArticulo, Regla::NuloSiVacio, 14),
      T::Propia("FAMILIA_", Tipo::Texto, Familia, SetFamilia, Regla::NuloSiVacio, 3),
      T::Propia("SUBFAMILIA_", Tipo::Texto, SubFamilia, SetSubFamilia, Regla::NuloSiVacio, 4),
      T::De<&Datos::numLin>("NUMLIN_"),
      T::De<&Datos::ptv>("PTV"),
      T::De<&Datos::dto>("DTO"),
      T::De<&Datos::impDto>("IMPDTO"),
      T::Fecha<&Datos::fechaAlta>("FECHAALTA"),
      T::Fecha<&Datos::fechaInicial>("FECHAINICIAL", Regla::NuloSiCero),
      T::Fecha<&Datos::fechaFinal>("FECHAFINAL", Regla::NuloSiCero),
      T::De<&Datos::periodoActivo>("PERIODOACTIVO", Regla::SiNo),
      T::Propia("DESGLOSE_", Tipo::Entero, Desglose, nullptr).SinCarga(),
      T::De<&Datos::concepto>("CONCEPTO", 100),
      T::Propia("IVA_", Tipo::Entero, Iva, nullptr).SinCarga(),
  };
  static constexpr const char* kInsert[] = {
      "TARIFA_",    "ARTICULO_",     "FAMILIA_",  "SUBFAMILIA_", "NUMLIN_",
      "PTV",        "DTO",           "IMPDTO",    "FECHAALTA",   "FECHAINICIAL",
      "FECHAFINAL", "PERIODOACTIVO", "DESGLOSE_", "CONCEPTO",    "IVA_",
  };
  static inline const columnas::Registro kRegistroInsert{"TARIFASVENTA", "insert", kInsert};
};

TLineaTarifaVenta::TLineaTarifaVenta()
    : familia_(std::make_unique<TFamilia>()),
      familiaDeSubFamilia_(std::make_unique<TFamilia>()),
      subFamilia_(std::make_unique<TSubFamilia>()),
      iva_(std::make_unique<TIva>()) {
  subFamilia_->SetFamilia(familiaDeSubFamilia_.get());
}

TLineaTarifaVenta::~TLineaTarifaVenta() = default;

int TLineaTarifaVenta::Insert(db::Statement& sql) {
  if (!tarifa_) throw Exception("Error de programación: línea de tarifa de venta sin tarifa.");
  static const std::string texto = columnas::TextoInsert("TARIFASVENTA", Columnas::kInsert);
  columnas::CheckAnchos<TLineaTarifaVenta>(Columnas::kTabla, *this, Columnas::kInsert);
  sql.SetSQL(texto);
  columnas::Asignar<TLineaTarifaVenta>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  // A line without a registration date is registered now; the line keeps
  // its 0.
  if (d_.fechaAlta == 0) sql.ParamByName("FECHAALTA").SetDateTime(Now());
  const int rows = sql.Execute();
  nuevo_ = false;
  cargado_ = false;
  return rows;
}

void TLineaTarifaVenta::SetDatos(db::Command& row) {
  // Loaded and no longer new however the row is read.
  struct AlSalir {
    TLineaTarifaVenta& linea;
    ~AlSalir() {
      linea.nuevo_ = false;
      linea.cargado_ = true;
    }
  } alSalir{*this};

  if (!row.GetDatabase() || !row.GetTransaction())
    throw Exception("Error de programación: fila de tarifa sin base de datos o transacción.");
  // The variants load on a query of the line's own: the row's data set is
  // the tariff's, still walking its lines.
  db::Query query(*row.GetDatabase(), *row.GetTransaction());

  columnas::Cargar<TLineaTarifaVenta>(Columnas::kTabla, *this, row);
  if (row.FieldByName("IVA_").IsNull())
    iva_->Clear();
  else
    iva_->SetDatos(row);
  CargarDesglose(query, row.FieldByName("DESGLOSE_").AsInteger());
}

void TLineaTarifaVenta::CargarDesglose(db::Query& query, int numero) {
  TConjuntoDesgloses& desgloses = articulo_->GetDesgloses();
  // The set finds the stored variants only through the article's
  // properties, which a line's article (a code alone) has not loaded: without
  // them every variant but 1 would be lost on the tariff's next save.
  // A line without article has none to ask the database for.
  if (!articulo_->GetArticulo().empty())
    articulo_->LoadPropiedades(query);
  else
    articulo_->GetPropiedades().ClearLista();
  desgloses.Load(query, false);
  // A line stored with variant 1 keeps it even when the article has no
  // stored variants, so that the tariff's next save writes 1 again.
  if (numero == 1 && desgloses.Count() == 0) {
    auto desglose = std::make_unique<TDesglose>();
    desglose->SetDesglose(1);
    desgloses.Add(std::move(desglose));
  }
  desgloses.SetDesgloseSeleccionado(numero);
}

TLineaTarifaVenta& TLineaTarifaVenta::Assign(const TLineaTarifaVenta& other) {
  articulo_->Assign(*other.articulo_);
  familia_->Assign(*other.familia_);
  subFamilia_->Assign(*other.subFamilia_);
  d_ = other.d_;
  tarifa_ = other.tarifa_;
  iva_->Assign(*other.iva_);
  return *this;
}
