/*
 * Stores a customer in the CLIENTE table, with its child rows in OBSERVACIONES, DIRECCIONENVIO,
 * CONTACTOCLI, SUBCUENTA and AUTOMOVIL. One column table in TCliente::Columnas drives clearing,
 * copying, loading and binding; SQL text and hand-written rules cover the columns whose values
 * live in companion objects or follow special cases. Select loads the joined row in six column
 * groups, with the companions' own fills placed between them. It then reuses the same query for
 * the centres, province, country and each child list, so the order of steps matters. Insert and
 * Update build their statement text from kFila, check every width before running anything, and use
 * a savepoint to undo partial work.
 */
#include "model/parties/Cliente.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "model/parties/Automovil.h"
#include "model/parties/CentrosAdministrativos.h"
#include "model/parties/ContactoCliente.h"
#include "model/parties/DireccionEnvio.h"
#include "model/parties/GrupoCliente.h"
#include "model/parties/NombreOTexto.h"
#include "model/parties/ObservacionSeguimiento.h"
#include "model/parties/PaisConservado.h"
#include "model/parties/PosibleCliente.h"
#include "model/parties/Ruta.h"
#include "model/parties/Subcuenta.h"
#include "model/parties/Vendedor.h"
#include "model/pos/TarjetaFidelizacion.h"
#include "model/pos/TipoTarjetaFidelizacion.h"
#include "model/pricing/TarifaVenta.h"
#include "model/treasury/Banco.h"
#include "model/treasury/CarteraCobros.h"
#include "model/treasury/CuentaBancaria.h"
#include "model/treasury/FormaPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"

namespace {

// One-letter columns: the first character, NUL for an empty text.
char PrimerCaracter(const Variant& v) {
  // NULL and an empty text both give an empty string, so both read back as NUL.
  const std::string texto = v.IsNull() ? std::string() : v.AsString();
  // Only the first character is kept: a stored "SI" loads as 'S' and saves back as "S".
  return texto.empty() ? '\0' : texto[0];
}
// NUL becomes an empty text, which the column's rules then treat as empty; any other character
// becomes a one-character text.
Variant DeCaracter(char c) { return Variant(c ? std::string(1, c) : std::string()); }

// The ERP trimmed blanks and control characters alike.
std::string SinBlancos(const std::string& texto) {
  // Bytes are compared as unsigned, so UTF-8 bytes above 127 are kept; everything at or below the
  // space (tab, newline, NUL) is cut from both ends, so " 01\t" becomes "01".
  size_t inicio = 0;
  size_t fin = texto.size();
  while (inicio < fin && static_cast<unsigned char>(texto[inicio]) <= ' ') ++inicio;
  while (fin > inicio && static_cast<unsigned char>(texto[fin - 1]) <= ' ') --fin;
  // An all-blank text leaves inicio equal to fin, so the result is "".
  return texto.substr(inicio, fin - inicio);
}

// NULL reads as 0, so the companions' code setters get 0 for a missing value.
int32_t Entero(const Variant& v) { return v.IsNull() ? 0 : v.AsInteger(); }

}  // namespace

// Holds the column table, the load groups, every SQL text and the statement builders. It also
// holds the readers and writers for columns whose value lives in a companion object rather than in
// d_.
struct TCliente::Columnas {
  using T = columnas::Tabla<TCliente, &TCliente::d_>;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;
  using Columna = columnas::Columna<TCliente>;

  // One instantiation per member pointer, so each letter column gets its own plain function for
  // the table to store.
  template <char Datos::*M>
  static Variant LeerLetra(const TCliente& o) {
    return DeCaracter(o.d_.*M);
  }
  template <char Datos::*M>
  static void EscribirLetra(TCliente& o, const Variant& v) {
    o.d_.*M = PrimerCaracter(v);
  }
  // A one-character text column marked optional; this is the only column kind here that is not
  // built through T::De or T::Fecha.
  template <char Datos::*M>
  static constexpr Columna Letra(const char* nombre) {
    return T::Propia(nombre, Tipo::Texto, LeerLetra<M>, EscribirLetra<M>, Regla::Normal, 1)
        .Opcional();
  }

  // The companions' codes: their objects clear and copy them.
  static Variant LeerProvincia(const TCliente& o) { return Variant(o.provincia_.GetProvincia()); }
  // Only the province's code changes; its name stays as it was until something loads it.
  static void EscribirProvincia(TCliente& o, const Variant& v) {
    o.provincia_.SetProvincia(Entero(v));
  }
  static Variant LeerPais(const TCliente& o) { return Variant(o.pais_.GetPais()); }
  // The country code is written to the customer's country and to the province's country, so the
  // two agree after a load. LeerPais reads only pais_.
  static void EscribirPais(TCliente& o, const Variant& v) {
    const int32_t codigo = Entero(v);
    o.provincia_.GetPais().SetPais(codigo);
    o.pais_.SetPais(codigo);
  }
  // A salesperson "0" is none, as an empty one: both store NULL.
  static Variant LeerVendedor(const TCliente& o) {
    // With the NuloSiVacio rule on VENDEDOR_CLI, a code of "0" and an empty code both end up as
    // NULL in the row.
    const std::string& codigo = o.vendedor_->Vendedor;
    return Variant(codigo == "0" ? std::string() : codigo);
  }
  static void EscribirVendedor(TCliente& o, const Variant& v) {
    // NULL reads as an empty salesperson code.
    o.vendedor_->SetVendedor(v.IsNull() ? std::string() : v.AsString());
  }
  static Variant LeerTablaDtos(const TCliente& o) { return Variant(o.tablaDtos_->GetTarifa()); }
  static void EscribirTablaDtos(TCliente& o, const Variant& v) {
    // The rate table is kept by its integer code; NULL gives 0, which NuloSiCero writes back as
    // NULL.
    o.tablaDtos_->SetTarifa(Entero(v));
  }
  template <int G>
  static Variant LeerCentro(const TCliente& o) {
    // G is the group index 0, 1 or 2 cast to the enum; each of OC_CODIGO, OG_CODIGO and UT_CODIGO
    // has its own instantiation.
    return Variant(o.centros_->GetCodigo(static_cast<TCentrosAdministrativos::Grupo>(G)));
  }
  template <int G>
  static void EscribirCentro(TCliente& o, const Variant& v) {
    o.centros_->SetCodigo(static_cast<TCentrosAdministrativos::Grupo>(G),
                          v.IsNull() ? std::string() : v.AsString());
  }
  static Variant LeerEntidadCobro(const TCliente& o) {
    // The bank's unsigned entity is widened to 64 bits, so values above INT32_MAX stay positive in
    // the Variant.
    return Variant(static_cast<int64_t>(o.bancoCobro_->GetEntidad()));
  }
  static void EscribirEntidadCobro(TCliente& o, const Variant& v) {
    // The stored integer goes through Entero, so NULL becomes entity 0, and is then cast to the
    // bank's unsigned code.
    o.bancoCobro_->SetEntidad(static_cast<uint32_t>(Entero(v)));
  }
  static Variant LeerSucursalCobro(const TCliente& o) {
    return Variant(static_cast<int64_t>(o.bancoCobro_->GetSucursal()));
  }
  static void EscribirSucursalCobro(TCliente& o, const Variant& v) {
    // Same path as the entity: NULL gives branch 0, which NuloSiCero writes back as NULL.
    o.bancoCobro_->SetSucursal(static_cast<uint32_t>(Entero(v)));
  }
  // The account numbers as the key columns hold them: truncated toward zero.
  static Variant LeerCuentaCobro(const TCliente& o) {
    return Variant(TCuentaBancaria::NumeroEntero(o.cuentaCobro_->GetCuenta()));
  }
  static Variant LeerCuenta(const TCliente& o) {
    return Variant(TCuentaBancaria::NumeroEntero(o.cuentaBancaria_->GetCuenta()));
  }
  static Variant LeerRuta(const TCliente& o) { return Variant(o.ruta_->GetRuta()); }
  static Variant LeerGrupo(const TCliente& o) { return Variant(o.grupo_->GetGrupoCliente()); }
  static void EscribirCuentaCobro(TCliente& o, const Variant& v) {
    // The collection account is held as a double; NULL loads as 0.0.
    o.cuentaCobro_->SetCuenta(v.IsNull() ? 0.0 : v.AsDouble());
  }
  // Consent is signed for any value above 0; NULL, 0 and -1 are not.
  static Variant LeerLopd(const TCliente& o) { return Variant(o.d_.LOPD_FIRMADO ? 1 : 0); }
  // Signed always reads back as 1, so a stored 2 saves as 1, and a stored -1 saves as 0, which
  // NuloSiCero then turns into NULL.
  static void EscribirLopd(TCliente& o, const Variant& v) {
    o.d_.LOPD_FIRMADO = !v.IsNull() && v.AsInt64() > 0;
  }

  // Every column of the row with its member, width and rule; the load reads
  // them in the groups below, in the order the ERP always has, and the save
  // binds them by name (the columns with a rule of their own beside it, in
  // GuardarFila).
  static const std::vector<Columna> kTabla;

  // The first load group, read in this order. EMAIL appears twice, so the same column is loaded
  // twice.
  static constexpr const char* kGrupo1[] = {
      "CLIENTE_",  "NIF",          "NOMBRE",         "APELLIDO1",
      "APELLIDO2", "DIRECCION",    "POBLACION",      "CPOSTAL",
      "PROVINCIA", "PAIS",         "PROVINCIA_",     "PAIS_",
      "EMAIL",     "CONRECARGO",   "EXENTOIVA",      "FECHAALTA",
      "DTO",       "SALDO",        "DEBE",           "HABER",
      "EMAIL",  // read again: the ERP always did
      "WWW",       "NOMCOMERCIAL", "TARIFA",         "TLFFIJO",
      "TLFMOVIL",  "FAX",          "FECHAULTFACTURA"};
  // Read right after the group's fill. TIPOOPER is trimmed as soon as this group is loaded, and
  // the risk control columns are read by hand after it.
  static constexpr const char* kGrupo2[] = {"ACTIVO", "OBS_ESTADO", "CEE", "TIPOOPER", "IMPRIESGO"};
  // Loaded before the bank account, bank, payment method and route fill themselves from the same
  // row.
  static constexpr const char* kGrupo3[] = {
      "OBSERVACIONES", "CTACONTABLE",  "RECFINANCIERO", "NCOPIASDOCS", "DIAPAGO1",
      "DIAPAGO2",      "DIAPAGO3",     "CLIVALIDADO",   "ORDENRUTA",   "VENDEDOR_CLI",
      "TABLA_DTOS",    "PORRETENCION", "INCREMENTO",    "EAN13"};
  // Ends with the three centre codes, which EscribirCentro puts into the centres object;
  // centros_->SetDatos runs right after this group.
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
  // The collection bank, account and consent columns. They are read before the loyalty card's
  // fill, which can end the load.
  static constexpr const char* kGrupo5[] = {"ENTIDAD_COBRO",    "SUCURSAL_COBRO", "CUENTA_COBRO",
                                            "ENVIO_DOCS_EMAIL", "LOPD_FIRMADO",   "LOPD_FECFIRMA"};
  // Reached only when the card's fill returns a nonzero result.
  static constexpr const char* kGrupo6[] = {"SEXO", "ENVIO_FELICITACIONES", "ENVIO_PROMOCIONES",
                                            "ENVIO_RECORDCITAS"};

  // What the load looks for must be in the table: a test checks these.
  static inline const columnas::Registro kRegistro1{"CLIENTE", "load (1)", kGrupo1};
  static inline const columnas::Registro kRegistro2{"CLIENTE", "load (2)", kGrupo2};
  static inline const columnas::Registro kRegistro3{"CLIENTE", "load (3)", kGrupo3};
  static inline const columnas::Registro kRegistro4{"CLIENTE", "load (4)", kGrupo4};
  static inline const columnas::Registro kRegistro5{"CLIENTE", "load (5)", kGrupo5};
  static inline const columnas::Registro kRegistro6{"CLIENTE", "load (6)", kGrupo6};

  // Left outer joins keep exactly one row per customer even without a payment method, route,
  // account, bank, group or card type. C.* comes first, so a name lookup finds the customer's own
  // column before a joined one with the same name.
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
  // NUMERO order is the order of the address list.
  static constexpr const char* kDireccionesEnvio =
      "SELECT *\nFROM DIRECCIONENVIO\nWHERE CLIENTE_ = :CLIENTE_\nORDER BY NUMERO ASC";
  // NUMEROCONT_ order is the order of the contact list.
  static constexpr const char* kContactos =
      "SELECT *\nFROM CONTACTOCLI\nWHERE CLIENTE_ = :CLIENTE_\nORDER BY NUMEROCONT_ ASC";
  // Newest note first, by FECHA descending.
  static constexpr const char* kObservaciones =
      "SELECT *\nFROM OBSERVACIONES\nWHERE CLIENTE_ = :CLIENTE_\nORDER BY FECHA DESC";
  static constexpr const char* kDeleteObservaciones =
      "DELETE FROM OBSERVACIONES WHERE cliente_ = :cliente_";
  // Removes only the CLIENTE row; Delete runs the observations' delete before it.
  static constexpr const char* kDelete = "DELETE FROM CLIENTE WHERE CLIENTE_ = :CLIENTE_";

  // Both bounds are parameters: GetPrimerCodigoLibre binds :inicial through TNumerosUsados and
  // :final through its own lambda.
  static constexpr const char* kCodigosUsados =
      "SELECT cliente_ FROM cliente where cliente_>=:inicial and cliente_<=:final ORDER BY "
      "cliente_ ASC;";
  // A tax number longer than the NIF column matches no customer; bound as it
  // is, Firebird would refuse it with a truncation error instead.
  static constexpr size_t kAnchoNIF = 20;
  // The customer's own code is excluded, so a customer already stored never matches its own tax
  // number.
  static constexpr const char* kMismoNIF =
      "SELECT CLIENTE_ FROM CLIENTE \n"
      "WHERE NIF=:NIF AND CLIENTE_<>:CLIENTE_";
  // Writes only SALDO, leaving every other column of the row as it is.
  static constexpr const char* kUpdateSaldo =
      "UPDATE CLIENTE SET SALDO = :SALDO WHERE CLIENTE_ = :CLIENTE_";
  static constexpr const char* kUpdateDebeHaber =
      "UPDATE CLIENTE SET DEBE = :DEBE, HABER = :HABER WHERE CLIENTE_ = :CLIENTE_";

  // The row the insert writes, in the order the ERP's other programs expect;
  // the update assigns the same columns but the key and IDSINQRO, which the
  // synchronisation stamps once.
  static constexpr const char* kFila[] = {"CLIENTE_",
                                          "CONRECARGO",
                                          "EXENTOIVA",
                                          "FECHAALTA",
                                          "NOMBRE",
                                          "APELLIDO1",
                                          "APELLIDO2",
                                          "NIF",
                                          "DIRECCION",
                                          "POBLACION",
                                          "PROVINCIA",
                                          "CPOSTAL",
                                          "PAIS",
                                          "DTO",
                                          "EMAIL",
                                          "WWW",
                                          "NOMCOMERCIAL",
                                          "TARIFA",
                                          "DIAPAGO1",
                                          "DIAPAGO2",
                                          "DIAPAGO3",
                                          "FORMAPAGO_",
                                          "RUTA_",
                                          "ORDENRUTA",
                                          "TLFFIJO",
                                          "TLFMOVIL",
                                          "FAX",
                                          "FECHAULTFACTURA",
                                          "GRUPO",
                                          "ACTIVO",
                                          "CEE",
                                          "TIPOOPER",
                                          "IMPRIESGO",
                                          "OBSERVACIONES",
                                          "CTACONTABLE",
                                          "ENTIDAD",
                                          "SUCURSAL",
                                          "CUENTA_",
                                          "SALDO",
                                          "DEBE",
                                          "HABER",
                                          "RECFINANCIERO",
                                          "VENDEDOR_CLI",
                                          "OBS_ESTADO",
                                          "TABLA_DTOS",
                                          "NCOPIASDOCS",
                                          "PORRETENCION",
                                          "CLIVALIDADO",
                                          "INCREMENTO",
                                          "EAN13",
                                          "CTACONANTICIPOS",
                                          "ANTICIPOS",
                                          "EFACTURABLE",
                                          "TIPOEFACTURA",
                                          "FECHA_NAC",
                                          "AVISO_CUMPLE",
                                          "AGRUPAR_SCTA",
                                          "ROMPER_ALB",
                                          "PATH_CARPETA_DOCUMENTACION",
                                          "CODIGO_HEINEKEN",
                                          "TIPOCLIENTE_HEINEKEN",
                                          "TIPOESTABLECIMIENTO_HEINEKEN",
                                          "CODIGO_ESTRELLAGALICIA",
                                          "TIPOCLIENTE_ESTRELLAGALICIA",
                                          "CATEGORIA_ESTRELLAGALICIA",
                                          "CODIGO_CLAS",
                                          "DTO_MAT",
                                          "DTO_MO",
                                          "DTO_MAQ",
                                          "DTO_ITEMS",
                                          "SINCRONIZADO",
                                          "TIMEUPDATE",
                                          "PROVINCIA_",
                                          "PAIS_",
                                          "INTST_CONDICIONES_",
                                          "INTST_NATURALEZA_",
                                          "INTST_TRANSPORTE_",
                                          "INTST_PUERTO_",
                                          "INTST_REG_",
                                          "INTST_TIPO",
                                          "CONTROL_RIESGO",
                                          "CONTROL_RIESGO_EN",
                                          "TARIFA_REP",
                                          "ROMPER_POR_ORDEN",
                                          "AGRUPAR_POR_MATRICULA",
                                          "LONGITUD",
                                          "LATITUD",
                                          "OC_CODIGO",
                                          "OG_CODIGO",
                                          "UT_CODIGO",
                                          "ENTIDAD_COBRO",
                                          "SUCURSAL_COBRO",
                                          "CUENTA_COBRO",
                                          "ENVIO_DOCS_EMAIL",
                                          "TFIDE_NUMERO_",
                                          "TFIDE_TIPO_",
                                          "TFIDE_SALDO",
                                          "TFIDE_ACTIVA",
                                          "TFIDE_SALDO_CONSOL",
                                          "TFIDE_FECHA_CONSOL",
                                          "LOPD_FECFIRMA",
                                          "LOPD_FIRMADO",
                                          "SEXO",
                                          "ENVIO_FELICITACIONES",
                                          "ENVIO_PROMOCIONES",
                                          "ENVIO_RECORDCITAS",
                                          "ULT_FELICITACION",
                                          "IDSINQRO"};
  // Ties the row to 108 columns, so adding or dropping a name in kFila fails to compile until this
  // count changes too.
  static_assert(std::size(kFila) == 108);

  // Columns whose value follows a rule of its own, bound by hand beside the
  // table: the province and country names, the payment method (Insert and
  // Update differ), the account's bank (both or neither), the state remark,
  // the loyalty card (all or nothing) and the literal Intrastat type.
  static constexpr const char* kAMano[] = {
      "PROVINCIA",          "PAIS",        "FORMAPAGO_",   "ENTIDAD",
      "SUCURSAL",           "OBS_ESTADO",  "INTST_TIPO",   "TFIDE_NUMERO_",
      "TFIDE_TIPO_",        "TFIDE_SALDO", "TFIDE_ACTIVA", "TFIDE_SALDO_CONSOL",
      "TFIDE_FECHA_CONSOL", "IDSINQRO"};

  // The columns the table binds by its rules.
  static const std::vector<const char*>& PorTabla() {
    // Built once, on first use, as a function-local static. It holds kFila minus the 14 names of
    // kAMano, in kFila's order: 94 columns. LOPD_FECFIRMA and TARIFA_REP stay in the list;
    // GuardarFila binds them here and then overrides them by hand.
    static const std::vector<const char*> nombres = [] {
      std::vector<const char*> v;
      // Names are compared by content through string_view, not by pointer, so equal literals in
      // the two arrays always match.
      for (const char* c : kFila)
        if (std::none_of(std::begin(kAMano), std::end(kAMano),
                         [c](const char* m) { return std::string_view(c) == m; }))
          v.push_back(c);
      return v;
    }();
    return nombres;
  }

  // Example: "CLIENTE_", "CONRECARGO", … gives "(CLIENTE_, CONRECARGO, …) VALUES (:CLIENTE_,
  // :CONRECARGO, …)". INTST_TIPO gets the literal 'E' and has no parameter.
  static std::string TextoInsert() {
    std::string columnas, valores;
    for (const char* c : kFila) {
      if (!columnas.empty()) {
        columnas += ", ";
        valores += ", ";
      }
      columnas += c;
      // INTST_TIPO is always written as 'E', on insert and on update alike.
      valores += std::string_view(c) == "INTST_TIPO" ? std::string("'E'") : ":" + std::string(c);
    }
    return "INSERT INTO CLIENTE \n(" + columnas + ")\nVALUES (" + valores + ")";
  }
  // Assigns every kFila column except CLIENTE_, which goes in the WHERE clause, and IDSINQRO,
  // which the update never writes; INTST_TIPO is set to the literal 'E'.
  static std::string TextoUpdate() {
    std::string asignaciones;
    for (const char* c : kFila) {
      const std::string_view nombre(c);
      if (nombre == "CLIENTE_" || nombre == "IDSINQRO") continue;
      if (!asignaciones.empty()) asignaciones += ", ";
      asignaciones += std::string(c) + (nombre == "INTST_TIPO" ? "='E'" : " = :" + std::string(c));
    }
    return "UPDATE CLIENTE SET " + asignaciones + "\nWHERE CLIENTE_ = :CLIENTE_";
  }
  // The update's column list for its registration: kFila without IDSINQRO, 107 names.
  static std::vector<std::string> SinIdSinqro() {
    std::vector<std::string> v;
    for (const char* c : kFila)
      if (std::string_view(c) != "IDSINQRO") v.emplace_back(c);
    return v;
  }
  // Registers the insert's names; the update's list is built by SinIdSinqro when the program
  // starts.
  static inline const columnas::Registro kRegistroInsert{"CLIENTE", "insert", kFila};
  static inline const columnas::Registro kRegistroUpdate{"CLIENTE", "update", SinIdSinqro()};

  // The child rows, written by replacement.
  static constexpr const char* kInsertObservacion =
      "INSERT INTO OBSERVACIONES (cliente_, fecha, observaciones) VALUES (:cliente_, :fecha, "
      ":observaciones)";
  // The note binds its own parameters; cliente_ is named separately because InsertObservaciones
  // binds it after the note.
  static inline const columnas::Registro kRegistroObservacion{"OBSERVACIONES",
                                                              "insert",
                                                              kInsertObservacion,
                                                              TObservacionSeguimiento::Parametros(),
                                                              {"cliente_"}};
  static constexpr const char* kDeleteDirecciones =
      "DELETE FROM DIRECCIONENVIO WHERE cliente_ = :cliente_";
  // The parameters drop the ENVIO_ prefix (:Direccion, :Poblacion…), matching what
  // TDireccionEnvio::AsignarParametros binds. :cliente_ and :numero are bound by
  // InsertDireccionesEnvio.
  static constexpr const char* kInsertDireccion =
      "INSERT INTO DIRECCIONENVIO (cliente_,numero,ENVIO_Direccion,ENVIO_Poblacion,"
      "ENVIO_Provincia,ENVIO_CPostal,ENVIO_Pais,ENVIO_Telefono1,ENVIO_Telefono2,ENVIO_Fax,"
      "ENVIO_Email,ENVIO_Obra,Provincia_,Pais_) VALUES (:cliente_,:numero,:Direccion,:Poblacion,"
      ":Provincia,:CPostal,:Pais,:Telefono1,:Telefono2,:Fax,:Email,:Obra,:Provincia_,:Pais_)";
  // cliente_ and numero are listed as extra names because the address's own parameters leave them
  // out.
  static inline const columnas::Registro kRegistroDireccion{"DIRECCIONENVIO",
                                                            "insert",
                                                            kInsertDireccion,
                                                            TDireccionEnvio::Parametros(),
                                                            {"cliente_", "numero"}};
  static constexpr const char* kDeleteContactos =
      "DELETE FROM CONTACTOCLI WHERE cliente_ = :cliente_";
  // The contact's AsignarParametros binds :numerocont_ from the list position it is given; only
  // :cliente_ is bound by InsertContactos.
  static constexpr const char* kInsertContacto =
      "INSERT INTO CONTACTOCLI (cliente_,numerocont_,CONTACTO_Nombre,CONTACTO_NIF,"
      "CONTACTO_Direccion,CONTACTO_Poblacion,CONTACTO_Provincia,CONTACTO_CPostal,CONTACTO_Pais,"
      "CONTACTO_Telefono1,CONTACTO_Telefono2,CONTACTO_Fax,CONTACTO_Email,Provincia_,Pais_) \n"
      "VALUES (:cliente_,:numerocont_,:Nombre,:CONTACTO_NIF,:Direccion,:Poblacion,:Provincia,"
      ":CPostal,:Pais,:Telefono1,:Telefono2,:Fax,:Email,:Provincia_,:Pais_)";
  // Only cliente_ is extra here, because the contact binds numerocont_ itself.
  static inline const columnas::Registro kRegistroContacto{
      "CONTACTOCLI", "insert", kInsertContacto, TContacto::Parametros(), {"cliente_"}};
  static constexpr const char* kDeleteSubcuentas =
      "DELETE FROM SUBCUENTA WHERE cliente_ = :cliente_";
  // :CLIENTE_ is among the sub-account's own parameters, since InsertSubcuentas passes the code to
  // it; so the registration lists no extra names.
  static constexpr const char* kInsertSubcuenta =
      "INSERT INTO SUBCUENTA (NUMERO, DESCRIPCION, NIF, DIRECCION, POBLACION, PROVINCIA, CPOSTAL, "
      "PAIS, EMAIL, TLFFIJO, \n"
      "TLFMOVIL, FAX, OBSERVACIONES, EAN13, RUTA_, CLIENTE_, REFERENCIA, PROVINCIA_, PAIS_, "
      "SCLONGITUD, SCLATITUD) \n"
      "VALUES (:NUMERO,:DESCRIPCION,:NIF,:Direccion,:Poblacion,:Provincia,:CPostal,:Pais,:Email,"
      ":TLFFIJO,:TLFMOVIL,:FAX,\n"
      ":OBSERVACIONES, :EAN13, :RUTA_, :CLIENTE_, :REFERENCIA, :PROVINCIA_, :PAIS_, :SCLONGITUD, "
      ":SCLATITUD)";
  // No extra parameter names: TSubcuenta::Parametros covers the whole statement.
  static inline const columnas::Registro kRegistroSubcuenta{"SUBCUENTA", "insert", kInsertSubcuenta,
                                                            TSubcuenta::Parametros()};
  // Vehicles have no insert text here: each TAutomovil writes itself through its own Insert.
  static constexpr const char* kDeleteAutomoviles =
      "DELETE FROM AUTOMOVIL WHERE cliente_ = :cliente_";
};

// Defined out of the struct: the helpers above are complete only after it.
const std::vector<columnas::Columna<TCliente>> TCliente::Columnas::kTabla = [] {
  using C = TCliente::Columnas;
  using T = C::T;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;
  using G = TCentrosAdministrativos::Grupo;
  (void)sizeof(G);
  // Each entry is either a d_ member (De, Fecha) or a Propia pair of functions that reach into a
  // companion object. Limpiar, Copiar, the load groups and the save all walk this one table. The
  // four SinCarga entries (IDSINQRO, RUTA_, GRUPO, CUENTA_) are skipped on load; the last three
  // have no writer at all.
  return std::vector<columnas::Columna<TCliente>>{
      T::De<&Datos::CLIENTE_>("CLIENTE_").Opcional(),
      T::De<&Datos::conrecargo>("CONRECARGO", Regla::SiNo).Opcional(),
      T::De<&Datos::exentoiva>("EXENTOIVA", Regla::SiNo).Opcional(),
      // A date the customer never had is no date: the zero date is stored
      // NULL, as the ERP's other programs leave it.
      T::Fecha<&Datos::FECHAALTA>("FECHAALTA", Regla::NuloSiCero).Opcional().InicialAhora(),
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
      T::Fecha<&Datos::FECHAULTFACTURA>("FECHAULTFACTURA", Regla::NuloSiCero).Opcional(),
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
      T::Propia("VENDEDOR_CLI", Tipo::Texto, C::LeerVendedor, C::EscribirVendedor,
                Regla::NuloSiVacio, 10)
          .Opcional()
          .Aparte(),
      T::De<&Datos::OBS_ESTADO>("OBS_ESTADO", 255).Opcional(),
      T::Propia("TABLA_DTOS", Tipo::Entero, C::LeerTablaDtos, C::EscribirTablaDtos,
                Regla::NuloSiCero)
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
      T::Fecha<&Datos::FECHA_NAC>("FECHA_NAC", Regla::NuloSiCero).Opcional(),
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
      T::Fecha<&Datos::TIMEUPDATE>("TIMEUPDATE", Regla::NuloSiCero).Opcional().InicialAhora(),
      T::Propia("PROVINCIA_", Tipo::Entero, C::LeerProvincia, C::EscribirProvincia,
                Regla::NuloSiCero)
          .Opcional()
          .Aparte(),
      T::Propia("PAIS_", Tipo::Entero, C::LeerPais, C::EscribirPais, Regla::NuloSiCero)
          .Opcional()
          .Aparte(),
      T::De<&Datos::INTST_CONDICIONES_>("INTST_CONDICIONES_", 3, Regla::NuloSiVacio).Opcional(),
      T::De<&Datos::INTST_NATURALEZA_>("INTST_NATURALEZA_", Regla::NuloSiCero).Opcional(),
      T::De<&Datos::INTST_TRANSPORTE_>("INTST_TRANSPORTE_", Regla::NuloSiCero).Opcional(),
      T::De<&Datos::INTST_PUERTO_>("INTST_PUERTO_", Regla::NuloSiCero).Opcional(),
      T::De<&Datos::INTST_REG_>("INTST_REG_", Regla::NuloSiCero).Opcional(),
      C::Letra<&Datos::CONTROL_RIESGO>("CONTROL_RIESGO"),
      C::Letra<&Datos::CONTROL_RIESGO_EN>("CONTROL_RIESGO_EN"),
      T::De<&Datos::TARIFA_REP>("TARIFA_REP").Opcional().Inicial(1),
      T::De<&Datos::ROMPER_POR_ORDEN>("ROMPER_POR_ORDEN", Regla::SiNo).Opcional(),
      T::De<&Datos::AGRUPAR_POR_MATRICULA>("AGRUPAR_POR_MATRICULA", Regla::SiNo).Opcional(),
      T::De<&Datos::LONGITUD>("LONGITUD").Opcional(),
      T::De<&Datos::LATITUD>("LATITUD").Opcional(),
      T::Propia("OC_CODIGO", Tipo::Texto, C::LeerCentro<TCentrosAdministrativos::kOficinaContable>,
                C::EscribirCentro<TCentrosAdministrativos::kOficinaContable>, Regla::NuloSiVacio,
                10)
          .Opcional()
          .Aparte(),
      T::Propia("OG_CODIGO", Tipo::Texto, C::LeerCentro<TCentrosAdministrativos::kOrganoGestor>,
                C::EscribirCentro<TCentrosAdministrativos::kOrganoGestor>, Regla::NuloSiVacio, 10)
          .Opcional()
          .Aparte(),
      T::Propia(
          "UT_CODIGO", Tipo::Texto, C::LeerCentro<TCentrosAdministrativos::kUnidadTramitadora>,
          C::EscribirCentro<TCentrosAdministrativos::kUnidadTramitadora>, Regla::NuloSiVacio, 10)
          .Opcional()
          .Aparte(),
      T::Propia("ENTIDAD_COBRO", Tipo::Entero, C::LeerEntidadCobro, C::EscribirEntidadCobro,
                Regla::NuloSiCero)
          .Opcional()
          .Aparte(),
      T::Propia("SUCURSAL_COBRO", Tipo::Entero, C::LeerSucursalCobro, C::EscribirSucursalCobro,
                Regla::NuloSiCero)
          .Opcional()
          .Aparte(),
      T::Propia("CUENTA_COBRO", Tipo::Entero, C::LeerCuentaCobro, C::EscribirCuentaCobro,
                Regla::NuloSiCero)
          .Opcional()
          .Aparte(),
      T::De<&Datos::ENVIO_DOCS_EMAIL>("ENVIO_DOCS_EMAIL", Regla::SiNo).Opcional(),
      T::Fecha<&Datos::LOPD_FECFIRMA>("LOPD_FECFIRMA", Regla::NuloSinDia).Opcional(),
      T::Propia("LOPD_FIRMADO", Tipo::Entero, C::LeerLopd, C::EscribirLopd, Regla::NuloSiCero)
          .Opcional(),
      T::De<&Datos::SEXO>("SEXO", 1, Regla::NuloSiVacio).Opcional(),
      T::De<&Datos::ENVIO_FELICITACIONES>("ENVIO_FELICITACIONES", Regla::SiNo)
          .Opcional()
          .Inicial(1),
      T::De<&Datos::ENVIO_PROMOCIONES>("ENVIO_PROMOCIONES", Regla::SiNo).Opcional(),
      T::De<&Datos::ENVIO_RECORDCITAS>("ENVIO_RECORDCITAS", Regla::SiNo).Opcional().Inicial(1),
      T::Fecha<&Datos::ULT_FELICITACION>("ULT_FELICITACION", Regla::NuloSiCero).Opcional(),
      T::De<&Datos::IDSINQRO>("IDSINQRO").SinCarga().Aparte(),
      // Codes of the objects that load themselves from the joined row: only
      // the save reads them here.
      T::Propia("RUTA_", Tipo::Texto, C::LeerRuta, nullptr, Regla::NuloSiVacio, 5)
          .SinCarga()
          .Aparte(),
      T::Propia("GRUPO", Tipo::Texto, C::LeerGrupo, nullptr, Regla::NuloSiVacio, 8)
          .SinCarga()
          .Aparte(),
      T::Propia("CUENTA_", Tipo::Entero, C::LeerCuenta, nullptr, Regla::NuloSiCero)
          .SinCarga()
          .Aparte(),
  };
}();

// ---------------------------------------------------------------------------
// Construction and destruction, in the order the ERP always created and
// freed the customer's parts.

TCliente::TCliente() : TCliente(std::make_unique<TCarteraCobros>()) {}

// The portfolio comes in from outside and must not be null, since it is used at once. Each of the
// two bank accounts is given a bank that the customer owns; the account only points at it.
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
  // A plain pointer: the customer owns bancoCuenta_ and frees it in the destructor.
  cuentaBancaria_->SetBanco(bancoCuenta_.get());
  cartera_ = std::move(cartera);
  // The portfolio points back at this customer and must not outlive it.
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

// Each account's bank pointer is cleared before that bank is freed, so no account ever points at a
// freed bank.
TCliente::~TCliente() {
  ClearObservaciones();
  ClearDireccionesEnvio();
  ClearContactos();
  formaPago_.reset();
  ruta_.reset();
  // Drops the account's pointer before bancoCuenta_ goes two lines below.
  cuentaBancaria_->SetBanco(nullptr);
  bancoCuenta_.reset();
  cuentaBancaria_.reset();
  cartera_.reset();
  vendedor_.reset();
  tablaDtos_.reset();
  ClearSubcuentas();
  ClearAutomoviles();
  centros_.reset();
  // Same order for the collection account and its bank.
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
  // These fields have defaults that are not empty: rate "1", active 'S', CEE 'N', operation type
  // "01", and risk control 'N' counted on 'F'. The risk pair matches what LeerControlRiesgo sets
  // for a NULL.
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
    // Only an Exception is caught and shown; anything else thrown by the portfolio ends Clear
    // here.
    cartera_->Clear();
  } catch (const Exception& e) {
    // Empty title and no icon: the portfolio's own message is all the user sees.
    ui::ShowMessage("", e.Message(), ui::MsgIcon::None);
  }
  tablaDtos_->Clear();
  centros_->Clear();
  cuentaCobro_->Clear();
  bancoCobro_->Clear();
  tarjeta_->Clear();
  // A cleared customer does not replace stored sub-accounts or vehicles on its next Update.
  GuardarSubcuentas = false;
  GuardarAutomoviles = false;
  // Marked new, neither modified nor loaded.
  SetFlags(true, false, false);
}

// ---------------------------------------------------------------------------
// Load

void TCliente::LeerControlRiesgo(db::Command& row) {
  // Without a CONTROL_RIESGO column in the row, both risk fields keep the values they had.
  db::Field* riesgo = row.FindField("CONTROL_RIESGO");
  if (!riesgo) return;
  // A NULL risk control is none, counted on invoices.
  if (riesgo->IsNull()) {
    d_.CONTROL_RIESGO = 'N';
    d_.CONTROL_RIESGO_EN = 'F';
    // Both stay NULL on the next save unless something sets them.
    const db::Field* en = row.FindField("CONTROL_RIESGO_EN");
    // AnotaNulo records the NULL just read, so the save writes NULL again while nothing has set a
    // value.
    columnas::AnotaNulo<TCliente>(Columnas::kTabla, *this, "CONTROL_RIESGO", true);
    // CONTROL_RIESGO_EN is marked NULL only when the row has that column and it is NULL; if the
    // column is missing, it is not marked.
    columnas::AnotaNulo<TCliente>(Columnas::kTabla, *this, "CONTROL_RIESGO_EN", en && en->IsNull());
    return;
  }
  static constexpr const char* kColumnas[] = {"CONTROL_RIESGO", "CONTROL_RIESGO_EN"};
  // Not NULL: both columns load through their normal letter rule.
  columnas::CargarColumnas<TCliente>(Columnas::kTabla, *this, row, kColumnas);
}

// Returns 1, with the flags set to loaded, when every group and fill ran. Returns 0 when an
// Exception stops it or the card fill returns 0; then whatever was read so far stays and the flags
// do not change.
int TCliente::SetDatosConResultado(db::Command& row) {
  using columnas::CargarColumnas;
  try {
    CargarColumnas<TCliente>(Columnas::kTabla, *this, row, Columnas::kGrupo1);
    // The group's result is ignored; it does not stop the load.
    grupo_->SetDatosConResultado(row);
    CargarColumnas<TCliente>(Columnas::kTabla, *this, row, Columnas::kGrupo2);
    // Example: " 01 " becomes "01".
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
    // The centres read the row after group 4 has set their three codes.
    centros_->SetDatos(row);
    CargarColumnas<TCliente>(Columnas::kTabla, *this, row, Columnas::kGrupo5);
    // A card fill that returns 0 ends the load: group 6 is never read and the card gets no
    // customer.
    if (tarjeta_->SetDatosConResultado(row) == 0) return 0;
    tarjeta_->SetCliente(this);
    CargarColumnas<TCliente>(Columnas::kTabla, *this, row, Columnas::kGrupo6);
  } catch (const Exception&) {
    // Only Exception is caught; any other error reaches the caller.
    return 0;
  }
  SetFlags(false, false, true);
  return 1;
}

// ---------------------------------------------------------------------------
// Lookup and lists

int TCliente::Select(db::Query& query) {
  // With no row, nothing in the object changes and 0 is returned.
  query.SetSQL(Columnas::kSelect);
  query.ParamByName("cliente_").SetInteger(d_.CLIENTE_);
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    // The fill reads the current row, so the cursor is placed on the first record before it runs.
    query.First();
    // Its result is ignored: the centres, names and lists load even when the fill stopped early.
    SetDatosConResultado(query);
    // From here on each step sets its own SQL on the same query, so the customer's row is gone
    // after this call; the fill above must come first.
    centros_->Select(query);
    // The province loads on the same query, after the centres.
    provincia_.Select(query);
    // A stored country the table lacks stays, or the next save would write
    // Spain over it.
    SelectPaisConservando(pais_, query);
    // Each list loader sets its own statement on the query, runs it and closes it again.
    LoadDireccionesEnvio(query);
    LoadContactos(query);
    // Nothing loads the sub-accounts and vehicles: what the caller put there
    // stays, and only an edit of the caller's marks them to be saved.
    GuardarSubcuentas = false;
    GuardarAutomoviles = false;
    LoadObservaciones(query);
    // Only new and modified are cleared here; the loaded flag stays as SetDatosConResultado left
    // it.
    nuevo_ = false;
    modificado_ = false;
  }
  // The query is closed whether a row was found or not.
  query.Close();
  return count;
}

namespace {

// The shape of the three list loaders: the owner's rows in the statement's
// order, one new item each.
template <class Item, class Lista, class Cargar>
int CargarLista(db::Query& query, const char* texto, int32_t cliente, Lista& lista, Cargar cargar) {
  // The list is emptied even when the query finds no rows.
  lista.Clear();
  query.SetSQL(texto);
  query.ParamByName("CLIENTE_").SetInteger(cliente);
  query.Open();
  // The loop stops on an empty result, at Eof, or when Next reports no move; each row adds exactly
  // one item.
  for (bool hay = !query.IsEmpty(); hay && !query.Eof(); hay = query.Next()) {
    Item* item = lista.Add();
    cargar(*item, query);
  }
  // The count the query reports, read before the close.
  const int count = query.RecordCount();
  query.Close();
  return count;
}

}  // namespace

int TCliente::LoadDireccionesEnvio(db::Query& query) {
  // An address fills itself from the current row only.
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
                                                // Filled first, then given this customer, so the
                                                // note points at the object that holds it.
                                                o.SetDatos(q);
                                                o.SetCliente(this);
                                              });
}

void TCliente::ClearDireccionesEnvio() { direcciones_.Clear(); }
void TCliente::ClearContactos() { contactos_.Clear(); }
void TCliente::ClearObservaciones() { observaciones_.Clear(); }

// Clearing the list also drops the save flag, so Update then keeps the stored sub-accounts.
void TCliente::ClearSubcuentas() {
  subcuentas_.Clear();
  GuardarSubcuentas = false;
}

// Same rule as the sub-accounts: stored vehicles stay until a caller sets GuardarAutomoviles.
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

// Deletes the observations, then the row; the other child tables are not touched here. Afterwards
// the object is neither new, modified nor loaded.
int TCliente::Delete(db::Statement& sql) {
  DeleteObservaciones(sql);
  sql.SetSQL(Columnas::kDelete);
  sql.ParamByName("CLIENTE_").SetInteger(d_.CLIENTE_);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, false);
  return rows;
}

// ---------------------------------------------------------------------------
// Insert and update

namespace {

// The province and country texts every row of the customer stores: the names
// of the objects' codes, or the owner's own texts where the reference tables
// lack the code. The objects hold only the codes after a plain load, so
// their names cannot be trusted as they stand.
struct Nombres {
  std::string provincia;
  std::string pais;
};

// The names are read on a query of its own, in the statement's database and transaction, so sql
// keeps the text it is being given.
Nombres NombresDe(db::Statement& sql, TProvincia& provincia, const std::string& textoProvincia,
                  TPais& pais, const std::string& textoPais) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  Nombres n;
  // NombreOTexto gives the province's name for its code, or the customer's own text when the
  // reference table lacks the code.
  n.provincia = NombreOTexto(provincia, query, textoProvincia);
  n.pais = NombreOTexto(pais, query, textoPais);
  return n;
}

}  // namespace

// alta chooses the insert or the update text. Every width is checked before SetSQL, so a text that
// is too long raises before anything runs. The result is the row count; an update of a code with
// no row gives 0.
int TCliente::GuardarFila(db::Statement& sql, bool alta) {
  // The 94 names the table binds; the other 14 are bound by hand below.
  const std::vector<const char*>& porTabla = Columnas::PorTabla();
  // Every text is checked before the first statement runs; the values so
  // read are the ones bound below.
  const std::vector<Variant> valores =
      columnas::Valores<TCliente>(Columnas::kTabla, *this, porTabla);
  // One query per save, for both the province and the country.
  const Nombres nombres = NombresDe(sql, provincia_, d_.provincia, pais_, d_.pais);
  // A name longer than 50 characters raises here, before any statement has run.
  columnwidth::Check(nombres.provincia, 50, "PROVINCIA");
  columnwidth::Check(nombres.pais, 50, "PAIS");
  // An active customer has no remark on its state.
  const std::string obsEstado = d_.ACTIVO == 'S' ? std::string() : d_.OBS_ESTADO;
  columnwidth::Check(obsEstado, 255, "OBS_ESTADO");
  const std::string& tarjeta = tarjeta_->GetNumero();
  // The card number is checked against 30 characters, even when it is empty.
  columnwidth::Check(tarjeta, 30, "TFIDE_NUMERO_");

  // Built once and shared by every customer's save, because the text never changes.
  static const std::string kTextoInsert = Columnas::TextoInsert();
  static const std::string kTextoUpdate = Columnas::TextoUpdate();
  sql.SetSQL(alta ? kTextoInsert : kTextoUpdate);
  // Binds by name the values read and checked at the top, not values read again now.
  columnas::AsignarValores(sql, porTabla, valores);
  // The update text has no IDSINQRO parameter, so it is bound only on insert.
  if (alta) sql.ParamByName("IDSINQRO").SetInteger(d_.IDSINQRO);
  // The columns bound by hand keep a NULL the load found, as the table's do,
  // while nothing has given them a value since.
  const auto texto = [&](const char* columna, const std::string& valor) {
    // Example: a PROVINCIA that the load found NULL and that is still empty saves as NULL; one
    // that was "" when loaded saves as "".
    if (valor.empty() && columnas::SigueNulo<TCliente>(Columnas::kTabla, *this, columna))
      sql.ParamByName(columna).SetNull();
    else
      sql.ParamByName(columna).SetString(valor);
  };
  // The names resolved above, not the customer's texts as typed.
  texto("PROVINCIA", nombres.provincia);
  // The country name, after the same NULL check as the province.
  texto("PAIS", nombres.pais);
  // The active rule has already been applied, so an active customer's remark saves as empty, or as
  // NULL if it is still NULL.
  texto("OBS_ESTADO", obsEstado);
  // The ERP's other programs read the rate as the text of the number.
  if (columnas::SigueNulo<TCliente>(Columnas::kTabla, *this, "TARIFA_REP"))
    sql.ParamByName("TARIFA_REP").SetNull();
  else
    sql.ParamByName("TARIFA_REP").SetString(std::to_string(d_.TARIFA_REP));
  // A signature dated before the epoch has no day either.
  if (DateOf(d_.LOPD_FECFIRMA) <= 0) sql.ParamByName("LOPD_FECFIRMA").SetNull();

  // -1 is "no payment method" to the forms; a new row stores none, while an
  // update keeps -1 as the ERP always did.
  const int16_t formaPago = formaPago_->GetFormaPago();
  // Example: 0 always saves NULL; -1 saves NULL on insert and -1 on update; 3 saves 3.
  if (formaPago == 0 || (alta && formaPago == -1))
    sql.ParamByName("FORMAPAGO_").SetNull();
  else
    sql.ParamByName("FORMAPAGO_").SetInteger(formaPago);

  // A bank is none only when both codes are 0: entity 0 with a branch is a
  // real pair.
  const uint32_t entidad = bancoCuenta_->GetEntidad();
  const uint32_t sucursal = bancoCuenta_->GetSucursal();
  // Example: entity 0 with branch 0 saves both as NULL; entity 0 with branch 12 saves 0 and 12.
  if (entidad == 0 && sucursal == 0) {
    sql.ParamByName("ENTIDAD").SetNull();
    sql.ParamByName("SUCURSAL").SetNull();
  } else {
    sql.ParamByName("ENTIDAD").SetInteger(entidad);
    sql.ParamByName("SUCURSAL").SetInteger(sucursal);
  }

  // Without a card number the card's other values mean nothing.
  if (tarjeta.empty()) {
    // All six card columns are NULL together, whatever the card object still holds.
    for (const char* c : {"TFIDE_NUMERO_", "TFIDE_TIPO_", "TFIDE_SALDO", "TFIDE_ACTIVA",
                          "TFIDE_SALDO_CONSOL", "TFIDE_FECHA_CONSOL"})
      sql.ParamByName(c).SetNull();
  } else {
    sql.ParamByName("TFIDE_NUMERO_").SetString(tarjeta);
    sql.ParamByName("TFIDE_TIPO_").SetInteger(tarjeta_->GetTipoTarjeta().GetTipo());
    sql.ParamByName("TFIDE_SALDO").SetInteger(tarjeta_->GetSaldo());
    // The card's active flag is stored as "S" or "N".
    sql.ParamByName("TFIDE_ACTIVA").SetString(tarjeta_->GetActiva() ? "S" : "N");
    sql.ParamByName("TFIDE_SALDO_CONSOL").SetInteger(tarjeta_->GetSaldoConsolidado());
    sql.ParamByName("TFIDE_FECHA_CONSOL").SetDateTime(tarjeta_->GetFechaConsolidado());
  }
  sql.ExecQuery();
  // Read before the close below.
  const int rows = sql.RowsAffected();
  // The text stays, so that the next customer's save finds it prepared.
  sql.Close();
  return rows;
}

// A zero FECHAALTA is set to now before the save and restored if the save fails, so a retry sees
// the date the caller gave. The savepoint exists only when there are notes to insert after the
// row.
int TCliente::Insert(db::Statement& sql) {
  const TDateTime fechaAlta = d_.FECHAALTA;
  // Now keeps the time of day.
  if (d_.FECHAALTA == 0) SetFechaAlta(Now());
  // A failed insert leaves nothing behind, so that a caller that goes on
  // with its transaction (an import, customer by customer) keeps no half.
  // The row alone is one statement, which Firebird undoes by itself when it
  // fails: only notes written after it need a savepoint to take it with
  // them, and an import of thousands pays for none it does not need.
  std::optional<TPuntoGuardado> punto;
  // Created only for a non-empty notes list; punto stays empty otherwise.
  if (!observaciones_.Empty()) punto.emplace(*sql.GetTransaction());
  int rows = 0;
  try {
    rows = GuardarFila(sql, true);
    InsertObservaciones(sql);
  } catch (...) {
    // Restores the caller's date before rethrowing.
    d_.FECHAALTA = fechaAlta;
    sql.Close();
    // Undoes the row together with any notes already written; everything is rethrown to the
    // caller.
    if (punto) punto->Rollback();
    throw;
  }
  if (punto) punto->Release();
  // After an insert the object is neither new, modified nor loaded.
  SetFlags(false, false, false);
  return rows;
}

// Always uses a savepoint, because the row, five child lists and the IBAN and BIC may each run
// statements. Any failure rolls all of them back and rethrows. Afterwards the object is marked
// loaded.
int TCliente::Update(db::Statement& sql) {
  TPuntoGuardado punto(*sql.GetTransaction());
  int rows = 0;
  try {
    rows = GuardarFila(sql, false);
    // The child rows are replaced whether or not the row was there. Nothing
    // loads the sub-accounts and vehicles: their stored rows stay unless the
    // caller asked for them to be saved.
    satelite::Sincronizar(observaciones_, sql,
                          satelite::ReemplazarTodas{
                              .borrarTodas = [this](db::Statement& s) { DeleteObservaciones(s); },
                              .insertar = [this](db::Statement& s) { InsertObservaciones(s); }});
    // Shipping addresses are always deleted and inserted again from the list.
    satelite::Sincronizar(
        direcciones_, sql,
        satelite::ReemplazarTodas{
            .borrarTodas = [this](db::Statement& s) { DeleteDireccionesEnvio(s); },
            .insertar = [this](db::Statement& s) { InsertDireccionesEnvio(s); }});
    satelite::Sincronizar(
        contactos_, sql,
        satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteContactos(s); },
                                  .insertar = [this](db::Statement& s) { InsertContactos(s); }});
    // Replaced only when sonLasGuardadas returns true, that is, when GuardarSubcuentas is set.
    satelite::Sincronizar(
        subcuentas_, sql,
        satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteSubcuentas(s); },
                                  .insertar = [this](db::Statement& s) { InsertSubcuentas(s); },
                                  .sonLasGuardadas = [this] { return GuardarSubcuentas; }});
    satelite::Sincronizar(
        automoviles_, sql,
        satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteAutomoviles(s); },
                                  .insertar = [this](db::Statement& s) { InsertAutomoviles(s); },
                                  .sonLasGuardadas = [this] { return GuardarAutomoviles; }});
    // Only an account or bank marked modified writes its IBAN or BIC.
    if (cuentaBancaria_->GetModificado()) cuentaBancaria_->UpdateIBAN(sql);
    if (bancoCuenta_->GetModificado()) bancoCuenta_->UpdateBIC(sql);
  } catch (...) {
    // Closed before the rollback so the statement holds nothing open when the savepoint is undone.
    sql.Close();
    punto.Rollback();
    throw;
  }
  // Released only after every child list and bank update has succeeded.
  punto.Release();
  sql.Close();
  // After an update the object counts as loaded.
  SetFlags(false, false, true);
  return rows;
}

// Each note sets the text again, binds its own values, then the customer's code. rows holds the
// latest insert's count, 0 for an empty list; the statement is closed either way.
int TCliente::InsertObservaciones(db::Statement& sql) {
  int rows = 0;
  for (const TObservacionSeguimiento& nota : observaciones_) {
    sql.SetSQL(Columnas::kInsertObservacion);
    nota.AsignarParametros(sql);
    sql.ParamByName("cliente_").SetInteger(d_.CLIENTE_);
    sql.ExecQuery();
    rows = sql.RowsAffected();
  }
  sql.Close();
  return rows;
}

int TCliente::DeleteDireccionesEnvio(db::Statement& sql) {
  sql.SetSQL(Columnas::kDeleteDirecciones);
  sql.ParamByName("cliente_").SetInteger(d_.CLIENTE_);
  return ExecuteAndClose(sql);
}

int TCliente::InsertDireccionesEnvio(db::Statement& sql) {
  int rows = 0;
  // Numbers run from 1 in list order: the first address is 1, the second 2, whatever numbers they
  // were loaded with.
  int numero = 0;
  for (TDireccionEnvio& d : direcciones_) {
    // The province and country names are resolved for each address, in the same transaction.
    const Nombres nombres =
        NombresDe(sql, d.GetProvincia(), d.GetProvinciaTexto(), d.GetPais(), d.GetPaisTexto());
    sql.SetSQL(Columnas::kInsertDireccion);
    d.AsignarParametros(sql, nombres.provincia, nombres.pais);
    sql.ParamByName("cliente_").SetInteger(d_.CLIENTE_);
    // Pre-increment, so the first address gets 1.
    sql.ParamByName("numero").SetInteger(++numero);
    sql.ExecQuery();
    rows = sql.RowsAffected();
  }
  sql.Close();
  return rows;
}

int TCliente::DeleteContactos(db::Statement& sql) {
  sql.SetSQL(Columnas::kDeleteContactos);
  sql.ParamByName("cliente_").SetInteger(d_.CLIENTE_);
  return ExecuteAndClose(sql);
}

int TCliente::InsertContactos(db::Statement& sql) {
  int rows = 0;
  int numero = 0;
  for (TContactoCliente& c : contactos_) {
    // Resolved per contact, just as for the addresses.
    const Nombres nombres =
        NombresDe(sql, c.GetProvincia(), c.GetProvinciaTexto(), c.GetPais(), c.GetPaisTexto());
    sql.SetSQL(Columnas::kInsertContacto);
    // The list position, not the contact's own number: the list's order is
    // the one the user left.
    c.AsignarParametros(sql, ++numero, nombres.provincia, nombres.pais);
    // Bound after the contact's own parameters.
    sql.ParamByName("cliente_").SetInteger(d_.CLIENTE_);
    sql.ExecQuery();
    rows = sql.RowsAffected();
  }
  sql.Close();
  return rows;
}

int TCliente::DeleteSubcuentas(db::Statement& sql) {
  sql.SetSQL(Columnas::kDeleteSubcuentas);
  sql.ParamByName("cliente_").SetInteger(d_.CLIENTE_);
  return ExecuteAndClose(sql);
}

int TCliente::InsertSubcuentas(db::Statement& sql) {
  int rows = 0;
  for (TSubcuenta& s : subcuentas_) {
    const TSubcuenta::Datos& d = s.GetDatos();
    // The sub-account's own province and country texts are the fallback when the code is not
    // found.
    const Nombres nombres = NombresDe(sql, s.GetProvincia(), d.PROVINCIA, s.GetPais(), d.PAIS);
    sql.SetSQL(Columnas::kInsertSubcuenta);
    // The customer's code is passed in and bound by the sub-account itself.
    s.AsignarParametros(sql, d_.CLIENTE_, nombres.provincia, nombres.pais);
    sql.ExecQuery();
    rows = sql.RowsAffected();
  }
  sql.Close();
  return rows;
}

int TCliente::DeleteAutomoviles(db::Statement& sql) {
  sql.SetSQL(Columnas::kDeleteAutomoviles);
  sql.ParamByName("cliente_").SetInteger(d_.CLIENTE_);
  return ExecuteAndClose(sql);
}

int TCliente::InsertAutomoviles(db::Statement& sql) {
  int rows = 0;
  // Each vehicle runs its own Insert on the shared statement; rows holds the last one's result.
  for (TAutomovil& a : automoviles_) rows = a.Insert(sql);
  sql.Close();
  return rows;
}

// ---------------------------------------------------------------------------
// Copy, key and names

void TCliente::Assign(const TCliente& other) {
  // Copiar copies every table column, so the target's date of last greeting is kept aside and put
  // back after the copy.
  const TDateTime ultFelicitacion = d_.ULT_FELICITACION;
  columnas::Copiar<TCliente>(Columnas::kTabla, *this, other);
  d_.ULT_FELICITACION = ultFelicitacion;
  // Province and country come from the other customer as whole objects, not just their codes.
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
  // The copied addresses point back at this customer, not at the source.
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
    // The sub-account keeps the customer code of its source, not this customer's code.
    copia->GetCliente().SetCliente(origen.GetCliente().GetCliente());
  }
  automoviles_.Clear();
  // Each vehicle is a new item assigned from the source's vehicle.
  for (const TAutomovil& origen : other.automoviles_) automoviles_.Add()->Assign(origen);
  // The copy replaces stored sub-accounts and vehicles exactly when the source would.
  GuardarSubcuentas = other.GuardarSubcuentas;
  GuardarAutomoviles = other.GuardarAutomoviles;
}

// ---------------------------------------------------------------------------
// Free code, same tax number, balances, prospects

int32_t TCliente::GetPrimerCodigoLibre(db::Query& query, int32_t inicial, int32_t final) {
  // :inicial is bound through the parameter name given to TNumerosUsados, and :final by the
  // lambda. Example: a range of 100 to 199 with 100, 101 and 103 taken gives 102.
  const TNumerosUsados usados{Columnas::kCodigosUsados, "inicial", [final](db::Command& q) {
                                q.ParamByName("final").SetInteger(final);
                              }};
  // When the range is full, the error message names both bounds.
  const TTramoLibre tramo{inicial, final,
                          "No quedan códigos de cliente libres entre " + std::to_string(inicial) +
                              " y " + std::to_string(final) + "."};
  return static_cast<int32_t>(TNumeracion::PrimerNumeroLibre(query, usados, tramo));
}

int32_t TCliente::GetClienteMismoNIF(const std::string& nif, db::Query& query) const {
  // Closed first, because the caller's query may still be open on another statement.
  query.Close();
  // Example: a 21-character tax number returns 0 at once, without running a query.
  if (!columnwidth::Fits(nif, Columnas::kAnchoNIF)) return 0;  // no customer has it
  query.SetSQL(Columnas::kMismoNIF);
  query.ParamByName("NIF").SetString(nif);
  query.ParamByName("CLIENTE_").SetInteger(d_.CLIENTE_);
  int32_t codigo = 0;
  // Only the first match is returned; 0 means no other customer has this tax number.
  if (query.OpenFirst()) codigo = query.FieldByName("CLIENTE_").AsInteger();
  query.Close();
  return codigo;
}

int TCliente::UpdateSaldo(db::Statement& sql) const {
  sql.SetSQL(Columnas::kUpdateSaldo);
  sql.ParamByName("CLIENTE_").SetInteger(d_.CLIENTE_);
  // The balance comes from the object; UpdateDebeHaber below takes its values from the arguments
  // instead.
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

// Copies the prospect's contact fields, salesperson, province and country. The code, the flags and
// every other field stay as they were. Returns this customer for chaining.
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

void TCliente::SetPaisPorNombre(db::Query& query, std::string texto) {
  // No text read is no country said: the customer keeps the one it holds.
  if (texto.empty()) return;
  // A name that is not found leaves country code 0 with an empty name.
  if (!pais_.LoadPorNombre(query, texto)) {
    pais_.SetPais(0);
    pais_.SetNombre({});
  }
  // The province's country follows, as it does on load.
  provincia_.GetPais().SetPais(pais_.GetPais());
  // The text is kept even when no country matched, so NombresDe can fall back to it on the next
  // save.
  d_.pais = std::move(texto);
}

Variant TCliente::GetCodigo() const { return Variant(d_.CLIENTE_); }
// The Variant is read as an integer, so the key stays numeric.
void TCliente::SetCodigo(const Variant& codigo) { d_.CLIENTE_ = codigo.AsInteger(); }
std::string TCliente::GetNombre() const { return d_.NOMBRE; }
// A customer has no second name: always empty.
std::string TCliente::GetNombreSecundario() const { return {}; }
