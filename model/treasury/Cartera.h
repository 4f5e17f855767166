#pragma once

#include "model/core/ObjetoGestion.h"

// A portfolio: the movements on the dues of one party, loaded in one go so
// that its receivables or payables show without further queries. It only
// reads; it has no table of its own. So far it is the part that customers and
// suppliers hold: construction, Clear and destruction; the loads of the
// movements come with the treasury's portfolio screens.
class TCartera : public TObjetoGestion {
public:
  TCartera() = default;
  ~TCartera() override = default;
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

  virtual void ClearMovimientos() {}
};
