#include "partners/estrellagalicia/ExportacionEstrellaGalicia.h"

#include <stdexcept>

#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "util/uStringsUtils.h"

namespace estrellagalicia {

int RangoInvertido(const TFiltroAlbaranes& f) {
  if (f.SerieFin < f.SerieIni) return 1;
  if (f.NumAlbaranFin < f.NumAlbaranIni) return 2;
  if (f.FechaFin < f.FechaIni) return 3;
  if (f.ClienteFin < f.ClienteIni) return 4;
  if (f.HRFin < f.HRIni) return 5;
  return 0;
}

void EscribeConsultaAlbaranes(db::Query& query, const TFiltroAlbaranes& f) {
  const bool conHR = !f.HRIni.empty() || f.HRFin != "ZZZZZZZZZ";
  query.ClearSQL();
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
  query.AddSQL("WHERE SA.TIPO_ = 10 AND SA.STOCK = 'S' ");
  query.AddSQL("AND LS.SERIE_>=:SERIE_INI AND LS.SERIE_<=:SERIE_FIN ");
  query.AddSQL("AND LS.NUMERO_>=:NUMERO_INI AND LS.NUMERO_<=:NUMERO_FIN ");
  query.AddSQL("AND CAST(SA.FECHA AS DATE)>=:FECHA_INI AND CAST(SA.FECHA AS DATE)<=:FECHA_FIN ");
  query.AddSQL("AND C.CLIENTE_>=:CLIENTE_INI AND C.CLIENTE_<=:CLIENTE_FIN ");
  if (conHR)
    query.AddSQL(
        "AND C.CODIGO_ESTRELLAGALICIA>=:CODIGO_ESTRELLAGALICIA_INI AND "
        "C.CODIGO_ESTRELLAGALICIA<=:CODIGO_ESTRELLAGALICIA_FIN ");
  query.AddSQL(
      "ORDER BY SA.CLIENTE_, SA.SERIEFAC_, SA.NUMEROFAC_, SA.SERIE_, SA.NUMEROSALIDA_, "
      "LS.NUM_LIN ");

  query.ParamByName("SERIE_INI").SetInteger(StrToInt(f.SerieIni));
  query.ParamByName("SERIE_FIN").SetInteger(StrToInt(f.SerieFin));
  query.ParamByName("NUMERO_INI").SetInteger(StrToInt(f.NumAlbaranIni));
  query.ParamByName("NUMERO_FIN").SetInteger(StrToInt(f.NumAlbaranFin));
  query.ParamByName("FECHA_INI").SetDateTime(f.FechaIni);
  query.ParamByName("FECHA_FIN").SetDateTime(f.FechaFin);
  query.ParamByName("CLIENTE_INI").SetInteger(StrToInt(f.ClienteIni));
  query.ParamByName("CLIENTE_FIN").SetInteger(StrToInt(f.ClienteFin));
  if (conHR) {
    query.ParamByName("CODIGO_ESTRELLAGALICIA_INI").SetString(f.HRIni);
    query.ParamByName("CODIGO_ESTRELLAGALICIA_FIN").SetString(f.HRFin);
  }
}

int GetCodigoDelegacion(int posicion) {
  static constexpr int kCodigos[] = {1,  2,  3,  4,  5,  6,  7,  8,  15,
                                     18, 22, 26, 29, 30, 33, 35, 36, 44};
  if (posicion < 0 || posicion >= static_cast<int>(std::size(kCodigos))) return -1;
  return kCodigos[posicion];
}

std::string ClaveAlbaran(std::string_view serie, std::string_view numero) {
  return PadLeft(serie, "0", 2) + "/" + PadLeft(numero, "0", 7);
}

std::string NombreFicheroExport(std::string_view prefijo, std::string_view distribuidor,
                                TDateTime fechaIni, TDateTime fechaFin, std::string_view envio) {
  return std::string(prefijo) + PadLeft(distribuidor, "0", 12) + "_" +
         FormatDateTime("YYYYMMDD", fechaIni) + "_" + FormatDateTime("YYYYMMDD", fechaFin) + "_" +
         PadLeft(envio, "0", 3) + ".xml";
}

std::string TextoImporte(double valor) { return FormatFloat("######0.##", valor); }
std::string TextoTasa(double valor) { return FormatFloat("#0.##", valor); }

double PrecioSinIva(double tarifa, double iva, bool ivaIncPrecios) {
  return ivaIncPrecios ? tarifa / ((iva + 100) / 100) : tarifa;
}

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
  if (cantidad == 0)
    throw std::runtime_error("Línea con cantidad 0 e importe distinto de 0 en el albarán " +
                             std::string(claveAlbaran));
  d.D2 = importeDto / cantidad;
  if (porDtoNota != 0) d.D2 = d.D2 * (1 - porDtoNota / 100);
  d.Total = d.D2 * cantidad;
  return d;
}

}  // namespace estrellagalicia
