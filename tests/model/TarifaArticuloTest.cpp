// Article tariff headers: the code stored in capitals and compared as held.
#include "model/pricing/TarifaArticulo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/db/Monitor.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

using company_db_fixture::CompanyDbFixture;

// The statements the company database executes while it is installed.
class Ejecutadas : public db::Monitor {
public:
  // Saves the database's trace flags before turning all tracing on and installing itself as
  // monitor. The destructor undoes both, so capture lasts exactly as long as the object's scope.
  explicit Ejecutadas(db::Database& database) : db_(database), flags_(database.TraceFlags()) {
    db_.SetTraceFlags(db::tfAll);
    db_.SetMonitor(this);
  }
  ~Ejecutadas() override {
    db_.SetMonitor(nullptr);
    db_.SetTraceFlags(flags_);
  }
  // Only tfQExecute events are kept, so textos holds the statements executed, one entry per
  // execution.
  void OnEvent(db::TraceFlag kind, const std::string& text, TDateTime) override {
    if (kind == db::tfQExecute) textos.push_back(text);
  }
  // Counts the entries that contain palabra anywhere, so "DELETE" also matches "DELETE FROM
  // TARIFARTICULO". An entry counts once however often the word appears in it.
  int Con(const std::string& palabra) const {
    int n = 0;
    for (const std::string& t : textos)
      if (t.find(palabra) != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> textos;

private:
  db::Database& db_;
  unsigned flags_;
};

class TarifaArticuloTest : public CompanyDbFixture {};

TEST_F(TarifaArticuloTest, TheInsertUpperCasesTheCodeTheOthersCompareItAsHeld) {
  TTarifaArticulo tarifa;
  tarifa.SetTarifArt("spar1");
  tarifa.SetDescripcion("spar1");
  ASSERT_EQ(tarifa.Insert(sql_), 1);
  EXPECT_EQ(tarifa.GetTarifArt(), "spar1");
  EXPECT_FALSE(tarifa.GetNuevo() || tarifa.GetModificado() || tarifa.GetCargado());
  EXPECT_EQ(Count("TARIFARTICULO", "TARIFART_ = 'SPAR1'"), 1);

  // Lower case finds nothing and changes nothing.
  tarifa.SetDescripcion("otra");
  // The lower-case code matches no stored row, so Select returns 0 without overwriting "otra", and
  // Update and Delete touch nothing.
  EXPECT_EQ(tarifa.Select(query_), 0);
  EXPECT_EQ(tarifa.GetDescripcion(), "otra");
  EXPECT_EQ(tarifa.Update(sql_), 0);
  EXPECT_EQ(tarifa.Delete(sql_), 0);
  EXPECT_EQ(Count("TARIFARTICULO", "TARIFART_ = 'SPAR1' AND DESCTARIFART = 'spar1'"), 1);

  TTarifaArticulo guardada;
  guardada.SetTarifArt("SPAR1");
  ASSERT_EQ(guardada.Select(query_), 1);
  EXPECT_EQ(guardada.GetNombre(), "spar1");
  EXPECT_EQ(guardada.GetNombreSecundario(), "");
  EXPECT_TRUE(guardada.GetCargado());
  guardada.SetDescripcion("Spar tienda 1");
  EXPECT_EQ(guardada.Update(sql_), 1);
  EXPECT_EQ(Count("TARIFARTICULO", "DESCTARIFART = 'Spar tienda 1'"), 1);

  // The delete runs its own statement and nothing else.
  Ejecutadas ejecutadas(db_);
  // The monitor is created only just before the delete, so its count covers only what Delete
  // executed: one DELETE, against TARIFARTICULO.
  EXPECT_EQ(guardada.Delete(sql_), 1);
  EXPECT_EQ(ejecutadas.Con("DELETE"), 1);
  EXPECT_EQ(ejecutadas.Con("DELETE FROM TARIFARTICULO"), 1);
  EXPECT_EQ(Count("TARIFARTICULO", "TARIFART_ = 'SPAR1'"), 0);
}

TEST_F(TarifaArticuloTest, ACodeWiderThanTheColumn) {
  TTarifaArticulo tarifa;
  tarifa.SetTarifArt("ABCDEFGHI");
  tarifa.SetDescripcion("nueve");
  Ejecutadas ejecutadas(db_);
  // A nine-character code makes Select, Update and Delete return 0 without executing any
  // statement. Insert throws an error naming TARIFART_, again before anything runs.
  EXPECT_EQ(tarifa.Select(query_), 0);
  EXPECT_EQ(tarifa.Update(sql_), 0);
  EXPECT_EQ(tarifa.Delete(sql_), 0);
  EXPECT_TRUE(ejecutadas.textos.empty());
  try {
    tarifa.Insert(sql_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("TARIFART_"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(ejecutadas.textos.empty());
}

}  // namespace
