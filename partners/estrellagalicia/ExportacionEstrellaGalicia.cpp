/*
 * Turns the rows of the export selection query into the three XML files sent to Estrella Galicia:
 * delivery notes, invoices and customers. EscribeConsultaAlbaranes builds that query from the
 * filter: one row per note line, sorted by customer, invoice, note and line. Each Exporta function
 * walks the rows once and groups consecutive rows with the same key into one element, so it
 * depends on that sort order. The small value helpers shape each field: keys, file names, amounts
 * and cut texts. EscribeLinea fills the line elements shared by notes and invoices, and
 * GuardaFichero writes the finished document through a temporary file and a rename.
 */
#include "partners/estrellagalicia/ExportacionEstrellaGalicia.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <type_traits>

#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "util/uStringsUtils.h"
#include "xml/listaAlbaranes.h"
#include "xml/listaClientes.h"
#include "xml/listaFacturas.h"

namespace estrellagalicia {

// The checks run in a fixed order, so a filter with both the series and the number inverted
// answers 1. The default empty HRIni sorts before any code, so it never counts as inverted.
int RangoInvertido(const TFiltroAlbaranes& f) {
  if (f.SerieFin < f.SerieIni) return 1;
  if (f.NumAlbaranFin < f.NumAlbaranIni) return 2;
  if (f.FechaFin < f.FechaIni) return 3;
  if (f.ClienteFin < f.ClienteIni) return 4;
  if (f.HRFin < f.HRIni) return 5;
  return 0;
}

// The partner-code condition is added only when the range differs from its default (empty to
// "ZZZZZZZZZ"). A NULL code fails any SQL comparison, so with the default range, customers without
// a code still come through.
void EscribeConsultaAlbaranes(db::Query& query, const TFiltroAlbaranes& f) {
  const bool conHR = !f.HRIni.empty() || f.HRFin != "ZZZZZZZZZ";
  // The statement is rebuilt from nothing on each call, so the same query object can be filtered
  // again.
  query.ClearSQL();
  // The aliases are the names TFila and EscribeLinea read the row by, so renaming one here breaks
  // the export that reads it.
  query.AddSQL(
      "SELECT LS.SERIE_ AS SERIE_, LS.NUMERO_ AS NUMERO_, LS.NUM_LIN AS NUM_LIN, LS.CANTIDAD AS "
      "CANTIDAD, LS.PRECIO AS PRECIOLS, LS.IMPORTETOTAL AS IMPORTETOTALLS, LS.IMPORTEDTO AS "
      "IMPORTEDTOLS, LS.RECARGO AS RECARGO_LS, ");
  query.AddSQL(
      "CAST(SA.FECHA AS DATE) AS FECHA, EXTRACT(YEAR FROM FECHAFAC) AS ANHOFAC, SA.PORDTO AS "
      "PORDTOSA, SA.IMPORTEDTO AS IMPORTEDTOSA, SA.TOTALBASE AS TOTALBASESA, SA.TOTALIVA AS "
      "TOTALIVASA, SA.TOTAL AS TOTALSA, SA.FACTURADO AS FACTURADO, SA.NOMVENDEDOR AS "
      "NOMVENDEDORSA, SA.OBSERVACIONES AS OBSERVACIONESSA, SA.NUMEROFAC_ AS NUMEROFAC_, "
      "SA.SERIEFAC_ AS SERIEFAC_, ");
  query.AddSQL(
      "C.CATEGORIA_ESTRELLAGALICIA AS CATEGORIA_ESTRELLAGALICIA, C.CLIENTE_ AS CLIENTE_, "
      "C.TIPOCLIENTE_ESTRELLAGALICIA AS TIPOCLIENTE_ESTRELLAGALICIA, C.CODIGO_ESTRELLAGALICIA AS "
      "CODIGO_ESTRELLAGALICIA, C.NOMBRE AS NOMBRECLI, C.NIF AS NIFCLI, C.DIRECCION AS "
      "DIRECCIONCLI, C.POBLACION AS POBLACIONCLI, C.CPOSTAL AS CPOSTALCLI, C.PROVINCIA AS "
      "PROVINCIACLI, C.PAIS AS PAISCLI, C.NOMCOMERCIAL AS NOMCOMERCIALCLI, C.TLFFIJO AS "
      "TLFFIJOCLI, C.TLFMOVIL AS TLFMOVILCLI, C.CONRECARGO AS CONRECARGOCLI, C.EXENTOIVA AS "
      "EXENTOIVACLI, C.FECHAALTA AS FECHAALTACLI, ");
  query.AddSQL("F.TIPOPAGO AS TIPOPAGOFP, ");
  query.AddSQL(
      "A.NOMBRE AS NOMBREART, A.ARTICULO_ AS ARTICULO_, A.REFPROVEEDOR AS REFPROVEEDOR, "
      "A.TARIFA1 AS TARIFAART, A.FAMILIA_ AS FAMILIA_, A.ART_ASOCIADO_ AS ART_ASOCIADO_, ");
  query.AddSQL("I.IVA AS IVAIVA, I.REC AS RECARGOIVA, ");
  query.AddSQL(
      "AV.NOMBRE AS NOMBREAV, AV.TARIFA1 AS TARIFA1AV, AV.REFPROVEEDOR AS REFPROVEEDORAV, IV.IVA "
      "AS IVAAV, IV.REC AS RECARGOAV,");
  query.AddSQL(
      "S.NIF AS NIFSERIE, S.NOMBRE_FISCAL AS NOMBRE_FISCALSERIE, S.REG_MERCANTIL AS "
      "REG_MERCANTIL, S.DIRECCION AS DIRECCIONSERIE, S.POBLACION AS POBLACIONSERIE, S.PROVINCIA "
      "AS PROVINCIASERIE, S.CPOSTAL AS CPOSTALSERIE, S.RECTIFICATIVA AS RECTIFICATIVA, ");
  query.AddSQL(
      "FAC.NOMVENDEDOR AS NOMVENDEDORFAC, FAC.FECHA_APERTURA AS FECHAFAC, FAC.IMPORTEDTO AS "
      "IMPORTEDTOFAC, FAC.BASE AS BASEFAC, FAC.CUANTIAIVA AS CUANTIAIVAFAC, FAC.IMPORTETOTAL AS "
      "IMPORTETOTALFAC, ");
  // The two dates go as the same bound parameters the date condition uses,
  // never pasted into the text.
  query.AddSQL("CAST(:FECHA_INI AS DATE) AS FECHA_INI, CAST(:FECHA_FIN AS DATE) AS FECHA_FIN ");
  // LINEASALIDA drives the statement, giving one row per note line; the header, customer and
  // article columns repeat on each line of a note.
  query.AddSQL("FROM LINEASALIDA LS ");
  query.AddSQL(
      "LEFT JOIN SALIDAALMACEN SA ON (LS.TIPO_=SA.TIPO_) AND (LS.SERIE_=SA.SERIE_) AND "
      "(LS.NUMERO_=SA.NUMEROSALIDA_) ");
  query.AddSQL("LEFT OUTER JOIN CLIENTE C ON SA.CLIENTE_=C.CLIENTE_ ");
  query.AddSQL("LEFT OUTER JOIN FORMAPAGO F ON SA.FORMAPAGO_=F.FORMAPAGO_ ");
  query.AddSQL("LEFT JOIN ARTICULO A ON LS.ARTICULO_=A.ARTICULO_ ");
  query.AddSQL("LEFT OUTER JOIN ARTICULO AV ON A.ART_ASOCIADO_=AV.ARTICULO_ ");
  query.AddSQL("LEFT OUTER JOIN IVA I ON LS.IVA=I.IVA_ ");
  query.AddSQL("LEFT OUTER JOIN IVA IV ON AV.IVA_=IV.IVA_ ");
  query.AddSQL("LEFT OUTER JOIN SERIE S ON S.SERIE_=SA.SERIEFAC_ ");
  query.AddSQL(
      "LEFT OUTER JOIN FACTURA FAC ON FAC.SERIE_=SA.SERIEFAC_ AND FAC.FACTURA_=SA.NUMEROFAC_ ");
  // Because these conditions test SA and C columns, a line without its goods-out document or
  // customer drops out, as with an inner join. Only documents of type 10 with STOCK 'S' are taken.
  query.AddSQL("WHERE SA.TIPO_ = 10 AND SA.STOCK = 'S' ");
  query.AddSQL("AND LS.SERIE_>=:SERIE_INI AND LS.SERIE_<=:SERIE_FIN ");
  query.AddSQL("AND LS.NUMERO_>=:NUMERO_INI AND LS.NUMERO_<=:NUMERO_FIN ");
  query.AddSQL("AND CAST(SA.FECHA AS DATE)>=:FECHA_INI AND CAST(SA.FECHA AS DATE)<=:FECHA_FIN ");
  query.AddSQL("AND C.CLIENTE_>=:CLIENTE_INI AND C.CLIENTE_<=:CLIENTE_FIN ");
  if (conHR)
    query.AddSQL(
        "AND C.CODIGO_ESTRELLAGALICIA>=:CODIGO_ESTRELLAGALICIA_INI AND "
        "C.CODIGO_ESTRELLAGALICIA<=:CODIGO_ESTRELLAGALICIA_FIN ");
  // The export loops close a note, invoice or customer when the key of the next row changes. This
  // order keeps each customer's rows together, and within a customer each invoice's notes and each
  // note's lines.
  query.AddSQL(
      "ORDER BY SA.CLIENTE_, SA.SERIEFAC_, SA.NUMEROFAC_, SA.SERIE_, SA.NUMEROSALIDA_, "
      "LS.NUM_LIN ");

  // The texts are bound as integers, so "0005" becomes 5; the bounds in SQL therefore compare by
  // number, not by text as RangoInvertido does.
  query.ParamByName("SERIE_INI").SetInteger(StrToInt(f.SerieIni));
  query.ParamByName("SERIE_FIN").SetInteger(StrToInt(f.SerieFin));
  query.ParamByName("NUMERO_INI").SetInteger(StrToInt(f.NumAlbaranIni));
  query.ParamByName("NUMERO_FIN").SetInteger(StrToInt(f.NumAlbaranFin));
  // Both sides of the date condition are cast to DATE, so the range includes whole days.
  query.ParamByName("FECHA_INI").SetDateTime(f.FechaIni);
  query.ParamByName("FECHA_FIN").SetDateTime(f.FechaFin);
  query.ParamByName("CLIENTE_INI").SetInteger(StrToInt(f.ClienteIni));
  query.ParamByName("CLIENTE_FIN").SetInteger(StrToInt(f.ClienteFin));
  // These parameters are set only when their condition was written, which keeps the 8 or 10
  // parameters the statement has.
  if (conHR) {
    query.ParamByName("CODIGO_ESTRELLAGALICIA_INI").SetString(f.HRIni);
    query.ParamByName("CODIGO_ESTRELLAGALICIA_FIN").SetString(f.HRFin);
  }
}

// The position picks an entry of the fixed table: position 8 gives 15, and position 18 or -1 gives
// -1.
int GetCodigoDelegacion(int posicion) {
  static constexpr int kCodigos[] = {1,  2,  3,  4,  5,  6,  7,  8,  15,
                                     18, 22, 26, 29, 30, 33, 35, 36, 44};
  if (posicion < 0 || posicion >= static_cast<int>(std::size(kCodigos))) return -1;
  return kCodigos[posicion];
}

// For example, series "3" and number "125" give "03/0000125".
std::string ClaveAlbaran(std::string_view serie, std::string_view numero) {
  return PadLeft(serie, "0", 2) + "/" + PadLeft(numero, "0", 7);
}

// For example, distributor "123" with send "7" gives "…000000000123_…_…_007.xml" after the prefix.
std::string NombreFicheroExport(std::string_view prefijo, std::string_view distribuidor,
                                TDateTime fechaIni, TDateTime fechaFin, std::string_view envio) {
  return std::string(prefijo) + PadLeft(distribuidor, "0", 12) + "_" +
         FormatDateTime("YYYYMMDD", fechaIni) + "_" + FormatDateTime("YYYYMMDD", fechaFin) + "_" +
         PadLeft(envio, "0", 3) + ".xml";
}

// A zero reached from a negative quantity (0 / -1.5) is still written "0".
std::string TextoImporte(double valor) { return FormatFloat("######0.##", valor + 0.0); }
// Adding 0.0 turns a negative zero into a plain zero here as well.
std::string TextoTasa(double valor) { return FormatFloat("#0.##", valor + 0.0); }

// With prices that include VAT, a tariff of 121 at 21% gives 121 / 1.21 = 100.
double PrecioSinIva(double tarifa, double iva, bool ivaIncPrecios) {
  return ivaIncPrecios ? tarifa / ((iva + 100) / 100) : tarifa;
}

// Worked example: amount 50, discount 10, quantity 4 and note discount 5% give D2 = 2.5 × 0.95 =
// 2.375 and Total 9.5. A free line with tariff 3 and quantity 2 gives D1 3, D2 0 and Total 6.
TDescuentoLinea DescuentoLinea(double importeTotal, double importeDto, double cantidad,
                               double porDtoNota, double tarifaSinIva,
                               std::string_view claveAlbaran) {
  TDescuentoLinea d;
  if (importeTotal == 0) {
    d.Gratuita = true;
    d.D1 = tarifaSinIva;
    d.Total = d.D1 * cantidad;
    return d;
  }
  // This check comes after the free-line case, so a line with quantity 0 and amount 0 passes and
  // adds 0.
  if (cantidad == 0)
    throw std::runtime_error("Línea con cantidad 0 e importe distinto de 0 en el albarán " +
                             std::string(claveAlbaran));
  d.D2 = importeDto / cantidad;
  if (porDtoNota != 0) d.D2 = d.D2 * (1 - porDtoNota / 100);
  d.Total = d.D2 * cantidad;
  return d;
}

}  // namespace estrellagalicia

namespace estrellagalicia {

namespace {

// Bytes of the first n UTF-8 characters of the text.
size_t BytesDeCaracteres(std::string_view texto, int n) {
  // Each step skips one lead byte and then any continuation bytes (10xxxxxx). "ñab" with n = 2
  // gives 3, and n ≤ 0 gives 0.
  size_t i = 0;
  for (int c = 0; c < n && i < texto.size(); ++c) {
    ++i;
    while (i < texto.size() && (static_cast<unsigned char>(texto[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

// Bytes up to 0x20 are the space and the ASCII controls. Every byte of a multi-byte UTF-8
// character is 0x80 or above, so letters are never trimmed.
bool EsBlanco(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string Primeros(std::string_view texto, int n) {
  return std::string(texto.substr(0, BytesDeCaracteres(texto, n)));
}

// The text is cut before it is trimmed, so the result can be shorter than n: "  Bar Pepe" with n =
// 6 keeps "  Bar " and gives "Bar".
std::string Corta(std::string_view texto, int n) {
  std::string_view t = texto.substr(0, BytesDeCaracteres(texto, n));
  while (!t.empty() && EsBlanco(t.front())) t.remove_prefix(1);
  while (!t.empty() && EsBlanco(t.back())) t.remove_suffix(1);
  return std::string(t);
}

void GuardaFichero(const std::string& carpeta, const std::string& nombre,
                   const std::string& contenido) {
  namespace fs = std::filesystem;
  const fs::path destino = fs::path(carpeta) / nombre;
  // The temporary file sits in the same folder so that the rename stays within one file system. A
  // leftover temporary file from an earlier run is truncated and reused.
  const fs::path temporal = fs::path(carpeta) / (nombre + ".tmp");
  {
    // Binary mode writes the text byte for byte, with no line-end translation.
    std::ofstream salida(temporal, std::ios::binary | std::ios::trunc);
    salida << contenido;
    // The stream is closed before its state is checked, so an error while flushing the last bytes
    // also fails the write.
    salida.close();
    if (!salida) {
      std::error_code ec;
      fs::remove(temporal, ec);
      throw std::runtime_error("No se puede escribir el fichero " + destino.string());
    }
  }
  std::error_code ec;
  // On success the rename replaces any existing file of that name; on failure the temporary file
  // is removed and the older file stays.
  fs::rename(temporal, destino, ec);
  if (ec) {
    std::error_code ec2;
    fs::remove(temporal, ec2);
    throw std::runtime_error("No se puede escribir el fichero " + destino.string());
  }
}

namespace {

// The row readers of the three files: a null column reads as the empty text
// or 0.
struct TFila {
  // The reader always reads the query's current row, so every value must be taken before the query
  // moves on to the next row.
  db::Query& q;
  std::string Texto(const char* campo) const { return q.FieldByName(campo).AsString(); }
  double Real(const char* campo) const { return q.FieldByName(campo).AsFloat(); }
  std::string ClaveNota() const { return ClaveAlbaran(Texto("SERIE_"), Texto("NUMERO_")); }
  // FECHA_INI and FECHA_FIN come back from the bound parameters, so every row carries the same
  // dates; the name is built from the first row.
  std::string NombreFichero(const char* prefijo, const TAjustesExport& a) const {
    return NombreFicheroExport(prefijo, a.Distribuidor, q.FieldByName("FECHA_INI").AsDateTime(),
                               q.FieldByName("FECHA_FIN").AsDateTime(), a.Envio);
  }
};

std::string ConDeclaracion(const std::string& xml) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml;
}

// The elements of one line row after the line's key (numeroAlbaran, or
// serie and numeroFactura), shared by the delivery-note and the invoice
// file; answers what the line adds to its document's total discount. The two
// files differ in `unidades` (whole units in the note, the quantity as it is
// in the invoice) and in the container's surcharge, which the invoice leaves
// out where the line carries none.
template <class Detalle>
double EscribeLinea(const TFila& f, Detalle& l, const TAjustesExport& a) {
  // The invoice detail is chosen at compile time; it changes how units are written and whether the
  // container surcharge is written.
  constexpr bool kFactura = std::is_same_v<Detalle, IXMLdetalleFactura>;
  const bool envase = f.Texto("FAMILIA_") == a.FamiliaEnvases;
  const bool asociado = !f.Texto("ART_ASOCIADO_").empty();
  const bool conRecargo = f.Texto("RECARGO_LS") != "0";
  // The surcharge rate when the line carries one; "0" otherwise.
  auto recargo = [&](const char* columna) {
    return conRecargo ? TextoTasa(f.Real(columna)) : std::string("0");
  };
  // A note writes whole units by truncation (2.7 gives 2, -1.5 gives -1); an invoice keeps 2.7.
  auto unidades = [&](double cantidad) {
    if constexpr (kFactura)
      l.SetUnidades(cantidad);
    else
      l.SetUnidades(static_cast<int>(cantidad));
  };
  const double cantidad = f.Real("CANTIDAD");
  const double tarifa = PrecioSinIva(f.Real("TARIFAART"), f.Real("IVAIVA"), a.IvaIncPrecios);
  // A line of quantity 0 with a non-zero amount raises here, before the file is saved, so no file
  // is written.
  const TDescuentoLinea d = DescuentoLinea(f.Real("IMPORTETOTALLS"), f.Real("IMPORTEDTOLS"),
                                           cantidad, f.Real("PORDTOSA"), tarifa, f.ClaveNota());
  // A container line fills only the container fields with its own article; the product fields stay
  // unset unless the line is free.
  if (envase) {
    l.SetCodigoVacio(Corta(f.Texto("REFPROVEEDOR"), 4));
    l.SetNombreVacio(Corta(f.Texto("NOMBREART"), 20));
    unidades(cantidad);
    l.SetPrecioVacio(TextoImporte(f.Real("PRECIOLS")));
    l.SetIvaVacio(TextoTasa(f.Real("IVAIVA")));
    // In an invoice the container surcharge is written only when the line carries a surcharge; a
    // note always writes it.
    if (!kFactura || conRecargo) l.SetRecargoEquivalenciaVacio(recargo("RECARGOIVA"));
    if (d.Gratuita) l.SetPrecio(TextoImporte(tarifa));
  } else {
    l.SetCodigoProducto(Corta(f.Texto("REFPROVEEDOR"), 4));
    l.SetNombreProducto(Corta(f.Texto("NOMBREART"), 20));
    unidades(cantidad);
    l.SetPrecio(TextoImporte(f.Real("PRECIOLS")));
    l.SetIva(TextoTasa(f.Real("IVAIVA")));
    l.SetRecargoEquivalencia(recargo("RECARGOIVA"));
    // The associated article's reference is written even without an associated article, where the
    // NULL column reads as the empty text.
    l.SetCodigoVacio(f.Texto("REFPROVEEDORAV"));
    if (asociado) {
      l.SetNombreVacio(Corta(f.Texto("NOMBREAV"), 20));
      // The associated container's price has its VAT removed at its own rate, not at the line's
      // rate.
      l.SetPrecioVacio(
          TextoImporte(PrecioSinIva(f.Real("TARIFA1AV"), f.Real("IVAAV"), a.IvaIncPrecios)));
      l.SetIvaVacio(TextoTasa(f.Real("IVAAV")));
      l.SetRecargoEquivalenciaVacio(recargo("RECARGOAV"));
    } else {
      l.SetNombreVacio("");
      l.SetPrecioVacio("0");
      l.SetIvaVacio("0");
      l.SetRecargoEquivalenciaVacio("0");
    }
    // A free line shows its tariff price in place of the zero it was sold at.
    if (d.Gratuita) l.SetPrecio(TextoImporte(tarifa));
  }
  // D1 is 0 except on free lines, and D2 is 0 on free lines.
  l.SetDescuento(TextoImporte(d.D1));
  l.SetDescuentoEventual(TextoImporte(d.D2));
  return d.Total;
}

}  // namespace

std::string ExportaAlbaranes(db::Query& query, const TAjustesExport& a,
                             const std::function<void(int)>& alAlbaran) {
  if (!query.Active()) query.Open();
  // A selection without rows returns the empty name and writes no file.
  if (!query.First()) return {};

  const TFila f{query};
  auto texto = [&](const char* campo) { return f.Texto(campo); };
  auto real = [&](const char* campo) { return f.Real(campo); };

  // The name and the distributor are taken once, from the first row, before the loop moves the
  // query.
  const std::string nombre = f.NombreFichero("Alb_", a);
  const std::string distribuidor = PadLeft(a.Distribuidor, "0", 12);
  _di_IXMLlistaAlbaranes lista = NewListaAlbaranes();

  int i = 0;
  while (!query.Eof()) {
    // The key comes from the first row of the run; the header fields below also read that row,
    // since each line row repeats them.
    const std::string clave = f.ClaveNota();
    double descuentoNota = 0;
    _di_IXMLalbaran albaran = lista->Add();
    _di_IXMLcabeceraAlbaran c = albaran->GetCabecera()->Add();
    c->SetNumero(clave);
    c->SetFecha(FormatDateTime("DD/MM/YYYY", query.FieldByName("FECHA").AsDateTime()));
    c->SetDistribuidor(distribuidor);
    c->SetCliente(texto("CODIGO_ESTRELLAGALICIA"));
    c->SetNombreCliente(Corta(texto("NOMCOMERCIALCLI"), 50));
    c->SetCifCliente(texto("NIFCLI"));
    c->SetNombreFiscalCliente(Corta(texto("NOMBRECLI"), 50));
    c->SetDireccionFiscalCliente(Corta(texto("DIRECCIONCLI"), 40));
    c->SetPoblacionFiscalCliente(Corta(texto("POBLACIONCLI"), 20));
    c->SetProvinciaFiscalCliente(Corta(texto("PROVINCIACLI"), 20));
    c->SetCpFiscalCliente(Primeros(texto("CPOSTALCLI"), 5));
    c->SetNumeroPedido("");
    c->SetPaisFiscalCliente(Corta(texto("PAISCLI"), 15));
    c->SetTipoAlbaran("v");
    c->SetCamion("");
    c->SetIdVendedor(0);
    c->SetVendedor(Corta(texto("NOMVENDEDORSA"), 30));
    c->SetDelegacion(a.Delegacion);
    c->SetClienteFactura("");
    c->SetEmitirFactura(0);
    c->SetClienteContado(texto("TIPOPAGOFP") == "ME" ? 1 : 0);
    const bool facturado = texto("FACTURADO") == "S";
    c->SetFacturado(facturado ? 1 : 0);
    // The invoice number, series and year are written only for an invoiced note.
    if (facturado) {
      c->SetNumeroFactura(texto("NUMEROFAC_"));
      c->SetSerieFactura(texto("SERIEFAC_"));
      c->SetAnhoFactura(texto("ANHOFAC"));
    }
    c->SetImporteNetoAlbaran(TextoImporte(real("TOTALSA")));
    c->SetImporteBrutoAlbaran(TextoImporte(real("TOTALBASESA")));
    c->SetDescuentoTarifa(0);
    c->SetComentario(Primeros(texto("OBSERVACIONESSA"), 50));
    c->SetCodigoExterno(texto("CLIENTE_"));

    _di_IXMLdetalleAlbaranList detalles = albaran->GetDetalle();
    // The loop always takes the run's first row. After Next, ClaveNota reads the new row, so the
    // run ends at the end of the rows or at the first line of another note.
    do {
      _di_IXMLdetalleAlbaran l = detalles->Add();
      l->SetNumeroAlbaran(clave);
      descuentoNota += EscribeLinea(f, *l, a);
      query.Next();
    } while (!query.Eof() && f.ClaveNota() == clave);

    c->SetDescuentoGeneral(TextoImporte(descuentoNota));
    // The callback runs only once the note's lines and total discount are in place. An exception
    // it raises leaves the file unwritten.
    if (alAlbaran) alAlbaran(i);
    ++i;
  }

  GuardaFichero(a.Carpeta, nombre, ConDeclaracion(lista->GetXML()));
  return nombre;
}

std::string TextoRedondeo(int decimales) {
  // For example, 3 gives "0.000", and 0 or a negative number is raised to 1 and gives "0.0".
  return "0." + std::string(static_cast<size_t>(std::max(decimales, 1)), '0');
}

bool EsFacturaResumida(db::Query& query, std::string_view serie, std::string_view numero) {
  static constexpr const char* kSql =
      "SELECT COUNT(*) AS CUANTOS FROM SALIDAALMACEN WHERE SERIEFAC_ = :SERIEFAC_ AND "
      "NUMEROFAC_ = :NUMEROFAC_";
  // The statement replaces whatever the query held, and Close at the end leaves the query ready
  // for the next invoice's call.
  query.SetSQL(kSql);
  query.ParamByName("SERIEFAC_").SetInteger(StrToInt(serie));
  query.ParamByName("NUMEROFAC_").SetInteger(StrToInt(numero));
  query.Open();
  // A count of 0 or 1 counts as not summarised.
  const bool resumida = query.FieldByName("CUANTOS").AsInteger() > 1;
  query.Close();
  return resumida;
}

std::string ExportaFacturas(db::Query& query, const TAjustesExport& a,
                            const TEsFacturaResumida& esResumida,
                            const std::function<void()>& alFila) {
  if (!query.Active()) query.Open();
  if (!query.First()) return {};

  const TFila f{query};
  auto texto = [&](const char* campo) { return f.Texto(campo); };
  // Every row passes through here, skipped rows included, so alFila runs exactly once per row.
  auto siguiente = [&] {
    query.Next();
    if (alFila) alFila();
  };

  const std::string nombre = f.NombreFichero("Fac_", a);
  // Cut, not filled: the partner takes its own code here as it gave it.
  const std::string distribuidor = Corta(a.Distribuidor, 12);
  const std::string redondeo = TextoRedondeo(a.NDecimales);
  _di_IXMLlistaFacturas lista = NewListaFacturas();

  while (!query.Eof()) {
    // A note that has not been invoiced is skipped row by row; it writes nothing and adds no
    // discount.
    if (texto("FACTURADO") != "S") {
      siguiente();
      continue;
    }
    const std::string serie = texto("SERIEFAC_");
    const std::string numero = texto("NUMEROFAC_");
    // Without both, the note names no invoice the partner could match.
    if (serie.empty() || numero.empty())
      throw std::runtime_error("Albarán " + f.ClaveNota() +
                               " facturado sin serie o número de factura");
    // The invoice key uses the note key's format: series "1" and number "42" give "01/0000042".
    // The runs below are compared by this key.
    const std::string clave = ClaveAlbaran(serie, numero);
    double descuentoFactura = 0;
    _di_IXMLfactura factura = lista->Add();
    _di_IXMLcabeceraFactura c = factura->GetCabecera()->Add();
    // The header series is filled to 2 ("1" becomes "01"), while the detail lines take the series
    // text as the row holds it.
    c->SetSerie(PadLeft(serie, "0", 2));
    c->SetNumero(query.FieldByName("NUMEROFAC_").AsInteger());
    c->SetFecha(FormatDateTime("DD/MM/YYYY", query.FieldByName("FECHAFAC").AsDateTime()));
    c->SetCifDistribuidor(texto("NIFSERIE"));
    c->SetNombreDistribuidor(Corta(texto("NOMBRE_FISCALSERIE"), 50));
    c->SetRegistroMercantilDistribuidor(Corta(texto("REG_MERCANTIL"), 50));
    c->SetDistribuidor(distribuidor);
    c->SetDireccionDistribuidor(Corta(texto("DIRECCIONSERIE"), 40));
    c->SetPoblacionDistribuidor(Corta(texto("POBLACIONSERIE"), 20));
    c->SetProvinciaDistribuidor(Corta(texto("PROVINCIASERIE"), 20));
    c->SetCpDistribuidor(Corta(texto("CPOSTALSERIE"), 5));
    c->SetCifCliente(texto("NIFCLI"));
    c->SetCliente(texto("CODIGO_ESTRELLAGALICIA"));
    c->SetNombreCliente(Corta(texto("NOMBRECLI"), 50));
    c->SetDireccionCliente(Corta(texto("DIRECCIONCLI"), 40));
    c->SetPoblacionCliente(Corta(texto("POBLACIONCLI"), 20));
    c->SetProvinciaCliente(Corta(texto("PROVINCIACLI"), 20));
    c->SetCpCliente(Primeros(texto("CPOSTALCLI"), 5));
    c->SetPaisCliente(Corta(texto("PAISCLI"), 15));
    c->SetNumeroPedido("");
    c->SetIdVendedor(0);
    c->SetVendedor(Corta(texto("NOMVENDEDORFAC"), 30));
    // The check runs once per invoice, while the query still sits on the invoice's first row.
    c->SetFacturaResumida(esResumida(serie, numero) ? 1 : 0);
    c->SetDescuentoTarifa("0");
    c->SetRedondeoFactura(redondeo);
    c->SetTotalFactura(TextoImporte(f.Real("IMPORTETOTALFAC")));
    // The type is written only for a corrective series; otherwise the element is left unset.
    if (texto("RECTIFICATIVA") == "S") c->SetTipo("A");
    c->SetComentario(Primeros(texto("OBSERVACIONESSA"), 50));
    c->SetCodigoExterno(texto("CLIENTE_"));

    _di_IXMLdetalleFacturaList detalles = factura->GetDetalle();
    const int numeroFactura = query.FieldByName("NUMEROFAC_").AsInteger();
    // The run spans the lines of every note the invoice gathers, because the sort places the
    // invoice columns right after the customer.
    do {
      _di_IXMLdetalleFactura l = detalles->Add();
      l->SetSerie(serie);
      l->SetNumeroFactura(numeroFactura);
      descuentoFactura += EscribeLinea(f, *l, a);
      siguiente();
    } while (!query.Eof() && ClaveAlbaran(texto("SERIEFAC_"), texto("NUMEROFAC_")) == clave);

    c->SetDescuentoFactura(TextoImporte(descuentoFactura));
  }

  // The file is written even when every row was skipped, and then holds an empty list.
  GuardaFichero(a.Carpeta, nombre, ConDeclaracion(lista->GetXML()));
  return nombre;
}

std::string ExportaClientes(db::Query& query, const TAjustesExport& a,
                            const std::function<void(int)>& alCliente,
                            const std::function<void()>& alFila) {
  if (!query.Active()) query.Open();
  if (!query.First()) return {};

  const TFila f{query};
  auto texto = [&](const char* campo) { return f.Texto(campo); };

  const std::string nombre = f.NombreFichero("Cli_", a);
  const std::string distribuidor = PadLeft(a.Distribuidor, "0", 12);
  _di_IXMLlistaClientes lista = NewListaClientes();

  // Each customer appears on many line rows. A new customer element starts only when CLIENTE_
  // differs from the previous row's, which relies on the sort by customer.
  std::string ultima;
  int i = 0;
  while (!query.Eof()) {
    const std::string clave = texto("CLIENTE_");
    if (clave != ultima) {
      ultima = clave;
      const std::string tipo = texto("TIPOCLIENTE_ESTRELLAGALICIA");
      const std::string pais = Corta(texto("PAISCLI"), 15);
      _di_IXMLcliente c = lista->Add();
      c->SetCodigo(Corta(texto("CODIGO_ESTRELLAGALICIA"), 12));
      c->SetNombre(Corta(texto("NOMCOMERCIALCLI"), 50));
      c->SetDireccion(Corta(texto("DIRECCIONCLI"), 40));
      c->SetPoblacion(Corta(texto("POBLACIONCLI"), 20));
      c->SetProvincia(Corta(texto("PROVINCIACLI"), 20));
      c->SetCp(Primeros(texto("CPOSTALCLI"), 5));
      c->SetPais(pais);
      c->SetCif(texto("NIFCLI"));
      // The partner keeps a fiscal address apart; ours is the one address.
      c->SetNombreFiscal(Corta(texto("NOMBRECLI"), 50));
      c->SetDireccionFiscal(Corta(texto("DIRECCIONCLI"), 40));
      c->SetPoblacionFiscal(Corta(texto("POBLACIONCLI"), 20));
      c->SetProvinciaFiscal(Corta(texto("PROVINCIACLI"), 20));
      c->SetCpFiscal(Primeros(texto("CPOSTALCLI"), 5));
      // Only the fiscal country falls back to "ESP" when the country is empty; the plain country
      // stays empty.
      c->SetPaisFiscal(pais.empty() ? std::string("ESP") : pais);
      c->SetDistribuidor(distribuidor);
      c->SetIae("");
      c->SetContacto("");
      c->SetTelefono(texto("TLFFIJOCLI"));
      c->SetFechaAlta("");
      c->SetRecargoEquivalencia(texto("CONRECARGOCLI") == "S" ? 1 : 0);
      c->SetIva(texto("EXENTOIVACLI") == "S" ? 1 : 0);
      // An empty type gives 0, and "3" gives 3.
      c->SetTipo(tipo.empty() ? 0 : StrToInt(tipo));
      c->SetCategoria(texto("CATEGORIA_ESTRELLAGALICIA"));
      c->SetCodigoExterno(clave);
      if (alCliente) alCliente(i);
      ++i;
    }
    // Every row advances the query and calls alFila, including the repeated rows of a customer
    // already written.
    query.Next();
    if (alFila) alFila();
  }

  GuardaFichero(a.Carpeta, nombre, ConDeclaracion(lista->GetXML()));
  return nombre;
}

}  // namespace estrellagalicia
