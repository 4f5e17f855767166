/*
 * Adapts the generic kit steps of TKit to the PACK and ARTPACK tables. Each override forwards to a
 * ...Kit method and passes the statement set from SentenciasPack. SentenciasPack builds the set
 * once per process. It holds the header and component insert, update and delete texts, a select
 * joining PACK, ARTPACK, ARTICULO and IVA, the aliases under which that select returns component
 * code and factor, and the component-loading query. The constructor and Clear give the kit article
 * its default family, subfamily, VAT type and unit.
 */
#include "model/articles/Pack.h"

#include <string>

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "model/core/Columnas.h"

namespace {

constexpr const char* kInsertPack[] = {"PACK_", "NOMBRE"};
// The key PACK_ goes last, as in the other update column lists.
constexpr const char* kUpdatePack[] = {"NOMBRE", "PACK_"};
// One ARTPACK row per component: pack code, article code and factor.
constexpr const char* kComponentePack[] = {"PACK_", "ARTICULO_", "FACTOR"};
const columnas::Registro kRegistroInsert{"PACK", "insert", kInsertPack};
const columnas::Registro kRegistroUpdate{"PACK", "update", kUpdatePack};
const columnas::Registro kRegistroComponente{"ARTPACK", "insert", kComponentePack};

}  // namespace

struct TPack::Columnas {
  using T = columnas::Tabla<TKit, kDatosKit>;
  static constexpr columnas::Columna<TKit> kCabecera[] = {
      T::De<&Datos::codigo>("PACK_", kLongitudCodigo),
      T::De<&Datos::nombre>("NOMBRE", 60),
  };
};

const TKit::Sentencias& TPack::SentenciasPack() {
  // The Sentencias below keep c_str() pointers into these texts and into kSeleccion; they stay
  // valid only because all three are function statics that live until program exit.
  static const TextosCabecera kTextos =
      HacerTextos("PACK", "ARTPACK", "PACK_", kInsertPack, kUpdatePack, kComponentePack);
  // P and AP aliases keep header and component columns apart from the article columns. The
  // trailing comma continues the list with ColumnasArticulo().
  static const std::string kSeleccion =
      std::string(
          "SELECT P.PACK_ AS PPACK_, P.NOMBRE AS PNOMBRE, AP.ARTICULO_ AS APARTICULO_, "
          "AP.MAGNITUD_ AS APMAGNITUD_, AP.IVA_ AS APIVA_, AP.SUBFAMILIA_ AS APSUBFAMILIA_, "
          "AP.FAMILIA_ AS APFAMILIA_, AP.PROVEEDOR_ AS APPROVEEDOR_, AP.FACTOR AS APFACTOR,") +
      " " + ColumnasArticulo();
  // "APARTICULO_" and "APFACTOR" further down must match aliases in kSeleccion. The LEFT OUTER
  // JOINs still return the pack row when it has no components.
  static const Sentencias kSentencias{
      "pack_",
      kTextos.insertCabecera.c_str(),
      kTextos.updateCabecera.c_str(),
      kTextos.deleteCabecera.c_str(),
      kTextos.insertComponente.c_str(),
      kTextos.deleteComponentes.c_str(),
      {kSeleccion.c_str(),
       "FROM PACK P LEFT OUTER JOIN ARTPACK AP ON P.PACK_=AP.PACK_ LEFT OUTER JOIN ARTICULO A "
       "ON A.ARTICULO_=AP.ARTICULO_ LEFT OUTER JOIN IVA I ON A.IVA_=I.IVA_",
       "WHERE P.PACK_ = :pack_"},
      "APARTICULO_",
      "APFACTOR",
      "SELECT AP.*, A.AFECTA_STOCK FROM ARTPACK AP JOIN ARTICULO A ON "
      "AP.ARTICULO_=A.ARTICULO_ WHERE PACK_ = :pack_ ORDER BY pack_, articulo_",
      Columnas::kCabecera,
      kInsertPack,
      kUpdatePack,
  };
  return kSentencias;
}

TPack::TPack() {
  titulo_ = "Pack de artículos";
  codigoObjeto_ = "PACKAR";
  tabla_ = "PACK";
  campoClave_ = "PACK_";
  longitudCodigo_ = kLongitudCodigo;
  PonerArticuloPorDefecto();
}

TPack::~TPack() {
  FreeArticulo();
  ClearArticulos();
}

void TPack::PonerArticuloPorDefecto() {
  TArticulo& articulo = GetArticuloKit();
  articulo.SetArticulo("");
  articulo.SetNombre("");
  articulo.GetFamilia()->SetFamilia("PAC");
  articulo.GetSubFamilia()->SetSubFamilia("PACK");
  articulo.GetIva()->SetCodigoIva(21);
  articulo.GetIvaCompra().SetCodigoIva(21);
  articulo.GetMagnitud()->SetMagnitud("U");
}

void TPack::Clear() {
  // Clearing the article empties its family, subfamily, VAT and unit, so the defaults are put back
  // after it.
  GetArticuloKit().Clear();
  PonerArticuloPorDefecto();
  ClearArticulos();
  TKit::Clear();
}

// "ppack_" and "pnombre" are the aliases of PACK_ and NOMBRE in the pack's select.
void TPack::SetDatos(db::Command& row) { SetDatosKit(row, "ppack_", "pnombre"); }
bool TPack::Exists(db::Query& query) { return ExistsKit(query); }
int TPack::Insert(db::Statement& sql) { return InsertKit(sql, SentenciasPack()); }
int TPack::Select(db::Query& query) { return SelectKit(query, SentenciasPack()); }
int TPack::Delete(db::Statement& sql) { return DeleteKit(sql, SentenciasPack()); }
int TPack::Update(db::Statement& sql) { return UpdateKit(sql, SentenciasPack()); }
int TPack::LoadArticulos(db::Query& query) { return LoadArticulosKit(query, SentenciasPack()); }
void TPack::SetDatosCabecera(db::Command& row) { SetDatosCabeceraKit(row); }
void TPack::Assign(const TPack& other) { AssignKit(other); }
