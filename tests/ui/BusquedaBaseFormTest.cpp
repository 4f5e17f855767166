/*
 * Tests the generic search dialog through its static statement builders and the family, route,
 * subfamily and salesperson dialogs built on it. The search text is split into words, and each
 * word is bound as a %word% parameter. Within one column all words must match, and the columns are
 * joined with "or", so a row matches only when a single column holds every word. The form tests
 * cover matching, sorting by title clicks, selecting by keyboard, opening on a handed-in key, and
 * a statement the database refuses.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "tests/ui/BusquedaFixture.h"
#include "ui/DBGrid.h"
#include "ui/FBuscarFamilia.h"
#include "ui/FBuscarRuta.h"
#include "ui/FBuscarSubFamilia.h"
#include "ui/FBuscarVendedor.h"
#include "ui/FBusquedaBaseForm.h"
#include "ui/QueryModel.h"

using busqueda_test::BusquedaTest;
using testing_support::ScriptedDialogs;
using testing_support::SendKey;
using testing_support::ShowActive;

namespace {

using Parametros = std::vector<std::pair<QString, QString>>;

// The rows a dialog lists, by one field, in the order shown.
QStringList Filas(TFBusquedaBaseForm& form, const QString& field) {
  // The column is looked up by field name, so the rows read do not depend on the column order.
  QStringList rows;
  const int column = form.dsQueryLista->FieldIndex(field);
  for (int row = 0; row < form.dsQueryLista->rowCount(); ++row)
    rows << form.dsQueryLista->Text(row, column);
  return rows;
}

class FamiliasTest : public BusquedaTest {
protected:
  // AG1 and AG2 hold "ag" in their codes, but only AG2 holds a "2". CER has "ag" only in its name
  // and "2" only in its account, and REF has a null account.
  FamiliasTest() {
    Exec("INSERT INTO FAMILIA (FAMILIA_, NOMBRE, CTACON) VALUES ('AG1', 'Aguas', '7000')");
    Exec("INSERT INTO FAMILIA (FAMILIA_, NOMBRE, CTACON) VALUES ('AG2', 'Agua con gas', '7002')");
    // "ag" only in the name, "2" only in the account: both words never meet in one column.
    Exec(
        "INSERT INTO FAMILIA (FAMILIA_, NOMBRE, CTACON) VALUES ('CER', 'Cervezas y agua', '7020')");
    Exec("INSERT INTO FAMILIA (FAMILIA_, NOMBRE, CTACON) VALUES ('REF', 'Refrescos', NULL)");
  }
};

TEST(BusquedaFiltroTest, StatementsOfTheGenericFilter) {
  const QString base = "select FAMILIA_, NOMBRE, CTACON from FAMILIA";
  const QString campos = "FAMILIA_, NOMBRE, CTACON";
  // "ag 2" gives two words, W1 and W2. Each of the three columns gets a group requiring both
  // words, and the groups are joined with "or". UPPER on both sides makes the match ignore case,
  // and the parameter is cast to VARCHAR(255).
  TSentenciaBusqueda s = TFBusquedaBaseForm::BuildFiltro(base, campos, "ag 2", "FAMILIA_", true);
  EXPECT_EQ(s.SQL,
            "select FAMILIA_, NOMBRE, CTACON from FAMILIA where ( ( UPPER(FAMILIA_) like "
            "UPPER(CAST(:W1 AS VARCHAR(255))) and UPPER(FAMILIA_) like UPPER(CAST(:W2 AS "
            "VARCHAR(255)))) or ( UPPER(NOMBRE) like UPPER(CAST(:W1 AS VARCHAR(255))) and "
            "UPPER(NOMBRE) like UPPER(CAST(:W2 AS VARCHAR(255)))) or ( UPPER(CTACON) like "
            "UPPER(CAST(:W1 AS VARCHAR(255))) and UPPER(CTACON) like UPPER(CAST(:W2 AS "
            "VARCHAR(255))))) ORDER BY FAMILIA_ ASC;");
  EXPECT_EQ(s.Parametros, (Parametros{{"W1", "%ag%"}, {"W2", "%2%"}}));

  struct Caso {
    const char* base;
    const char* texto;
    const char* sql;
    Parametros parametros;
  } casos[] = {
      {"select A from T", "", "select A from T  ORDER BY A ASC;", {}},
      {"select A from T", "   ", "select A from T  ORDER BY A ASC;", {}},
      // A WHERE anywhere, in any case, joins the filter with "and (".
      {"select A from T wHeRe A>0",
       "x",
       "select A from T wHeRe A>0 and ( ( UPPER(A) like UPPER(CAST(:W1 AS VARCHAR(255))))) ORDER "
       "BY A ASC;",
       {{"W1", "%x%"}}},
      {"select NOWHERE_ from T",
       "x",
       "select NOWHERE_ from T and ( ( UPPER(A) like UPPER(CAST(:W1 AS VARCHAR(255))))) ORDER BY A "
       "ASC;",
       {{"W1", "%x%"}}},
      // Two adjacent commas give an empty word; quotes keep a phrase whole; an
      // apostrophe is only a character of the bound value.
      {"select A from T", "a,,b", nullptr, {{"W1", "%a%"}, {"W2", "%%"}, {"W3", "%b%"}}},
      {"select A from T", "\"agua fria\" d'or", nullptr, {{"W1", "%agua fria%"}, {"W2", "%d'or%"}}},
  };
  // A null sql checks only the parameters. The empty word is bound as "%%", and the quoted phrase
  // as one value.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    s = TFBusquedaBaseForm::BuildFiltro(caso.base, "A", caso.texto, "A", true);
    if (caso.sql) {
      EXPECT_EQ(s.SQL, caso.sql);
    }
    EXPECT_EQ(s.Parametros, caso.parametros);
  }
  // Descending gives DESC, and an empty text adds no filter.
  EXPECT_TRUE(TFBusquedaBaseForm::BuildFiltro(base, campos, "", "NOMBRE", false)
                  .SQL.endsWith("FAMILIA  ORDER BY NOMBRE DESC;"));
}

TEST(BusquedaFiltroTest, TheSalespersonFilterLeavesOutThoseWhoLeftUnlessAsked) {
  const QString base = "select VENDEDOR_, NOMBRE from VENDEDOR";
  // The single word "ana" is bound once as W1 and tried in both columns. The field list
  // "VENDEDOR_,NOMBRE", with no blank after the comma, gives the same groups.
  const QString grupos =
      "( ( UPPER(VENDEDOR_) like UPPER(CAST(:W1 AS VARCHAR(255)))) or ( UPPER(NOMBRE) like "
      "UPPER(CAST(:W1 AS VARCHAR(255)))))";
  struct Caso {
    const char* texto;
    bool inactivos;
    QString sql;
  } casos[] = {
      {"ana", false, base + " where " + grupos + " AND FECHABAJA IS NULL  ORDER BY VENDEDOR_ ASC;"},
      {"ana", true, base + " where " + grupos + " ORDER BY VENDEDOR_ ASC;"},
      {"", false, base + "  WHERE FECHABAJA IS NULL  ORDER BY VENDEDOR_ ASC;"},
      {" ", true, base + "  ORDER BY VENDEDOR_ ASC;"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    EXPECT_EQ(TFBuscarVendedor::BuildFiltroVendedor(base, "VENDEDOR_,NOMBRE", caso.texto,
                                                    caso.inactivos, "VENDEDOR_", true)
                  .SQL,
              caso.sql);
  }
  // Its base statement is never looked at for a WHERE.
  EXPECT_TRUE(
      TFBuscarVendedor::BuildFiltroVendedor("select V from X where 1=1", "V", "a", true, "V", true)
          .SQL.startsWith("select V from X where 1=1 where ("));
}

// The list starts with all four families in key order.
TEST_F(FamiliasTest, WordsMustMeetInOneColumnAndBehaveAsPatterns) {
  TFBuscarFamilia form;
  ASSERT_TRUE(ShowActive(&form));
  EXPECT_EQ(Filas(form, "FAMILIA_"), (QStringList{"AG1", "AG2", "CER", "REF"}));
  // Only AG2 holds both "ag" and "2" in one column, its code.
  form.EBusqueda->setText("ag 2");
  EXPECT_EQ(Filas(form, "FAMILIA_"), QStringList{"AG2"});
  form.EBusqueda->setText("AG,,2");
  EXPECT_EQ(Filas(form, "FAMILIA_"), QStringList{"AG2"});
  // The empty word of two adjacent commas matches every value that is not null.
  form.EBusqueda->setText("fres,,");
  EXPECT_EQ(Filas(form, "FAMILIA_"), QStringList{"REF"});
  // A % or _ typed in a word works as a LIKE wildcard. "a%s" finds "Aguas", "Agua con gas" and
  // "Cervezas y agua", and "r_f" finds the code REF.
  form.EBusqueda->setText("a%s");
  EXPECT_EQ(Filas(form, "FAMILIA_"), (QStringList{"AG1", "AG2", "CER"}));
  form.EBusqueda->setText("r_f");
  EXPECT_EQ(Filas(form, "FAMILIA_"), QStringList{"REF"});
  // A word longer than every column finds nothing, without an error.
  form.EBusqueda->setText(QString(120, 'a'));
  EXPECT_TRUE(Filas(form, "FAMILIA_").isEmpty());
  EXPECT_TRUE(dialogs_.Calls().empty());
  // The third column shows a caption, not its field name.
  EXPECT_EQ(form.dbgBusqueda->model()->headerData(2, Qt::Horizontal).toString(), "Cta. Contable");
  form.acCloseExecute();
}

// Clicking a new title sorts by it ascending, and clicking the same title again toggles the order.
// The header's sort indicator follows each change.
TEST_F(FamiliasTest, TitleClicksToggleAndTypingGoesBackToTheKeyOrder) {
  TFBuscarFamilia form;
  ASSERT_TRUE(ShowActive(&form));
  QHeaderView* header = form.dbgBusqueda->horizontalHeader();
  const int nombre = form.dsQueryLista->FieldIndex("NOMBRE");
  const int codigo = form.dsQueryLista->FieldIndex("FAMILIA_");
  auto sql = [&] { return QString::fromStdString(form.QueryLista.SQL()); };

  form.dbgBusquedaTitleBtnClick(nombre);
  EXPECT_TRUE(sql().endsWith(" ORDER BY NOMBRE ASC;"));
  // "Agua con gas" sorts before "Aguas" because the blank comes before "s".
  EXPECT_EQ(Filas(form, "FAMILIA_").first(), "AG2");  // "Agua con gas" < "Aguas"
  form.dbgBusquedaTitleBtnClick(form.dsQueryLista->FieldIndex("NOMBRE"));
  EXPECT_TRUE(sql().endsWith(" ORDER BY NOMBRE DESC;"));
  EXPECT_EQ(header->sortIndicatorSection(), nombre);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  form.dbgBusquedaTitleBtnClick(form.dsQueryLista->FieldIndex("NOMBRE"));
  EXPECT_TRUE(sql().endsWith(" ORDER BY NOMBRE ASC;"));
  form.dbgBusquedaTitleBtnClick(codigo);
  EXPECT_TRUE(sql().endsWith(" ORDER BY FAMILIA_ ASC;"));
  // Even after sorting by CTACON, typing a text brings the sort back to the key field, ascending.
  form.dbgBusquedaTitleBtnClick(form.dsQueryLista->FieldIndex("CTACON"));
  form.EBusqueda->setText("a");
  EXPECT_TRUE(sql().endsWith(" ORDER BY FAMILIA_ ASC;"));
  EXPECT_EQ(form.FSortField, "FAMILIA_");
  EXPECT_TRUE(form.FSortAscending);
  EXPECT_EQ(header->sortIndicatorSection(), codigo);
  form.acCloseExecute();
}

// The dialog's statement spells the key "Ruta_", but the model reports the field as "RUTA_". The
// title click orders by the name the model gives.
TEST_F(BusquedaTest, TheRouteKeyDiffersInCaseFromItsField) {
  Exec("INSERT INTO RUTA (RUTA_, DESCRIPCION_RUTA) VALUES ('R1', 'Norte')");
  Exec("INSERT INTO RUTA (RUTA_, DESCRIPCION_RUTA) VALUES ('R2', 'Sur')");
  TFBuscarRuta form;
  ASSERT_TRUE(ShowActive(&form));
  EXPECT_EQ(form.QueryLista.SQL(), "select Ruta_, DESCRIPCION_ruta from Ruta  ORDER BY Ruta_ ASC;");
  form.dbgBusquedaTitleBtnClick(form.dsQueryLista->FieldIndex("RUTA_"));
  EXPECT_EQ(form.QueryLista.SQL(), "select Ruta_, DESCRIPCION_ruta from Ruta  ORDER BY RUTA_ ASC;");
  form.dbgBusquedaTitleBtnClick(form.dsQueryLista->FieldIndex("RUTA_"));
  EXPECT_EQ(form.QueryLista.SQL(),
            "select Ruta_, DESCRIPCION_ruta from Ruta  ORDER BY RUTA_ DESC;");
  // The chosen row's key is read from the field whatever the key's spelling.
  form.dbgBusqueda->setCurrentIndex(form.dsQueryLista->index(0, 0));
  form.acOkExecute();
  EXPECT_EQ(form.FKeyValue, "R2");
}

// "ag" lists AG1, AG2 and CER. Enter in the edit moves to the grid, Down selects AG2, Enter in the
// grid moves to OK, and Enter on OK accepts.
TEST_F(FamiliasTest, SelectFamiliaByKeyboard) {
  QString code = "antes";
  Responder<TFBuscarFamilia>(
      [](TFBuscarFamilia& f) {
        EXPECT_EQ(FBuscarFamilia, &f);
        EXPECT_EQ(f.windowTitle(), "Buscar Familia...");
        EXPECT_EQ(f.focusWidget(), f.EBusqueda);
        f.EBusqueda->setText("ag");
        SendKey(f.EBusqueda, Qt::Key_Return, Qt::NoModifier, "\r");
        EXPECT_EQ(f.focusWidget(), f.dbgBusqueda);
        SendKey(f.dbgBusqueda, Qt::Key_Down);
        SendKey(f.dbgBusqueda, Qt::Key_Return, Qt::NoModifier, "\r");
        EXPECT_EQ(f.focusWidget(), f.btnOk);
        SendKey(f.btnOk, Qt::Key_Return, Qt::NoModifier, "\r");
      },
      [](TFBuscarFamilia& f) { return f.ResultCode(); });
  EXPECT_TRUE(SelectFamilia(code));
  EXPECT_EQ(code, "AG2");
  EXPECT_EQ(FBuscarFamilia, nullptr);

  // Esc in the search edit leaves the code as it was.
  Responder<TFBuscarFamilia>(
      [](TFBuscarFamilia& f) {
        f.EBusqueda->setText("ag");
        SendKey(f.EBusqueda, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
      },
      [](TFBuscarFamilia& f) { return f.ResultCode(); });
  EXPECT_FALSE(SelectFamilia(code));
  EXPECT_EQ(code, "AG2");
}

// The handed-in key places the current row only on an exact, case-sensitive match. Otherwise the
// first row, AG1, stays current. The search edit stays empty, and closing gives result 2 and
// clears the key.
TEST_F(FamiliasTest, OpensOnTheHandedInKeyAndEndsWithoutOne) {
  struct Caso {
    const char* entrada;
    const char* actual;
  } casos[] = {{"CER", "CER"}, {"cer", "AG1"}, {"ZZZ", "AG1"}, {"", "AG1"}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.entrada);
    TFBuscarFamilia form;
    form.FKeyValue = caso.entrada;
    ASSERT_TRUE(ShowActive(&form));
    EXPECT_EQ(form.CurrentValue("FAMILIA_"), caso.actual);
    EXPECT_TRUE(form.EBusqueda->text().isEmpty());
    form.acCloseExecute();
    EXPECT_EQ(form.ResultCode(), 2);
    EXPECT_TRUE(form.FKeyValue.isEmpty());
  }
  // The close box too gives 2 and no key; OK over an empty list does nothing.
  TFBuscarFamilia form;
  form.FKeyValue = "CER";
  ASSERT_TRUE(ShowActive(&form));
  // With no row, neither OK nor a double click closes the form. Closing it by its close box still
  // gives 2 and an empty key.
  form.EBusqueda->setText("no existe");
  EXPECT_FALSE(form.HasCurrentRow());
  form.acOkExecute();
  emit form.dbgBusqueda->doubleClicked(QModelIndex());
  EXPECT_TRUE(form.isVisible());
  form.close();
  EXPECT_EQ(form.ResultCode(), 2);
  EXPECT_TRUE(form.FKeyValue.isEmpty());
}

// A statement the database refuses shows one Stop box with the application's name, an OK button
// and the error text. The list is left empty and the form stays open.
TEST_F(BusquedaTest, ARefusedStatementIsShownAndLeavesAnEmptyList) {
  Exec("INSERT INTO SUBFAMILIA (SUBFAMILIA_, NOMBRE) VALUES ('S1', 'Latas')");
  TFBuscarSubFamilia form;
  ASSERT_TRUE(ShowActive(&form));
  EXPECT_EQ(form.dsQueryLista->rowCount(), 1);
  form.FBaseSQL = "select SUBFAMILIA_ from NO_HAY_TAL_TABLA";
  dialogs_.Expect(ui::ModalResult::OK);
  form.ApplyFiltro("");
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  const auto& box = dialogs_.Calls()[0];
  EXPECT_EQ(box.caption, QApplication::applicationName().toStdString());
  EXPECT_EQ(box.icon, ui::MsgIcon::Stop);
  EXPECT_EQ(box.buttons, ui::mbOK);
  EXPECT_NE(box.text.find("NO_HAY_TAL_TABLA"), std::string::npos);
  EXPECT_EQ(form.dsQueryLista->rowCount(), 0);
  EXPECT_TRUE(form.isVisible());
  form.acCloseExecute();
}

// The salesperson who left (V2) is hidden until the box is ticked. After that, clearing the text
// keeps V2 listed.
TEST_F(BusquedaTest, SalespeopleWhoLeftOnlyOnRequest) {
  Exec("INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES ('V1', 'Ana')");
  Exec("INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE, FECHABAJA) VALUES ('V2', 'Anabel', '2020-01-01')");
  TFBuscarVendedor form;
  ASSERT_TRUE(ShowActive(&form));
  EXPECT_EQ(Filas(form, "VENDEDOR_"), QStringList{"V1"});
  form.EBusqueda->setText("ana");
  EXPECT_EQ(Filas(form, "VENDEDOR_"), QStringList{"V1"});
  form.cbMostrarInactivos->click();
  EXPECT_EQ(Filas(form, "VENDEDOR_"), (QStringList{"V1", "V2"}));
  form.EBusqueda->clear();
  EXPECT_EQ(Filas(form, "VENDEDOR_"), (QStringList{"V1", "V2"}));
  form.acCloseExecute();
}

}  // namespace
