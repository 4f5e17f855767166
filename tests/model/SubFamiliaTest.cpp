/*
 * Tests TSubFamilia against the company test database. Each fixture test works inside a
 * transaction that is rolled back when the test ends. Prepare seeds the rows, then the test drives
 * the object through Select, Insert, Update, Delete, LoadPropiedades, SetDatos, Assign and Clear,
 * checking both the object and the stored SUBFAMILIA and SUBF_PROP rows. The subfamily holds a
 * TFamilia pointer given through SetFamilia, and several reads write the family's fields through
 * it. The loaded flag of the property set decides whether Update makes the stored links equal to
 * the set or only adds the missing ones.
 */
#include "model/articles/SubFamilia.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/articles/Familia.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TestDatabase;
using Textos = std::vector<std::string>;

// Runs one statement that returns no rows, inside the given transaction; a fresh Statement is
// prepared on each call and dropped on return.
void Exec(db::Database& database, db::Transaction& tr, const std::string& text) {
  db::Statement s(database, tr);
  s.SetSQL(text);
  s.ExecQuery();
}

// Collects the first column of every row as text. NULL becomes "<null>" so it cannot pass for an
// empty string. The query is closed before returning, so the same q can be reused at once.
Textos Column(db::Query& q, const std::string& select) {
  Textos out;
  q.SetSQL(select);
  q.Open();
  while (!q.Eof()) {
    out.push_back(q.Fields(0).IsNull() ? "<null>" : q.Fields(0).AsString());
    q.Next();
  }
  q.Close();
  return out;
}

// Lists the codes in the set's own order, so a comparison also checks the order the load produced.
Textos Codigos(const TConjuntoPropiedades& set) {
  Textos out;
  for (int i = 0; i < set.GetCount(); ++i) out.push_back(set.GetPropiedad(i)->GetPropiedad());
  return out;
}

// Properties P1 to P4, and subfamily S1 of family F1 linked to P1, P2, P3.
void Prepare(db::Database& database, db::Transaction& tr) {
  // Each property gets NOMBRE "Nombre Pn" and DESCRIPCION "Descripción Pn". The load test reads
  // these back as GetNombrePropiedad and GetNombre.
  for (const char* p : {"P1", "P2", "P3", "P4"})
    Exec(database, tr,
         std::string("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE, DESCRIPCION) VALUES ('") + p +
             "', 'Nombre " + p + "', 'Descripción " + p + "')");
  Exec(database, tr, "INSERT INTO FAMILIA VALUES ('F1', 'Familia uno', 'fv', 'fc')");
  // Columns by position: code, family, name, sales account, purchases account, stock formula. The
  // Select test reads back "Sub uno", "sv", "sc" and "A+B" in that order.
  Exec(database, tr, "INSERT INTO SUBFAMILIA VALUES ('S1', 'F1', 'Sub uno', 'sv', 'sc', 'A+B')");
  for (const char* p : {"P1", "P2", "P3"})
    Exec(database, tr, std::string("INSERT INTO SUBF_PROP VALUES ('S1', '") + p + "')");
}

// Ordered by code so the comparison does not depend on the order the link rows were written.
const char* kLinksS1 = "SELECT PROPIEDAD_ FROM SUBF_PROP WHERE SUBFAMILIA_ = 'S1' ORDER BY 1";

class SubFamiliaTest : public ::testing::Test {
protected:
  void Run(const std::string& text) { Exec(database, tr, text); }
  Textos Column(const std::string& select) { return ::Column(q, select); }

  // Member order matters: tr needs database, and q and sql need tr, so these must stay declared in
  // this order.
  db::Database& database = TestDatabase::Get().Company();
  db::Transaction tr{database};  // rolled back at the end of each test
  db::Query q{database, tr};
  db::Statement sql{database, tr};
  TFamilia familia;
  TSubFamilia sub;
};

TEST_F(SubFamiliaTest, InsertStoresTheCodeAsGivenAndSelectFillsTheFamily) {
  Prepare(database, tr);
  familia.SetFamilia("F1");
  sub.SetFamilia(&familia);
  sub.SetSubFamilia("ab");
  sub.SetCtaConVentas("700");
  sub.SetFormulaStock("X*2");
  sub.GetPropiedades().Add()->SetPropiedad("P2");
  sub.GetPropiedades().Add()->SetPropiedad("P1");
  // Insert writes one subfamily row; afterwards the object is no longer new.
  EXPECT_EQ(sub.Insert(sql), 1);
  EXPECT_FALSE(sub.GetNuevo());
  // Concatenating with a NULL would make the whole value NULL and read as "<null>". Getting
  // "ab|F1||700||X*2" therefore shows the unset name and purchases account are stored as empty
  // text. The lowercase code is also kept as given.
  EXPECT_EQ(Column("SELECT SUBFAMILIA_ || '|' || FAMILIA_ || '|' || NOMBRE || '|' || CTACON || "
                   "'|' || CTACON_COMPRAS || '|' || FORMULASTOCK FROM SUBFAMILIA "
                   "WHERE SUBFAMILIA_ = 'ab'"),
            (Textos{"ab|F1||700||X*2"}));
  // The set held P2 then P1; each becomes its own link row.
  EXPECT_EQ(Column("SELECT PROPIEDAD_ FROM SUBF_PROP WHERE SUBFAMILIA_ = 'ab' ORDER BY 1"),
            (Textos{"P1", "P2"}));

  TFamilia suFamilia;
  TSubFamilia leida;
  leida.SetFamilia(&suFamilia);
  leida.SetSubFamilia("S1");
  ASSERT_EQ(leida.Select(q), 1);
  EXPECT_EQ(leida.GetNombre(), "Sub uno");
  EXPECT_EQ(leida.GetCtaConVentas(), "sv");
  EXPECT_EQ(leida.GetCtaConCompras(), "sc");
  EXPECT_EQ(leida.GetFormulaStock(), "A+B");
  // Select reads no links: S1 has three stored, yet the set stays empty.
  EXPECT_EQ(leida.GetPropiedades().GetCount(), 0);
  // The family's fields come from the FAMILIA row whose code the subfamily row carries.
  EXPECT_EQ(suFamilia.GetFamilia(), "F1");
  EXPECT_EQ(suFamilia.GetNombre(), "Familia uno");
  EXPECT_EQ(suFamilia.GetCtaConVentas(), "fv");
  EXPECT_EQ(suFamilia.GetCtaConCompras(), "fc");
  EXPECT_FALSE(leida.GetNuevo());

  // "AB" does not find the "ab" inserted above, so the lookup compares codes exactly.
  leida.SetSubFamilia("AB");
  EXPECT_EQ(leida.Select(q), 0);
  leida.SetSubFamilia("S1234");
  EXPECT_EQ(leida.Select(q), 0);
}

// A subfamily whose family row is gone is still found, so an import updates
// it instead of inserting it again.
TEST_F(SubFamiliaTest, SubfamilyOfAMissingFamilyIsFoundWithItsLinks) {
  Prepare(database, tr);
  // Points S1 at a family code that has no FAMILIA row.
  Run("UPDATE SUBFAMILIA SET FAMILIA_ = 'ZZ' WHERE SUBFAMILIA_ = 'S1'");
  // The family starts with a name so the test can see whether Select keeps or blanks it.
  familia.SetNombre("previo");
  sub.SetFamilia(&familia);
  sub.SetSubFamilia("S1");
  ASSERT_EQ(sub.Select(q), 1);
  EXPECT_EQ(sub.GetNombre(), "Sub uno");
  EXPECT_EQ(familia.GetFamilia(), "ZZ");
  // With no family row, the family's name is blanked rather than kept as "previo".
  EXPECT_EQ(familia.GetNombre(), "");

  sub.SetNombre("cambiado");
  // Returns the number of links loaded, here 3, ordered by property code.
  EXPECT_EQ(sub.LoadPropiedades(q), 3);
  EXPECT_EQ(Codigos(sub.GetPropiedades()), (Textos{"P1", "P2", "P3"}));
  // The property's name and description come from the PROPIEDAD row of each link.
  EXPECT_EQ(sub.GetPropiedades().GetPropiedad(1)->GetNombrePropiedad(), "Nombre P2");
  EXPECT_EQ(sub.GetPropiedades().GetPropiedad(1)->GetNombre(), "Descripción P2");
  EXPECT_EQ(sub.GetNombre(), "Sub uno");  // refreshed from the rows
  EXPECT_TRUE(sub.GetPropiedadesCargadas());
}

TEST_F(SubFamiliaTest, UpdateRewritesLinksOnlyFromALoadedSet) {
  Prepare(database, tr);
  familia.SetFamilia("F1");
  sub.SetFamilia(&familia);
  sub.SetSubFamilia("S1");

  // Not loaded: the stored links stay, a listed one that is missing is added.
  ASSERT_EQ(sub.Select(q), 1);
  sub.SetNombre("Renombrada");
  // The set was never loaded, so Update leaves the stored links alone.
  EXPECT_EQ(sub.Update(sql), 1);
  EXPECT_EQ(Column(kLinksS1), (Textos{"P1", "P2", "P3"}));
  sub.GetPropiedades().Add()->SetPropiedad("P4");
  sub.GetPropiedades().Add()->SetPropiedad("P1");
  EXPECT_FALSE(sub.GetPropiedadesCargadas());
  // Still not loaded: P4 is added and P1, already stored, is skipped rather than written twice.
  EXPECT_EQ(sub.Update(sql), 1);
  EXPECT_EQ(Column(kLinksS1), (Textos{"P1", "P2", "P3", "P4"}));
  EXPECT_EQ(Column("SELECT NOMBRE FROM SUBFAMILIA WHERE SUBFAMILIA_ = 'S1'"),
            (Textos{"Renombrada"}));

  // Loaded: the links become the set.
  EXPECT_EQ(sub.LoadPropiedades(q), 4);
  // After the load the set is P1, P2, P3, P4, so index 1 is P2.
  sub.GetPropiedades().Delete(1);  // P2
  EXPECT_EQ(sub.Update(sql), 1);
  EXPECT_EQ(Column(kLinksS1), (Textos{"P1", "P3", "P4"}));

  // A copy of a loaded set counts as loaded; a set loaded for another code
  // does not.
  TFamilia otraFamilia;
  TSubFamilia copia;
  copia.SetFamilia(&otraFamilia);
  // Assign fills the copy's own family object, not a shared one, as otraFamilia shows.
  copia.Assign(sub);
  EXPECT_EQ(otraFamilia.GetFamilia(), "F1");
  EXPECT_EQ(copia.GetNombre(), "Renombrada");
  copia.GetPropiedades().Delete(0);  // P1
  // The copy inherited the loaded flag, so removing P1 from it deletes that link.
  EXPECT_EQ(copia.Update(sql), 1);
  EXPECT_EQ(Column(kLinksS1), (Textos{"P3", "P4"}));
  Run("INSERT INTO SUBFAMILIA VALUES ('S2', 'F1', 'Sub dos', '', '', '')");
  Run("INSERT INTO SUBF_PROP VALUES ('S2', 'P2')");
  // Changing the code clears the loaded flag, because the set was loaded for S1.
  copia.SetSubFamilia("S2");
  EXPECT_FALSE(copia.GetPropiedadesCargadas());
  // Not loaded for S2, so its P2 stays and the copy's P3 and P4 are added.
  EXPECT_EQ(copia.Update(sql), 1);
  EXPECT_EQ(Column("SELECT PROPIEDAD_ FROM SUBF_PROP WHERE SUBFAMILIA_ = 'S2' ORDER BY 1"),
            (Textos{"P2", "P3", "P4"}));

  // No links: nothing changes.
  Run("INSERT INTO SUBFAMILIA VALUES ('S3', 'F1', 'Sub tres', '', '', 'F3')");
  // This object has no family set; LoadPropiedades is still expected to work on it.
  TSubFamilia sinEnlaces;
  sinEnlaces.SetSubFamilia("S3");
  sinEnlaces.SetNombre("en memoria");
  // With no link rows there is nothing to refresh from, so the in-memory name survives. Compare S1
  // above, whose name was reset from the rows.
  EXPECT_EQ(sinEnlaces.LoadPropiedades(q), 0);
  EXPECT_EQ(sinEnlaces.GetNombre(), "en memoria");
  EXPECT_EQ(sinEnlaces.GetPropiedades().GetCount(), 0);
}

TEST_F(SubFamiliaTest, DeletedSubfamilyTakesItsLinksAlong) {
  Prepare(database, tr);
  ScriptedDialogs dialogs;  // the base's Delete would show an error here
  sub.SetSubFamilia("S1");
  // Delete removes the subfamily row together with its links.
  EXPECT_EQ(sub.Delete(sql), 1);
  EXPECT_TRUE(Column(kLinksS1).empty());

  familia.SetFamilia("F1");
  TSubFamilia nueva;
  nueva.SetFamilia(&familia);
  nueva.SetSubFamilia("S1");
  // Re-inserting the same code brings back no links, showing they were deleted rather than left
  // behind.
  nueva.Insert(sql);
  EXPECT_EQ(nueva.LoadPropiedades(q), 0);
  // Nothing was scripted, so an empty call list means no dialog was shown at any step.
  EXPECT_TRUE(dialogs.Calls().empty());
}

TEST_F(SubFamiliaTest, WithoutAFamilyInsertAndUpdateRefuse) {
  sub.SetSubFamilia("S9");
  // Step 0 tries Insert, step 1 tries Update; each must throw before anything is written.
  for (int paso = 0; paso < 2; ++paso) {
    try {
      paso == 0 ? sub.Insert(sql) : sub.Update(sql);
      ADD_FAILURE() << "no error at step " << paso;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find("no tiene familia asignada"), std::string::npos) << e.Message();
    }
  }
  EXPECT_TRUE(Column("SELECT SUBFAMILIA_ FROM SUBFAMILIA WHERE SUBFAMILIA_ = 'S9'").empty());
  // The refused Insert leaves the object new.
  EXPECT_TRUE(sub.GetNuevo());
}

// Each value comes from the subfamily's alias or from the plain column; the
// attached family reads the same row and what it cannot read is ignored;
// FORMULASTOCK is read only when present.
TEST_F(SubFamiliaTest, SetDatosReadsAliasesAndToleratesTheFamily) {
  struct Caso {
    const char* columnas;
    // Each case starts with family name "familia previa" and formula "previa", so a value that was
    // not read shows up as its earlier value.
    const char* esperado;  // name|sales|purchases|formula|family name, null: raises
  } casos[] = {
      {"'S' AS SUBFAMILIA_, 'alias' AS NOMSF, 'plano' AS NOMBRE, 'v' AS CTACONSF_VENTAS, "
       "'x' AS CTACON, 'c' AS CTACONSF_COMPRAS, 'y' AS CTACON_COMPRAS, 'F' AS FAMILIA_, "
       "'nf' AS NOMFAM, 'fv' AS CTACONF_VENTAS, 'fc' AS CTACONF_COMPRAS, 'nueva' AS FORMULASTOCK",
       "alias|v|c|nueva|nf"},
      // No FAMILIA_ and no FORMULASTOCK: the family's error is ignored.
      {"'S' AS SUBFAMILIA_, 'plano' AS NOMBRE, 'x' AS CTACON, 'y' AS CTACON_COMPRAS",
       "plano|x|y|previa|familia previa"},
      {"'S' AS SUBFAMILIA_, 'n' AS NOMSF, 'v' AS CTACONSF_VENTAS", nullptr},
      {"'n' AS NOMSF, 'v' AS CTACONSF_VENTAS, 'c' AS CTACONSF_COMPRAS", nullptr},
  };
  for (const Caso& c : casos) {
    TFamilia suFamilia;
    suFamilia.SetNombre("familia previa");
    TSubFamilia s;
    s.SetFamilia(&suFamilia);
    s.SetFormulaStock("previa");
    // RDB$DATABASE has exactly one row, so each case yields one row of literal columns.
    q.SetSQL(std::string("SELECT ") + c.columnas + " FROM RDB$DATABASE");
    q.Open();
    if (c.esperado) {
      s.SetDatos(q);
      EXPECT_EQ(s.GetSubFamilia(), "S");
      EXPECT_EQ(s.GetNombre() + "|" + s.GetCtaConVentas() + "|" + s.GetCtaConCompras() + "|" +
                    s.GetFormulaStock() + "|" + suFamilia.GetNombre(),
                c.esperado)
          << c.columnas;
      EXPECT_FALSE(s.GetNuevo());
    } else {
      EXPECT_THROW(s.SetDatos(q), Exception) << c.columnas;
    }
    q.Close();
  }
}

TEST_F(SubFamiliaTest, ClearAlsoClearsTheFamilyAndTheProperties) {
  Prepare(database, tr);
  sub.SetFamilia(&familia);
  sub.SetSubFamilia("S1");
  // Loading the links also fills the attached family from the stored rows, here with F1.
  ASSERT_EQ(sub.LoadPropiedades(q), 3);
  ASSERT_EQ(familia.GetFamilia(), "F1");
  sub.Clear();
  EXPECT_EQ(sub.GetSubFamilia(), "");
  EXPECT_EQ(sub.GetNombre(), "");
  EXPECT_EQ(sub.GetFormulaStock(), "");
  EXPECT_EQ(sub.GetPropiedades().GetCount(), 0);
  EXPECT_FALSE(sub.GetPropiedadesCargadas());
  EXPECT_TRUE(sub.GetNuevo());
  // Clear keeps the family pointer but empties the family it points to.
  EXPECT_EQ(sub.GetFamilia(), &familia);
  EXPECT_EQ(familia.GetFamilia(), "");
  EXPECT_EQ(familia.GetNombre(), "");
  EXPECT_TRUE(familia.GetNuevo());
}

// A link write that fails reaches the caller, whose rollback leaves the
// subfamily and its links as they were. The rows are committed first, so
// this runs on a database of its own.
TEST(SubFamiliaStored, FailedLinkWriteRaisesAndRollsBack) {
  db::Database database;
  TestDatabase::OpenEmbedded(database, TestDatabase::Get().NewCompanyDatabase());
  {
    db::Transaction tr(database);
    Prepare(database, tr);
    // Committed so that the rollback below cannot undo the seed rows.
    tr.Commit();
  }
  db::Transaction tr(database);
  db::Query q(database, tr);
  db::Statement sql(database, tr);
  TFamilia familia;
  TSubFamilia sub;
  sub.SetFamilia(&familia);
  sub.SetSubFamilia("S1");
  ASSERT_EQ(sub.LoadPropiedades(q), 3);
  sub.SetNombre("No guardada");
  sub.GetPropiedades().Add()->SetPropiedad("P4");
  sub.GetPropiedades().Add()->SetPropiedad("P4");  // the second one breaks the key
  // The second P4 insert breaks the link table's key, and the error reaches the caller.
  EXPECT_THROW(sub.Update(sql), Exception);
  tr.Rollback();

  // The name change and the link writes were in the rolled-back transaction, so both are undone.
  EXPECT_EQ(Column(q, "SELECT NOMBRE FROM SUBFAMILIA WHERE SUBFAMILIA_ = 'S1'"),
            (Textos{"Sub uno"}));
  EXPECT_EQ(Column(q, kLinksS1), (Textos{"P1", "P2", "P3"}));
}

// A load that fails reaches the caller and leaves a set that an update does
// not take for "no links".
TEST(SubFamiliaStored, FailedLoadKeepsTheStoredLinks) {
  db::Database database;
  TestDatabase::OpenEmbedded(database, TestDatabase::Get().NewCompanyDatabase());
  // With PROPIEDAD gone, the join that LoadPropiedades runs fails.
  TestDatabase::RunScript(database, "DROP TABLE PROPIEDAD;");
  db::Transaction tr(database);
  db::Query q(database, tr);
  db::Statement sql(database, tr);
  Exec(database, tr, "INSERT INTO SUBFAMILIA VALUES ('S1', 'F1', 'Sub uno', '', '', '')");
  Exec(database, tr, "INSERT INTO SUBF_PROP VALUES ('S1', 'P1')");

  TFamilia familia;
  familia.SetFamilia("F1");
  TSubFamilia sub;
  sub.SetFamilia(&familia);
  sub.SetSubFamilia("S1");
  EXPECT_THROW(sub.LoadPropiedades(q), Exception);
  // The failed load does not mark the empty set as loaded.
  EXPECT_FALSE(sub.GetPropiedadesCargadas());
  // Treated as not loaded, the update keeps P1 instead of deleting every link.
  EXPECT_EQ(sub.Update(sql), 1);
  EXPECT_EQ(Column(q, kLinksS1), (Textos{"P1"}));
}

}  // namespace
