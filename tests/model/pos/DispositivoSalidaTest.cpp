/*
 * Tests the output devices TImpresora and TMonitorCocina on the shared company database. Each test
 * loads a device from a row with SetDatos through Cargar, or by code with Select, and writes it
 * with Insert, Update and Delete. It checks constructor defaults, the values read back, the new,
 * modified and loaded flags through Flags, and the article list kept by each device. Failure cases
 * are covered too. A text longer than its column makes Update throw with the column's name and
 * leaves the row unchanged. A missing or over-long code makes Select, FindCodigo and Delete return
 * 0 rather than fail.
 */
#include <string>
#include <tuple>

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
  // Opens the statement, copies the current row into the device with SetDatos and closes it again,
  // so each call leaves query_ free for the next.
  template <typename Dispositivo>
  void Cargar(Dispositivo& dispositivo, const std::string& select) {
    query_.SetSQL(select);
    query_.Open();
    dispositivo.SetDatos(query_);
    query_.Close();
  }

  // (new, modified, loaded)
  static std::tuple<bool, bool, bool> Flags(const TObjetoGestion& objeto) {
    // The order matches the comment above and is compared against std::make_tuple in the tests.
    return {objeto.GetNuevo(), objeto.GetModificado(), objeto.GetCargado()};
  }

  // The code of the first row the database gives for the statement.
  std::string PrimerCodigo(const std::string& select) {
    // Takes the first column of the first row. The tests use it to learn which code the database
    // returns first instead of assuming an order.
    return Rows(select).at(0).begin()->second.AsString();
  }
};

TEST_F(DispositivoSalidaTest, APrinterLoadsClearsAndCopiesItsSettings) {
  TImpresora nueva;
  // Constructor defaults, before anything is read from the database.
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
  // Set before loading to show that a NULL SALON_ in the row replaces it with 0.
  impresora.SetSalon(9);
  Cargar(impresora, "SELECT * FROM IMPRESORA WHERE CODIMPRE_='TK1'");
  // The code is loaded as a text Variant, not as a number.
  EXPECT_EQ(impresora.GetCodigo().GetType(), Variant::Type::Text);
  EXPECT_EQ(impresora.GetCodigo().AsString(), "TK1");
  EXPECT_EQ(impresora.GetNombre(), "Tíquets");
  EXPECT_EQ(impresora.GetFormato(TImpresora::fmtTicket), "ticket.rpt");
  EXPECT_EQ(impresora.GetFormato(TImpresora::fmtCita), "cita.rpt");
  EXPECT_EQ(impresora.GetFmtCecabank(), "tpv.rpt");
  EXPECT_EQ(impresora.GetCopiasTicket(), 3);
  // ABRIRCAJONCIERRETICKET is stored as 2 here and reads as true.
  EXPECT_TRUE(impresora.GetAbrirCajonCierreTicket());
  EXPECT_FALSE(impresora.GetCortarPapelFinTicket());
  EXPECT_EQ(impresora.GetSalon(), 0);  // NULL
  EXPECT_TRUE(impresora.GetCargado());

  TImpresora copia;
  // Assign copies code, system printer, formats and drawer sequence, but the copy does not become
  // loaded.
  copia.Assign(impresora);
  EXPECT_EQ(copia.GetCodigoDispositivo(), "TK1");
  EXPECT_EQ(copia.GetImpSistema(), "EPSON");
  EXPECT_EQ(copia.GetFormato(TImpresora::fmtCita), "cita.rpt");
  EXPECT_EQ(copia.GetSecuenciaCajon(), "27,112");
  EXPECT_FALSE(copia.GetCargado());

  impresora.SetSalon(4);
  // Clear empties code, name, system printer and room and marks the printer new. The formats and
  // ticket copies keep their loaded values.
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
  // A select lacking columns that SetDatos reads makes it throw.
  EXPECT_THROW(incompleta.SetDatos(query_), Exception);
}

TEST_F(DispositivoSalidaTest, AKitchenMonitorFallsBackToItsDefaults) {
  // The font every header falls back to when no name is stored.
  const TFuenteBoton porDefecto{"Arial", TFuenteBoton::kColorTextoVentana, 11, 0};
  TMonitorCocina nuevo;
  EXPECT_EQ(nuevo.GetTitulo(), "Monitor Cocina");
  EXPECT_EQ(nuevo.GetCodigoObjeto(), "MONCOC");
  EXPECT_EQ(nuevo.GetTablaEnlace(), "ARTMONITOR");
  EXPECT_EQ(nuevo.GetTipoAviso(), 1);
  EXPECT_EQ(nuevo.GetAnchoComanda(), 270);
  EXPECT_EQ(nuevo.GetUltHoraFinal(), 4);
  EXPECT_EQ(nuevo.GetHeaderFont(), porDefecto);

  // Values are positional. The stored last final hour is -1 and the header font name is empty, so
  // both defaults are exercised.
  Run("INSERT INTO MONITORCOCINA VALUES ('M1', 'Plancha', 2, 300, 3, '/s/aviso.wav', 'Pedido', "
      "15, 2, -1, '', 255, 30, 'Verdana', 255, 14)");
  TMonitorCocina monitor;
  // A name set before loading is not kept: an empty stored name gives the whole default font, not
  // just the default name.
  monitor.GetHeaderFont().nombre = "Courier";
  Cargar(monitor, "SELECT * FROM MONITORCOCINA WHERE CODMON_='M1'");
  EXPECT_EQ(monitor.GetNombre(), "Plancha");
  EXPECT_EQ(monitor.GetModo(), 2);
  EXPECT_EQ(monitor.GetAnchoComanda(), 300);
  // Any stored value below 1 reads as the default 4.
  EXPECT_EQ(monitor.GetUltHoraFinal(), 4);         // stored below 1
  EXPECT_EQ(monitor.GetHeaderFont(), porDefecto);  // empty name
  EXPECT_EQ(monitor.GetContentFont(), (TFuenteBoton{"Verdana", 255, 14, 0}));

  TMonitorCocina copia;
  // Assign does not copy these two settings, so the copy keeps 99 and 7 after taking the monitor's
  // other fields.
  copia.SetMaxTiempoPreparacion(99);
  copia.SetIdxVoice(7);
  copia.Assign(monitor);
  EXPECT_EQ(copia.GetCodigoDispositivo(), "M1");
  EXPECT_EQ(copia.GetTextoTTSAviso(), "Pedido");
  EXPECT_EQ(copia.GetContentFont(), monitor.GetContentFont());
  EXPECT_EQ(copia.GetMaxTiempoPreparacion(), 99);
  EXPECT_EQ(copia.GetIdxVoice(), 7);
}

TEST_F(DispositivoSalidaTest, ANewPrinterStoresItsDefaultsAndARoomBelowOneAsNull) {
  const struct {
    int salon;
    bool nulo;
  } casos[] = {{0, true}, {-3, true}, {5, false}};
  int n = 0;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.salon);
    const std::string codigo = "N" + std::to_string(++n);
    TImpresora impresora;
    impresora.SetCodigo(Variant(codigo));
    impresora.SetSalon(caso.salon);
    // Set before Insert to show that Insert clears the loaded flag along with new and modified.
    impresora.SetCargado(true);
    ASSERT_EQ(impresora.Insert(sql_), 1);
    EXPECT_EQ(Flags(impresora), std::make_tuple(false, false, false));

    auto fila = Row("SELECT * FROM IMPRESORA WHERE CODIMPRE_ = '" + codigo + "'");
    EXPECT_EQ(fila["COPIASTICKET"].AsInt64(), 1);
    EXPECT_EQ(fila["SECUENCIACAJON"].AsString(), "27,112,48,25,255");
    EXPECT_EQ(fila["SECUENCIACORTEPAPEL"].AsString(), "29,86,48");
    EXPECT_EQ(fila["ABRIRCAJONCIERRETICKET"].AsInt64(), 0);
    EXPECT_EQ(fila["CORTARPAPELFINTICKET"].AsInt64(), 0);
    // A room of 0 or below is stored as NULL; 5 is stored as given.
    EXPECT_EQ(fila["SALON_"].IsNull(), caso.nulo);
    if (!caso.nulo) {
      EXPECT_EQ(fila["SALON_"].AsInt64(), caso.salon);
    }
  }
}

TEST_F(DispositivoSalidaTest, APrinterUpdatesEverySettingAndWritesItsFlagsAsOneOrZero) {
  TImpresora impresora;
  impresora.SetCodigo(Variant("TK2"));
  ASSERT_EQ(impresora.Insert(sql_), 1);

  impresora.SetDescripcion("Barra");
  impresora.SetImpSistema("EPSON TM-T20");
  impresora.SetPuertoCajon("COM1");
  // Each format gets a value built from its own column name, so a mix-up between two formats'
  // columns would show on read-back.
  for (int f = 0; f < TImpresora::kNumFormatos; ++f) {
    const auto formato = static_cast<TImpresora::Formato>(f);
    impresora.SetFormato(formato, std::string("f_") + TImpresora::ColumnaFormato(formato));
  }
  impresora.SetFmtCecabank("cecabank.rpt");
  impresora.SetCopiasTicket(2);
  impresora.SetSecuenciaCajon("27,112,0");
  impresora.SetAbrirCajonCierreTicket(true);
  impresora.SetSecuenciaCortePapel("29,86,1");
  impresora.SetCortarPapelFinTicket(true);
  impresora.SetSalon(3);
  // Unlike Insert, a successful Update leaves the object loaded.
  ASSERT_EQ(impresora.Update(sql_), 1);
  EXPECT_EQ(Flags(impresora), std::make_tuple(false, false, true));

  auto fila = Row("SELECT * FROM IMPRESORA WHERE CODIMPRE_ = 'TK2'");
  // True flags are written as 1.
  EXPECT_EQ(fila["ABRIRCAJONCIERRETICKET"].AsInt64(), 1);
  EXPECT_EQ(fila["CORTARPAPELFINTICKET"].AsInt64(), 1);

  TImpresora leida;
  leida.SetCodigo(Variant("TK2"));
  ASSERT_EQ(leida.Select(query_), 1);
  EXPECT_EQ(Flags(leida), std::make_tuple(false, false, true));
  EXPECT_EQ(leida.GetNombre(), "Barra");
  EXPECT_EQ(leida.GetImpSistema(), "EPSON TM-T20");
  EXPECT_EQ(leida.GetPuertoCajon(), "COM1");
  for (int f = 0; f < TImpresora::kNumFormatos; ++f) {
    const auto formato = static_cast<TImpresora::Formato>(f);
    EXPECT_EQ(leida.GetFormato(formato), std::string("f_") + TImpresora::ColumnaFormato(formato));
  }
  EXPECT_EQ(leida.GetFmtCecabank(), "cecabank.rpt");
  EXPECT_EQ(leida.GetCopiasTicket(), 2);
  EXPECT_EQ(leida.GetSecuenciaCajon(), "27,112,0");
  EXPECT_TRUE(leida.GetAbrirCajonCierreTicket());
  EXPECT_EQ(leida.GetSecuenciaCortePapel(), "29,86,1");
  EXPECT_TRUE(leida.GetCortarPapelFinTicket());
  EXPECT_EQ(leida.GetSalon(), 3);

  // A text longer than its column names the field; the row stays.
  leida.SetPuertoCajon(std::string(61, 'p'));
  try {
    leida.Update(sql_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("PUERTOCAJON"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(
      Row("SELECT PUERTOCAJON FROM IMPRESORA WHERE CODIMPRE_ = 'TK2'")["PUERTOCAJON"].AsString(),
      "COM1");
}

TEST_F(DispositivoSalidaTest, ThePrinterKeepsOrEmptiesItsArticleListAsEachStepSays) {
  Run("INSERT INTO IMPRESORA (CODIMPRE_, DESCICOM, COPIASTICKET) VALUES ('TK3', 'Cocina', 1)");
  const std::string select = "SELECT * FROM IMPRESORA WHERE CODIMPRE_='TK3'";

  TImpresora impresora;
  impresora.AddArticulo();
  Cargar(impresora, select);  // SetDatos leaves the list alone
  EXPECT_EQ(impresora.GetArticulosCount(), 1);
  EXPECT_NE(impresora.GetArticulo(0), nullptr);
  // An index past the end throws instead of returning null.
  EXPECT_THROW(impresora.GetArticulo(1), Exception);

  impresora.Clear();
  EXPECT_EQ(impresora.GetArticulosCount(), 0);

  TImpresora copia;
  copia.AddArticulo();
  copia.SetCargado(true);
  // Assign copies the empty article list over the copy's own article, while the copy's loaded flag
  // stays as it was.
  copia.Assign(impresora);
  EXPECT_EQ(copia.GetArticulosCount(), 0);
  EXPECT_TRUE(copia.GetCargado());

  // A missing code: 0, the fields as they were, the list emptied.
  impresora.SetCodigo(Variant("NOHAY"));
  impresora.SetDescripcion("antes");
  impresora.AddArticulo();
  EXPECT_EQ(impresora.Select(query_), 0);
  EXPECT_EQ(impresora.GetNombre(), "antes");
  EXPECT_EQ(impresora.GetArticulosCount(), 0);
  // The failed Select leaves the printer marked new.
  EXPECT_TRUE(impresora.GetNuevo());

  // A code longer than the key finds nothing instead of failing.
  impresora.SetCodigo(Variant("DEMASIADOLARGO"));
  EXPECT_EQ(impresora.Select(query_), 0);
  // With false, FindCodigo looks up the code itself rather than the system printer name.
  EXPECT_EQ(impresora.FindCodigo(query_, false), 0);
  EXPECT_EQ(impresora.Delete(sql_), 0);
}

TEST_F(DispositivoSalidaTest, FindCodigoTakesTheFirstRowsCodeAndDeleteRunsWithTheUnaryPlus) {
  Run("INSERT INTO IMPRESORA (CODIMPRE_, IMPSISTEMA) VALUES ('P2', 'EPSON')");
  Run("INSERT INTO IMPRESORA (CODIMPRE_, IMPSISTEMA) VALUES ('P1', 'EPSON')");
  Run("INSERT INTO IMPRESORA (CODIMPRE_, IMPSISTEMA) VALUES ('P3', 'STAR')");
  const std::string primera =
      PrimerCodigo("SELECT codimpre_ FROM IMPRESORA WHERE IMPSISTEMA = 'EPSON'");

  TImpresora impresora;
  impresora.SetImpSistema("EPSON");
  // With true, FindCodigo searches by system printer name and takes the first matching row's code.
  // A search with no match returns 0 and keeps the code found before.
  EXPECT_EQ(impresora.FindCodigo(query_, true), 1);
  EXPECT_EQ(impresora.GetCodigoDispositivo(), primera);

  impresora.SetImpSistema("NINGUNA");
  EXPECT_EQ(impresora.FindCodigo(query_, true), 0);
  EXPECT_EQ(impresora.GetCodigoDispositivo(), primera);

  impresora.SetCodigo(Variant("P3"));
  EXPECT_EQ(impresora.FindCodigo(query_, false), 1);
  impresora.SetCodigo(Variant("P9"));
  EXPECT_EQ(impresora.FindCodigo(query_, false), 0);

  impresora.SetCodigo(Variant("P3"));
  impresora.SetDescripcion("queda");
  impresora.SetCargado(true);
  // Delete by code reports one row and clears all three flags, but keeps the other fields in
  // memory.
  EXPECT_EQ(impresora.Delete(sql_), 1);
  EXPECT_EQ(Flags(impresora), std::make_tuple(false, false, false));
  EXPECT_EQ(impresora.GetNombre(), "queda");
  EXPECT_EQ(Count("IMPRESORA", "CODIMPRE_ = 'P3'"), 0);
  // Only the row with the deleted code goes; the other two remain.
  EXPECT_EQ(Count("IMPRESORA", "CODIMPRE_ IN ('P1', 'P2')"), 2);
}

TEST_F(DispositivoSalidaTest, AKitchenMonitorRoundTripsEveryColumnWithItsFonts) {
  TMonitorCocina monitor;
  monitor.SetCodigo(Variant("MC1"));
  monitor.SetDescripcion("Plancha");
  monitor.SetModo(2);
  monitor.SetAnchoComanda(320);
  monitor.SetTipoAviso(3);
  monitor.SetPathSonidoAviso("/sonidos/aviso.wav");
  monitor.SetTextoTTSAviso("Pedido listo");
  monitor.SetMaxTiempoPreparacion(25);
  monitor.SetIdxVoice(1);
  monitor.SetUltHoraFinal(6);
  monitor.GetHeaderFont() = {"Verdana", 255, 14, TFuenteBoton::fsBold};
  monitor.GetContentFont() = {"Courier New", 65280, 10, 0};
  ASSERT_EQ(monitor.Insert(sql_), 1);
  EXPECT_EQ(Flags(monitor), std::make_tuple(false, false, false));

  // Reads a fresh monitor by code and compares every field with the expected one. ASSERT_EQ inside
  // the lambda returns only from the lambda.
  auto comprueba = [&](const TMonitorCocina& esperado) {
    TMonitorCocina leido;
    leido.SetCodigo(Variant("MC1"));
    ASSERT_EQ(leido.Select(query_), 1);
    EXPECT_EQ(Flags(leido), std::make_tuple(false, false, true));
    EXPECT_EQ(leido.GetNombre(), esperado.GetNombre());
    EXPECT_EQ(leido.GetModo(), esperado.GetModo());
    EXPECT_EQ(leido.GetAnchoComanda(), esperado.GetAnchoComanda());
    EXPECT_EQ(leido.GetTipoAviso(), esperado.GetTipoAviso());
    EXPECT_EQ(leido.GetPathSonidoAviso(), esperado.GetPathSonidoAviso());
    EXPECT_EQ(leido.GetTextoTTSAviso(), esperado.GetTextoTTSAviso());
    EXPECT_EQ(leido.GetMaxTiempoPreparacion(), esperado.GetMaxTiempoPreparacion());
    EXPECT_EQ(leido.GetIdxVoice(), esperado.GetIdxVoice());
    EXPECT_EQ(leido.GetUltHoraFinal(), esperado.GetUltHoraFinal());
    // Stored fonts have no style.
    TFuenteBoton cabecera = esperado.GetHeaderFont();
    cabecera.estilo = 0;
    EXPECT_EQ(leido.GetHeaderFont(), cabecera);
    EXPECT_EQ(leido.GetContentFont(), esperado.GetContentFont());
  };
  comprueba(monitor);

  monitor.SetDescripcion("Horno");
  monitor.SetModo(1);
  monitor.SetAnchoComanda(200);
  monitor.SetTipoAviso(2);
  monitor.SetPathSonidoAviso("");
  monitor.SetTextoTTSAviso("Marchando");
  monitor.SetMaxTiempoPreparacion(40);
  monitor.SetIdxVoice(3);
  monitor.SetUltHoraFinal(8);
  // A negative colour value must round-trip unchanged.
  monitor.GetHeaderFont() = {"Arial", -16777208, 12, 0};
  monitor.GetContentFont() = {"Tahoma", 128, 9, 0};
  ASSERT_EQ(monitor.Update(sql_), 1);
  EXPECT_EQ(Flags(monitor), std::make_tuple(false, false, true));
  comprueba(monitor);

  // A font name longer than its column names it; nothing is written.
  monitor.GetContentFont().nombre = std::string(41, 'f');
  try {
    monitor.Update(sql_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("CONTENTFONTNAME"), std::string::npos) << e.Message();
  }
  monitor.GetContentFont().nombre = "Tahoma";
  // After the failed update, the row still holds what the previous successful update wrote.
  comprueba(monitor);
}

TEST_F(DispositivoSalidaTest, AKitchenMonitorIsFoundByDescriptionAndAMissingOneEmptiesItsList) {
  Run("INSERT INTO MONITORCOCINA (CODMON_, DESCMON) VALUES ('M2', 'Cocina')");
  Run("INSERT INTO MONITORCOCINA (CODMON_, DESCMON) VALUES ('M1', 'Cocina')");
  const std::string primero =
      PrimerCodigo("SELECT CODMON_ FROM MONITORCOCINA WHERE DESCMON = 'Cocina'");

  TMonitorCocina monitor;
  monitor.SetDescripcion("Cocina");
  // Two rows share the description; the code found is the one the database returns first.
  EXPECT_EQ(monitor.FindCodigo(query_, true), 1);
  EXPECT_EQ(monitor.GetCodigoDispositivo(), primero);
  monitor.SetCodigo(Variant("M9"));
  EXPECT_EQ(monitor.FindCodigo(query_, false), 0);

  monitor.SetDescripcion("antes");
  monitor.AddArticulo();
  monitor.SetMaxTiempoPreparacion(12);
  // A missing code returns 0, keeps the description and preparation time set just before, and
  // empties the article list.
  EXPECT_EQ(monitor.Select(query_), 0);
  EXPECT_EQ(monitor.GetNombre(), "antes");
  EXPECT_EQ(monitor.GetMaxTiempoPreparacion(), 12);
  EXPECT_EQ(monitor.GetArticulosCount(), 0);

  TMonitorCocina copia;
  copia.AddArticulo();
  copia.Assign(monitor);
  // Assign carries the empty list over, dropping the copy's own article.
  EXPECT_EQ(copia.GetArticulosCount(), 0);

  monitor.SetCodigo(Variant("M1"));
  // Deleting by M1 removes only that row.
  EXPECT_EQ(monitor.Delete(sql_), 1);
  EXPECT_EQ(Count("MONITORCOCINA", "CODMON_ = 'M1'"), 0);
}

}  // namespace
