#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/ObjetoGestion.h"

class TPerfil;

// The logged-in user: the administrator account of table USR or a
// salesperson of table VENDEDOR, with the profile of rights it holds. The
// data module creates one at start-up and keeps it for the whole run; it is
// also the base of the salesperson object.
class TUsuario : public TObjetoGestion {
public:
  // Empty texts, the four permission bits 8, 4, 2, 1, every level 15 and a
  // new empty profile.
  TUsuario();
  ~TUsuario() override;
  TUsuario(const TUsuario&) = delete;
  TUsuario& operator=(const TUsuario&) = delete;

  // The masks back to 8, 4, 2, 1, the profile cleared and the tag emptied;
  // login, password, salesperson and levels are kept.
  void Clear() override;
  // LOGIN and PASS (both required), USRTAGID and VENDEDOR_ when the row has
  // them, and the profile from PERFIL_ (left cleared when that fails).
  void SetDatos(db::Command& row) override;
  int Insert(db::Statement& sql) override;  // writes nothing: 0
  int Delete(db::Statement& sql) override;  // writes nothing: 0

  // Copies login, password, salesperson, tag and the profile itself (shared).
  virtual void Assign(const TUsuario& other);

  void SetLogin(const std::string& value) { NombreLogin = value; }
  void SetPass(const std::string& value) { Pass = value; }
  void SetVendedor(const std::string& value) { Vendedor = value; }
  void SetUsrTagId(const std::string& value) { UsrTagId = value; }
  void SetMascaraPermiso1(int32_t value) { MascaraPermiso1 = value; }
  void SetMascaraPermiso2(int32_t value) { MascaraPermiso2 = value; }
  void SetMascaraPermiso3(int32_t value) { MascaraPermiso3 = value; }
  void SetMascaraPermiso4(int32_t value) { MascaraPermiso4 = value; }

  static constexpr int kNivelesPermiso = 72;

  std::string NombreLogin;  // LOGIN
  std::string Pass;         // PASS
  std::string Vendedor;     // VENDEDOR_
  // The four bits a permission value combines.
  int32_t MascaraPermiso1 = 8;
  int32_t MascaraPermiso2 = 4;
  int32_t MascaraPermiso3 = 2;
  int32_t MascaraPermiso4 = 1;
  std::array<int32_t, kNivelesPermiso> NivelesPermiso;
  std::string UsrTagId;  // USRTAGID
  // Shared by the users that Assign copies it to, so it lives as long as the
  // last of them.
  std::shared_ptr<TPerfil> Perfil;
};
