#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "config/Usuario.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"
#include "platform/core/DateTime.h"

class TDepartamento;
class TMagnitud;
class TTablaComision;

// A salesperson (table VENDEDOR): a user who can log in (the user side holds
// the code, login, password, tag and profile) and the salesperson that
// documents, dues and customers carry, with personal and contact data, a
// commission and its commission table, two units with cost and rate
// amounts, a department, a province and a country.
//
// Every statement of its own runs on VENDEDOR: nothing a salesperson does
// touches the administrator's USR row that the user side reads and writes.
//
// The salesperson keeps the codes of its commission table, units,
// department, province and country in its row, and writes neither those
// objects nor their rows. Loads set only their codes (Select also loads both
// units); on saving, PROVINCIA and PAIS take the names of the province's and
// the country's codes (NombreOTexto), or the salesperson's own texts where
// the reference tables lack the code.
class TVendedor : public TUsuario {
public:
  // The width of VENDEDOR_ in VENDEDOR and in every row that names a
  // salesperson.
  static constexpr size_t kAnchoCodigo = 10;

  TVendedor();
  ~TVendedor() override;

  // Every field back to its default, login and password included (the user
  // part's Clear keeps them); FECHAALTA becomes now. New.
  void Clear() override;
  // The row's columns. The user side, the code, name, amounts, texts,
  // province and country codes are required; the units and department are
  // read as far as the row allows; USRTAGID, GOOGLE_CALENDAR_ID,
  // AVISO_ACCIONES, AVISO_ANTELACION_MIN, EMAILCC, FECHAALTA, FECHABAJA,
  // CTACONTABLE and REPARTIDOR only when the row has them. Loaded.
  void SetDatos(db::Command& row) override;
  // The salesperson of the code, with both units loaded from MAGNITUD
  // through a query of its own on the caller's transaction. The row count;
  // 0 leaves the object as it was (a code longer than the column runs no
  // statement).
  int Select(db::Query& query) override;
  // The row, every column of VENDEDOR. Not new, not loaded.
  int Insert(db::Statement& sql) override;
  // The row of the code. Raises "Debe seleccionar un perfil" before any
  // statement when the profile is empty. Loaded.
  int Update(db::Statement& sql) override;
  // The row of the code; rows affected. Clears the three flags.
  int Delete(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(Vendedor); }
  void SetCodigo(const Variant& codigo) override { Vendedor = codigo.AsString(); }
  std::string GetNombre() const override { return d_.nombre; }
  std::string GetNombreSecundario() const override { return d_.imagen; }

  using TUsuario::Assign;
  // The user side (sharing the profile), every field and a copy of each
  // owned object: the commission lines become this salesperson's own. The
  // flags stay.
  TVendedor& Assign(const TVendedor& other);

  void SetNombre(std::string nombre) { d_.nombre = std::move(nombre); }
  void SetComision(double value) { d_.comision = value; }
  void SetImagen(std::string imagen) { d_.imagen = std::move(imagen); }
  void SetCosteMO(double value) { d_.costeMO = value; }
  void SetCosteMO2(double value) { d_.costeMO2 = value; }
  void SetTarifaMO1(double value) { d_.tarifaMO1 = value; }
  void SetTarifaMO2(double value) { d_.tarifaMO2 = value; }
  void SetFechaAlta(TDateTime value) { d_.fechaAlta = value; }
  void SetFechaBaja(TDateTime value) { d_.fechaBaja = value; }
  void SetAvisoAcciones(bool value) { d_.avisoAcciones = value; }
  void SetRepartidor(bool value) { d_.repartidor = value; }

  double GetComision() const { return d_.comision; }
  TDateTime GetFechaAlta() const { return d_.fechaAlta; }
  TDateTime GetFechaBaja() const { return d_.fechaBaja; }
  bool GetAvisoAcciones() const { return d_.avisoAcciones; }
  int32_t GetAvisoAntelacionMin() const { return d_.avisoAntelacionMin; }
  bool GetRepartidor() const { return d_.repartidor; }
  const std::string& GetCtaContable() const { return d_.ctaContable; }
  const std::string& GetEmailCC() const { return d_.emailCC; }
  const std::string& GetGoogleCalendarId() const { return d_.googleCalendarId; }
  // The texts as the row held them; saving writes the objects' names.
  const std::string& GetProvinciaTexto() const { return d_.provincia; }
  const std::string& GetPaisTexto() const { return d_.pais; }

  TTablaComision& GetTablaComision() const { return *tablaComision_; }
  TMagnitud& GetMagnitud() const { return *magnitud_; }
  TMagnitud& GetMagnitud2() const { return *magnitud2_; }
  TDepartamento& GetDepartamento() const { return *departamento_; }
  TProvincia& GetProvincia() { return provincia_; }
  TPais& GetPais() { return pais_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string nombre;
    double comision = 0;
    std::string imagen;
    double costeMO = 0;
    std::string categoria;
    std::string nif;
    std::string nombreCompleto;
    std::string direccion;
    std::string poblacion;
    std::string provincia;
    std::string cPostal;
    std::string pais;
    std::string tlfFijo;
    std::string tlfMovil;
    std::string email;
    std::string puesto;
    double costeMO2 = 0;
    double tarifaMO1 = 0;
    double tarifaMO2 = 0;
    std::string googleCalendarId;
    bool avisoAcciones = false;
    int32_t avisoAntelacionMin = 0;
    std::string emailCC;
    TDateTime fechaAlta = 0;
    TDateTime fechaBaja = 0;
    std::string ctaContable;
    bool repartidor = false;
  };

  int Guardar(db::Statement& sql, const std::string& texto, bool esUpdate);

  Datos d_;
  std::unique_ptr<TTablaComision> tablaComision_;
  std::unique_ptr<TMagnitud> magnitud_;
  std::unique_ptr<TMagnitud> magnitud2_;
  std::unique_ptr<TDepartamento> departamento_;
  TProvincia provincia_;
  TPais pais_;
};
