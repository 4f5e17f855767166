#include <string>

#include <gtest/gtest.h>

#include "model/pos/Impresora.h"
#include "model/pos/MonitorCocina.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/TestDatabase.h"

namespace {

// Works on the shared company database in a transaction that is rolled back.
class DispositivoSalidaTest : public company_db_fixture::CompanyDbFixture {
protected:
  template <typename Dispositivo>
  void Cargar(Dispositivo& dispositivo, const std::string& select) {
    query_.SetSQL(select);
    query_.Open();
    dispositivo.SetDatos(query_);
    query_.Close();
  }
};

TEST_F(DispositivoSalidaTest, APrinterLoadsClearsAndCopiesItsSettings) {
  TImpresora nueva;
  EXPECT_EQ(nueva.GetTitulo(), "Impresora");
  EXPECT_EQ(nueva.GetCodigoObjeto(), "IMPRE");
  EXPECT_EQ(nueva.GetLongitudCodigo(), 8);
  EXPECT_EQ(nueva.GetTablaEnlace(), "ARTIMPRE");
  EXPECT_EQ(nueva.GetCopiasTicket(), 1);
  EXPECT_EQ(nueva.GetSecuenciaCajon(), "27,112,48,25,255");
  EXPECT_EQ(nueva.GetSecuenciaCortePapel(), "29,86,48");
  EXPECT_FALSE(nueva.GetAbrirCajonCierreTicket());
  EXPECT_EQ(nueva.GetSalon(), 0);

  Run("INSERT INTO IMPRESORA (CODIMPRE_, DESCICOM, IMPSISTEMA, FMTTICKET, FMTCITA, "
      "COPIASTICKET, SECUENCIACAJON, ABRIRCAJONCIERRETICKET, CORTARPAPELFINTICKET, SALON_, "
      "FMTCECABANK) VALUES ('TK1', 'Tíquets', 'EPSON', 'ticket.rpt', 'cita.rpt', 3, '27,112', "
      "2, 0, NULL, 'tpv.rpt')");
  TImpresora impresora;
  impresora.SetSalon(9);
  Cargar(impresora, "SELECT * FROM IMPRESORA WHERE CODIMPRE_='TK1'");
  EXPECT_EQ(impresora.GetCodigo().GetType(), Variant::Type::Text);
  EXPECT_EQ(impresora.GetCodigo().AsString(), "TK1");
  EXPECT_EQ(impresora.GetNombre(), "Tíquets");
  EXPECT_EQ(impresora.GetFormato(TImpresora::fmtTicket), "ticket.rpt");
  EXPECT_EQ(impresora.GetFormato(TImpresora::fmtCita), "cita.rpt");
  EXPECT_EQ(impresora.GetFmtCecabank(), "tpv.rpt");
  EXPECT_EQ(impresora.GetCopiasTicket(), 3);
  EXPECT_TRUE(impresora.GetAbrirCajonCierreTicket());
  EXPECT_FALSE(impresora.GetCortarPapelFinTicket());
  EXPECT_EQ(impresora.GetSalon(), 0);  // NULL
  EXPECT_TRUE(impresora.GetCargado());

  TImpresora copia;
  copia.Assign(impresora);
  EXPECT_EQ(copia.GetCodigoDispositivo(), "TK1");
  EXPECT_EQ(copia.GetImpSistema(), "EPSON");
  EXPECT_EQ(copia.GetFormato(TImpresora::fmtCita), "cita.rpt");
  EXPECT_EQ(copia.GetSecuenciaCajon(), "27,112");
  EXPECT_FALSE(copia.GetCargado());

  impresora.SetSalon(4);
  impresora.Clear();
  EXPECT_EQ(impresora.GetCodigoDispositivo(), "");
  EXPECT_EQ(impresora.GetNombre(), "");
  EXPECT_EQ(impresora.GetImpSistema(), "");
  EXPECT_EQ(impresora.GetSalon(), 0);
  EXPECT_EQ(impresora.GetFormato(TImpresora::fmtTicket), "ticket.rpt");
  EXPECT_EQ(impresora.GetCopiasTicket(), 3);
  EXPECT_TRUE(impresora.GetNuevo());

  TImpresora incompleta;
  query_.SetSQL("SELECT CODIMPRE_, DESCICOM FROM IMPRESORA WHERE CODIMPRE_='TK1'");
  query_.Open();
  EXPECT_THROW(incompleta.SetDatos(query_), Exception);
}

TEST_F(DispositivoSalidaTest, AKitchenMonitorFallsBackToItsDefaults) {
  const TFuenteBoton porDefecto{"Arial", TFuenteBoton::kColorTextoVentana, 11, 0};
  TMonitorCocina nuevo;
  EXPECT_EQ(nuevo.GetTitulo(), "Monitor Cocina");
  EXPECT_EQ(nuevo.GetCodigoObjeto(), "MONCOC");
  EXPECT_EQ(nuevo.GetTablaEnlace(), "ARTMONITOR");
  EXPECT_EQ(nuevo.GetTipoAviso(), 1);
  EXPECT_EQ(nuevo.GetAnchoComanda(), 270);
  EXPECT_EQ(nuevo.GetUltHoraFinal(), 4);
  EXPECT_EQ(nuevo.GetHeaderFont(), porDefecto);

  Run("INSERT INTO MONITORCOCINA VALUES ('M1', 'Plancha', 2, 300, 3, '/s/aviso.wav', 'Pedido', "
      "15, 2, -1, '', 255, 30, 'Verdana', 255, 14)");
  TMonitorCocina monitor;
  monitor.GetHeaderFont().nombre = "Courier";
  Cargar(monitor, "SELECT * FROM MONITORCOCINA WHERE CODMON_='M1'");
  EXPECT_EQ(monitor.GetNombre(), "Plancha");
  EXPECT_EQ(monitor.GetModo(), 2);
  EXPECT_EQ(monitor.GetAnchoComanda(), 300);
  EXPECT_EQ(monitor.GetUltHoraFinal(), 4);         // stored below 1
  EXPECT_EQ(monitor.GetHeaderFont(), porDefecto);  // empty name
  EXPECT_EQ(monitor.GetContentFont(), (TFuenteBoton{"Verdana", 255, 14, 0}));

  TMonitorCocina copia;
  copia.SetMaxTiempoPreparacion(99);
  copia.SetIdxVoice(7);
  copia.Assign(monitor);
  EXPECT_EQ(copia.GetCodigoDispositivo(), "M1");
  EXPECT_EQ(copia.GetTextoTTSAviso(), "Pedido");
  EXPECT_EQ(copia.GetContentFont(), monitor.GetContentFont());
  EXPECT_EQ(copia.GetMaxTiempoPreparacion(), 99);
  EXPECT_EQ(copia.GetIdxVoice(), 7);
}

}  // namespace
