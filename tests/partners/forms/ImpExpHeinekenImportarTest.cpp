/*
 * Runs the partner import window from a loaded file through to the database. Each test writes a
 * fixed-width record into the fixture's import folder and loads it with Carga. It then triggers
 * the import and checks the stored rows, the dialogs recorded by dialogs_, the status text and
 * which tabs are enabled afterwards. Dialog answers are queued on dialogs_ before the action that
 * shows them.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "partners/heineken/FicherosHeineken.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "tests/partners/FormularioSocioFixture.h"
#include "tests/partners/LecturaBase.h"
#include "ui/FPideCodigoArticulo.h"

namespace {

using namespace heineken;

// Builds one fixed-width record: largo spaces with each text written from its 1-based column, then
// a CRLF. For example, Linea(5, {{2, "ab"}}) gives " ab  " followed by "\r\n".
std::string Linea(size_t largo, const std::map<int, std::string>& textos) {
  std::string linea(largo, ' ');
  for (const auto& [pos, texto] : textos)
    linea.replace(static_cast<size_t>(pos - 1), texto.size(), texto);
  return linea + "\r\n";
}

class ImpExpHeinekenImportarTest : public partners_test::FormularioSocioTest {
protected:
  // Fills the read-only folder edit and picks the sub-page before pressing load, because the load
  // reads both; these tests use 0 for customers and 1 for articles.
  void Carga(TFImpExpHeineken& form, int subpagina) {
    form.edDirectorioImport->setText(QString::fromStdString(Entrada()));
    form.SetIntervaloEventos(0);
    form.pcImport->setCurrentIndex(subpagina);
    form.bbCargarClick();
  }
  std::string Valor(const std::string& sql) { return partners_test::Valor(db_, sql); }
};

TEST_F(ImpExpHeinekenImportarTest, ImportarRunsTheCustomerImportOfTheActiveSubPage) {
  // Customer 1 already exists, so the imported H1 record is expected to be stored under code 2.
  Inserta("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (1, 'X')");
  EscribeFichero(kFicheroClientes,
                 Linea(185, {{11, "20240315"}, {20, "H1"}, {30, "B1"}, {183, "A"}, {185, "A"}}));
  TFImpExpHeineken form;
  Carga(form, 0);
  ASSERT_TRUE(form.bbImportar->isEnabled());
  // Answers the single completion message the import shows.
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbImportar->click();

  EXPECT_EQ(Valor("SELECT CLIENTE_ FROM CLIENTE WHERE CODIGO_HEINEKEN = 'H1'"), "2");
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Importación de clientes");
  const std::string resumen = "1 cargados. 0 ya existentes. 1 importados/actualizados. 0 errores.";
  EXPECT_EQ(dialogs_.Calls()[0].text, "Se ha finalizado la importación de clientes:\n" + resumen);
  EXPECT_EQ(form.StatusPanel1->text().toStdString(), resumen);
  // After the import the loaded row's icon changes to kIconoHecho and the window is usable again.
  EXPECT_EQ(form.RegistrosClientes().Imagen(0), kIconoHecho);
  EXPECT_TRUE(form.pcImport->isEnabled());
  EXPECT_TRUE(form.tsConfiguracion->isEnabled());
  EXPECT_FALSE(form.Procesando());
}

TEST_F(ImpExpHeinekenImportarTest, ATakenArticleCodeIsAskedForInTheCodeWindow) {
  Inserta("INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2)");
  Inserta("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central')");
  // Holds the code ABCDEF, which the record's reference 9ABCDEF ends with; that taken code is what
  // sends the import to the code window below.
  Inserta("INSERT INTO ARTICULO (ARTICULO_, NOMBRE) VALUES ('ABCDEF', 'OTRO')");
  EscribeFichero(kFicheroArticulos, Linea(137, {{11, "20240301"},
                                                {22, "9ABCDEF"},
                                                {40, "CERVEZA"},
                                                {80, "2100"},
                                                {84, "00330"},
                                                {94, "00500"},
                                                {99, "8410000000001"},
                                                {112, "0001250"},
                                                {137, "A"}}));
  TFImpExpHeineken form;
  Carga(form, 1);
  form.edAlmacen->setText("001");
  // The dialog double hands the code window to this lambda, which checks the reference shown,
  // types X1, accepts and returns the window's own modal result.
  dialogs_.ExpectForm([](ui::ModalForm& modal) {
    auto& f = dynamic_cast<TFPideCodigoArticulo&>(modal);
    EXPECT_EQ(f.EdRefProveedor->text(), "9ABCDEF");
    f.EdCodArticulo->setText("X1");
    f.bbAceptar->click();
    return ui::ModalResultFromCode(f.ModalResult());
  });
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbImportarClick();

  EXPECT_EQ(Valor("SELECT ARTICULO_ FROM ARTICULO WHERE REFPROVEEDOR = '9ABCDEF'"), "X1");
  EXPECT_EQ(Valor("SELECT ALMACEN_ FROM ARTALMACEN WHERE ARTICULO_ = 'X1'"), "001");
  EXPECT_EQ(form.RegistrosArticulos().SubItem(0, laCodigoArticulo), "X1");
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  // rfind with start 0 can only match at the beginning, so this is a prefix check on the
  // completion text.
  EXPECT_EQ(dialogs_.Calls()[1].text.rfind("Se ha finalizado la importación de artículos:\n", 0),
            0u);
  EXPECT_TRUE(form.pcImport->isEnabled());

  // The same window's empty warehouse stops the next press at once.
  dialogs_.Clear();
  form.edAlmacen->clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbImportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Debe haber seleccionado un almacén en la pestaña 'Configuración' para dar de alta "
            "los artículos.");
  EXPECT_TRUE(form.tsConfiguracion->isEnabled());
}

}  // namespace
