// The document base: save with its savepoint, the signature, and numbering
// delivery notes from two workstations.
#include "model/articles/Articulo.h"
#include "model/core/Documento.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "model/core/Numeracion.h"
#include "model/core/SalidaAlmacen.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaAlmacen.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

// Transaction parameters shared by every workstation; with nowait, a write on a row another
// transaction holds fails at once instead of blocking, which is what lets the numbering test count
// retries rather than hang.
constexpr const char* kTransaccion = "read_committed,rec_version,nowait";

// Stands for a sales delivery note: numbers itself when its number is 0 and
// moves the counter, stores its header with the signature and its lines.
class TAlbaranPrueba : public TSalidaAlmacen {
public:
  // Type code 10 becomes the TIPO_ key of the header and its lines; the line count in the first
  // test filters on it.
  TAlbaranPrueba() { TIPO_ = 10; }

  int inserts = 0;
  int updates = 0;
  // The counters are read by the tests: inserts and updates count which save path ran, and totales
  // counts CalculateTotales calls, one per Save, so two saves give 2.
  int totales = 0;
  bool rechazar = false;  // a check after the statements fails: result 0
  bool romper = false;    // an error after the statements

  void CalculateTotales(db::Query&) override { ++totales; }

  // A number of 0 means unnumbered: the next number is read from the series (counter 12 gives note
  // 12) and the counter is set to number + 1 (13) through the same statement, so it is undone
  // along with the header if the save fails.
  int Insert(db::Statement& sql) override {
    ++inserts;
    if (GetNumero() == 0) {
      // The query runs on the statement's own database and transaction, so the counter read and
      // the counter write belong to one unit of work.
      db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
      GetSiguienteNumero(query);
      GetSerie().SetSigAlbaranVenta(sql, GetNumero() + 1);
    }
    sql.SetSQL(
        "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, SA_FIRMA, SA_FECHAFIRMA) "
        "VALUES (:TIPO_, :SERIE_, :NUMEROSALIDA_, :SA_FIRMA, :SA_FECHAFIRMA)");
    // Binds the key with the number just assigned above, so the header and the counter agree.
    Clave(sql);
    SetParamsFirma(sql, "SA_FIRMA", "SA_FECHAFIRMA");
    sql.ExecQuery();
    // The row count is read before Close.
    const int filas = sql.RowsAffected();
    sql.Close();
    InsertLineas(sql);
    // Both failure modes come after the header, lines and counter are written, so the tests can
    // check that Save undoes all three.
    if (romper) throw Exception("Error al guardar");
    if (rechazar) return 0;
    // Only a successful insert clears the new flag; the next Save then takes the Update path.
    SetNuevo(false);
    return filas;
  }

  // Rewrites only the signature columns, then saves the lines; in the first test this stores the
  // line added after the insert, giving 2 lines.
  int Update(db::Statement& sql) override {
    ++updates;
    sql.SetSQL(
        "UPDATE SALIDAALMACEN SET SA_FIRMA=:SA_FIRMA, SA_FECHAFIRMA=:SA_FECHAFIRMA "
        "WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMEROSALIDA_=:NUMEROSALIDA_");
    Clave(sql);
    SetParamsFirma(sql, "SA_FIRMA", "SA_FECHAFIRMA");
    sql.ExecQuery();
    const int filas = sql.RowsAffected();
    sql.Close();
    SaveLineas(sql);
    return filas;
  }

  // Returns the number of rows found; on 0 the document keeps its new flag, so a later Save would
  // insert.
  int Select(db::Query& query) override {
    query.SetSQL(
        "SELECT * FROM SALIDAALMACEN "
        "WHERE TIPO_=:TIPO_ AND SERIE_=:SERIE_ AND NUMEROSALIDA_=:NUMEROSALIDA_");
    Clave(query);
    query.Open();
    const int filas = query.RecordCount();
    if (filas > 0) {
      LoadFirma(query, "SA_FIRMA", "SA_FECHAFIRMA");
      SetNuevo(false);
    }
    query.Close();
    return filas;
  }

private:
  // Takes the db::Command base so Insert, Update and Select all bind the same three-part key.
  void Clave(db::Command& command) {
    command.ParamByName("TIPO_").SetInteger(TIPO_);
    command.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
    command.ParamByName("NUMEROSALIDA_").SetInteger(GetNumero());
  }
};

// One workstation on a database: the program's default transaction.
struct Puesto {
  explicit Puesto(db::Database& compartida) : database(compartida) {
    tr.SetParamsText(kTransaccion);
  }
  // Returns the first column of the first row as a 64-bit integer, read through this workstation's
  // transaction, so it also sees that workstation's uncommitted work.
  int64_t Valor(const std::string& texto) {
    db::Query q(database, tr);
    q.SetSQL(texto);
    q.Open();
    return q.Fields(0).AsInt64();
  }
  // ASSERT_EQ in a void helper returns only from this helper on failure; the calling test carries
  // on.
  void Serie(int32_t codigo, int32_t sigAlbaran) {
    TSerie serie;
    serie.SetSerie(codigo);
    serie.SetContador(TSerie::Contador::SIGALBARANVENTA, sigAlbaran);
    ASSERT_EQ(serie.Insert(sql), 1);
  }

  // database is declared before tr and sql, so it is already bound when their initializers use it.
  db::Database& database;
  db::Transaction tr{database};
  db::Statement sql{database, tr};
};

class DocumentoTest : public testing::Test {
protected:
  testing_support::ScriptedDialogs dialogs_;  // any box fails the test
  // Nothing in these tests commits a_.tr, so every check runs inside that open transaction.
  Puesto a_{TestDatabase::Get().Company()};
};

TEST_F(DocumentoTest, SaveInsertsWhileNewAndUpdatesAfterwards) {
  a_.Serie(3, 12);
  TAlbaranPrueba albaran;
  albaran.GetSerie().SetSerie(3);
  albaran.AddLinea().GetArticulo().SetArticulo("ART1");

  EXPECT_EQ(albaran.Save(a_.sql), 1);
  EXPECT_EQ(albaran.inserts, 1);
  EXPECT_EQ(albaran.updates, 0);
  EXPECT_EQ(albaran.GetNumero(), 12);
  EXPECT_EQ(a_.Valor("SELECT SIGALBARANVENTA FROM SERIE WHERE SERIE_ = 3"), 13);

  albaran.AddLinea().GetArticulo().SetArticulo("ART2");
  // The first Save cleared the new flag, so this call updates instead of inserting and does not
  // number again.
  EXPECT_EQ(albaran.Save(a_.sql), 1);
  EXPECT_EQ(albaran.inserts, 1);
  EXPECT_EQ(albaran.updates, 1);
  EXPECT_EQ(albaran.totales, 2);
  EXPECT_EQ(a_.Valor("SELECT COUNT(*) FROM LINEASALIDA WHERE TIPO_ = 10 AND SERIE_ = 3 AND "
                     "NUMERO_ = 12"),
            2);
}

TEST_F(DocumentoTest, AFailedSaveLeavesNothingAndSetsNumberAndCounterBack) {
  a_.Serie(3, 12);
  // Each pass uses a fresh note and one failure kind: a result of 0 from rechazar, or an exception
  // from romper.
  for (const bool romper : {false, true}) {
    SCOPED_TRACE(romper ? "error" : "resultado 0");
    TAlbaranPrueba albaran;
    albaran.GetSerie().SetSerie(3);
    albaran.AddLinea().GetArticulo().SetArticulo("ART1");
    albaran.rechazar = !romper;
    albaran.romper = romper;
    if (romper)
      EXPECT_THROW(albaran.Save(a_.sql), Exception);
    else
      EXPECT_EQ(albaran.Save(a_.sql), 0);

    // In both cases the in-memory number returns to 0, and the stored counter (12), header and
    // lines are as before the call.
    EXPECT_EQ(albaran.GetNumero(), 0);
    EXPECT_EQ(albaran.GetSerie().GetContador(TSerie::Contador::SIGALBARANVENTA), 1);
    EXPECT_EQ(a_.Valor("SELECT SIGALBARANVENTA FROM SERIE WHERE SERIE_ = 3"), 12);
    EXPECT_EQ(a_.Valor("SELECT COUNT(*) FROM SALIDAALMACEN WHERE SERIE_ = 3"), 0);
    EXPECT_EQ(a_.Valor("SELECT COUNT(*) FROM LINEASALIDA WHERE SERIE_ = 3"), 0);
  }
  // The caller's own work before the call stays.
  EXPECT_EQ(a_.Valor("SELECT COUNT(*) FROM SERIE WHERE SERIE_ = 3"), 1);
}

// No picture is set, so SA_FIRMA is null as well as the date.
TEST_F(DocumentoTest, NoPictureAndNoDateAreStoredAsNull) {
  a_.Serie(3, 1);
  TAlbaranPrueba albaran;
  albaran.GetSerie().SetSerie(3);
  albaran.SetFechaFirma(0.75);  // a time without a day is no date
  ASSERT_EQ(albaran.Save(a_.sql), 1);
  EXPECT_EQ(a_.Valor("SELECT COUNT(*) FROM SALIDAALMACEN WHERE SERIE_ = 3 AND SA_FIRMA IS NULL "
                     "AND SA_FECHAFIRMA IS NULL"),
            1);
}

TEST_F(DocumentoTest, AStoredSignatureSurvivesLoadAndUpdate) {
  a_.Serie(3, 1);
  // Holds a zero byte and 0xFF, so the round trip shows the picture is kept as raw bytes.
  const std::vector<std::uint8_t> firma = {0x89, 'P', 'N', 'G', 0x00, 0xFF, 0x0A};
  // The whole part is a day and the fraction a time of day, unlike the 0.75 above, which has no
  // day and is stored as null.
  const TDateTime fecha = 45000.5;
  {
    TAlbaranPrueba albaran;
    albaran.GetSerie().SetSerie(3);
    albaran.SetFirma(firma);
    albaran.SetFechaFirma(fecha);
    ASSERT_EQ(albaran.Save(a_.sql), 1);
  }
  // A fresh object carrying only the key; Select fills the signature and clears the new flag, so
  // the Save below takes the Update path.
  TAlbaranPrueba cargado;
  cargado.GetSerie().SetSerie(3);
  cargado.SetNumero(1);
  db::Query query(a_.database, a_.tr);
  ASSERT_EQ(cargado.Select(query), 1);
  EXPECT_EQ(cargado.GetFirma(), firma);
  EXPECT_DOUBLE_EQ(cargado.GetFechaFirma(), fecha);

  ASSERT_EQ(cargado.Save(a_.sql), 1);
  EXPECT_EQ(cargado.updates, 1);
  // A third load after the update shows that the update wrote the same picture and date back.
  TAlbaranPrueba otraVez;
  otraVez.GetSerie().SetSerie(3);
  otraVez.SetNumero(1);
  ASSERT_EQ(otraVez.Select(query), 1);
  EXPECT_EQ(otraVez.GetFirma(), firma);
  EXPECT_DOUBLE_EQ(otraVez.GetFechaFirma(), fecha);
}

// ClearFirma with no picture leaves the date as it is; with a picture it clears both the picture
// and the date.
TEST_F(DocumentoTest, ClearFirmaDropsTheDateOnlyWithAPicture) {
  TAlbaranPrueba albaran;
  albaran.SetFechaFirma(45000);
  albaran.ClearFirma();
  EXPECT_DOUBLE_EQ(albaran.GetFechaFirma(), 45000);

  albaran.SetFirma({1, 2, 3});
  albaran.ClearFirma();
  EXPECT_FALSE(albaran.HasFirma());
  EXPECT_DOUBLE_EQ(albaran.GetFechaFirma(), 0);
}

TEST_F(DocumentoTest, SetParamsFirmaNeedsBothParameters) {
  TAlbaranPrueba albaran;
  db::Statement sql(a_.database, a_.tr);
  sql.SetSQL("UPDATE SALIDAALMACEN SET SA_FIRMA=:SA_FIRMA WHERE TIPO_ = 0");
  // The SQL has no :SA_FECHAFIRMA parameter, so binding it raises db::DbError.
  EXPECT_THROW(albaran.SetParamsFirma(sql, "SA_FIRMA", "SA_FECHAFIRMA"), db::DbError);
}

// Two workstations numbering delivery notes of one series, each on its own
// attachment.
class NumeracionAlbaranesTest : public testing::Test {
protected:
  // Each suite gets its own company database and a fast retry policy: 3 attempts, with waits
  // counted instead of slept; the previous default is saved and restored in TearDownTestSuite.
  static void SetUpTestSuite() {
    path_ = TestDatabase::Get().NewCompanyDatabase();
    TNumeracion::Reintentos rapidos;
    rapidos.intentos = 3;
    rapidos.espera = std::chrono::milliseconds(1);
    rapidos.esperar = [](std::chrono::milliseconds) { ++esperas_; };
    previos_ = TNumeracion::ReintentosPorDefecto();
    TNumeracion::SetReintentosPorDefecto(rapidos);
  }
  static void TearDownTestSuite() { TNumeracion::SetReintentosPorDefecto(previos_); }

  // Two separate attachments to one file, so their transactions conflict on locks as two
  // workstations would.
  NumeracionAlbaranesTest() {
    TestDatabase::OpenEmbedded(baseA_, path_);
    TestDatabase::OpenEmbedded(baseB_, path_);
  }

  int32_t Guardar(Puesto& puesto) {
    TAlbaranPrueba albaran;
    albaran.GetSerie().SetSerie(7);
    albaran.AddLinea().GetArticulo().SetArticulo("ART1");
    EXPECT_EQ(albaran.Save(puesto.sql), 1);
    return albaran.GetNumero();
  }

  static inline std::string path_;
  static inline TNumeracion::Reintentos previos_;
  // Static because the captureless lambda in the suite-wide retry policy must reach it.
  static inline int esperas_ = 0;
  testing_support::ScriptedDialogs dialogs_;
  db::Database baseA_;
  db::Database baseB_;
};

TEST_F(NumeracionAlbaranesTest, TheSecondWaitsForTheFirstAndNeverTakesItsNumber) {
  Puesto a(baseA_);
  Puesto b(baseB_);
  a.Serie(7, 20);
  // Committed so that workstation B can see series 7.
  a.tr.Commit();

  // A's transaction stays open after this save, so it keeps the series row it wrote the counter
  // to.
  EXPECT_EQ(Guardar(a), 20);

  esperas_ = 0;
  TAlbaranPrueba albaran;
  albaran.GetSerie().SetSerie(7);
  try {
    albaran.Save(b.sql);
    FAIL() << "B numeró con la serie bloqueada";
  } catch (const db::DbError& e) {
    FAIL() << "error de base de datos sin traducir: " << e.what();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "No se ha podido numerar: la serie 7 está bloqueada por otro usuario. Inténtelo "
                 "de nuevo.");
  }
  // Three attempts with a wait between each give 2 waits.
  EXPECT_EQ(esperas_, 2);
  EXPECT_EQ(albaran.GetNumero(), 0);

  a.tr.Commit();
  // Once A commits, B reads counter 21, takes 21 and leaves 22.
  EXPECT_EQ(Guardar(b), 21);
  b.tr.Commit();
  EXPECT_EQ(a.Valor("SELECT SIGALBARANVENTA FROM SERIE WHERE SERIE_ = 7"), 22);
  EXPECT_EQ(a.Valor("SELECT COUNT(*) FROM SALIDAALMACEN WHERE SERIE_ = 7"), 2);
}

}  // namespace
