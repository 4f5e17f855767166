/*
 * Tests the article search dialog against a small test database. One static call builds the search
 * statement from a template set and a criterion. The tests cover what a search text finds,
 * narrowing by warehouse and supplier, searching on Enter only, which box states are stored and
 * when, cost columns by user profile, and the column chooser. The fixture inserts brand, articles,
 * bar code and warehouse stock before each test. Each test drives a form through its widgets and
 * actions, then reads the list model or the scripted dialogs.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "config/ConfigAlmacen.h"
#include "config/Perfil.h"
#include "config/Usuario.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "tests/ui/BusquedaFixture.h"
#include "ui/DBGrid.h"
#include "ui/FBuscarArticulo.h"
#include "ui/QueryModel.h"

using busqueda_test::BusquedaTest;
using testing_support::SendKey;
using testing_support::ShowActive;

namespace {

// Counts the searches it runs.
class TFBuscarArticuloContado : public TFBuscarArticulo {
public:
  using TFBuscarArticulo::TFBuscarArticulo;
  // Counts each search and then runs the real one, so a test can tell whether a text change or a
  // key press started a search.
  void ApplyFiltro(const QString& sortField) override {
    ++busquedas;
    TFBuscarArticulo::ApplyFiltro(sortField);
  }
  int busquedas = 0;
};

class ArticulosTest : public BusquedaTest {
protected:
  // A1 is active, of brand M1 and supplier P1, with a bar code and stock 5. A2 belongs to supplier
  // P2. A3 has a FECHABAJA, and ^REP is an ERP article. Only A1 and A2 have stock rows in
  // warehouse A01.
  ArticulosTest() {
    Exec("INSERT INTO MARCA (MARCA_, MARCA) VALUES ('M1', 'Fuente Clara')");
    Exec(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, ARTALIAS, MARCA_, PROVEEDOR_, PRECIOCOSTE) "
        "VALUES ('A1', 'AGUA FRIA MINERAL', NULL, 'M1', 'P1', 0.25)");
    // "agua" in the name, "fria" only in the alias.
    Exec(
        "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, ARTALIAS, PROVEEDOR_) "
        "VALUES ('A2', 'AGUA CON GAS', 'FRIA', 'P2')");
    Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE, FECHABAJA) VALUES ('A3', 'ZUMO', '2021-05-01')");
    Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('^REP', 'REPARACION AGUA')");
    Exec("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_, DESGLOSE_) VALUES ('Bc123x', 'A1', 0)");
    Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('A01', 'Central')");
    Exec("INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('A01', 'A1', 5)");
    Exec("INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('A01', 'A2', 7)");
  }

  // Reads column 0 of each row, in the order shown, so the result follows the list's current sort.
  static QStringList Codigos(TFBuscarArticulo& form) {
    QStringList rows;
    for (int row = 0; row < form.dsQueryLista->rowCount(); ++row)
      rows << form.dsQueryLista->Text(row, 0);
    return rows;
  }
};

// Runs both template sets, for active articles only and with inactive ones, over all 8 mixes of
// three bits. Bit 0 adds a text, bit 1 narrows to the warehouse, and bit 2 to the supplier, so i =
// 5 gives a text plus the supplier filter. Every statement must prepare and open with its bound
// parameters.
TEST_F(ArticulosTest, EverySixteenStatementsRunWithLongTexts) {
  // The text "agua fria " plus 40 x's can match no row, and it is long enough that a too-narrow
  // parameter would raise an error.
  const QString largo(40, 'x');  // longer than a bar code or a reference
  for (bool inactivos : {false, true}) {
    const auto plantillas = TFBuscarArticulo::Plantillas(inactivos);
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(testing::Message() << "plantilla " << i << " inactivos " << inactivos);
      TFBuscarArticulo::TCriterio criterio;
      criterio.Texto = (i & 1) ? "agua fria " + largo : QString();
      criterio.SoloAlmacen = i & 2;
      criterio.SoloProveedor = i & 4;
      criterio.Almacen = "A01";
      criterio.Proveedor = "P1";
      const TSentenciaBusqueda s = TFBuscarArticulo::BuildSentenciaArticulo(plantillas, criterio);
      // Only the active-only template set carries the FECHABAJA condition.
      EXPECT_EQ(s.SQL.contains(" AND A.FECHABAJA IS NULL "), !inactivos);
      EXPECT_FALSE(s.SQL.contains("'%")) << "no value is pasted into the text";
      db::Query q(db_, tr_);
      q.SetSQL(s.SQL.toStdString());
      for (const auto& [nombre, valor] : s.Parametros)
        q.ParamByName(nombre.toStdString()).SetString(valor.toStdString());
      ASSERT_NO_THROW(q.Prepare());
      ASSERT_NO_THROW(q.Open());
      // With a text no row can match. Without one, any row count is accepted.
      EXPECT_TRUE(q.IsEmpty() || (i & 1) == 0);
    }
  }
  // A text of blanks counts as none; the sort is a position.
  TFBuscarArticulo::TCriterio blancos;
  blancos.Texto = "   ";
  // Column 8 turns into ORDER BY 8, a sort by position in the result rather than by name.
  blancos.Columna = 8;
  const auto plantillas = TFBuscarArticulo::Plantillas(false);
  const TSentenciaBusqueda s = TFBuscarArticulo::BuildSentenciaArticulo(plantillas, blancos);
  // Blanks leave template 0 untouched, apart from the order clause, and bind nothing.
  EXPECT_EQ(s.SQL, plantillas[0] + " ORDER BY 8 ASC;");
  EXPECT_TRUE(s.Parametros.empty());
}

// Opened with no warehouse or supplier, the form hides both narrowing boxes. It lists only A1 and
// A2: A3 is inactive and ^REP is left out even though its name contains AGUA.
TEST_F(ArticulosTest, WhatASearchTextFinds) {
  TFBuscarArticulo form;
  ASSERT_TRUE(ShowActive(&form));
  EXPECT_TRUE(form.cbSoloCon->isHidden());
  EXPECT_TRUE(form.cbSoloProveedor->isHidden());
  // "agua fria" finds only A1, because A2 has "fria" in its alias and not in its name. The bar
  // code must match in the same case as stored.
  EXPECT_EQ(Codigos(form), (QStringList{"A1", "A2"}));
  struct Caso {
    const char* texto;
    QStringList codigos;
  } casos[] = {
      {"agua fria", {"A1"}},   // both words in the name; not one in the alias
      {"fria", {"A1", "A2"}},  // a word in the name or in the alias
      {"Bc123x", {"A1"}},      // a bar code exactly as stored
      {"BC123X", {}},
      {"fuente clara", {"A1"}},  // the brand's name
      {"rep", {}},               // the ERP's own articles never
      {"zumo", {}},              // inactive
      {"   ", {"A1", "A2"}},
      {"123456789012345678901234567890", {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    form.EBusqueda->setText(caso.texto);
    EXPECT_EQ(Codigos(form), caso.codigos);
  }
  form.EBusqueda->setText("zumo");
  // Ticking the inactive box searches again with the current text, and this time A3 is found.
  form.cbInactivos->click();
  EXPECT_EQ(Codigos(form), QStringList{"A3"});
  // None of the texts, including the 30-digit one, showed a message box.
  EXPECT_TRUE(dialogs_.Calls().empty());

  // A title sorts by the column's position in the result.
  form.EBusqueda->setText("agua");
  // With "agua", sorting by NOMBRE puts "AGUA CON GAS" (A2) before "AGUA FRIA MINERAL" (A1).
  form.dbgBusquedaTitleBtnClick(form.dsQueryLista->FieldIndex("NOMBRE"));
  EXPECT_TRUE(QString::fromStdString(form.QueryLista.SQL()).endsWith(" ORDER BY 8 ASC;"));
  EXPECT_EQ(Codigos(form), (QStringList{"A2", "A1"}));
  form.acCloseExecute();
}

// The first lambda runs while the modal form is shown, and the second gives its result code.
// SelectArticulo gets warehouse A01, supplier P1 and code A2. The handed-in code becomes the first
// search text.
TEST_F(ArticulosTest, WarehouseAndSupplierNarrowTheList) {
  QString code = "A2";
  Responder<TFBuscarArticulo>(
      [](TFBuscarArticulo& f) {
        EXPECT_EQ(FBuscarArticulo, &f);
        EXPECT_FALSE(f.cbSoloCon->isHidden());
        EXPECT_EQ(f.cbSoloProveedor->text(), "Sólo Artículos del Proveedor: P1");
        // The handed-in code is the first search.
        EXPECT_EQ(f.EBusqueda->text(), "A2");
        // A2 is supplier P2's, so with the supplier box ticked the list is empty.
        EXPECT_TRUE(Codigos(f).isEmpty());  // A2 is not P1's
        f.EBusqueda->clear();
        EXPECT_EQ(Codigos(f), QStringList{"A1"});
        EXPECT_EQ(f.dsQueryLista->Text(0, f.dsQueryLista->FieldIndex("STOCK")), "5");
        // Unticking the supplier box adds A2. OK then takes the current row, which is the first
        // one, A1.
        f.cbSoloProveedor->click();
        EXPECT_EQ(Codigos(f), (QStringList{"A1", "A2"}));
        f.acOkExecute();
      },
      [](TFBuscarArticulo& f) { return f.ResultCode(); });
  EXPECT_TRUE(SelectArticulo("A01", "P1", code));
  EXPECT_EQ(code, "A1");
  // The global form pointer is cleared once the selection ends.
  EXPECT_EQ(FBuscarArticulo, nullptr);
}

// Ticking on-demand search moves focus to the search edit. From then on, typing starts no search.
TEST_F(ArticulosTest, OnDemandSearchesOnEnterOnly) {
  TFBuscarArticuloContado form;
  ASSERT_TRUE(ShowActive(&form));
  form.cbBusqArtBajoPeticion->click();
  EXPECT_EQ(form.focusWidget(), form.EBusqueda);
  const int antes = form.busquedas;
  form.EBusqueda->setText("agua fria");
  EXPECT_EQ(form.busquedas, antes);
  // The first Enter searches once and keeps the focus in the edit.
  SendKey(form.EBusqueda, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(form.busquedas, antes + 1);
  EXPECT_EQ(Codigos(form), QStringList{"A1"});
  EXPECT_EQ(form.focusWidget(), form.EBusqueda);
  // A second Enter with the same text does not search again. It moves the focus to the grid.
  SendKey(form.EBusqueda, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(form.busquedas, antes + 1);
  EXPECT_EQ(form.focusWidget(), form.dbgBusqueda);
  // Back to searching on every change.
  form.cbBusqArtBajoPeticion->click();
  form.EBusqueda->setText("fria");
  EXPECT_EQ(form.busquedas, antes + 2);
  form.acCloseExecute();
}

// The config keeps its values in ini files inside a temporary folder, and the form reads it
// through the shared connection object. On-demand search starts out stored as true.
TEST_F(ArticulosTest, BoxStatesAreStoredOnlyAfterOk) {
  QTemporaryDir carpeta;
  const std::string ini = (carpeta.path() + "/1KWOB.ini").toStdString();
  TConfigAlmacen config((carpeta.path() + "/KWOB.ini").toStdString());
  config.SetRutaIniEmpresaUsuario(ini);
  config.SetBusqArtBajoPeticion(true);
  ConexionFormularios().ConfigAlmacen = &config;

  {
    TFBuscarArticulo form;
    ASSERT_TRUE(ShowActive(&form));
    EXPECT_TRUE(form.cbBusqArtBajoPeticion->isChecked());
    form.cbBusqArtBajoPeticion->click();
    // Closing without OK stores nothing: the stored value stays true and no supplier key is
    // written.
    form.acCloseExecute();
  }
  EXPECT_TRUE(config.GetBusqArtBajoPeticion());
  EXPECT_FALSE(TIniFile(ini).ValueExists("Operativa", "BusqArtProveedor"));

  {
    TFBuscarArticulo form;
    ASSERT_TRUE(ShowActive(&form));
    form.cbBusqArtBajoPeticion->click();
    form.EBusqueda->setText("agua fria");
    // After OK the unticked on-demand state is stored, and the form returns A1 as its key.
    form.acOkExecute();
    EXPECT_EQ(form.FKeyValue, "A1");
  }
  EXPECT_FALSE(config.GetBusqArtBajoPeticion());
  // The hidden boxes count as not ticked.
  EXPECT_FALSE(config.GetBusqArtProveedor());
  EXPECT_FALSE(config.GetBusqAlmOrigen());
}

// A user with profile VENTAS must not see the three cost columns, while ADM must, even after every
// eligible column is shown.
TEST_F(ArticulosTest, CostColumnsOnlyWithTheCostRight) {
  db::Query general(db_, tr_);
  const QStringList coste{"IVACOMPRA_", "PRECIOCOSTE", "PTP"};
  struct Caso {
    const char* perfil;
    bool ve;
  } casos[] = {{"VENTAS", false}, {"ADM", true}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.perfil);
    TUsuario usuario;
    usuario.Perfil->SetPerfil(caso.perfil);
    usuario.SetQueryGeneral(&general);
    ConexionFormularios().Usuario = &usuario;
    TFBuscarArticulo form;
    ASSERT_TRUE(ShowActive(&form));
    for (const QString& field : coste)
      EXPECT_EQ(form.ColumnasElegibles().contains(field), caso.ve) << field.toStdString();
    form.MostrarColumnas(form.ColumnasElegibles());
    for (const QString& field : coste)
      EXPECT_EQ(form.ColumnasVisibles().contains(field), caso.ve) << field.toStdString();
    if (!caso.ve) {
      // Nor does the chooser offer them.
      dialogs_.ExpectForm([](ui::ModalForm& modal) {
        auto* lista = dynamic_cast<QWidget&>(modal).findChild<QListWidget*>();
        EXPECT_EQ(dynamic_cast<QWidget&>(modal).windowTitle(), "Seleccione las columnas a mostrar");
        QStringList titulos;
        for (int i = 0; i < lista->count(); ++i) titulos << lista->item(i)->text();
        EXPECT_FALSE(titulos.contains("Precio Tarifa Prov."));
        EXPECT_FALSE(titulos.contains("Precio Coste"));
        EXPECT_FALSE(titulos.contains("Iva Compra"));
        EXPECT_TRUE(titulos.contains("Tarifa 1"));
        return ui::ModalResult::Cancel;
      });
      EXPECT_FALSE(form.ElegirColumnas());
    }
    form.acCloseExecute();
    // The user lives only for this iteration, so the shared pointer is cleared before it is
    // destroyed.
    ConexionFormularios().Usuario = nullptr;
  }
}

// In the chooser, "Con el nombre real" switches the list labels from titles to field names.
// Accepting with nothing ticked shows a message box and leaves the chooser open. Once two fields
// are ticked, accepting closes it as Accepted, which maps to result 1.
TEST_F(ArticulosTest, TheColumnChooserWantsOneColumnAtLeast) {
  TFBuscarArticulo form;
  ASSERT_TRUE(ShowActive(&form));
  dialogs_.ExpectForm([](ui::ModalForm& modal) {
    auto& selector = dynamic_cast<QWidget&>(modal);
    auto* lista = selector.findChild<QListWidget*>();
    auto* real = selector.findChild<QCheckBox*>("cbNombreReal");
    auto* aceptar = selector.findChild<QPushButton*>("btnAceptar");
    EXPECT_EQ(real->text(), "Con el nombre real");
    EXPECT_EQ(aceptar->text(), "&Aceptar");
    EXPECT_EQ(lista->item(0)->text(), "Código");
    real->setChecked(true);
    EXPECT_EQ(lista->item(0)->text(), "ARTICULO_");
    for (int i = 0; i < lista->count(); ++i) lista->item(i)->setCheckState(Qt::Unchecked);
    aceptar->click();  // refused with a box
    for (const char* field : {"ARTALIAS", "NOMBRE"})
      lista->findItems(field, Qt::MatchExactly).at(0)->setCheckState(Qt::Checked);
    aceptar->click();
    return ui::ModalResultFromCode(dynamic_cast<QDialog&>(modal).result() == QDialog::Accepted ? 1
                                                                                               : 2);
  });
  // Answers the message box, which is the second dialog call after the chooser itself.
  dialogs_.Expect(ui::ModalResult::OK);
  EXPECT_TRUE(form.ElegirColumnas());
  EXPECT_EQ(dialogs_.Calls().at(1).text, "Debe seleccionar al menos una columna");
  // The visible columns follow list order, not the order in which they were ticked.
  EXPECT_EQ(form.ColumnasVisibles(), (QStringList{"ARTALIAS", "NOMBRE"}));
  form.acCloseExecute();

  // The layout is kept for the next time.
  TFBuscarArticulo again;
  ASSERT_TRUE(ShowActive(&again));
  EXPECT_EQ(again.ColumnasVisibles(), (QStringList{"ARTALIAS", "NOMBRE"}));
  again.acCloseExecute();
}

}  // namespace
