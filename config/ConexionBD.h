#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/core/ObjetoGestion.h"

// One company database of the system database's list (table CONEXIONBD): where
// it lives (server address, port, path), how the user sees it (description,
// logo, position) and its configuration number, which names the company's two
// INI files ("<n>KWOB.ini") and its "Formatos BD<n>" folder.
//
// Every statement runs on the caller's query or statement, in the caller's
// transaction on the system database; nothing here commits. The generic
// Exists, Select and Delete by ID are the base's.
class TConexionBD : public TObjetoGestion {
public:
  TConexionBD();

  // Back to the defaults, except the logo and the position, which stay.
  void Clear() override;
  void SetDatos(db::Command& row) override;
  // Both write every column but ORDEN (Insert writes it too) and return the
  // rows affected. A description, address or path longer than its column is
  // an error naming the column.
  int Insert(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  std::string GetNombre() const override;  // the description

  // Copies everything but the position.
  void Assign(const TConexionBD& other);

  // The lowest configuration number from 1 to 9999 that no row holds (a
  // repeated number uses up one more), stored in PrefijoCfg and returned.
  // Raises when none is left.
  int GetSiguientePrefijoCfg(db::Statement& sql);
  // Writes the position into this row's ORDEN; the object's own Orden stays.
  int UpdateOrden(db::Statement& sql, int orden);

  // The path without double quotes and with doubled backslashes made single:
  // the ERP's editor let users paste quoted, escaped Windows paths.
  static std::string NormalizePath(std::string_view path);
  // True when the bytes start like a picture the program can show (PNG, BMP,
  // JPEG, GIF, ICO). A stored logo of any other kind is not taken.
  static bool EsImagenReconocida(std::string_view bytes);

  int32_t GetId() const { return d_.id; }
  void SetId(int32_t id) { d_.id = id; }
  const std::string& GetDescripcion() const { return d_.descripcion; }
  void SetDescripcion(std::string descripcion) { d_.descripcion = std::move(descripcion); }
  const std::string& GetIp() const { return d_.ip; }
  void SetIp(std::string ip) { d_.ip = std::move(ip); }
  int32_t GetPort() const { return d_.port; }
  void SetPort(int32_t port) { d_.port = port; }
  std::string GetPath() const { return NormalizePath(d_.path); }
  void SetPath(std::string_view path) { d_.path = NormalizePath(path); }
  int32_t GetPrefijoCfg() const { return d_.prefijoCfg; }
  void SetPrefijoCfg(int32_t prefijo) { d_.prefijoCfg = prefijo; }
  int32_t GetOrden() const { return d_.orden; }
  void SetOrden(int32_t orden) { d_.orden = orden; }

  // The logo as stored: the picture file's own bytes; empty means no logo.
  const std::string& GetLogoEmpresa() const { return logoEmpresa_; }
  void SetLogoEmpresa(std::string bytes) { logoEmpresa_ = std::move(bytes); }
  bool TieneLogo() const { return !logoEmpresa_.empty(); }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t id = 0;
    std::string descripcion;
    std::string ip = "127.0.0.1";
    int32_t port = 3050;
    int32_t prefijoCfg = 0;
    int32_t orden = 1;
    std::string path;
  };

  void BindColumns(db::Statement& sql, std::span<const char* const> columnas) const;

  Datos d_;
  // A picture, bound as bytes and loaded only when recognised: by hand.
  std::string logoEmpresa_;
};
