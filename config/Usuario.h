#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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
  // The administrator's row of USR: its password and tag. The row count.
  int Select(db::Query& query) override;
  // Writes password and tag (null when empty) to the administrator's row.
  // A value longer than its column is an error naming the column.
  int Update(db::Statement& sql) override;

  // Checks NombreLogin and Pass (or the tag, when one is given) against the
  // company database: first USR, where only the administrator account
  // "kelpo" is accepted and any other row refuses; when USR has no match,
  // VENDEDOR, whose row then fills the user. Above 0 accepted, 0 refused.
  // An empty login name or password (without tag), or one longer than its
  // column, is refused before any statement runs. Database errors reach the
  // caller.
  int Login(db::Query& query, const std::string& tagId);
  // Whether the last Login accepted the administrator account of USR, and
  // not a salesperson who happens to use the same login name.
  bool GetEsAdministrador() const { return esAdministrador_; }

  // The user's value of a right (bits 8, 4, 2, 1): 15 for the profile "ADM"
  // without reading the database, else the profile's stored value (0 when
  // none).
  int GetPermiso(db::Query& query, std::string_view permiso);
  // GetPermiso of the right "COSTE" on the general query of the company
  // database (SetQueryGeneral); a caller that shows cost prices requires the
  // bit MascaraPermiso1. Raises when no query was set.
  int GetPermisoCoste();
  // The data module's general query on the company database; not owned.
  void SetQueryGeneral(db::Query* query) { queryGeneral_ = query; }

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

  // Widths of the columns a login is compared with (USR and VENDEDOR alike).
  static constexpr size_t kAnchoLogin = 30;
  static constexpr size_t kAnchoPass = 30;
  static constexpr size_t kAnchoUsrTagId = 50;

private:
  bool esAdministrador_ = false;
  db::Query* queryGeneral_ = nullptr;
};
