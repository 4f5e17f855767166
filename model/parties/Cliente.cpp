#include "model/parties/Cliente.h"

#include <string>
#include <utility>

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "model/parties/Automovil.h"
#include "model/parties/CentrosAdministrativos.h"
#include "model/parties/ContactoCliente.h"
#include "model/parties/DireccionEnvio.h"
#include "model/parties/GrupoCliente.h"
#include "model/parties/ObservacionSeguimiento.h"
#include "model/parties/PaisConservado.h"
#include "model/parties/PosibleCliente.h"
#include "model/parties/Ruta.h"
#include "model/parties/Subcuenta.h"
#include "model/parties/Vendedor.h"
#include "model/pos/TarjetaFidelizacion.h"
#include "model/pricing/TarifaVenta.h"
#include "model/treasury/Banco.h"
#include "model/treasury/CarteraCobros.h"
#include "model/treasury/CuentaBancaria.h"
#include "model/treasury/FormaPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/DialogService.h"

namespace {

// One-letter columns: the first character, NUL for an empty text.
char PrimerCaracter(const Variant& v) {
  const std::string texto = v.IsNull() ? std::string() : v.AsString();
  return texto.empty() ? '\0' : texto[0];
}
Variant DeCaracter(char c) { return Variant(c ? std::string(1, c) : std::string()); }

// The ERP trimmed blanks and control characters alike.
std::string SinBlancos(const std::string& texto) {
  size_t inicio = 0;
  size_t fin = texto.size();
  while (inicio < fin && static_cast<unsigned char>(texto[inicio]) <= ' ') ++inicio;
  while (fin > inicio && static_cast<unsigned char>(texto[fin - 1]) <= ' ') --fin;
  return texto.substr(inicio, fin - inicio);
}

int32_t Entero(const Variant& v) { return v.IsNull() ? 0 : v.AsInteger(); }

}  // namespace

struct TCliente::Columnas {
  using T = columnas::Tabla<TCliente, &TCliente::d_>;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;
  using Columna = columnas::Columna<TCliente>;

  template <char Datos::*M>
  static Variant LeerLetra(const TCliente& o) {
    return DeCaracter(o.d_.*M);
  }
  template <char Datos::*M>
  static void EscribirLetra(TCliente& o, const Variant& v) {
    o.d_.*M = PrimerCaracter(v);
  }
  template <char Datos::*M>
  static constexpr Columna Letra(const char* nombre) {
    return T::Propia(nombre, Tipo::Texto, LeerLetra<M>, EscribirLetra<M>, Regla::Normal, 1)
        .Opcional();
  }

  // The companions' codes: their objects clear and copy them.
  static Variant LeerProvincia(const TCliente& o) { return Variant(o.provincia_.GetProvincia()); }
  static void EscribirProvincia(TCliente& o, const Variant& v) {
    o.provincia_.SetProvincia(Entero(v));
  }
  static Variant LeerPais(const TCliente& o) { return Variant(o.pais_.GetPais()); }
  static void EscribirPais(TCliente& o, const Variant& v) {
    const int32_t codigo = Entero(v);
    o.provincia_.GetPais().SetPais(codigo);
    o.pais_.SetPais(codigo);
  }
  static Variant LeerVendedor(const TCliente& o) { return o.vendedor_->GetCodigo(); }
  static void EscribirVendedor(TCliente& o, const Variant& v) {
    o.vendedor_->SetVendedor(v.IsNull() ? std::string() : v.AsString());
  }
  static Variant LeerTablaDtos(const TCliente& o) { return Variant(o.tablaDtos_->GetTarifa()); }
  static void EscribirTablaDtos(TCliente& o, const Variant& v) {
    o.tablaDtos_->SetTarifa(Entero(v));
  }
  template <int G>
  static Variant LeerCentro(const TCliente& o) {
    return Variant(o.centros_->GetCodigo(static_cast<TCentrosAdministrativos::Grupo>(G)));
  }
  template <int G>
  static void EscribirCentro(TCliente& o, const Variant& v) {
    o.centros_->SetCodigo(static_cast<TCentrosAdministrativos::Grupo>(G),
                          v.IsNull() ? std::string() : v.AsString());
  }
  static Variant LeerEntidadCobro(const TCliente& o) {
    return Variant(static_cast<int64_t>(o.bancoCobro_->GetEntidad()));
  }
  static void EscribirEntidadCobro(TCliente& o, const Variant& v) {
    o.bancoCobro_->SetEntidad(static_cast<uint32_t>(Entero(v)));
  }
  static Variant LeerSucursalCobro(const TCliente& o) {
    return Variant(static_cast<int64_t>(o.bancoCobro_->GetSucursal()));
  }
  static void EscribirSucursalCobro(TCliente& o, const Variant& v) {
    o.bancoCobro_->SetSucursal(static_cast<uint32_t>(Entero(v)));
  }
  static Variant LeerCuentaCobro(const TCliente& o) { return Variant(o.cuentaCobro_->GetCuenta()); }
  static void EscribirCuentaCobro(TCliente& o, const Variant& v) {
    o.cuentaCobro_->SetCuenta(v.IsNull() ? 0.0 : v.AsDouble());
  }
  // Consent is signed for any value above 0; NULL, 0 and -1 are not.
  static Variant LeerLopd(const TCliente& o) { return Variant(o.d_.LOPD_FIRMADO ? 1 : 0); }
  static void EscribirLopd(TCliente& o, const Variant& v) {
    o.d_.LOPD_FIRMADO = !v.IsNull() && v.AsInt64() > 0;
  }

  // Every column of the row with its member, width and rule; the load reads
  // them in the groups below, in the order the ERP always has.
  static const std::array<Columna, 99> kTabla;

  static constexpr const char* kGrupo1[] = {
      "CLIENTE_",  "NIF",          "NOMBRE",         "APELLIDO1",
      "APELLIDO2", "DIRECCION",    "POBLACION",      "CPOSTAL",
      "PROVINCIA", "PAIS",         "PROVINCIA_",     "PAIS_",
      "EMAIL",     "CONRECARGO",   "EXENTOIVA",      "FECHAALTA",
      "DTO",       "SALDO",        "DEBE",           "HABER",
      "EMAIL",  // read again: the ERP always did
      "WWW",       "NOMCOMERCIAL", "TARIFA",         "TLFFIJO",
      "TLFMOVIL",  "FAX",          "FECHAULTFACTURA"};
  static constexpr const char* kGrupo2[] = {"ACTIVO", "OBS_ESTADO", "CEE", "TIPOOPER", "IMPRIESGO"};
  static constexpr const char* kGrupo3[] = {
      "OBSERVACIONES", "CTACONTABLE",  "RECFINANCIERO", "NCOPIASDOCS", "DIAPAGO1",
      "DIAPAGO2",      "DIAPAGO3",     "CLIVALIDADO",   "ORDENRUTA",   "VENDEDOR_CLI",
      "TABLA_DTOS",    "PORRETENCION", "INCREMENTO",    "EAN13"};
  static constexpr const char* kGrupo4[] = {"CTACONANTICIPOS",
                                            "ANTICIPOS",
                                            "EFACTURABLE",
                                            "TIPOEFACTURA",
                                            "AGRUPAR_SCTA",
                                            "ROMPER_ALB",
                                            "TIPOCLIENTE_HEINEKEN",
                                            "TIPOESTABLECIMIENTO_HEINEKEN",
                                            "CODIGO_HEINEKEN",
                                            "CODIGO_ESTRELLAGALICIA",
                                            "TIPOCLIENTE_ESTRELLAGALICIA",
                                            "CATEGORIA_ESTRELLAGALICIA",
                                            "CODIGO_CLAS",
                                            "SINCRONIZADO",
                                            "TIMEUPDATE",
                                            "FECHA_NAC",
                                            "AVISO_CUMPLE",
                                            "PATH_CARPETA_DOCUMENTACION",
                                            "ULT_FELICITACION",
                                            "DTO_MAT",
                                            "DTO_MO",
                                            "DTO_MAQ",
                                            "DTO_ITEMS",
                                            "TARIFA_REP",
                                            "ROMPER_POR_ORDEN",
                                            "AGRUPAR_POR_MATRICULA",
                                            "INTST_CONDICIONES_",
                                            "INTST_NATURALEZA_",
                                            "INTST_TRANSPORTE_",
                                            "INTST_PUERTO_",
                                            "INTST_REG_",
                                            "LONGITUD",
                                            "LATITUD",
                                            "OC_CODIGO",
                                            "OG_CODIGO",
                                            "UT_CODIGO"};
  static constexpr const char* kGrupo5[] = {"ENTIDAD_COBRO",    "SUCURSAL_COBRO", "CUENTA_COBRO",
                                            "ENVIO_DOCS_EMAIL", "LOPD_FIRMADO",   "LOPD_FECFIRMA"};
  static constexpr const char* kGrupo6[] = {"SEXO", "ENVIO_FELICITACIONES", "ENVIO_PROMOCIONES",
                                            "ENVIO_RECORDCITAS"};

  // What the load looks for must be in the table: a test checks these.
  static inline const columnas::Registro kRegistro1{"CLIENTE", "load (1)", kGrupo1};
  static inline const columnas::Registro kRegistro2{"CLIENTE", "load (2)", kGrupo2};
  static inline const columnas::Registro kRegistro3{"CLIENTE", "load (3)", kGrupo3};
  static inline const columnas::Registro kRegistro4{"CLIENTE", "load (4)", kGrupo4};
  static inline const columnas::Registro kRegistro5{"CLIENTE", "load (5)", kGrupo5};
  static inline const columnas::Registro kRegistro6{"CLIENTE", "load (6)", kGrupo6};

  static constexpr const char* kSelect =
      "SELECT C.*, FP.*, RT.*, CB.*, B.*, GC.*, FTT.* \n"
      "FROM CLIENTE C \n"
      "LEFT OUTER JOIN FORMAPAGO FP ON C.FORMAPAGO_=FP.FORMAPAGO_ \n"
      "LEFT OUTER JOIN RUTA RT ON C.RUTA_=RT.RUTA_ \n"
      "LEFT OUTER JOIN CUENTABANCARIA CB ON C.CUENTA_=CB.CUENTA_ AND C.ENTIDAD=CB.ENTIDAD AND "
      "C.SUCURSAL=CB.SUCURSAL \n"
      "LEFT OUTER JOIN BANCO B ON CB.ENTIDAD=B.ENTIDAD AND CB.SUCURSAL=B.SUCURSAL \n"
      "LEFT OUTER JOIN GRUPO_CLIENTE GC ON GC.GRUPO_CLIENTE_=C.GRUPO\n"
      "LEFT OUTER JOIN FIDE_TIPO_TARJETA FTT ON FTT.FIDE_TT_TIPO_=C.TFIDE_TIPO_\n"
      "WHERE C.cliente_ = :cliente_";
  static constexpr const char* kDireccionesEnvio =
      "SELECT *\nFROM DIRECCIONENVIO\nWHERE CLIENTE_ = :CLIENTE_\nORDER BY NUMERO ASC";
  static constexpr const char* kContactos =
      "SELECT *\nFROM CONTACTOCLI\nWHERE CLIENTE_ = :CLIENTE_\nORDER BY NUMEROCONT_ ASC";
  static constexpr const char* kObservaciones =
      "SELECT *\nFROM OBSERVACIONES\nWHERE CLIENTE_ = :CLIENTE_\nORDER BY FECHA DESC";
  static constexpr const char* kDeleteObservaciones =
      "DELETE FROM OBSERVACIONES WHERE cliente_ = :cliente_";
  static constexpr const char* kDelete = "DELETE FROM CLIENTE WHERE CLIENTE_ = :CLIENTE_";

  static constexpr const char* kCodigosUsados =
      "SELECT cliente_ FROM cliente where cliente_>=:inicial and cliente_<=:final ORDER BY "
      "cliente_ ASC;";
  // A tax number longer than the NIF column matches no customer; bound as it
  // is, Firebird would refuse it with a truncation error instead.
  static constexpr size_t kAnchoNIF = 20;
  static constexpr const char* kMismoNIF =
      "SELECT CLIENTE_ FROM CLIENTE \n"
      "WHERE NIF=:NIF AND CLIENTE_<>:CLIENTE_";
  static constexpr const char* kUpdateSaldo =
      "UPDATE CLIENTE SET SALDO = :SALDO WHERE CLIENTE_ = :CLIENTE_";
  static constexpr const char* kUpdateDebeHaber =
      "UPDATE CLIENTE SET DEBE = :DEBE, HABER = :HABER WHERE CLIENTE_ = :CLIENTE_";
};

// Defined out of the struct: the helpers above are complete only after it.
const std::array<columnas::Columna<TCliente>, 99> TCliente::Columnas::kTabla = [] {
  using C = TCliente::Columnas;
  using T = C::T;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;
  using G = TCentrosAdministrativos::Grupo;
  (void)sizeof(G);
  return std::array<columnas::Columna<TCliente>, 99>{
      T::De<&Datos::CLIENTE_>("CLIENTE_").Opcional(),
      T::De<&Datos::conrecargo>("CONRECARGO", Regla::SiNo).Opcional(),
      T::De<&Datos::exentoiva>("EXENTOIVA", Regla::SiNo).Opcional(),
      T::Fecha<&Datos::FECHAALTA>("FECHAALTA").Opcional().InicialAhora(),
      T::De<&Datos::NOMBRE>("NOMBRE", 80).Opcional(),
      T::De<&Datos::APELLIDO1>("APELLIDO1", 40).Opcional(),
      T::De<&Datos::APELLIDO2>("APELLIDO2", 40).Opcional(),
      T::De<&Datos::NIF>("NIF", 20).Opcional(),
      T::De<&Datos::DIRECCION>("DIRECCION", 100).Opcional(),
      T::De<&Datos::POBLACION>("POBLACION", 50).Opcional(),
      T::De<&Datos::provincia>("PROVINCIA", 50).Opcional(),
      T::De<&Datos::CPOSTAL>("CPOSTAL", 10).Opcional(),
      T::De<&Datos::pais>("PAIS", 50).Opcional(),
      T::De<&Datos::DTO>("DTO").Opcional(),
      T::De<&Datos::email>("EMAIL", 100).Opcional(),
      T::De<&Datos::WWW>("WWW", 100).Opcional(),
      T::De<&Datos::NOMCOMERCIAL>("NOMCOMERCIAL", 80).Opcional(),
      T::De<&Datos::TARIFA>("TARIFA", 5).Opcional(),
      T::De<&Datos::DIAPAGO1>("DIAPAGO1").Opcional(),
      T::De<&Datos::DIAPAGO2>("DIAPAGO2").Opcional(),
      T::De<&Datos::DIAPAGO3>("DIAPAGO3").Opcional(),
      T::De<&Datos::ORDENRUTA>("ORDENRUTA", 10).Opcional(),
      T::De<&Datos::TLFFIJO>("TLFFIJO", 20).Opcional(),
      T::De<&Datos::TLFMOVIL>("TLFMOVIL", 20).Opcional(),
      T::De<&Datos::FAX>("FAX", 20).Opcional(),
      T::Fecha<&Datos::FECHAULTFACTURA>("FECHAULTFACTURA").Opcional(),
      C::Letra<&Datos::ACTIVO>("ACTIVO"),
      C::Letra<&Datos::CEE>("CEE"),
      T::De<&Datos::TIPOOPER>("TIPOOPER", 2).Opcional(),
      T::De<&Datos::IMPRIESGO>("IMPRIESGO").Opcional(),
      T::De<&Datos::OBSERVACIONES>("OBSERVACIONES", 2000).Opcional(),
      T::De<&Datos::CTACONTABLE>("CTACONTABLE", 20).Opcional(),
      T::De<&Datos::SALDO>("SALDO").Opcional(),
      T::De<&Datos::DEBE>("DEBE").Opcional(),
      T::De<&Datos::HABER>("HABER").Opcional(),
      T::De<&Datos::RECFINANCIERO>("RECFINANCIERO").Opcional(),
      T::Propia("VENDEDOR_CLI", Tipo::Texto, C::LeerVendedor, C::EscribirVendedor, Regla::Normal,
                10)
          .Opcional()
          .Aparte(),
      T::De<&Datos::OBS_ESTADO>("OBS_ESTADO", 255).Opcional(),
      T::Propia("TABLA_DTOS", Tipo::Entero, C::LeerTablaDtos, C::EscribirTablaDtos)
          .Opcional()
          .Aparte(),
      // Kept in 16 bits, as the ERP's field always was.
      T::De<&Datos::NCOPIASDOCS>("NCOPIASDOCS").Opcional().Inicial(1),
      T::De<&Datos::PORRETENCION>("PORRETENCION").Opcional(),
      T::De<&Datos::CLIVALIDADO>("CLIVALIDADO", Regla::SiNo).Opcional(),
      T::De<&Datos::INCREMENTO>("INCREMENTO").Opcional(),
      T::De<&Datos::EAN13>("EAN13", 13).Opcional(),
      T::De<&Datos::CTACONANTICIPOS>("CTACONANTICIPOS", 20).Opcional(),
      T::De<&Datos::ANTICIPOS>("ANTICIPOS").Opcional(),
      T::De<&Datos::EFACTURABLE>("EFACTURABLE", Regla::SiNo).Opcional(),
      T::De<&Datos::TIPOEFACTURA>("TIPOEFACTURA").Opcional(),
      T::Fecha<&Datos::FECHA_NAC>("FECHA_NAC").Opcional(),
      T::De<&Datos::AVISO_CUMPLE>("AVISO_CUMPLE", Regla::SiNo).Opcional(),
      T::De<&Datos::AGRUPAR_SCTA>("AGRUPAR_SCTA", Regla::SiNo).Opcional(),
      T::De<&Datos::ROMPER_ALB>("ROMPER_ALB", Regla::SiNo).Opcional(),
      T::De<&Datos::PATH_CARPETA_DOCUMENTACION>("PATH_CARPETA_DOCUMENTACION", 255).Opcional(),
      T::De<&Datos::CODIGO_HEINEKEN>("CODIGO_HEINEKEN", 20).Opcional(),
      T::De<&Datos::TIPOCLIENTE_HEINEKEN>("TIPOCLIENTE_HEINEKEN", 20).Opcional(),
      T::De<&Datos::TIPOESTABLECIMIENTO_HEINEKEN>("TIPOESTABLECIMIENTO_HEINEKEN", 20).Opcional(),
      T::De<&Datos::CODIGO_ESTRELLAGALICIA>("CODIGO_ESTRELLAGALICIA", 20).Opcional(),
      T::De<&Datos::TIPOCLIENTE_ESTRELLAGALICIA>("TIPOCLIENTE_ESTRELLAGALICIA", 20).Opcional(),
      T::De<&Datos::CATEGORIA_ESTRELLAGALICIA>("CATEGORIA_ESTRELLAGALICIA", 20).Opcional(),
      T::De<&Datos::CODIGO_CLAS>("CODIGO_CLAS", 20).Opcional(),
      T::De<&Datos::DTO_MAT>("DTO_MAT").Opcional(),
      T::De<&Datos::DTO_MO>("DTO_MO").Opcional(),
      T::De<&Datos::DTO_MAQ>("DTO_MAQ").Opcional(),
      T::De<&Datos::DTO_ITEMS>("DTO_ITEMS").Opcional(),
      T::De<&Datos::SINCRONIZADO>("SINCRONIZADO", Regla::SiNo).Opcional(),
      T::Fecha<&Datos::TIMEUPDATE>("TIMEUPDATE").Opcional().InicialAhora(),
      T::Propia("PROVINCIA_", Tipo::Entero, C::LeerProvincia, C::EscribirProvincia)
          .Opcional()
          .Aparte(),
      T::Propia("PAIS_", Tipo::Entero, C::LeerPais, C::EscribirPais).Opcional().Aparte(),
      T::De<&Datos::INTST_CONDICIONES_>("INTST_CONDICIONES_", 3).Opcional(),
      T::De<&Datos::INTST_NATURALEZA_>("INTST_NATURALEZA_").Opcional(),
      T::De<&Datos::INTST_TRANSPORTE_>("INTST_TRANSPORTE_").Opcional(),
      T::De<&Datos::INTST_PUERTO_>("INTST_PUERTO_").Opcional(),
      T::De<&Datos::INTST_REG_>("INTST_REG_").Opcional(),
      C::Letra<&Datos::CONTROL_RIESGO>("CONTROL_RIESGO"),
      C::Letra<&Datos::CONTROL_RIESGO_EN>("CONTROL_RIESGO_EN"),
      T::De<&Datos::TARIFA_REP>("TARIFA_REP").Opcional().Inicial(1),
      T::De<&Datos::ROMPER_POR_ORDEN>("ROMPER_POR_ORDEN", Regla::SiNo).Opcional(),
      T::De<&Datos::AGRUPAR_POR_MATRICULA>("AGRUPAR_POR_MATRICULA", Regla::SiNo).Opcional(),
      T::De<&Datos::LONGITUD>("LONGITUD").Opcional(),
      T::De<&Datos::LATITUD>("LATITUD").Opcional(),
      T::Propia("OC_CODIGO", Tipo::Texto, C::LeerCentro<TCentrosAdministrativos::kOficinaContable>,
                C::EscribirCentro<TCentrosAdministrativos::kOficinaContable>, Regla::Normal, 10)
          .Opcional()
          .Aparte(),
      T::Propia("OG_CODIGO", Tipo::Texto, C::LeerCentro<TCentrosAdministrativos::kOrganoGestor>,
                C::EscribirCentro<TCentrosAdministrativos::kOrganoGestor>, Regla::Normal, 10)
          .Opcional()
          .Aparte(),
      T::Propia("UT_CODIGO", Tipo::Texto,
                C::LeerCentro<TCentrosAdministrativos::kUnidadTramitadora>,
                C::EscribirCentro<TCentrosAdministrativos::kUnidadTramitadora>, Regla::Normal, 10)
          .Opcional()
          .Aparte(),
      T::Propia("ENTIDAD_COBRO", Tipo::Entero, C::LeerEntidadCobro, C::EscribirEntidadCobro)
          .Opcional()
          .Aparte(),
      T::Propia("SUCURSAL_COBRO", Tipo::Entero, C::LeerSucursalCobro, C::EscribirSucursalCobro)
          .Opcional()
          .Aparte(),
      T::Propia("CUENTA_COBRO", Tipo::Doble, C::LeerCuentaCobro, C::EscribirCuentaCobro)
          .Opcional()
          .Aparte(),
      T::De<&Datos::ENVIO_DOCS_EMAIL>("ENVIO_DOCS_EMAIL", Regla::SiNo).Opcional(),
      T::Fecha<&Datos::LOPD_FECFIRMA>("LOPD_FECFIRMA").Opcional(),
      T::Propia("LOPD_FIRMADO", Tipo::Entero, C::LeerLopd, C::EscribirLopd).Opcional(),
      T::De<&Datos::SEXO>("SEXO", 1).Opcional(),
      T::De<&Datos::ENVIO_FELICITACIONES>("ENVIO_FELICITACIONES", Regla::SiNo)
          .Opcional()
          .Inicial(1),
      T::De<&Datos::ENVIO_PROMOCIONES>("ENVIO_PROMOCIONES", Regla::SiNo).Opcional(),
      T::De<&Datos::ENVIO_RECORDCITAS>("ENVIO_RECORDCITAS", Regla::SiNo).Opcional().Inicial(1),
      T::Fecha<&Datos::ULT_FELICITACION>("ULT_FELICITACION").Opcional(),
      T::De<&Datos::IDSINQRO>("IDSINQRO").SinCarga().Aparte(),
  };
}();

// ---------------------------------------------------------------------------
// Construction and destruction, in the order the ERP always created and
// freed the customer's parts.

TCliente::TCliente() : TCliente(std::make_unique<TCarteraCobros>()) {}

TCliente::TCliente(std::unique_ptr<TCarteraCobros> cartera) {
  titulo_ = "Cliente";
  codigoObjeto_ = "CLIEN";
  tabla_ = "CLIENTE";
  campoClave_ = "CLIENTE_";
  claveNumerica_ = true;
  formaPago_ = std::make_unique<TFormaPago>();
  ruta_ = std::make_unique<TRuta>();
  cuentaBancaria_ = std::make_unique<TCuentaBancaria>();
  bancoCuenta_ = std::make_unique<TBanco>();
  cuentaBancaria_->SetBanco(bancoCuenta_.get());
  cartera_ = std::move(cartera);
  cartera_->SetCliente(this);
  vendedor_ = std::make_unique<TVendedor>();
  tablaDtos_ = std::make_unique<TTarifaVenta>();
  centros_ = std::make_unique<TCentrosAdministrativos>();
  cuentaCobro_ = std::make_unique<TCuentaBancaria>();
  bancoCobro_ = std::make_unique<TBanco>();
  cuentaCobro_->SetBanco(bancoCobro_.get());
  grupo_ = std::make_unique<TGrupoCliente>();
  tarjeta_ = std::make_unique<TTarjetaFidelizacion>();
}

TCliente::~TCliente() {
  ClearObservaciones();
  ClearDireccionesEnvio();
  ClearContactos();
  formaPago_.reset();
  ruta_.reset();
  cuentaBancaria_->SetBanco(nullptr);
  bancoCuenta_.reset();
  cuentaBancaria_.reset();
  cartera_.reset();
  vendedor_.reset();
  tablaDtos_.reset();
  ClearSubcuentas();
  ClearAutomoviles();
  centros_.reset();
  cuentaCobro_->SetBanco(nullptr);
  bancoCobro_.reset();
  cuentaCobro_.reset();
  grupo_.reset();
  tarjeta_.reset();
}

// ---------------------------------------------------------------------------
// Clear

void TCliente::Clear() {
  // Fields (steps 1, 3, 5, 9, 10 and 11 of the ERP's order): the table's
  // values, then the texts and letters whose cleared value is not empty.
  columnas::Limpiar<TCliente>(Columnas::kTabla, *this);
  d_.TARIFA = "1";
  d_.ACTIVO = 'S';
  d_.CEE = 'N';
  d_.TIPOOPER = "01";
  d_.CONTROL_RIESGO = 'N';
  d_.CONTROL_RIESGO_EN = 'F';
  // Objects and lists, in the ERP's order.
  provincia_.Clear();
  pais_.Clear();
  grupo_->Clear();
  ClearObservaciones();
  ClearDireccionesEnvio();
  ClearContactos();
  ClearSubcuentas();
  ClearAutomoviles();
  formaPago_->Clear();
  vendedor_->Clear();
  ruta_->Clear();
  cuentaBancaria_->Clear();
  bancoCuenta_->Clear();
  // The portfolio's error is the user's to see; the customer is cleared
  // whatever it says.
  try {
    cartera_->Clear();
  } catch (const Exception& e) {
    ui::ShowMessage("", e.Message(), ui::MsgIcon::None);
  }
  tablaDtos_->Clear();
  centros_->Clear();
  cuentaCobro_->Clear();
  bancoCobro_->Clear();
  tarjeta_->Clear();
  GuardarSubcuentas = false;
  GuardarAutomoviles = false;
  SetFlags(true, false, false);
}

// ---------------------------------------------------------------------------
// Load

void TCliente::LeerControlRiesgo(db::Command& row) {
  db::Field* riesgo = row.FindField("CONTROL_RIESGO");
  if (!riesgo) return;
  // A NULL risk control is none, counted on invoices.
  if (riesgo->IsNull()) {
    d_.CONTROL_RIESGO = 'N';
    d_.CONTROL_RIESGO_EN = 'F';
    return;
  }
  static constexpr const char* kColumnas[] = {"CONTROL_RIESGO", "CONTROL_RIESGO_EN"};
  columnas::CargarColumnas<TCliente>(Columnas::kTabla, *this, row, kColumnas);
}

int TCliente::SetDatosConResultado(db::Command& row) {
  using columnas::CargarColumnas;
  try {
    CargarColumnas<TCliente>(Columnas::kTabla, *this, row, Columnas::kGrupo1);
    grupo_->SetDatosConResultado(row);
    CargarColumnas<TCliente>(Columnas::kTabla, *this, row, Columnas::kGrupo2);
    d_.TIPOOPER = SinBlancos(d_.TIPOOPER);
    LeerControlRiesgo(row);
    CargarColumnas<TCliente>(Columnas::kTabla, *this, row, Columnas::kGrupo3);
    // The joined row's first column of a name wins: the bank reads the
    // customer's PROVINCIA_ and PAIS_, the payment method its CTACONTABLE.
    cuentaBancaria_->SetDatos(row);
    bancoCuenta_->SetDatos(row);
    formaPago_->SetDatos(row);
    ruta_->SetDatos(row);
    CargarColumnas<TCliente>(Columnas::kTabla, *this, row, Columnas::kGrupo4);
    centros_->SetDatos(row);
    CargarColumnas<TCliente>(Columnas::kTabla, *this, row, Columnas::kGrupo5);
    if (tarjeta_->SetDatosConResultado(row) == 0) return 0;
    tarjeta_->SetCliente(this);
    CargarColumnas<TCliente>(Columnas::kTabla, *this, row, Columnas::kGrupo6);
  } catch (const Exception&) {
    return 0;
  }
  SetFlags(false, false, true);
  return 1;
}

// ---------------------------------------------------------------------------
// Lookup and lists

int TCliente::Select(db::Query& query) {
  query.SetSQL(Columnas::kSelect);
  query.ParamByName("cliente_").SetInteger(d_.CLIENTE_);
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    SetDatosConResultado(query);
    centros_->Select(query);
    provincia_.Select(query);
    // A stored country the table lacks stays, or the next save would write
    // Spain over it.
    SelectPaisConservando(pais_, query);
    LoadDireccionesEnvio(query);
    LoadContactos(query);
    // Nothing loads the sub-accounts and vehicles: what the caller put there
    // stays, and only an edit of the caller's marks them to be saved.
    GuardarSubcuentas = false;
    GuardarAutomoviles = false;
    LoadObservaciones(query);
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  return count;
}

namespace {

// The shape of the three list loaders: the owner's rows in the statement's
// order, one new item each.
template <class Item, class Lista, class Cargar>
int CargarLista(db::Query& query, const char* texto, int32_t cliente, Lista& lista, Cargar cargar) {
  lista.Clear();
  query.SetSQL(texto);
  query.ParamByName("CLIENTE_").SetInteger(cliente);
  query.Open();
  for (bool hay = !query.IsEmpty(); hay && !query.Eof(); hay = query.Next()) {
    Item* item = lista.Add();
    cargar(*item, query);
  }
  const int count = query.RecordCount();
  query.Close();
  return count;
}

}  // namespace

int TCliente::LoadDireccionesEnvio(db::Query& query) {
  return CargarLista<TDireccionEnvio>(query, Columnas::kDireccionesEnvio, d_.CLIENTE_, direcciones_,
                                      [](TDireccionEnvio& d, db::Query& q) { d.SetDatos(q); });
}

int TCliente::LoadContactos(db::Query& query) {
  return CargarLista<TContactoCliente>(query, Columnas::kContactos, d_.CLIENTE_, contactos_,
                                       [](TContactoCliente& c, db::Query& q) { c.SetDatos(q); });
}

int TCliente::LoadObservaciones(db::Query& query) {
  return CargarLista<TObservacionSeguimiento>(query, Columnas::kObservaciones, d_.CLIENTE_,
                                              observaciones_,
                                              [this](TObservacionSeguimiento& o, db::Query& q) {
                                                o.SetDatos(q);
                                                o.SetCliente(this);
                                              });
}

void TCliente::ClearDireccionesEnvio() { direcciones_.Clear(); }
void TCliente::ClearContactos() { contactos_.Clear(); }
void TCliente::ClearObservaciones() { observaciones_.Clear(); }

void TCliente::ClearSubcuentas() {
  subcuentas_.Clear();
  GuardarSubcuentas = false;
}

void TCliente::ClearAutomoviles() {
  automoviles_.Clear();
  GuardarAutomoviles = false;
}

// ---------------------------------------------------------------------------
// Delete

int TCliente::DeleteObservaciones(db::Statement& sql) {
  sql.SetSQL(Columnas::kDeleteObservaciones);
  sql.ParamByName("cliente_").SetInteger(d_.CLIENTE_);
  return ExecuteAndClose(sql);
}

int TCliente::Delete(db::Statement& sql) {
  DeleteObservaciones(sql);
  sql.SetSQL(Columnas::kDelete);
  sql.ParamByName("CLIENTE_").SetInteger(d_.CLIENTE_);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, false);
  return rows;
}

// ---------------------------------------------------------------------------
// Copy, key and names

void TCliente::Assign(const TCliente& other) {
  const TDateTime ultFelicitacion = d_.ULT_FELICITACION;
  columnas::Copiar<TCliente>(Columnas::kTabla, *this, other);
  d_.ULT_FELICITACION = ultFelicitacion;
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
  vendedor_->Assign(*other.vendedor_);
  formaPago_->Assign(*other.formaPago_);
  ruta_->Assign(*other.ruta_);
  tablaDtos_->Assign(*other.tablaDtos_);
  grupo_->Assign(*other.grupo_);
  centros_->Assign(*other.centros_);
  tarjeta_->Assign(*other.tarjeta_);
  cuentaBancaria_->Assign(*other.cuentaBancaria_);
  cuentaCobro_->Assign(*other.cuentaCobro_);
  direcciones_.Clear();
  for (const TDireccionEnvio& origen : other.direcciones_) {
    TDireccionEnvio* copia = direcciones_.Add();
    copia->Assign(origen);
    copia->SetCliente(this);
  }
  subcuentas_.Clear();
  for (const TSubcuenta& origen : other.subcuentas_) {
    TSubcuenta* copia = subcuentas_.Add();
    copia->Assign(origen);
    copia->GetCliente().SetCliente(origen.GetCliente().GetCliente());
  }
  automoviles_.Clear();
  for (const TAutomovil& origen : other.automoviles_) automoviles_.Add()->Assign(origen);
  GuardarSubcuentas = other.GuardarSubcuentas;
  GuardarAutomoviles = other.GuardarAutomoviles;
}

// ---------------------------------------------------------------------------
// Free code, same tax number, balances, prospects

int32_t TCliente::GetPrimerCodigoLibre(db::Query& query, int32_t inicial, int32_t final) {
  const TNumerosUsados usados{Columnas::kCodigosUsados, "inicial", [final](db::Command& q) {
                                q.ParamByName("final").SetInteger(final);
                              }};
  const TTramoLibre tramo{inicial, final,
                          "No quedan códigos de cliente libres entre " + std::to_string(inicial) +
                              " y " + std::to_string(final) + "."};
  return static_cast<int32_t>(TNumeracion::PrimerNumeroLibre(query, usados, tramo));
}

int32_t TCliente::GetClienteMismoNIF(const std::string& nif, db::Query& query) const {
  query.Close();
  if (!columnwidth::Fits(nif, Columnas::kAnchoNIF)) return 0;  // no customer has it
  query.SetSQL(Columnas::kMismoNIF);
  query.ParamByName("NIF").SetString(nif);
  query.ParamByName("CLIENTE_").SetInteger(d_.CLIENTE_);
  int32_t codigo = 0;
  if (query.OpenFirst()) codigo = query.FieldByName("CLIENTE_").AsInteger();
  query.Close();
  return codigo;
}

int TCliente::UpdateSaldo(db::Statement& sql) const {
  sql.SetSQL(Columnas::kUpdateSaldo);
  sql.ParamByName("CLIENTE_").SetInteger(d_.CLIENTE_);
  sql.ParamByName("SALDO").SetDouble(d_.SALDO);
  return ExecuteAndClose(sql);
}

int TCliente::UpdateDebeHaber(db::Statement& sql, double debe, double haber) const {
  sql.SetSQL(Columnas::kUpdateDebeHaber);
  sql.ParamByName("CLIENTE_").SetInteger(d_.CLIENTE_);
  sql.ParamByName("DEBE").SetDouble(debe);
  sql.ParamByName("HABER").SetDouble(haber);
  return ExecuteAndClose(sql);
}

TCliente& TCliente::AssignPosibleCliente(const TPosibleCliente& posible) {
  const TPosibleCliente::Datos& p = posible.GetDatos();
  d_.NIF = p.NIF;
  d_.NOMBRE = p.NOMBRE;
  d_.DIRECCION = p.DIRECCION;
  d_.POBLACION = p.POBLACION;
  d_.provincia = p.PROVINCIA;
  d_.pais = p.PAIS;
  d_.email = p.EMAIL;
  d_.NOMCOMERCIAL = p.NOMCOMERCIAL;
  d_.CPOSTAL = p.CPOSTAL;
  d_.TLFFIJO = p.TLFFIJO;
  d_.TLFMOVIL = p.TLFMOVIL;
  d_.FAX = p.FAX;
  vendedor_->Assign(posible.GetVendedor());
  d_.OBSERVACIONES = p.OBSERVACIONES;
  // The day of the conversion, without its time.
  d_.FECHAALTA = static_cast<TDateTime>(DateOf(Now()));
  provincia_.Assign(posible.GetProvincia());
  pais_.Assign(posible.GetPais());
  return *this;
}

Variant TCliente::GetCodigo() const { return Variant(d_.CLIENTE_); }
void TCliente::SetCodigo(const Variant& codigo) { d_.CLIENTE_ = codigo.AsInteger(); }
std::string TCliente::GetNombre() const { return d_.NOMBRE; }
std::string TCliente::GetNombreSecundario() const { return {}; }
