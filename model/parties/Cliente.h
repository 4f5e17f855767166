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
class TAutomovil;
class TObservacionSeguimiento;
class TPosibleCliente;
class TRuta;
class TSubcuenta;
class TTarifaVenta;
class TTarjetaFidelizacion;
class TVendedor;

// A customer (table CLIENTE) with the objects hung on it (province and
// country, salesperson, route, payment method, bank and collection accounts
// with their banks, receivables portfolio, discount table, group, loyalty
// card, administrative centres) and its child lists (shipping addresses,
// contacts, follow-up notes, sub-accounts and vehicles). Documents and dues
// embed one, the partner imports fill them. Construction runs no statement
// and creates no further customer: documents create one each, and so does
// every sub-account and vehicle, so the sub-account and vehicle lists start
// empty and their items bring their customer only when they are created.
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
  // customer as it was. The sub-accounts and vehicles are not loaded: they
  // stay, with both their flags down.
  int Select(db::Query& query) override;
  // The follow-up notes, then the row. Database errors reach the caller, who
  // rolls back: a row the database refuses to delete must not leave the notes
  // deleted. Addresses, contacts, sub-accounts and vehicles stay.
  int Delete(db::Statement& sql) override;
  // Both run inside a savepoint of the caller's transaction and raise on
  // the first failing statement: the savepoint takes back what the call
  // wrote, no later statement runs and the flags stay as they were. Neither
  // shows a box; the caller shows or logs the error. Both store a zero date
  // as NULL, and a column the customer's load found NULL stays NULL while
  // nothing has set it; without a country code the row keeps its own
  // country text.
  //
  // The row and the follow-up notes (no other list, no treasury operation).
  // A FECHAALTA of 0 becomes now, and the object keeps it. Rows affected;
  // afterwards neither new, modified nor loaded.
  int Insert(db::Statement& sql) override;
  // Rewrites every column from the object and replaces the notes, addresses
  // and contacts by the lists held (addresses and contacts numbered from 1 in
  // list order), the sub-accounts and vehicles only when their flag is set;
  // then the account's IBAN and its bank's BIC when they are marked
  // modified. A caller loads the customer with Select first. Rows affected
  // by the row's update (0 without a row: the child rows are written all the
  // same); afterwards loaded. The lists and the two flags stay.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  // Raises the conversion error for a value that is no integer.
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;            // NOMBRE alone
  std::string GetNombreSecundario() const override;  // empty

  // Every field but ULT_FELICITACION and IDSINQRO, the owned objects (not
  // the banks of the two accounts), copies of the shipping addresses, the
  // sub-accounts and the vehicles, and the two flags that save those lists;
  // not the portfolio, the contacts, the notes nor the state flags.
  void Assign(const TCliente& other);

  int LoadDireccionesEnvio(db::Query& query);
  int LoadContactos(db::Query& query);
  int LoadObservaciones(db::Query& query);
  void ClearDireccionesEnvio();
  void ClearContactos();
  void ClearObservaciones();
  // The child writers of Insert and Update, by replacement: each delete
  // removes the customer's rows of its table, each insert writes the list in
  // order. The rows affected by the last statement.
  int DeleteObservaciones(db::Statement& sql);
  int InsertObservaciones(db::Statement& sql);
  int DeleteDireccionesEnvio(db::Statement& sql);
  int InsertDireccionesEnvio(db::Statement& sql);
  int DeleteContactos(db::Statement& sql);
  int InsertContactos(db::Statement& sql);
  int DeleteSubcuentas(db::Statement& sql);
  int InsertSubcuentas(db::Statement& sql);
  int DeleteAutomoviles(db::Statement& sql);
  int InsertAutomoviles(db::Statement& sql);

  // The sub-accounts and vehicles: nothing loads them; callers fill them and
  // set the list's flag when the update is to rewrite its rows. Clearing a
  // list resets its own flag only.
  void ClearSubcuentas();
  void ClearAutomoviles();

  // The first code from `inicial` to `final` that no customer holds. It only
  // proposes: callers insert with it inside TNumeracion::ConReintentos, as
  // another workstation may take the same code first. Raises "No quedan
  // códigos de cliente libres entre <inicial> y <final>." when every code of
  // the range is taken (or the range is empty).
  static int32_t GetPrimerCodigoLibre(db::Query& query, int32_t inicial, int32_t final);
  // The code of another customer with this tax number, whichever the
  // database lists first; 0 when there is none. A NULL NIF matches nothing,
  // nor does a number longer than the column.
  int32_t GetClienteMismoNIF(const std::string& nif, db::Query& query) const;
  // SALDO as the object holds it; rows updated (0 for a code without a row).
  int UpdateSaldo(db::Statement& sql) const;
  // The debit and credit given; the object's own DEBE and HABER stay as they
  // are. Rows updated.
  int UpdateDebeHaber(db::Statement& sql, double debe, double haber) const;
  // The prospect's texts, salesperson, province and country, and today (no
  // time of day) as FECHAALTA; the code, the surnames, the web address and
  // the flags stay.
  TCliente& AssignPosibleCliente(const TPosibleCliente& posible);

  // Each stores one field and nothing else: the flags stay.
  void SetCliente(int32_t codigo) { d_.CLIENTE_ = codigo; }
  int32_t GetCliente() const { return d_.CLIENTE_; }
  void SetFechaAlta(TDateTime fecha) { d_.FECHAALTA = fecha; }
  void SetNIF(std::string nif) { d_.NIF = std::move(nif); }
  void SetNombre(std::string nombre) { d_.NOMBRE = std::move(nombre); }
  void SetDireccion(std::string texto) { d_.DIRECCION = std::move(texto); }
  void SetPoblacion(std::string texto) { d_.POBLACION = std::move(texto); }
  void SetProvincia(std::string texto) { d_.provincia = std::move(texto); }
  void SetPais(std::string texto) { d_.pais = std::move(texto); }
  // A country read as text (a partner's file): the text, and the code of the
  // country stored under exactly that name; without one, no code, so that
  // the save stores the text as it came instead of the default country. An
  // empty text changes nothing.
  void SetPaisPorNombre(db::Query& query, std::string texto);
  void SetNomComercial(std::string texto) { d_.NOMCOMERCIAL = std::move(texto); }
  void SetCPostal(std::string texto) { d_.CPOSTAL = std::move(texto); }
  void SetDto(double valor) { d_.DTO = valor; }
  void SetSaldo(double valor) { d_.SALDO = valor; }
  void SetTlfFijo(std::string texto) { d_.TLFFIJO = std::move(texto); }
  void SetFax(std::string texto) { d_.FAX = std::move(texto); }
  void SetActivo(char valor) { d_.ACTIVO = valor; }
  void SetCEE(char valor) { d_.CEE = valor; }
  void SetCtaContable(std::string texto) { d_.CTACONTABLE = std::move(texto); }
  void SetConRecargo(bool valor) { d_.conrecargo = valor; }
  void SetExentoIVA(bool valor) { d_.exentoiva = valor; }
  void SetDebe(double valor) { d_.DEBE = valor; }
  void SetCtaConAnticipos(std::string texto) { d_.CTACONANTICIPOS = std::move(texto); }
  void SetEFacturable(bool valor) { d_.EFACTURABLE = valor; }
  void SetTipoClienteHeineken(std::string texto) { d_.TIPOCLIENTE_HEINEKEN = std::move(texto); }
  void SetTipoEstablecimientoHeineken(std::string texto) {
    d_.TIPOESTABLECIMIENTO_HEINEKEN = std::move(texto);
  }
  void SetCodigoHeineken(std::string texto) { d_.CODIGO_HEINEKEN = std::move(texto); }
  void SetCodigoEstrellaGalicia(std::string texto) { d_.CODIGO_ESTRELLAGALICIA = std::move(texto); }
  void SetTipoClienteEstrellaGalicia(std::string texto) {
    d_.TIPOCLIENTE_ESTRELLAGALICIA = std::move(texto);
  }
  void SetCategoriaEstrellaGalicia(std::string texto) {
    d_.CATEGORIA_ESTRELLAGALICIA = std::move(texto);
  }
  void SetIntstCondiciones(std::string texto) { d_.INTST_CONDICIONES_ = std::move(texto); }
  void SetIntstNaturaleza(int32_t valor) { d_.INTST_NATURALEZA_ = valor; }
  void SetIntstTransporte(int32_t valor) { d_.INTST_TRANSPORTE_ = valor; }
  void SetIntstPuerto(int32_t valor) { d_.INTST_PUERTO_ = valor; }
  void SetIntstReg(int32_t valor) { d_.INTST_REG_ = valor; }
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
  TListaPropia<TSubcuenta>& GetSubcuentas() { return subcuentas_; }
  const TListaPropia<TSubcuenta>& GetSubcuentas() const { return subcuentas_; }
  TListaPropia<TAutomovil>& GetAutomoviles() { return automoviles_; }
  const TListaPropia<TAutomovil>& GetAutomoviles() const { return automoviles_; }
  bool GetGuardarSubcuentas() const { return GuardarSubcuentas; }
  void SetGuardarSubcuentas(bool valor) { GuardarSubcuentas = valor; }
  bool GetGuardarAutomoviles() const { return GuardarAutomoviles; }
  void SetGuardarAutomoviles(bool valor) { GuardarAutomoviles = valor; }

private:
  struct Columnas;  // the column table, in the source

  void LeerControlRiesgo(db::Command& row);
  // The CLIENTE row, inserted (alta) or updated; its rows affected. Every
  // text is checked against its column first.
  int GuardarFila(db::Statement& sql, bool alta);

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
  TListaPropia<TSubcuenta> subcuentas_;
  TListaPropia<TAutomovil> automoviles_;
  std::unique_ptr<TCentrosAdministrativos> centros_;
  std::unique_ptr<TBanco> bancoCobro_;  // attached to cuentaCobro_
  std::unique_ptr<TCuentaBancaria> cuentaCobro_;
  std::unique_ptr<TGrupoCliente> grupo_;
  std::unique_ptr<TTarjetaFidelizacion> tarjeta_;
  // The update rewrites the SUBCUENTA and AUTOMOVIL rows only when set.
  bool GuardarSubcuentas = false;
  bool GuardarAutomoviles = false;
};
