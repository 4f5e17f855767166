#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"
#include "platform/core/DateTime.h"

class TBanco;
class TCarteraCobros;
class TCentrosAdministrativos;
class TContactoCliente;
class TCuentaBancaria;
class TDireccionEnvio;
class TFormaPago;
class TGrupoCliente;
class TObservacionSeguimiento;
class TRuta;
class TTarifaVenta;
class TTarjetaFidelizacion;
class TVendedor;

// A customer (table CLIENTE) with the objects hung on it (province and
// country, salesperson, route, payment method, bank and collection accounts
// with their banks, receivables portfolio, discount table, group, loyalty
// card, administrative centres) and its child lists (shipping addresses,
// contacts, follow-up notes). Documents and dues embed one, the partner
// imports fill them. Construction runs no statement: documents create one
// each.
class TCliente : public TObjetoGestion {
public:
  // The row's fields, named after the columns the load reads them from.
  struct Datos {
    int32_t CLIENTE_ = 0;
    TDateTime FECHAALTA = 0;
    std::string NIF;
    std::string NOMBRE;
    std::string APELLIDO2;
    std::string APELLIDO1;
    std::string DIRECCION;
    std::string POBLACION;
    std::string provincia;  // as typed; the row stores the province's name
    std::string pais;       // as typed; the row stores the country's name
    std::string email;
    std::string WWW;
    std::string NOMCOMERCIAL;
    std::string CPOSTAL;
    double DTO = 0;
    double SALDO = 0;
    std::string TARIFA = "1";
    std::string TLFFIJO;
    std::string TLFMOVIL;
    std::string FAX;
    TDateTime FECHAULTFACTURA = 0;
    std::string OBSERVACIONES;
    // A new customer is active and not in the EU: what Clear gives.
    char ACTIVO = 'S';
    char CEE = 'N';
    std::string TIPOOPER;
    double IMPRIESGO = 0;
    std::string CTACONTABLE;
    bool conrecargo = false;
    bool exentoiva = false;
    double DEBE = 0;
    double HABER = 0;
    int16_t DIAPAGO1 = 0;
    int16_t DIAPAGO2 = 0;
    int16_t DIAPAGO3 = 0;
    double RECFINANCIERO = 0;
    std::string OBS_ESTADO;
    uint16_t NCOPIASDOCS = 1;
    double PORRETENCION = 0;
    bool CLIVALIDADO = false;
    double INCREMENTO = 0;
    std::string EAN13;
    std::string CTACONANTICIPOS;
    double ANTICIPOS = 0;
    bool EFACTURABLE = false;
    int32_t TIPOEFACTURA = 0;
    TDateTime FECHA_NAC = 0;
    bool AVISO_CUMPLE = false;
    bool AGRUPAR_SCTA = false;
    bool ROMPER_ALB = false;
    std::string PATH_CARPETA_DOCUMENTACION;
    std::string TIPOCLIENTE_HEINEKEN;
    std::string TIPOESTABLECIMIENTO_HEINEKEN;
    std::string CODIGO_HEINEKEN;
    double DTO_MAT = 0;
    double DTO_MO = 0;
    double DTO_MAQ = 0;
    double DTO_ITEMS = 0;
    std::string CODIGO_ESTRELLAGALICIA;
    std::string TIPOCLIENTE_ESTRELLAGALICIA;
    std::string CATEGORIA_ESTRELLAGALICIA;
    std::string CODIGO_CLAS;
    TDateTime TIMEUPDATE = 0;
    bool SINCRONIZADO = false;
    std::string INTST_CONDICIONES_;
    int32_t INTST_NATURALEZA_ = 0;
    int32_t INTST_TRANSPORTE_ = 0;
    int32_t INTST_PUERTO_ = 0;
    int32_t INTST_REG_ = 0;
    char CONTROL_RIESGO = 'N';
    char CONTROL_RIESGO_EN = 'F';
    int32_t TARIFA_REP = 1;
    bool ROMPER_POR_ORDEN = false;
    std::string ORDENRUTA;
    bool AGRUPAR_POR_MATRICULA = false;
    double LONGITUD = 0;
    double LATITUD = 0;
    bool ENVIO_DOCS_EMAIL = false;
    bool LOPD_FIRMADO = false;
    TDateTime LOPD_FECFIRMA = 0;
    std::string SEXO;
    bool ENVIO_FELICITACIONES = true;
    bool ENVIO_PROMOCIONES = false;
    bool ENVIO_RECORDCITAS = true;
    TDateTime ULT_FELICITACION = 0;
    int32_t IDSINQRO = 0;  // written by the insert only; Clear keeps it
  };

  TCliente();
  // A customer whose receivables portfolio is the one handed in: lets a test
  // give it a portfolio of its own.
  explicit TCliente(std::unique_ptr<TCarteraCobros> cartera);
  ~TCliente() override;
  TCliente(const TCliente&) = delete;
  TCliente& operator=(const TCliente&) = delete;

  // Every field, object and list back to a new customer's; a portfolio that
  // fails to clear shows its error and the rest goes on.
  void Clear() override;
  void SetDatos(db::Command& row) override { SetDatosConResultado(row); }
  // Loads from whatever row the data set is on (the customer's own, the
  // joined row of Select, other queries' rows with customer columns); each
  // column only when the row has it. 1 when loaded; 0, with no message and
  // the flags as they were, when a value could not be read (what was read
  // before stays). The lists are not touched.
  int SetDatosConResultado(db::Command& row);
  // The customer's row joined with its payment method, route, account, bank,
  // group and card type, then its centres, province, country and the three
  // lists, all on the same query (left closed). 1 when found; 0 with the
  // customer as it was.
  int Select(db::Query& query) override;
  // The follow-up notes, then the row. Database errors reach the caller, who
  // rolls back: a row the database refuses to delete must not leave the notes
  // deleted. Addresses, contacts, sub-accounts and vehicles stay.
  int Delete(db::Statement& sql) override;
  Variant GetCodigo() const override;
  // Raises the conversion error for a value that is no integer.
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;            // NOMBRE alone
  std::string GetNombreSecundario() const override;  // empty

  // Every field but ULT_FELICITACION and IDSINQRO, the owned objects (not
  // the banks of the two accounts) and copies of the shipping addresses;
  // not the portfolio, the contacts, the notes nor the state flags.
  void Assign(const TCliente& other);

  int LoadDireccionesEnvio(db::Query& query);
  int LoadContactos(db::Query& query);
  int LoadObservaciones(db::Query& query);
  void ClearDireccionesEnvio();
  void ClearContactos();
  void ClearObservaciones();
  // The follow-up notes' rows; the statement's rows affected.
  int DeleteObservaciones(db::Statement& sql);

  void SetCliente(int32_t codigo) { d_.CLIENTE_ = codigo; }
  int32_t GetCliente() const { return d_.CLIENTE_; }
  void SetNombre(std::string nombre) { d_.NOMBRE = std::move(nombre); }
  const Datos& GetDatos() const { return d_; }
  Datos& GetDatos() { return d_; }

  TProvincia& GetProvinciaCliente() { return provincia_; }
  TPais& GetPaisCliente() { return pais_; }
  TVendedor& GetVendedor() const { return *vendedor_; }
  TRuta& GetRuta() const { return *ruta_; }
  TFormaPago& GetFormaPago() const { return *formaPago_; }
  TCuentaBancaria& GetCuentaBancaria() const { return *cuentaBancaria_; }
  TBanco& GetBancoCuenta() const { return *bancoCuenta_; }
  TCuentaBancaria& GetCuentaCobro() const { return *cuentaCobro_; }
  TBanco& GetBancoCobro() const { return *bancoCobro_; }
  TCarteraCobros& GetCarteraCobros() const { return *cartera_; }
  TTarifaVenta& GetTablaDtos() const { return *tablaDtos_; }
  TGrupoCliente& GetGrupoCliente() const { return *grupo_; }
  TTarjetaFidelizacion& GetTarjetaFidelizacion() const { return *tarjeta_; }
  TCentrosAdministrativos& GetCentrosAdministrativos() const { return *centros_; }

  TListaPropia<TDireccionEnvio>& GetDireccionesEnvio() { return direcciones_; }
  TListaPropia<TContactoCliente>& GetContactos() { return contactos_; }
  TListaPropia<TObservacionSeguimiento>& GetObservacionesSeguimiento() { return observaciones_; }

private:
  struct Columnas;  // the column table, in the source

  void LeerControlRiesgo(db::Command& row);

  Datos d_;
  TProvincia provincia_;
  TPais pais_;
  TListaPropia<TObservacionSeguimiento> observaciones_;
  std::unique_ptr<TFormaPago> formaPago_;
  std::unique_ptr<TRuta> ruta_;
  std::unique_ptr<TBanco> bancoCuenta_;  // attached to cuentaBancaria_
  std::unique_ptr<TCuentaBancaria> cuentaBancaria_;
  std::unique_ptr<TCarteraCobros> cartera_;
  std::unique_ptr<TVendedor> vendedor_;
  std::unique_ptr<TTarifaVenta> tablaDtos_;
  TListaPropia<TDireccionEnvio> direcciones_;
  TListaPropia<TContactoCliente> contactos_;
  std::unique_ptr<TCentrosAdministrativos> centros_;
  std::unique_ptr<TBanco> bancoCobro_;  // attached to cuentaCobro_
  std::unique_ptr<TCuentaBancaria> cuentaCobro_;
  std::unique_ptr<TGrupoCliente> grupo_;
  std::unique_ptr<TTarjetaFidelizacion> tarjeta_;
};
