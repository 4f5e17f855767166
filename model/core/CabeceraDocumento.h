#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/DateTime.h"

// The discount and the VAT breakdown by rate, under the column names the
// goods-in and goods-out documents and the purchase invoice all store them
// with. Read and written directly by those documents and their users.
struct TImportesIva {
  // ---- setters, memory only
  void SetPorDto(double value) { PORDTO = value; }
  void SetImporteDto(double value) { IMPORTEDTO = value; }
  void SetSubtotal(double value) { SUBTOTAL = value; }
  void SetTotalIva(double value) { TOTALIVA = value; }
  void SetTotalRecargo(double value) { TOTALRECARGO = value; }
  void SetBase1(double value) { BASE1 = value; }
  void SetBase2(double value) { BASE2 = value; }
  void SetBase3(double value) { BASE3 = value; }
  void SetBaseExenta(double value) { BASEEXENTA = value; }
  void SetIva1(double value) { IVA1 = value; }
  void SetIva2(double value) { IVA2 = value; }
  void SetIva3(double value) { IVA3 = value; }
  void SetRecargo1(double value) { RECARGO1 = value; }
  void SetRecargo2(double value) { RECARGO2 = value; }
  void SetRecargo3(double value) { RECARGO3 = value; }

  double PORDTO = 0;
  double IMPORTEDTO = 0;
  double SUBTOTAL = 0;
  double TOTALIVA = 0;
  double TOTALRECARGO = 0;
  double BASE1 = 0;
  double BASE2 = 0;
  double BASE3 = 0;
  double BASEEXENTA = 0;
  double IVA1 = 0;
  double IVA2 = 0;
  double IVA3 = 0;
  double RECARGO1 = 0;
  double RECARGO2 = 0;
  double RECARGO3 = 0;
};

// The header columns SALIDAALMACEN and ENTRADAALMACEN have alike: the goods
// documents' dates, packages, carriage, totals, advances and invoice series.
// Their column entries are in model/core/ColumnasAlmacen.h.
struct TCabeceraAlmacen : TImportesIva {
  // What a copy of a goods document takes of these: not the invoice's date
  // and series, the advances nor the notes, which each kind decides on.
  void AssignCabecera(const TCabeceraAlmacen& other);

  // ---- setters, memory only
  void SetFecha(TDateTime value) { FECHA = value; }
  void SetNumBultos(int32_t value) { NUMBULTOS = value; }
  void SetPortes(double value) { PORTES = value; }
  void SetReferencia(std::string value) { REFERENCIA = std::move(value); }
  void SetTotalBase(double value) { TOTALBASE = value; }
  void SetSerieFac(int32_t value) { SERIEFAC_ = value; }
  void SetFechaFac(TDateTime value) { FECHAFAC = value; }
  void SetObservaciones(std::string value) { OBSERVACIONES = std::move(value); }
  void SetImpRetencion(double value) { IMPRETENCION = value; }
  void SetTotalTasas(double value) { TOTALTASAS = value; }
  void SetAnticipo(double value) { ANTICIPO = value; }
  void SetAnticipoTotal(double value) { ANTICIPOTOTAL = value; }
  void SetFinalizado(bool value) { FINALIZADO = value; }
  void SetTotalIvaTasas(double value) { TOTALIVA_TASAS = value; }
  void SetTotalRecargoTasas(double value) { TOTALRECARGO_TASAS = value; }

  TDateTime FECHA = 0;
  int32_t NUMBULTOS = 1;
  double PORTES = 0;
  std::string REFERENCIA;
  double TOTALBASE = 0;
  double IVAPORTES = 0;
  double RECPORTES = 0;
  TDateTime FECHAFAC = 0;
  std::string OBSERVACIONES;
  double IMPRETENCION = 0;
  double TOTALTASAS = 0;
  double ANTICIPO = 0;
  double ANTICIPOTOTAL = 0;
  bool FINALIZADO = false;
  double TOTALIVA_TASAS = 0;
  double TOTALRECARGO_TASAS = 0;
  int32_t NUMLINEAS = 0;
  int32_t SERIEFAC_ = 0;
};
