#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"
#include "model/treasury/FilaCartera.h"
#include "model/treasury/TerceroCartera.h"
#include "model/treasury/Vencimiento.h"
#include "platform/db/Query.h"

class TDocumento;

namespace db {
class Field;
}  // namespace db

// A portfolio: the movements on the dues of one party, loaded in one go with
// each movement's due and the document the due belongs to, so that the
// party's receivables or payables show without further queries. It only
// reads; it has no table of its own and saves nothing.
//
// The portfolio owns what its loads create: the movements, the due of each
// and the documents made for those dues. ClearMovimientos frees them all.
// Database errors reach the caller; the movements appended before the
// failing row stay in the list.
class TCartera : public TObjetoGestion {
public:
  using TListaMovimientos = TListaPropia<TMovimientoCartera>;

  TCartera();
  ~TCartera() override;
  TCartera(const TCartera&) = delete;
  TCartera& operator=(const TCartera&) = delete;

  bool Locate() override { return false; }
  bool FindFirst() override { return false; }
  bool Next() override { return false; }
  bool Prior() override { return false; }
  bool First() override { return false; }
  bool Last() override { return false; }

  // Frees the movements; the three state flags end down (not new: a
  // portfolio is never stored).
  void Clear() override;
  void SetDatos(db::Command&) override {}
  int Select(db::Query&) override { return 0; }
  int Insert(db::Statement&) override { return 0; }
  int Update(db::Statement&) override { return 0; }

  // Frees every movement with its due and the documents made for it.
  virtual void ClearMovimientos();
  // The full load: the list is emptied, then the movements of the party's
  // invoice dues are appended, then those the kind adds after them. The rows
  // of the invoice dues' statement. The pending-only flag selects the dues
  // not yet settled, where the kind keeps such a flag.
  virtual int LoadMovimientosVencimientos(db::Query&, bool = false) { return 0; }
  // Appends the movements after the opening one of the party's advance
  // dues; the statement's rows. With the open-balance flag, where the kind
  // honours it, only those with something left to use.
  virtual int LoadMovimientosAnticipos(db::Query&, bool = false) { return 0; }
  // Appends the movements of the party's point-of-sale dues; the rows.
  virtual int LoadMovimientosTPV(db::Query&) { return 0; }

  TListaMovimientos& GetMovimientos() { return movimientos_; }
  const TListaMovimientos& GetMovimientos() const { return movimientos_; }

protected:
  // Takes the due for good; the movement points to it (not owning).
  TVencimiento* Adoptar(std::unique_ptr<TVencimiento> vencimiento);
  // Takes a document made for one of the dues; it lives as long as the
  // portfolio's movements.
  template <class D>
  D* AdoptarDocumento(std::unique_ptr<D> documento) {
    D* d = documento.get();
    documentos_.push_back(std::move(documento));
    return d;
  }
  // Appends a movement of the due whose fields the load has filled: the
  // movement reads itself from the row and points to the due.
  void Anadir(std::unique_ptr<TMovimientoCartera> movimiento, TVencimiento* vencimiento,
              db::Command& row);
  // Runs the load's statement on the caller's query: closed, replaced,
  // parameters bound, opened, every row handed to `fila` from the first,
  // closed again. The rows the statement gave.
  static int Recorrer(db::Query& query, const std::string& texto,
                      const std::function<void(db::Command&)>& parametros,
                      const std::function<void(db::Query&)>& fila);

  // The fields of the due that every load reads alike from its row.
  static void LeerVencimiento(TVencimiento& vencimiento, db::Command& row);
  // Those only an invoice's due carries: payment type, remitted, returned.
  static void LeerEstadoFactura(TVencimiento& vencimiento, db::Command& row);
  // Appends the movement of an advance's row (an Anticipo of either side):
  // its party, and the order or delivery note it was paid on when the row
  // names one (its number under columnaNumero).
  template <class Anticipo>
  void AnadirAnticipo(db::Query& row, const char* columnaNumero);

  // The due's own instalment number: the statements also select the
  // movement's NUMERO first, so the due's is the later column of that name.
  static int32_t NumeroVencimiento(db::Command& row);
  // The first letter of a text field, 0 for NULL or empty.
  static char Letra(const db::Field& field);
  // A flag column holding "S".
  static bool EsS(db::Command& row, const char* nombre);

private:
  TListaMovimientos movimientos_;
  TListaPropia<TVencimiento> vencimientos_;
  std::vector<std::unique_ptr<TDocumento>> documentos_;
};

template <class Anticipo>
void TCartera::AnadirAnticipo(db::Query& row, const char* columnaNumero) {
  using filacartera::Entero;
  auto* v = static_cast<Anticipo*>(Adoptar(std::make_unique<Anticipo>()));
  const std::string tercero = filacartera::Texto(row, "TERCERO");
  const int32_t tipo = Entero(row, "tipodoc");
  if (!row.FieldByName(columnaNumero).IsNull() && (tipo == 9 || tipo == 10)) {
    using Documento = std::remove_pointer_t<decltype(v->GetDocumento())>;
    auto documento = std::make_unique<Documento>();
    documento->SetTipo(tipo);
    documento->SetNumero(Entero(row, columnaNumero));
    documento->GetSerie().SetSerie(Entero(row, "SERIE_"));
    tercerocartera::LeerCodigo(tercerocartera::De(*documento), tercero);
    documento->SetFecha(filacartera::Fecha(row, "FECHA_DOC"));
    v->SetDocumentoPropio(std::move(documento));
  }
  tercerocartera::LeerCodigo(v->GetTercero(), tercero);
  v->GetTercero().SetNombre(filacartera::Texto(row, "NOMTERCERO"));
  LeerVencimiento(*v, row);
  Anadir(v->NuevoMovimiento(), v, row);
}
