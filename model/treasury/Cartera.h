#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"

class TDocumento;
class TMovimientoCartera;
class TVencimiento;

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
