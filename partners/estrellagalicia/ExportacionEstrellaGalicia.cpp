#include "partners/estrellagalicia/ExportacionEstrellaGalicia.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "util/uStringsUtils.h"
#include "xml/listaAlbaranes.h"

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

// A zero reached from a negative quantity (0 / -1.5) is still written "0".
std::string TextoImporte(double valor) { return FormatFloat("######0.##", valor + 0.0); }
std::string TextoTasa(double valor) { return FormatFloat("#0.##", valor + 0.0); }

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

namespace estrellagalicia {

namespace {

// Bytes of the first n UTF-8 characters of the text.
size_t BytesDeCaracteres(std::string_view texto, int n) {
  size_t i = 0;
  for (int c = 0; c < n && i < texto.size(); ++c) {
    ++i;
    while (i < texto.size() && (static_cast<unsigned char>(texto[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

bool EsBlanco(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string Primeros(std::string_view texto, int n) {
  return std::string(texto.substr(0, BytesDeCaracteres(texto, n)));
}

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
  const fs::path temporal = fs::path(carpeta) / (nombre + ".tmp");
  {
    std::ofstream salida(temporal, std::ios::binary | std::ios::trunc);
    salida << contenido;
    salida.close();
    if (!salida) {
      std::error_code ec;
      fs::remove(temporal, ec);
      throw std::runtime_error("No se puede escribir el fichero " + destino.string());
    }
  }
  std::error_code ec;
  fs::rename(temporal, destino, ec);
  if (ec) {
    std::error_code ec2;
    fs::remove(temporal, ec2);
    throw std::runtime_error("No se puede escribir el fichero " + destino.string());
  }
}

std::string ExportaAlbaranes(db::Query& query, const TAjustesExport& a,
                             const std::function<void(int)>& alAlbaran) {
  if (!query.Active()) query.Open();
  if (!query.First()) return {};

  auto texto = [&](const char* campo) { return query.FieldByName(campo).AsString(); };
  auto real = [&](const char* campo) { return query.FieldByName(campo).AsFloat(); };

  const std::string nombre =
      NombreFicheroExport("Alb_", a.Distribuidor, query.FieldByName("FECHA_INI").AsDateTime(),
                          query.FieldByName("FECHA_FIN").AsDateTime(), a.Envio);
  const std::string distribuidor = PadLeft(a.Distribuidor, "0", 12);
  _di_IXMLlistaAlbaranes lista = NewListaAlbaranes();

  // The surcharge rate when the line carries one; "0" otherwise.
  auto recargo = [&](const char* columna) {
    return texto("RECARGO_LS") != "0" ? TextoTasa(real(columna)) : std::string("0");
  };

  int i = 0;
  while (!query.Eof()) {
    const std::string clave = ClaveAlbaran(texto("SERIE_"), texto("NUMERO_"));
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
    do {
      const bool envase = texto("FAMILIA_") == a.FamiliaEnvases;
      const bool asociado = !texto("ART_ASOCIADO_").empty();
      const double cantidad = real("CANTIDAD");
      const double tarifa = PrecioSinIva(real("TARIFAART"), real("IVAIVA"), a.IvaIncPrecios);
      const TDescuentoLinea d = DescuentoLinea(real("IMPORTETOTALLS"), real("IMPORTEDTOLS"),
                                               cantidad, real("PORDTOSA"), tarifa, clave);
      _di_IXMLdetalleAlbaran l = detalles->Add();
      l->SetNumeroAlbaran(clave);
      if (envase) {
        l->SetCodigoVacio(Corta(texto("REFPROVEEDOR"), 4));
        l->SetNombreVacio(Corta(texto("NOMBREART"), 20));
        l->SetUnidades(static_cast<int>(cantidad));
        l->SetPrecioVacio(TextoImporte(real("PRECIOLS")));
        l->SetIvaVacio(TextoTasa(real("IVAIVA")));
        l->SetRecargoEquivalenciaVacio(recargo("RECARGOIVA"));
        if (d.Gratuita) l->SetPrecio(TextoImporte(tarifa));
      } else {
        l->SetCodigoProducto(Corta(texto("REFPROVEEDOR"), 4));
        l->SetNombreProducto(Corta(texto("NOMBREART"), 20));
        l->SetUnidades(static_cast<int>(cantidad));
        l->SetPrecio(TextoImporte(real("PRECIOLS")));
        l->SetIva(TextoTasa(real("IVAIVA")));
        l->SetRecargoEquivalencia(recargo("RECARGOIVA"));
        l->SetCodigoVacio(texto("REFPROVEEDORAV"));
        if (asociado) {
          l->SetNombreVacio(Corta(texto("NOMBREAV"), 20));
          l->SetPrecioVacio(
              TextoImporte(PrecioSinIva(real("TARIFA1AV"), real("IVAAV"), a.IvaIncPrecios)));
          l->SetIvaVacio(TextoTasa(real("IVAAV")));
          l->SetRecargoEquivalenciaVacio(recargo("RECARGOAV"));
        } else {
          l->SetNombreVacio("");
          l->SetPrecioVacio("0");
          l->SetIvaVacio("0");
          l->SetRecargoEquivalenciaVacio("0");
        }
        // A free line shows its tariff price in place of the zero it was sold at.
        if (d.Gratuita) l->SetPrecio(TextoImporte(tarifa));
      }
      l->SetDescuento(TextoImporte(d.D1));
      l->SetDescuentoEventual(TextoImporte(d.D2));
      descuentoNota += d.Total;
      query.Next();
    } while (!query.Eof() && ClaveAlbaran(texto("SERIE_"), texto("NUMERO_")) == clave);

    c->SetDescuentoGeneral(TextoImporte(descuentoNota));
    if (alAlbaran) alAlbaran(i);
    ++i;
  }

  GuardaFichero(a.Carpeta, nombre,
                std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + lista->GetXML());
  return nombre;
}

}  // namespace estrellagalicia
