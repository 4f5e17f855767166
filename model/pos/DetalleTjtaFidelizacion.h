#pragma once
#include <cstdint>
#include <memory>

#include "model/core/ObjetoGestion.h"
#include "platform/core/DateTime.h"

class TArticulo;
class TMarca;
class TSubFamilia;

// The loyalty-card type a rule belongs to, as the rule sees it: the code it
// is stored under. The type (TTipoTarjetaFidelizacion) is one; it owns its
// rules and includes their header, and the rule never includes the type's.
class TTipoTarjetaDeDetalles {
public:
  virtual int32_t GetTipo() const = 0;

protected:
  ~TTipoTarjetaDeDetalles() = default;
};

// One earning rule of a loyalty-card type (table FIDE_DETALLE_TIPO_TARJETA):
// so many points for each so much amount of a line of one article, subfamily
// or brand, optionally within a window of dates. A rule is never selected by
// key: its type loads and stores its rules as a whole, and the lookup of the
// rule that applies to a line hands out a free-standing copy. Select, Update
// and Delete therefore do nothing and return 0.
//
// The article, subfamily and brand are optional and owned; each holds only
// its code and name.
class TDetalleTjtaFidelizacion : public TObjetoGestion {
public:
  TDetalleTjtaFidelizacion();
  ~TDetalleTjtaFidelizacion() override;
  TDetalleTjtaFidelizacion(const TDetalleTjtaFidelizacion&) = delete;
  TDetalleTjtaFidelizacion& operator=(const TDetalleTjtaFidelizacion&) = delete;

  // A rule has nothing to reset of its own: its type frees and rebuilds it.
  void Clear() override;
  // The article, subfamily and brand with their names (NOMBRE_ART,
  // NOMBRE_SUBF, NOMBRE_MARCA, which the row must carry) when their codes
  // are not NULL; then FIDE_TT_PTOS_ACUM, FIDE_TT_IMP_ACUM, FIDE_TT_INICIO
  // and FIDE_TT_FIN, NULL reading as 0. The state flags are left alone; a
  // reading error reaches the caller.
  void SetDatos(db::Command& row) override;
  // Stores the rule under its owner's code. A rule without owner raises
  // before any statement; database errors reach the caller.
  int Insert(db::Statement& sql) override;
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  int Update(db::Statement& sql) override;

  // New copies of the other's article, subfamily and brand (none where the
  // other has none), its window, points and amount; the owner stays.
  void Assign(const TDetalleTjtaFidelizacion& other);

  void SetPtosAcum(int32_t value) { d_.ptosAcum = value; }
  void SetImpAcum(double value) { d_.impAcum = value; }
  void SetInicio(TDateTime value) { d_.inicio = value; }
  void SetFin(TDateTime value) { d_.fin = value; }
  int32_t GetPtosAcum() const { return d_.ptosAcum; }
  double GetImpAcum() const { return d_.impAcum; }
  TDateTime GetInicio() const { return d_.inicio; }
  TDateTime GetFin() const { return d_.fin; }

  // The rule's own objects; null when the rule names none. Setting one
  // replaces (and frees) the rule's former one.
  TArticulo* GetArticulo() const { return articulo_.get(); }
  TSubFamilia* GetSubFamilia() const { return subFamilia_.get(); }
  TMarca* GetMarca() const { return marca_.get(); }
  void SetArticulo(std::unique_ptr<TArticulo> articulo);
  void SetSubFamilia(std::unique_ptr<TSubFamilia> subFamilia);
  void SetMarca(std::unique_ptr<TMarca> marca);

  // The type the rule belongs to; none for a rule handed out by the lookup.
  // Not owned.
  TTipoTarjetaDeDetalles* Owner = nullptr;

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    TDateTime inicio = 0;
    TDateTime fin = 0;
    int32_t ptosAcum = 0;
    double impAcum = 0;
  };

  Datos d_;
  std::unique_ptr<TArticulo> articulo_;
  std::unique_ptr<TSubFamilia> subFamilia_;
  std::unique_ptr<TMarca> marca_;
};
