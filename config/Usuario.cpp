#include "config/Usuario.h"

#include "config/Perfil.h"
#include "platform/db/Command.h"

TUsuario::TUsuario() : Perfil(std::make_shared<TPerfil>()) { NivelesPermiso.fill(15); }

TUsuario::~TUsuario() = default;

void TUsuario::Clear() {
  SetMascaraPermiso1(8);
  SetMascaraPermiso2(4);
  SetMascaraPermiso3(2);
  SetMascaraPermiso4(1);
  Perfil->Clear();
  UsrTagId.clear();
}

void TUsuario::SetDatos(db::Command& row) {
  NombreLogin = row.FieldByName("LOGIN").AsString();
  Pass = row.FieldByName("PASS").AsString();
  if (const db::Field* tag = row.FindField("USRTAGID")) UsrTagId = tag->AsString();
  if (const db::Field* vendedor = row.FindField("VENDEDOR_")) Vendedor = vendedor->AsString();
  Perfil->Clear();
  // A row without a profile column, or with an unreadable one, leaves the
  // user without profile rather than refusing the row.
  try {
    const db::Field& perfil = row.FieldByName("PERFIL_");
    if (!perfil.IsNull()) Perfil->SetPerfil(perfil.AsString());
  } catch (...) {
    Perfil->Clear();
  }
}

int TUsuario::Insert(db::Statement&) { return 0; }

int TUsuario::Delete(db::Statement&) { return 0; }

void TUsuario::Assign(const TUsuario& other) {
  NombreLogin = other.NombreLogin;
  Pass = other.Pass;
  Vendedor = other.Vendedor;
  Perfil = other.Perfil;
  UsrTagId = other.UsrTagId;
}
