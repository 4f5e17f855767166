#pragma once
#include <string>

#include "model/pricing/Oferta.h"
#include "platform/core/DateTime.h"
#include "platform/db/Monitor.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScriptedDialogs.h"

namespace oferta_fixture {

// Counts the statements the database runs whose text holds a fragment, while
// the object lives.
class ContadorSentencias : public db::Monitor {
public:
  ContadorSentencias(db::Database& database, std::string trozo)
      : database_(database), trozo_(std::move(trozo)), flags_(database.TraceFlags()) {
    database_.SetMonitor(this);
    database_.SetTraceFlags(db::tfAll);
  }
  ~ContadorSentencias() override {
    database_.SetMonitor(nullptr);
    database_.SetTraceFlags(flags_);
  }
  void OnEvent(db::TraceFlag kind, const std::string& text, TDateTime) override {
    if (kind == db::tfQExecute && text.find(trozo_) != std::string::npos) ++veces;
  }
  int veces = 0;

private:
  db::Database& database_;
  std::string trozo_;
  unsigned flags_;
};

// The company database in a rolled-back transaction, "now" pinned at
// 15 March 2024 10:30, and no box expected.
class OfertaFixture : public company_db_fixture::CompanyDbFixture {
protected:
  static TDateTime Marzo(int dia) { return EncodeDate(2024, 3, dia); }
  static TDateTime Febrero(int dia) { return EncodeDate(2024, 2, dia); }

  // The offer's code, dates and one article, as the Spar import fills it.
  static void Preparar(TOferta& oferta, int32_t codigo, TDateTime ini, TDateTime fin,
                       const std::string& articulo = "A") {
    oferta.Clear();
    oferta.SetOferta(codigo);
    oferta.SetFechaIni(ini);
    oferta.SetFechaFin(fin);
    if (!articulo.empty()) oferta.AddArticulo(articulo);
  }

  // The text of a DATE or TIME column as Firebird writes it.
  std::string Texto(const std::string& columna, const std::string& tabla, int32_t codigo) {
    return Row("SELECT CAST(" + columna + " AS VARCHAR(20)) AS V FROM " + tabla +
               " WHERE OFERTA_ = " + std::to_string(codigo))["V"]
        .AsString();
  }

  testing_support::FixedClock clock_{EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0)};
  testing_support::ScriptedDialogs dialogs_;  // nothing scripted: any box fails
};

}  // namespace oferta_fixture
