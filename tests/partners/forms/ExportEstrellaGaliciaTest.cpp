#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/ConfigAlmacen.h"
#include "partners/estrellagalicia/forms/uFFiltroAlbaranesEstrellaGalicia.h"
#include "partners/estrellagalicia/forms/uImpExpEstrellaGalicia.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "tests/config/ConfigDatabase.h"
#include "tests/config/ConfigTestFolders.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ConexionFormularios.h"
#include "ui/ListView.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ScriptedDialogs;

// The export page on a company database with two customers and three sales
// delivery notes of March 2015 (one invoiced, one paid by a method of type
// "ME", one with a free line, one with a container and an article that names
// its container).
class ExportEstrellaGaliciaTest : public config_test::ConfigDatabaseTest {
protected:
  ExportEstrellaGaliciaTest() : cfg_(folders_.CommonFile("KWOB.ini"), &storage_, nullptr) {
    testing_support::QtApp();
    cfg_.SetRutaIniUsuario(folders_.UserFile("KWOB.ini"));
    cfg_.PrefijoCfg = "3";
    cfg_.SetRutaIniEmpresa(folders_.CommonFile("3KWOB.ini"));
    cfg_.SetRutaIniEmpresaUsuario(folders_.UserFile("3KWOB.ini"));
    cfg_.SetEstrellaGaliciaFamiliaEnvases("ENV");
    ConexionFormularios() = {&db_, &main_, &cfg_, nullptr};
    // Committed: the form ends its main transaction on its own. The
    // database is the test's own.
    db::Transaction tr(db_);
    for (const char* sql : {
             "INSERT INTO IVA (IVA_, IVA, REC) VALUES (21, 21, 5.2)",
             "INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION, TIPOPAGO) VALUES (1, 'MET', 'ME')",
             "INSERT INTO FACTURA (SERIE_, FACTURA_, FECHA_APERTURA) VALUES (1, 55, "
             "'2015-03-20 10:00:00')",
             "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, CODIGO_ESTRELLAGALICIA) VALUES "
             "(5, 'CINCO SL', 'BAR CINCO', 'HR5')",
             "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, CODIGO_ESTRELLAGALICIA) VALUES "
             "(7, 'SIETE SL', 'BAR SIETE', 'HR7')",
             "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, TARIFA1, FAMILIA_, IVA_, "
             "ART_ASOCIADO_) VALUES ('CERV', 'CERVEZA', 'C123', 1.21, 'BEB', 21, 'CAJA')",
             "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, TARIFA1, FAMILIA_, IVA_) "
             "VALUES ('CAJA', 'CAJA VACIA', 'V9', 2.42, 'ENV', 21)",
             "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA, "
             "PORDTO, IMPORTEDTO, TOTALBASE, TOTALIVA, TOTAL, FACTURADO, SERIEFAC_, NUMEROFAC_, "
             "FECHAFAC) VALUES (10, 1, 123, 5, 'S', '2015-03-02 09:00:00', 0, 10, 100, 21, 121, "
             "'S', 1, 55, '2015-03-20')",
             "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA, "
             "FORMAPAGO_, TOTALBASE, IMPORTEDTO, FACTURADO) VALUES (10, 1, 124, 5, 'S', "
             "'2015-03-05 09:00:00', 1, 12.5, 0, 'N')",
             "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, CLIENTE_, STOCK, FECHA, "
             "TOTALBASE, FACTURADO) VALUES (10, 12, 1234567, 7, 'S', '2015-03-31 09:00:00', 4, "
             "'N')",
             "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, "
             "PRECIO, IMPORTETOTAL, IMPORTEDTO, IVA, RECARGO) VALUES (10, 1, 123, 1, 'CERV', 4, "
             "25, 100, 10, 21, 0)",
             "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, "
             "PRECIO, IMPORTETOTAL, IMPORTEDTO, IVA, RECARGO) VALUES (10, 1, 123, 2, 'CERV', 6, "
             "0, 0, 0, 21, 0)",
             "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, "
             "PRECIO, IMPORTETOTAL, IMPORTEDTO, IVA, RECARGO) VALUES (10, 1, 124, 1, 'CAJA', 5, "
             "2.5, 12.5, 0, 21, 0)",
             "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, CANTIDAD, "
             "PRECIO, IMPORTETOTAL, IMPORTEDTO, IVA, RECARGO) VALUES (10, 12, 1234567, 1, "
             "'CERV', 4, 1, 4, 0, 21, 0)",
         }) {
      db::Statement s(db_, tr);
      s.SetSQL(sql);
      s.ExecQuery();
    }
    tr.Commit();
  }
  ~ExportEstrellaGaliciaTest() override {
    if (main_.InTransaction()) main_.Rollback();
    ConexionFormularios() = {};
  }

  // "Seleccionar" with the dialog answered for March 2015.
  void Selecciona(TFImpExpEstrellaGalicia& form) {
    dialogs_.ExpectForm([](ui::ModalForm& f) {
      auto& d = dynamic_cast<TFFiltroAlbaranesEstrellaGalicia&>(f);
      d.deFechaIni->setDate(QDate(2015, 3, 1));
      d.deFechaFin->setDate(QDate(2015, 3, 31));
      return ui::ModalResult::OK;
    });
    form.bbSeleccionarClick();
  }

  config_test::Folders folders_;
  TConfigAlmacen cfg_;
  db::Transaction main_{db_};
  ScriptedDialogs dialogs_;
};

TEST_F(ExportEstrellaGaliciaTest, SeleccionarLlenaAmbasListas) {
  TFImpExpEstrellaGalicia form;
  form.SetIntervaloEventos(0);
  Selecciona(form);
  ASSERT_EQ(form.lvAlbaranesExport->ItemCount(), 3);
  // By customer, then invoice (none first), then note.
  EXPECT_EQ(form.lvAlbaranesExport->Cell(0, 1), "01/0000124");
  EXPECT_EQ(form.lvAlbaranesExport->Cell(0, 7), "12,5");  // base + discount
  EXPECT_EQ(form.lvAlbaranesExport->Cell(1, 1), "01/0000123");
  EXPECT_EQ(form.lvAlbaranesExport->Cell(1, 2), "02/03/2015");
  EXPECT_EQ(form.lvAlbaranesExport->Cell(1, 6), "S");
  EXPECT_EQ(form.lvAlbaranesExport->Cell(1, 7), "110");
  EXPECT_EQ(form.lvAlbaranesExport->Cell(2, 1), "12/1234567");
  EXPECT_EQ(form.lvAlbaranesExport->Item(2).ImageIndex, 7);
  ASSERT_EQ(form.lvClientesExport->ItemCount(), 2);
  EXPECT_EQ(form.lvClientesExport->Cell(1, 1), "7");
  EXPECT_EQ(form.Contador("AlbaranesSeleccionados"), 3);
  EXPECT_EQ(form.Contador("ClientesSeleccionados"), 2);
  EXPECT_TRUE(form.bbExportar->isEnabled());
  EXPECT_TRUE(form.bbSeleccionar->isEnabled());

  // The delivery-note file of the same selection marks the three rows.
  form.edCodigoDistribuidor->setText("1234");
  form.cbDelegacion->setCurrentIndex(9);
  form.edSiguienteEnvio->setText("7");
  form.RutaTemporal = folders_.CommonFile("Temp");
  fs::create_directories(form.RutaTemporal);
  form.SetEnProceso(true);
  form.ExportAlbaranes(*form.QueryExportar);
  EXPECT_TRUE(form.EnProceso());
  EXPECT_EQ(form.FicheroAlbaranes, "Alb_000000001234_20150301_20150331_007.xml");
  EXPECT_TRUE(fs::exists(fs::path(form.RutaTemporal) / form.FicheroAlbaranes));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(form.lvAlbaranesExport->Item(i).ImageIndex, 9);
  EXPECT_EQ(form.Contador("AlbaranesEnviados"), 3);
  EXPECT_EQ(form.StatusPanel1->text(), "Fichero de albaranes exportado correctamente.");
}

TEST_F(ExportEstrellaGaliciaTest, ResumenSinBlancoTrasErrores) {
  TFImpExpEstrellaGalicia form;
  form.SetIntervaloEventos(0);
  Selecciona(form);
  // The fills log their summary after every row; the last of the notes'.
  bool visto = false;
  for (const auto& i : form.Estado().Incidencias()->Lineas())
    visto = visto || i.texto == "3 albaranes seleccionados. 0 errores.0 enviados.";
  EXPECT_TRUE(visto);
}

TEST_F(ExportEstrellaGaliciaTest, SinDistribuidorNiDelegacionNoSeEscribeNada) {
  TFImpExpEstrellaGalicia form;
  form.RutaTemporal = folders_.CommonFile("Temp");
  fs::create_directories(form.RutaTemporal);
  form.edCodigoDistribuidor->setText("");
  form.cbDelegacion->setCurrentIndex(-1);
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Debe introducir un código de distribuidor en la pestaña de configuración para poder "
            "realizar el envío.\n");
  form.edCodigoDistribuidor->setText(" ");
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Debe introducir una delegación en la pestaña de configuración para poder realizar el "
            "envío.\n");
  EXPECT_TRUE(fs::is_empty(form.RutaTemporal));
  EXPECT_FALSE(form.EnProceso());
  EXPECT_TRUE(form.bbSeleccionar->isEnabled());
}

TEST_F(ExportEstrellaGaliciaTest, CantidadCeroFallaElFicheroYNoSeEnvia) {
  {
    db::Transaction tr(db_);
    db::Statement s(db_, tr);
    s.SetSQL("UPDATE LINEASALIDA SET CANTIDAD = 0 WHERE SERIE_ = 12");
    s.ExecQuery();
    tr.Commit();
  }
  TFImpExpEstrellaGalicia form;
  form.SetIntervaloEventos(0);
  Selecciona(form);
  form.edCodigoDistribuidor->setText("1234");
  form.cbDelegacion->setCurrentIndex(9);
  form.edSiguienteEnvio->setText("7");
  form.RutaTemporal = folders_.CommonFile("Temp");
  fs::create_directories(form.RutaTemporal);
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Exportación de albaranes");
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Error 'Línea con cantidad 0 e importe distinto de 0 en el albarán 12/1234567' "
            "generando fichero de Albaranes. Proceso cancelado.");
  EXPECT_TRUE(fs::is_empty(form.RutaTemporal));
  EXPECT_EQ(form.edSiguienteEnvio->text(), "7");
  EXPECT_EQ(form.Contador("AlbaranesEnviados"), 0);
  // The rows already written keep their mark.
  EXPECT_EQ(form.lvAlbaranesExport->Item(0).ImageIndex, 9);
}

TEST_F(ExportEstrellaGaliciaTest, EnvioNoNumericoYSeleccionVacia) {
  TFImpExpEstrellaGalicia form;
  form.SetIntervaloEventos(0);
  form.edCodigoDistribuidor->setText("1234");
  form.cbDelegacion->setCurrentIndex(0);
  form.edSiguienteEnvio->setText("x");
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Configuración");
  EXPECT_EQ(dialogs_.Calls()[0].text, "El envío debe ser un número.");

  // A selection of no rows stops before the upload.
  dialogs_.Clear();
  dialogs_.ExpectForm([](ui::ModalForm& f) {
    auto& d = dynamic_cast<TFFiltroAlbaranesEstrellaGalicia&>(f);
    d.deFechaIni->setDate(QDate(2016, 1, 1));
    d.deFechaFin->setDate(QDate(2016, 1, 1));
    return ui::ModalResult::OK;
  });
  form.bbSeleccionarClick();
  EXPECT_EQ(form.lvAlbaranesExport->ItemCount(), 0);
  form.edSiguienteEnvio->setText("7");
  form.FicheroAlbaranes = "viejo.xml";
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text, "No hay albaranes que exportar.");
  EXPECT_EQ(form.FicheroAlbaranes, "");
  EXPECT_EQ(form.edSiguienteEnvio->text(), "7");
}

}  // namespace
