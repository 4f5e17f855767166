#pragma once
#include <cstdint>
#include <string>

#include "model/core/ObjetoGestion.h"

// A portfolio concept (table CONCEPTOCARTERA): what a movement booked on a due
// is, and on which side its amount goes, PARTIDA "D" (debit) or "H" (credit).
// The table holds two independent sets told apart by TIPO_: receivable
// concepts ("C") and payable ones ("P"); the same code may exist once in
// each. Only the two kinds are ever made; each reads and writes only the rows
// of its own kind.
class TConceptoCartera : public TObjetoGestion {
public:
  // The largest code a concept may have.
  static constexpr int32_t kUltimoCodigo = 9999;

  // Every load needs concepto_, descripcion, partida and contrapartida; a
  // missing one raises. An empty side loads as character 0 (books on neither
  // side).
  void SetDatos(db::Command& row) override;
  // Code 0, texts empty, the kind's own side.
  void Clear() override;
  int Select(db::Query& query) override;
  int Insert(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  // Only the concept of this kind goes.
  int Delete(db::Statement& sql) override;
  // The first code of this kind that no row holds, from 1 up to 9999; codes
  // of the other kind do not count. Every stored code of the kind, even 0
  // or a negative one, moves the walk on by one. Raises "No quedan códigos de
  // concepto de cartera libres." when 1 to 9999 are all taken.
  Variant GetSiguienteCodigo(db::Query& query) override;

  Variant GetCodigo() const override { return Variant(d_.concepto); }
  void SetCodigo(const Variant& codigo) override {
    d_.concepto = static_cast<int32_t>(codigo.AsInteger());
  }
  std::string GetNombre() const override { return d_.descripcion; }

  void SetConcepto(int32_t value) { d_.concepto = value; }
  void SetDescripcion(std::string value) { d_.descripcion = std::move(value); }
  void SetPartida(char value) { d_.partida = value; }
  void SetContrapartida(std::string value) { d_.contrapartida = std::move(value); }
  int32_t GetConcepto() const { return d_.concepto; }
  const std::string& GetDescripcion() const { return d_.descripcion; }
  char GetPartida() const { return d_.partida; }
  const std::string& GetContrapartida() const { return d_.contrapartida; }
  // "C" or "P".
  char GetTipo() const { return tipo_; }

protected:
  // The kind's letter in TIPO_ and the side a new concept books on.
  TConceptoCartera(char tipo, char partida);

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t concepto = 0;
    std::string descripcion;
    std::string contrapartida;
    char partida = 0;
  };
  Datos d_;
  char tipo_;
  char partidaInicial_;

  int Escribir(db::Statement& sql, const char* texto);
};
