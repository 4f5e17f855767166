/*
 * Drives the simple search dialogs for warehouses, shipping methods, VAT rates and series against
 * rows inserted into the fixture's transaction. For each one it checks the SQL the dialog builds,
 * the rows it lists, the keys and buttons that close it and the code it hands back. The static
 * filter builder is checked on its own first. The form tests then type into EBusqueda, read the
 * list's model through Filas, and inspect ModalResult and Codigo after each close. The VAT test
 * answers the exporter's file picker and result box through the scripted dialogs and reads back
 * the files written.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include "tests/ui/BusquedaFixture.h"
#include "ui/DBGrid.h"
#include "ui/FBuscarAlmacen.h"
#include "ui/FBuscarFormaEnvio.h"
#include "ui/FBuscarIva.h"
#include "ui/FBuscarSerie.h"
#include "ui/QueryModel.h"

using busqueda_test::BusquedaTest;
using testing_support::SendKey;
using testing_support::ShowActive;

namespace {

// Reads one field of every row the list model holds, in model order, as displayed text; the column
// is found by field name, so the result follows whatever filter or sort the form last applied.
QStringList Filas(TFBusquedaSencilla& form, const QString& field) {
  QStringList rows;
  const int column = form.dsQueryLista->FieldIndex(field);
  for (int row = 0; row < form.dsQueryLista->rowCount(); ++row)
    rows << form.dsQueryLista->Text(row, column);
  return rows;
}

// The warehouse coded MAD lies in Sevilla, so a search for "MAD" can tell the code apart from the
// town of Madrid; series 2 is the only corrective one ('S') and the only one whose NIF is B3.
class SencillasTest : public BusquedaTest {
protected:
  SencillasTest() {
    Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE, POBLACION) VALUES ('001', 'CENTRAL', 'MADRID')");
    Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE, POBLACION) VALUES ('002', 'NORTE', 'BURGOS')");
    Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE, POBLACION) VALUES ('MAD', 'SUR', 'SEVILLA')");
    Exec("INSERT INTO FORMAENVIO (FORMAENVIO_, DESCRIPCION) VALUES ('AG', 'AGENCIA')");
    Exec("INSERT INTO FORMAENVIO (FORMAENVIO_, DESCRIPCION) VALUES ('PR', 'PROPIO')");
    Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (1, 21, 5.2)");
    Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (2, 10, 1.4)");
    Exec("INSERT INTO IVA (IVA_, IVA, REC) VALUES (3, 4, 0.5)");
    Exec(
        "INSERT INTO SERIE (SERIE_, NIF, NOMBRE_FISCAL, RECTIFICATIVA) VALUES (0, 'B1', "
        "'DISTRIBUCIONES NORTE', 'N')");
    Exec(
        "INSERT INTO SERIE (SERIE_, NIF, NOMBRE_FISCAL, RECTIFICATIVA) VALUES (1, 'B2', "
        "'DISTRIBUCIONES SUR', 'N')");
    Exec(
        "INSERT INTO SERIE (SERIE_, NIF, NOMBRE_FISCAL, RECTIFICATIVA) VALUES (2, 'B3', 'RECTIFICA "
        "SUR', 'S')");
  }
};

// Each word of the text becomes a parameter W1, W2…, and every listed field is UPPER-compared with
// it: within a field the words are joined by "and", and the fields are joined by "or". The
// corrective flag adds its own clause, joined with AND only when there are words. Text of only
// spaces gives no word clause, just like empty text.
TEST(BusquedaSencillaFiltroTest, StatementsOfTheOlderDialogs) {
  const QString almacen =
      "select ALMACEN_, NOMBRE, DIRECCION, POBLACION, CPOSTAL, PROVINCIA, TELEFONO1 from ALMACEN";
  const QString w1 = "CAST(:W1 AS VARCHAR(255))";
  TSentenciaBusqueda s = TFBusquedaSencilla::BuildFiltroSencillo(
      almacen, "NOMBRE, DIRECCION, POBLACION, CPOSTAL,PROVINCIA, TELEFONO1", "MADRID", false,
      " order by ALMACEN_");
  EXPECT_EQ(s.SQL, almacen + " where ( UPPER(NOMBRE) like " + w1 + ") or ( UPPER(DIRECCION) like " +
                       w1 + ") or ( UPPER(POBLACION) like " + w1 + ") or ( UPPER(CPOSTAL) like " +
                       w1 + ") or ( UPPER(PROVINCIA) like " + w1 + ") or ( UPPER(TELEFONO1) like " +
                       w1 + ") order by ALMACEN_");
  ASSERT_EQ(s.Parametros.size(), 1u);
  // The single word is wrapped in % on both sides, so the match is "contains".
  EXPECT_EQ(s.Parametros[0].second, "%MADRID%");

  const QString serie = "select S.SERIE_ from SERIE S";
  EXPECT_EQ(
      TFBusquedaSencilla::BuildFiltroSencillo(serie, "NIF", "", true, " order by S.SERIE_").SQL,
      serie + "  where (RECTIFICATIVA='S') order by S.SERIE_");
  EXPECT_EQ(
      TFBusquedaSencilla::BuildFiltroSencillo(serie, "NIF, NOMBRE_FISCAL", "B A", true, "").SQL,
      serie +
          " where (RECTIFICATIVA='S') AND (  ( UPPER(NIF) like CAST(:W1 AS VARCHAR(255)) and "
          "UPPER(NIF) like CAST(:W2 AS VARCHAR(255))) or ( UPPER(NOMBRE_FISCAL) like "
          "CAST(:W1 AS VARCHAR(255)) and UPPER(NOMBRE_FISCAL) like CAST(:W2 AS VARCHAR(255))))");
  EXPECT_EQ(
      TFBusquedaSencilla::BuildFiltroSencillo(serie, "NIF", "  ", false, " order by S.SERIE_").SQL,
      serie + "  order by S.SERIE_");
}

// Typed lowercase becomes uppercase; "MAD" matches warehouse 001 through POBLACION, while
// SUR/SEVILLA fail and ALMACEN_ is not a searched field. The current row starts on 002 because of
// Codigo.
TEST_F(SencillasTest, WarehouseSearchUpperCasesAndNeverSearchesTheCode) {
  TFBuscarAlmacen form;
  form.Codigo = "002";
  ASSERT_TRUE(ShowActive(&form));
  EXPECT_EQ(form.windowTitle(), "Buscar Almacen...");
  EXPECT_EQ(form.CurrentValue("ALMACEN_"), "002");
  EXPECT_EQ(form.focusWidget(), form.EBusqueda);
  SendKey(form.EBusqueda, Qt::Key_M, Qt::NoModifier, "m");
  SendKey(form.EBusqueda, Qt::Key_A, Qt::NoModifier, "a");
  SendKey(form.EBusqueda, Qt::Key_D, Qt::NoModifier, "d");
  EXPECT_EQ(form.EBusqueda->text(), "MAD");
  EXPECT_EQ(Filas(form, "ALMACEN_"), QStringList{"001"});  // not the warehouse coded MAD
  // Filtering raised no box.
  EXPECT_TRUE(dialogs_.Calls().empty());
  // Enter in the edit goes to the grid, Enter on the grid confirms.
  SendKey(form.EBusqueda, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(form.focusWidget(), form.DBGrid1);
  SendKey(form.DBGrid1, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_FALSE(form.isVisible());
  // Enter on the grid closes with result 1, the same result Aceptar gives, and Codigo takes the
  // current row's code.
  EXPECT_EQ(form.ModalResult(), 1);
  EXPECT_EQ(form.Codigo, "001");
}

// Each dialog cancels to its own value: the warehouse to "", the shipping method keeps "PR", VAT
// goes to 0 and series to -1.
TEST_F(SencillasTest, CancellingGivesEachDialogsNoCode) {
  {
    TFBuscarAlmacen form;
    form.Codigo = "001";
    ASSERT_TRUE(ShowActive(&form));
    SendKey(form.EBusqueda, Qt::Key_Escape);  // Esc in the first control closes
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ModalResult(), 2);
    EXPECT_EQ(form.Codigo, "");
  }
  {
    TFBuscarFormaEnvio form;
    form.Codigo = "PR";
    ASSERT_TRUE(ShowActive(&form));
    EXPECT_EQ(form.CurrentValue("FORMAENVIO_"), "PR");
    form.bbCancelar->click();
    EXPECT_EQ(form.Codigo, "PR");
  }
  {
    TFBuscarIva form;
    form.Codigo = 2;
    ASSERT_TRUE(ShowActive(&form));
    EXPECT_EQ(form.CurrentValue("IVA_"), "2");
    form.close();
    EXPECT_EQ(form.ModalResult(), 2);
    EXPECT_EQ(form.Codigo, 0);
  }
  {
    TFBuscarSerie form;
    form.Codigo = 1;
    ASSERT_TRUE(ShowActive(&form));
    EXPECT_EQ(form.CurrentValue("SERIE_"), "1");
    form.bbCancelar->click();
    // Since a cancelled series gives -1, code 0 stays free for a real series.
    EXPECT_EQ(form.Codigo, -1);
  }
  {
    // Series 0 is a series like any other.
    TFBuscarSerie form;
    form.Codigo = 0;
    ASSERT_TRUE(ShowActive(&form));
    form.bbAceptar->click();
    EXPECT_EQ(form.ModalResult(), 1);
    EXPECT_EQ(form.Codigo, 0);
  }
  {
    // Without a current row Aceptar does nothing.
    TFBuscarAlmacen form;
    ASSERT_TRUE(ShowActive(&form));
    form.EBusqueda->setText("NADA");
    form.bbAceptar->click();
    // "NADA" leaves no rows, so neither Aceptar nor a double click closes the form.
    form.DBGrid1DblClick();
    EXPECT_TRUE(form.isVisible());
    form.bbCancelar->click();
  }
}

// Series 1 stays current while the filter still lists it and after the filter is cleared. Ticking
// cbRectificativa with an empty edit gives the flag clause alone.
TEST_F(SencillasTest, SeriesKeepTheCurrentOneAndFilterCorrectiveOnes) {
  TFBuscarSerie form;
  form.Codigo = 1;
  ASSERT_TRUE(ShowActive(&form));
  // "R" is shown second, after the series.
  const int segunda = form.DBGrid1->horizontalHeader()->logicalIndex(1);
  EXPECT_EQ(form.DBGrid1->model()->headerData(segunda, Qt::Horizontal).toString(), "R");
  form.EBusqueda->setText("SUR");
  EXPECT_EQ(Filas(form, "SERIE_"), (QStringList{"1", "2"}));
  EXPECT_EQ(form.CurrentValue("SERIE_"), "1");
  form.EBusqueda->clear();
  EXPECT_EQ(form.CurrentValue("SERIE_"), "1");
  form.cbRectificativa->setChecked(true);
  EXPECT_EQ(form.QueryLista.SQL(),
            "select S.SERIE_, S.NIF, S.NOMBRE_FISCAL, S.NOMBRE_COMERCIAL, S.DIRECCION, S.CPOSTAL, "
            "S.POBLACION, S.PROVINCIA, S.TELEFONO1,S.RECTIFICATIVA from SERIE S  where "
            "(RECTIFICATIVA='S') order by S.SERIE_");
  EXPECT_EQ(Filas(form, "SERIE_"), QStringList{"2"});
  // "S" in RECTIFICATIVA is not searched: only names holding an S are listed.
  form.cbRectificativa->setChecked(false);
  // B3 is only series 2's NIF, so NIF is a searched field.
  form.EBusqueda->setText("B3");
  EXPECT_EQ(Filas(form, "SERIE_"), QStringList{"2"});
  form.bbCancelar->click();
}

// A first click on a title sorts ascending by it and a second click on the same title sorts
// descending, so PROPIO comes before AGENCIA. Typing a filter then rebuilds the order on
// FORMAENVIO_ ascending and moves the header's sort indicator back to that column.
TEST_F(SencillasTest, ShippingMethodsSortByTitle) {
  TFBuscarFormaEnvio form;
  ASSERT_TRUE(ShowActive(&form));
  const int descripcion = form.dsQueryLista->FieldIndex("DESCRIPCION");
  form.DBGrid1TitleBtnClick(descripcion);
  EXPECT_TRUE(QString::fromStdString(form.QueryLista.SQL()).endsWith(" ORDER BY DESCRIPCION ASC;"));
  form.DBGrid1TitleBtnClick(form.dsQueryLista->FieldIndex("DESCRIPCION"));
  EXPECT_TRUE(
      QString::fromStdString(form.QueryLista.SQL()).endsWith(" ORDER BY DESCRIPCION DESC;"));
  EXPECT_EQ(Filas(form, "FORMAENVIO_"), (QStringList{"PR", "AG"}));
  form.EBusqueda->setText("A");
  EXPECT_EQ(form.QueryLista.SQL(),
            "select FORMAENVIO_, DESCRIPCION from FORMAENVIO where ( UPPER(DESCRIPCION) like "
            "CAST(:W1 AS VARCHAR(255))) ORDER BY FORMAENVIO_ ASC;");
  EXPECT_EQ(form.DBGrid1->horizontalHeader()->sortIndicatorSection(),
            form.dsQueryLista->FieldIndex("FORMAENVIO_"));
  form.bbCancelar->click();
}

// The VAT form has no search edit. Sorting ascending by IVA puts rate 4, whose IVA_ is 3, first
// and makes it current.
TEST_F(SencillasTest, VatListExportsToEachFileType) {
  TFBuscarIva form;
  ASSERT_TRUE(ShowActive(&form));
  EXPECT_EQ(form.EBusqueda, nullptr);
  form.DBGrid1TitleBtnClick(form.dsQueryLista->FieldIndex("IVA"));
  EXPECT_EQ(form.QueryLista.SQL(), "SELECT * FROM IVA\nORDER BY IVA ASC;");
  EXPECT_EQ(form.CurrentValue("IVA_"), "3");

  // The base form's exporter: a ".doc" is a word-processor (RTF) document,
  // and the grid's name gives no title, so only the HTML file has one.
  struct Caso {
    const char* name;
    const char* start;
  };
  QTemporaryDir out;
  // Each case pairs a file name with the bytes its export must start with; the .xls file is a zip
  // archive.
  for (const Caso& c :
       {Caso{"iva.xls", "PK"}, Caso{"iva.doc", "{\\rtf1"}, Caso{"iva.html", "<!DOCTYPE html>"},
        Caso{"iva.csv", "\xEF\xBB\xBF"}, Caso{"iva.xml", "<?xml"}}) {
    SCOPED_TRACE(c.name);
    dialogs_.Clear();
    const QString path = out.filePath(c.name);
    dialogs_.ExpectPath(path.toStdString()).Expect(ui::ModalResult::OK);
    form.acExport->trigger();
    // Each export shows exactly two dialogs: the file picker, then the result box.
    ASSERT_EQ(dialogs_.Calls().size(), 2u);
    EXPECT_EQ(dialogs_.Calls()[0].filter,
              "MS Excel (*.xls);;MS Word (*.doc);;HTML (*.htm *.html);;CSV (*.csv *.txt);;XML "
              "files (*.xml)");
    EXPECT_EQ(dialogs_.Calls()[0].text, "");  // no name proposed
    EXPECT_EQ(dialogs_.Calls()[1].caption, "Exportación");
    EXPECT_EQ(dialogs_.Calls()[1].text, "La tabla se ha exportado correctamente");
    EXPECT_EQ(dialogs_.Calls()[1].icon, ui::MsgIcon::None);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    const QString nombre(c.name);
    EXPECT_TRUE(content.startsWith(c.start));
    EXPECT_EQ(content.contains("% Recargo"), !nombre.endsWith(".xls"));  // a zip holds the sheet
    EXPECT_FALSE(content.contains("Tipos de Iva"));
    EXPECT_EQ(content.contains("<title>Grid to HTML Export</title>"), nombre.endsWith(".html"));
  }
  dialogs_.Clear();
  // A path under folders that don't exist makes the write fail, and the box then carries the
  // system's reason after the fixed lead text.
  dialogs_.ExpectPath(out.filePath("no/existe/iva.csv").toStdString()).Expect(ui::ModalResult::OK);
  form.acExport->trigger();
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  // The box's words, then why.
  EXPECT_EQ(dialogs_.Calls()[1].text.rfind("Ha ocurrido un error al exportar la tabla\n\n", 0), 0u);
  EXPECT_NE(dialogs_.Calls()[1].text.find("No such file or directory"), std::string::npos);
  form.bbCancelar->click();
}

}  // namespace
