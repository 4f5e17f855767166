#include "model/pricing/OfertaXY.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/core/DocumentoVenta.h"
#include "model/invoices/LineaVenta.h"
#include "model/pricing/ColumnasOferta.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TOfertaXY::Columnas {
  using Comunes = TOferta::ColumnasComunes<TOfertaXY>;
  using T = columnas::Tabla<TOfertaXY, &TOfertaXY::v_>;
  static constexpr std::array<columnas::Columna<TOfertaXY>, 2> kValores = {{
      T::De<&Valores::x>("X").Opcional(),
      T::De<&Valores::y>("Y").Opcional(),
  }};
  // Read after ENVIADA; any integer but 0 sets it.
  static constexpr std::array<columnas::Columna<TOfertaXY>, 1> kMarca = {{
      T::De<&Valores::tipo2x1DtoArtChecked>("TIPO2X1DTOARTCHECKED", columnas::Regla::UnoCero)
          .Opcional(),
  }};
  static constexpr auto kTabla =
      columnas::Juntar(Comunes::kCabeza, kValores, Comunes::kCola, kMarca);

  static constexpr const char* kSelect =
      "SELECT * FROM OFERTA O LEFT OUTER JOIN OFERTA_XY OXY ON OXY.OFERTA_=O.OFERTA_ WHERE "
      "O.OFERTA_=:OFERTA_";
  static constexpr const char* kInsert =
      "INSERT INTO OFERTA_XY (OFERTA_, FECHAINI, HORAINI, FECHAFIN, HORAFIN, X, Y, SINCRONIZADO, "
      "TIPO_, TIPO2X1DTOARTCHECKED, DIASEMANA) \n"
      "VALUES (:OFERTA_, :FECHAINI, :HORAINI, :FECHAFIN, :HORAFIN, :X, :Y, :SINCRONIZADO, :TIPO_, "
      ":TIPO2X1DTOARTCHECKED, :DIASEMANA)";
  static constexpr const char* kUpdate =
      "UPDATE OFERTA_XY SET TIPO_=:TIPO_, FECHAINI=:FECHAINI, HORAINI=:HORAINI, "
      "FECHAFIN=:FECHAFIN, HORAFIN=:HORAFIN, X=:X, Y=:Y, SINCRONIZADO=:SINCRONIZADO, "
      "TIPO2X1DTOARTCHECKED=:TIPO2X1DTOARTCHECKED, DIASEMANA=:DIASEMANA WHERE OFERTA_=:OFERTA_";

  static inline const columnas::Registro kRegistroInsert{"OFERTA_XY", "insert", kInsert, kTabla};
  static inline const columnas::Registro kRegistroUpdate{"OFERTA_XY", "update", kUpdate, kTabla};

  static int Escribir(TOfertaXY& oferta, db::Statement& sql, const char* texto) {
    sql.SetSQL(texto);
    columnas::AsignarParametros<TOfertaXY>(kTabla, oferta, sql);
    return sql.Execute();
  }
};

TOfertaXY::TOfertaXY() : TOferta(kTipoXY, "Oferta X por Y", "OFEXY") {}

TOfertaXY::~TOfertaXY() = default;

void TOfertaXY::Clear() {
  v_ = Valores{};
  d_.tipo = kTipoXY;
  TOferta::Clear();
}

void TOfertaXY::SetDatos(db::Command& row) {
  d_.tipo = kTipoXY;
  columnas::Cargar<TOfertaXY>(Columnas::kTabla, *this, row);
  if (v_.tipo2x1DtoArtChecked) {
    v_.x = 2;
    v_.y = 1;
  }
  SetFlags(false, false, true);
}

int TOfertaXY::Select(db::Query& query) { return SelectOferta(query, Columnas::kSelect, true); }

int TOfertaXY::Insert(db::Statement& sql) {
  columnas::CheckAnchos<TOfertaXY>(Columnas::kTabla, *this, Columnas::kInsert);
  return InsertOferta(
      sql, [this](db::Statement& s) { return Columnas::Escribir(*this, s, Columnas::kInsert); },
      true);
}

int TOfertaXY::Update(db::Statement& sql) {
  columnas::CheckAnchos<TOfertaXY>(Columnas::kTabla, *this, Columnas::kInsert);
  return UpdateOferta(
      sql, [this](db::Statement& s) { return Columnas::Escribir(*this, s, Columnas::kUpdate); });
}

int TOfertaXY::Delete(db::Statement& sql) { return TOferta::Delete(sql); }

// ---------------------------------------------------------------------------
// Applying the offer to a document

// The document's lines are read first and the paid and free lines built
// beside them; the document's list is rewritten only once nothing more can
// fail, so that an error leaves the document as it was.
struct TOfertaXY::Reparto {
  using TListaLineas = TDocumentoVenta::TListaLineas;

  // X and Y that give no free unit for any quantity: rewriting the lines
  // would only merge them, so the document is left alone.
  static bool SinRegalo(const TOfertaXY& oferta) {
    return oferta.v_.x < 1 || oferta.v_.y < 0 || oferta.v_.y > oferta.v_.x;
  }

  // The paid line, a copy of `modelo` for the units to pay of `total`, and,
  // when units are free, the free line, a copy of it at price 0 whose text
  // says which offer gave them; both the document's.
  static void Anadir(const TOfertaXY& oferta, const TLineaVenta& modelo, double total,
                     TDocumentoVenta& documento, TListaLineas& nuevas) {
    const double gratis = oferta.GetUnidadesGratis(total);
    std::unique_ptr<TLineaVenta> pagada = oferta.NuevaLinea();
    pagada->Assign(modelo);
    pagada->Owner = &documento;
    pagada->SetCantidad(total - gratis);

    std::unique_ptr<TLineaVenta> regalo;
    if (gratis > 0) {
      regalo = oferta.NuevaLinea();
      regalo->Assign(*pagada);
      regalo->SetCantidad(gratis);
      regalo->SetConcepto(pagada->GetConcepto() + " " + std::to_string(oferta.v_.x) + "x" +
                          std::to_string(oferta.v_.y));
      regalo->SetPrecio(0);
    }
    nuevas.push_back(std::move(pagada));
    if (regalo) nuevas.push_back(std::move(regalo));
  }

  // The list becomes the entries kept, in their order, then the new lines.
  // Only the reserve can fail, before any entry moves; the entries left
  // behind (the lines merged into a paid line) are freed with the old list.
  static void Reescribir(TListaLineas& lineas, const std::vector<size_t>& conservadas,
                         TListaLineas nuevas) {
    TListaLineas resultado;
    resultado.reserve(conservadas.size() + nuevas.size());
    for (size_t i : conservadas) resultado.push_back(std::move(lineas[i]));
    for (auto& linea : nuevas) resultado.push_back(std::move(linea));
    lineas = std::move(resultado);
  }

  static const std::string* CodigoSubFamilia(const TLineaVenta* linea) {
    if (!linea) return nullptr;
    const TSubFamilia* subFamilia = linea->GetArticulo().GetSubFamilia();
    return subFamilia ? &subFamilia->GetSubFamilia() : nullptr;
  }
};

std::unique_ptr<TLineaVenta> TOfertaXY::NuevaLinea() const {
  return std::make_unique<TLineaVenta>();
}

void TOfertaXY::Aplicar(TDocumentoVenta& documento) {
  if (GetSubFamiliaDestino())
    AplicarSubFamilia(documento);
  else if (GetArticuloDestino())
    AplicarArticulo(documento);
}

void TOfertaXY::AplicarArticulo(TDocumentoVenta& documento) {
  const TArticulo* destino = GetArticuloDestino();
  TDocumentoVenta::TListaLineas* lineas = documento.GetLineas();
  if (!destino || !lineas || Reparto::SinRegalo(*this)) return;
  try {
    std::vector<size_t> otras;
    const TLineaVenta* ultima = nullptr;
    double total = 0;
    for (size_t i = 0; i < lineas->size(); ++i) {
      const TLineaVenta* linea = (*lineas)[i].get();
      if (linea && linea->GetArticulo().GetArticulo() == destino->GetArticulo()) {
        total += linea->GetCantidad();
        ultima = linea;
      } else {
        otras.push_back(i);
      }
    }
    if (!ultima) return;

    Reparto::TListaLineas nuevas;
    Reparto::Anadir(*this, *ultima, total, documento, nuevas);
    Reparto::Reescribir(*lineas, otras, std::move(nuevas));
  } catch (...) {
    // Nothing of the document has changed yet; the caller goes on without
    // the offer.
  }
}

void TOfertaXY::AplicarSubFamilia(TDocumentoVenta& documento) {
  const TSubFamilia* destino = GetSubFamiliaDestino();
  TDocumentoVenta::TListaLineas* lineas = documento.GetLineas();
  if (!destino || !lineas || Reparto::SinRegalo(*this)) return;
  try {
    std::vector<size_t> otras;
    std::vector<size_t> grupo;
    for (size_t i = 0; i < lineas->size(); ++i) {
      const std::string* codigo = Reparto::CodigoSubFamilia((*lineas)[i].get());
      if (codigo && *codigo == destino->GetSubFamilia())
        grupo.push_back(i);
      else
        otras.push_back(i);
    }
    if (grupo.empty()) return;

    // One article at a time, in the order of its first line, which the paid
    // line copies; its later lines add their units and leave the group.
    Reparto::TListaLineas nuevas;
    while (!grupo.empty()) {
      const TLineaVenta& primera = *(*lineas)[grupo.front()];
      const std::string& articulo = primera.GetArticulo().GetArticulo();
      double total = primera.GetCantidad();
      std::vector<size_t> resto;
      for (size_t k = 1; k < grupo.size(); ++k) {
        const TLineaVenta& linea = *(*lineas)[grupo[k]];
        if (linea.GetArticulo().GetArticulo() == articulo)
          total += linea.GetCantidad();
        else
          resto.push_back(grupo[k]);
      }
      Reparto::Anadir(*this, primera, total, documento, nuevas);
      grupo = std::move(resto);
    }
    Reparto::Reescribir(*lineas, otras, std::move(nuevas));
  } catch (...) {
    // As by article: the document is untouched.
  }
}

// ---------------------------------------------------------------------------
// What the point of sale asks

namespace {

// The first entry with the code decides; later ones with the same code are
// not looked at.
template <class Lista, class Codigo>
bool Match(const Lista& lista, std::string_view codigo, bool soloMarcadas, Codigo codigoDe) {
  for (const auto& entrada : lista)
    if (codigoDe(entrada) == codigo) return !soloMarcadas || entrada.GetTag() > 0;
  return false;
}

}  // namespace

bool TOfertaXY::MatchArticulo(std::string_view codigo, bool soloMarcadas) const {
  return Match(GetArticulos(), codigo, soloMarcadas,
               [](const TArticulo& a) -> const std::string& { return a.GetArticulo(); });
}

bool TOfertaXY::MatchSubFamilia(std::string_view codigo, bool soloMarcadas) const {
  return Match(GetSubFamilias(), codigo, soloMarcadas,
               [](const TSubFamilia& s) -> const std::string& { return s.GetSubFamilia(); });
}

bool TOfertaXY::MatchMarca(std::string_view codigo, bool soloMarcadas) const {
  return Match(GetMarcas(), codigo, soloMarcadas,
               [](const TMarca& m) -> const std::string& { return m.GetCodigoMarca(); });
}

double TOfertaXY::GetUnidadesGratis(double cantidad) const {
  // Without a group to count, or with more paid than bought, no units are
  // free: no division by zero, no negative gift.
  if (v_.x < 1 || v_.y < 0 || v_.y > v_.x) return 0;
  const double grupos = std::trunc(cantidad / v_.x);
  return grupos * (v_.x - v_.y);
}
