#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QLineEdit>

#include "tests/ui/BusquedaFixture.h"
#include "ui/FBuscarAlmacen.h"
#include "ui/FBuscarArticulo.h"
#include "ui/FBuscarFamilia.h"
#include "ui/FBuscarFormaEnvio.h"
#include "ui/FBuscarSerie.h"
#include "ui/FBuscarVendedor.h"
#include "ui/FBusquedaBaseForm.h"
#include "ui/FBusquedaSencilla.h"
#include "ui/QueryModel.h"

using busqueda_test::BusquedaTest;
using testing_support::ShowActive;

namespace {

// The search edits stop at the cast's width, but the statements must not rely
// on it: every search path is given words past the width with the edit's limit
// lifted, and finds nothing without an error box.
class TextoLargoTest : public BusquedaTest {
protected:
  TextoLargoTest() {
    Exec("INSERT INTO FAMILIA (FAMILIA_, NOMBRE) VALUES ('AG1', 'Aguas')");
    Exec("INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES ('V1', 'AGUAS')");
    Exec("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('A01', 'AGUAS')");
    Exec("INSERT INTO FORMAENVIO (FORMAENVIO_, DESCRIPCION) VALUES ('AG', 'AGUAS')");
    Exec(
        "INSERT INTO SERIE (SERIE_, NIF, NOMBRE_FISCAL, RECTIFICATIVA) VALUES (0, 'B1', 'AGUAS', "
        "'N')");
    Exec("INSERT INTO ARTICULO (ARTICULO_, NOMBRE, PROVEEDOR_) VALUES ('AR1', 'AGUAS', 'P1')");
    Exec("INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('A01', 'AR1', 5)");
  }

  // Types each text with no limit on the edit; the rows listed after each.
  static std::vector<int> Filas(QLineEdit* edit, const TQueryModel& modelo,
                                const QStringList& textos) {
    edit->setMaxLength(32767);
    std::vector<int> filas;
    for (const QString& texto : textos) {
      edit->setText(texto);
      filas.push_back(modelo.rowCount());
    }
    return filas;
  }

  // A word past the width; one that fills it with its "%" around, in
  // characters of two bytes each; one long word beside a short one; one far
  // past it; and a short word that finds its row.
  static QStringList Textos() {
    const QString largo(kAnchoTextoBusqueda + 1, 'A');
    return {largo, QString(kAnchoTextoBusqueda - 2, QChar(0xD1)), "AGUAS," + largo,
            QString(4000, 'B'), "AGUAS"};
  }
};

const std::vector<int> kNadaSalvoElUltimo = {0, 0, 0, 0, 1};

TEST_F(TextoLargoTest, EverySearchPathFindsNothingWithoutAnError) {
  {
    TFBuscarFamilia form;
    ASSERT_TRUE(ShowActive(&form));
    EXPECT_EQ(Filas(form.EBusqueda, *form.dsQueryLista, Textos()), kNadaSalvoElUltimo);
  }
  {
    TFBuscarVendedor form;
    ASSERT_TRUE(ShowActive(&form));
    EXPECT_EQ(Filas(form.EBusqueda, *form.dsQueryLista, Textos()), kNadaSalvoElUltimo);
  }
  {
    TFBuscarAlmacen form;
    ASSERT_TRUE(ShowActive(&form));
    EXPECT_EQ(Filas(form.EBusqueda, *form.dsQueryLista, Textos()), kNadaSalvoElUltimo);
  }
  {
    TFBuscarFormaEnvio form;
    ASSERT_TRUE(ShowActive(&form));
    EXPECT_EQ(Filas(form.EBusqueda, *form.dsQueryLista, Textos()), kNadaSalvoElUltimo);
  }
  {
    TFBuscarSerie form;
    ASSERT_TRUE(ShowActive(&form));
    EXPECT_EQ(Filas(form.EBusqueda, *form.dsQueryLista, Textos()), kNadaSalvoElUltimo);
  }
  // The article search: its sixteen statements, by warehouse and supplier.
  for (int caso = 0; caso < 4; ++caso) {
    SCOPED_TRACE(caso);
    TFBuscarArticulo form;
    form.Almacen = "A01";
    form.Proveedor = "P1";
    form.cbSoloCon->setChecked(caso & 1);
    form.cbSoloProveedor->setChecked(caso & 2);
    ASSERT_TRUE(ShowActive(&form));
    EXPECT_EQ(Filas(form.EBusqueda, *form.dsQueryLista, Textos()), kNadaSalvoElUltimo);
  }
  EXPECT_TRUE(dialogs_.Calls().empty());
}

}  // namespace
