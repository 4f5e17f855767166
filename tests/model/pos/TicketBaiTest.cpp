/*
 * Tests the TicketBAI record model against the TICKETBAI table. Registro builds a record with
 * every field filled; the tests insert such records and read them back by id and by document type,
 * series and number. They also check how the signature is stored, when the QR counts as a picture,
 * that Clear keeps the submission fields, and how CargarDeDocumento turns a document header's
 * TICKETBAI_ID into a loaded record.
 */
#include "model/pos/TicketBai.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/model/CompanyDbFixture.h"

namespace {

// The length 16 is given so the embedded zero bytes are kept; the bytes start with the PNG
// signature, and HasQrPicture is true for them but false for a plain-text QR.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

class TicketBaiDbTest : public company_db_fixture::CompanyDbFixture {
protected:
  TTicketBai Registro(const char* tipo, int serie, int numero) {
    TTicketBai r;
    r.SetTipoDoc(tipo);
    r.SetSerie(serie);
    r.SetNumero(numero);
    // 46000.5 is a whole day count plus half a day, that is noon.
    r.SetFechaDoc(46000.5);
    r.SetSignatureValue(std::string(20, 's'));
    r.SetQrData("https://tbai/qr");
    r.SetIdTbai("TBAI-1");
    r.SetQr(kPng);
    return r;
  }
};

TEST_F(TicketBaiDbTest, EachInsertHoldsItsOwnRowsIdAndBothLookupsReadTheSameRecord) {
  TTicketBai primero = Registro("TICKET", 1, 10);
  TTicketBai segundo = Registro("FACTURA", 2, 20);
  // A 300-character signature reads back as 254 characters, while the first record's 20 characters
  // come back whole.
  segundo.SetSignatureValue(std::string(300, 'x'));
  primero.SetModificado(true);
  EXPECT_EQ(primero.Insert(sql_), 1);
  EXPECT_EQ(segundo.Insert(sql_), 1);
  EXPECT_NE(primero.GetId(), segundo.GetId());
  EXPECT_FALSE(primero.GetNuevo());
  // A successful Insert clears the new, modified and loaded flags.
  EXPECT_FALSE(primero.GetModificado());
  EXPECT_FALSE(primero.GetCargado());
  EXPECT_EQ(Row("SELECT TIPO_DOC FROM TICKETBAI WHERE TICKETBAI_ID = " +
                std::to_string(segundo.GetId()))["TIPO_DOC"]
                .AsString(),
            "FACTURA");

  TTicketBai porId;
  porId.SetId(segundo.GetId());
  EXPECT_EQ(porId.Select(query_), 1);
  // Select fills the fields but leaves the new flag as it was.
  EXPECT_TRUE(porId.GetNuevo());  // the flags stay
  TTicketBai porDocumento;
  porDocumento.SetTipoDoc("FACTURA");
  porDocumento.SetSerie(2);
  porDocumento.SetNumero(20);
  EXPECT_EQ(porDocumento.SelectDocumento(query_), 1);
  for (const TTicketBai* leido : {&porId, &porDocumento}) {
    EXPECT_EQ(leido->GetId(), segundo.GetId());
    EXPECT_EQ(leido->GetTipoDoc(), "FACTURA");
    EXPECT_EQ(leido->GetNumero(), 20);
    EXPECT_DOUBLE_EQ(leido->GetFechaDoc(), 46000.5);
    EXPECT_EQ(leido->GetSignatureValue(), std::string(254, 'x'));
    EXPECT_EQ(leido->GetQrData(), "https://tbai/qr");
    EXPECT_EQ(leido->GetQr(), kPng);
    EXPECT_TRUE(leido->HasQrPicture());
    // FECHA_TICKETBAI is set when the row is inserted, so it lies after the document date 46000.
    EXPECT_GT(leido->GetFechaTicketBai(), 46000.0);  // the moment of the insert
  }
  porId.SetId(primero.GetId());
  EXPECT_EQ(porId.Select(query_), 1);
  EXPECT_EQ(porId.GetSignatureValue(), std::string(20, 's'));
}

TEST_F(TicketBaiDbTest, AMissingIdChangesNothingAndUpdateAndDeleteTouchNoRow) {
  TTicketBai registro = Registro("TICKET", 1, 10);
  ASSERT_EQ(registro.Insert(sql_), 1);
  TTicketBai falta = Registro("OTRO", 9, 9);
  // An id 1000 past the stored one finds nothing; Select returns 0 and keeps every field, the id
  // included.
  falta.SetId(registro.GetId() + 1000);
  EXPECT_EQ(falta.Select(query_), 0);
  EXPECT_EQ(falta.GetTipoDoc(), "OTRO");
  EXPECT_EQ(falta.GetId(), registro.GetId() + 1000);

  registro.SetTipoDoc("CAMBIADO");
  // Both return 0, and the count then shows the row still holds TIPO_DOC 'TICKET'.
  EXPECT_EQ(registro.Update(sql_), 0);
  EXPECT_EQ(registro.Delete(sql_), 0);
  EXPECT_EQ(Count("TICKETBAI", "TIPO_DOC = 'TICKET'"), 1);
}

TEST_F(TicketBaiDbTest, ClearKeepsTheSubmissionAndANonPngQrIsNoPicture) {
  // A negative id and a QR that is plain text, with the submission columns filled, are written
  // directly.
  Run("INSERT INTO TICKETBAI (TICKETBAI_ID, TIPO_DOC, SERIE_, NUMERO_, QR, ESTADO_ENVIO, "
      "RESULTADO_ENVIO, FECHA_ENVIO) VALUES (-5, 'TICKET', 1, 2, 'BM no png', 'ENVIADO', 'OK', "
      "'2026-01-02 10:00:00')");
  TTicketBai r;
  r.SetId(-5);
  ASSERT_EQ(r.Select(query_), 1);
  EXPECT_EQ(r.GetQr(), "BM no png");
  EXPECT_FALSE(r.HasQrPicture());
  const TDateTime enviado = r.GetFechaEnvio();
  EXPECT_GT(enviado, 0);

  r.Clear();
  EXPECT_EQ(r.GetId(), 0);
  EXPECT_EQ(r.GetTipoDoc(), "");
  EXPECT_EQ(r.GetQr(), "");
  // Clear empties the document fields but keeps the submission state, result and date.
  EXPECT_EQ(r.GetEstadoEnvio(), "ENVIADO");
  EXPECT_EQ(r.GetResultadoEnvio(), "OK");
  EXPECT_DOUBLE_EQ(r.GetFechaEnvio(), enviado);
}

TEST_F(TicketBaiDbTest, SetDatosNeedsEveryColumn) {
  TTicketBai r;
  // Only two of the record's columns are selected, so SetDatos throws.
  query_.SetSQL("SELECT TICKETBAI_ID, FECHA_TICKETBAI FROM TICKETBAI");
  query_.Open();
  EXPECT_ANY_THROW(r.SetDatos(query_));
  query_.Close();
}

TEST_F(TicketBaiDbTest, ADocumentLoadsItsRecordOnlyForAPositiveId) {
  TTicketBai registro = Registro("TICKET", 1, 10);
  ASSERT_EQ(registro.Insert(sql_), 1);
  struct Caso {
    std::string nombre;
    std::string sql;
    int32_t idPrevio;
    int32_t idEsperado;
    bool conRegistro;
  };
  const std::string id = std::to_string(registro.GetId());
  // A header without TICKETBAI_ID leaves the id passed in; zero or NULL set it to 0, overwriting 7
  // in the zero case; -3 is stored but loads nothing; only the stored positive id returns a
  // record.
  const Caso casos[] = {
      {"no column", "SELECT 1 AS TICKET_ FROM RDB$DATABASE", 0, 0, false},
      {"zero", "SELECT 0 AS TICKETBAI_ID FROM RDB$DATABASE", 7, 0, false},
      {"negative", "SELECT -3 AS TICKETBAI_ID FROM RDB$DATABASE", 0, -3, false},
      {"null", "SELECT CAST(NULL AS INTEGER) AS TICKETBAI_ID FROM RDB$DATABASE", 0, 0, false},
      {"stored", "SELECT " + id + " AS TICKETBAI_ID FROM RDB$DATABASE", 0, registro.GetId(), true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    db::Query cabecera(db_, tr_);
    cabecera.SetSQL(caso.sql);
    cabecera.Open();
    int32_t idDocumento = caso.idPrevio;
    auto cargado = TTicketBai::CargarDeDocumento(cabecera, query_, idDocumento);
    EXPECT_EQ(idDocumento, caso.idEsperado);
    ASSERT_EQ(cargado != nullptr, caso.conRegistro);
    if (cargado) {
      EXPECT_EQ(cargado->GetTipoDoc(), "TICKET");
    }
  }
}

TEST_F(TicketBaiDbTest, AFailureWhileADocumentLoadsItsRecordIsSwallowed) {
  db::Query cabecera(db_, tr_);
  cabecera.SetSQL("SELECT 5 AS TICKETBAI_ID FROM RDB$DATABASE");
  cabecera.Open();
  // CargarDeDocumento catches the failed select, still sets the id to 5 and returns an empty
  // record rather than null.
  db::Query sinTransaccion;  // no database: the record's select fails
  int32_t idDocumento = 0;
  std::unique_ptr<TTicketBai> cargado;
  EXPECT_NO_THROW(cargado = TTicketBai::CargarDeDocumento(cabecera, sinTransaccion, idDocumento));
  EXPECT_EQ(idDocumento, 5);
  ASSERT_NE(cargado, nullptr);
  EXPECT_EQ(cargado->GetTipoDoc(), "");
}

}  // namespace
