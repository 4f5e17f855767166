#include "model/parties/Provincia.h"

#include "platform/db/Command.h"

TProvincia::TProvincia() { Clear(); }

TProvincia::~TProvincia() = default;

void TProvincia::Clear() {
  codigo_ = 0;
  autonomia_ = 0;
  nombre_.clear();
  nutIII_.clear();
  pais_.Clear();
}

void TProvincia::Assign(const TProvincia& other) {
  codigo_ = other.codigo_;
  nombre_ = other.nombre_;
  autonomia_ = other.autonomia_;
  nutIII_ = other.nutIII_;
}

void TProvincia::SetDatos(db::Command& row) {
  Clear();
  codigo_ = row.FieldByName("PROVINCIA_").AsInteger();
  nombre_ = row.FieldByName("PROVINCIA").AsString();
  nutIII_ = row.FieldByName("NUT_III").AsString();
  autonomia_ = row.FieldByName("AUTONOMIA_").AsInteger();
  pais_.SetPais(row.FieldByName("PAIS_").AsInteger());
  pais_.SetNombre(row.FieldByName("PAIS").AsString());
}
