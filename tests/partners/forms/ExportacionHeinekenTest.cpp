#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "partners/heineken/EscritorHeineken.h"
#include "partners/heineken/FicherosHeineken.h"
#include "partners/heineken/forms/EditFecha.h"
#include "partners/heineken/forms/uFFiltroClientesHeineken.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Statement.h"
#include "tests/partners/FormularioSocioFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace heineken;

std::string Lee(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class ExportacionHeinekenTest : public partners_test::FormularioSocioTest {
protected:
  ExportacionHeinekenTest() { SetFixedNow(EncodeDate(2024, 6, 15) + EncodeTime(12, 0, 0)); }
  ~ExportacionHeinekenTest() override { SetFixedNow(0); }

  void Semilla(const std::string& sql) {
    db::Statement st(db_, main_);
    st.SetSQL(sql);
    st.ExecQuery();
  }

  // The Part's customer 123 and a second one registered earlier, changed in
  // March, with no salesperson and no route.
  void SemillaClientes() {
    Semilla("INSERT INTO VENDEDOR (VENDEDOR_, NOMBRE) VALUES ('V1', 'Vendedora')");
    Semilla("INSERT INTO RUTA (RUTA_, DESCRIPCION_RUTA) VALUES (' 12 ', 'Ruta doce')");
    Semilla(
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NOMCOMERCIAL, NIF, DIRECCION, CPOSTAL, "
        "POBLACION, TLFFIJO, FAX, FECHAALTA, TIMEUPDATE, TIPOCLIENTE_HEINEKEN, CODIGO_HEINEKEN, "
        "TIPOESTABLECIMIENTO_HEINEKEN, ACTIVO, VENDEDOR_CLI, RUTA_) VALUES "
        "(123, 'BAR PEPE', 'PEPE SL', 'ES123456789', 'C/ MAYOR 1', '1500', 'CORUÑA', "
        "'981-00.00 00', NULL, '2024-03-07', NULL, '2', 'H123', '0P', 'S', 'V1', ' 12 ')");
    Semilla(
        "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, FECHAALTA, TIMEUPDATE, TIPOCLIENTE_HEINEKEN, "
        "ACTIVO) VALUES (124, 'BAR LUIS', '2019-05-02', '2024-03-15 10:15:00', '1', 'S')");
  }

  // "Filtrar" on "Clientes" with March 2024 and every customer type.
  void Filtra(TFImpExpHeineken& form) {
    form.SetIntervaloEventos(0);
    form.pcExport->setCurrentIndex(0);
    dialogs_.ExpectForm([](ui::ModalForm& f) {
      auto& filtro = dynamic_cast<TFFiltroClientesHeineken&>(f);
      filtro.deFechaAltaIni->setText("01/03/2024");
      filtro.deFechaAltaFin->setText("31/03/2024");
      filtro.edTipoClienteFin->setText("2");
      return ui::ModalResult::OK;
    });
    form.bbFiltrarExportar->click();
  }

  void Configura(TFImpExpHeineken& form, const std::string& codigo = "ABC123") {
    form.edDirectorioExport->setText(QString::fromStdString(Salida()));
    form.edCodigoTransmision->setText(QString::fromStdString(codigo));
    form.edCodigoConcesionario->setText("4711");
  }

  std::string Salida() const { return Entrada() + "/../Salida/Heineken"; }
  fs::path Fichero() const { return fs::path(Salida()) / "ABC123CLIENTES.DAT"; }
};

TEST_F(ExportacionHeinekenTest, FilterFillsTheCustomerListAndExportWritesTheFile) {
  TFImpExpHeineken form;  // it leaves no transaction open: rows come after
  SemillaClientes();
  Configura(form);  // a change of folder empties the lists: first
  Filtra(form);
  TRegistrosCargados& filas = form.RegistrosClientesExport();
  ASSERT_EQ(filas.Count(), 2u);
  EXPECT_EQ(filas.Caption(0), "Cliente a exportar.");
  EXPECT_EQ(filas.Imagen(0), kIconoActualizar);
  EXPECT_EQ(filas.SubItem(0, ceFechaAlta), "07/03/2024");
  EXPECT_EQ(filas.SubItem(0, ceCodCliente), "123");
  EXPECT_EQ(filas.SubItem(0, ceEstablecimiento), "06");
  EXPECT_EQ(filas.SubItem(0, ceTelefono), "981000000");
  EXPECT_EQ(filas.SubItem(0, ceSituacion), "Activo");
  EXPECT_EQ(filas.SubItem(0, ceVendedor), "Vendedora");
  EXPECT_EQ(filas.SubItem(1, ceFechaModif), "15/03/2024 10:15:00");
  EXPECT_TRUE(form.bbExportar->isEnabled());
  EXPECT_TRUE(form.pcExport->isEnabled());
  EXPECT_EQ(form.AnioAltaIni, "2024");

  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Exportación de clientes completada. 2 clientes exportados. ");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::None);

  std::string primero(369, ' '), segundo(369, ' ');
  auto pon = [](std::string& r, int pos, const std::string& t) {
    r.replace(static_cast<size_t>(pos - 1), t.size(), t);
  };
  const std::string fijo183 =
      " 0  000000000  000000000  000000000  000000000  000000000  000000000  000000000  "
      "000000000000000";
  pon(primero, 1,
      "0000004711"
      "2024"
      "03"
      "07"
      "2"
      "00"
      "00000123"
      "ES1234567"
      "06"
      "BAR PEPE");
  pon(primero, 71, "PEPE SL");
  pon(primero, 101, "C/ MAYOR 1");
  pon(primero, 131,
      "01500"
      "CORU\xd1"
      "A");
  pon(primero, 156,
      "00000000"
      "981000000"
      "000000000"
      "A" +
          fijo183 +
          "00000000V1"
          "Vendedora");
  pon(primero, 319,
      "0000000012"
      "Ruta doce");
  pon(primero, 359, "0000000000A");
  pon(segundo, 1,
      "0000004711"
      "2019"
      "05"
      "02"
      "1"
      "00"
      "00000124");
  pon(segundo, 39,
      "00"
      "BAR LUIS");
  pon(segundo, 131, "00000");
  pon(segundo, 156,
      "00000000"
      "000000000"
      "000000000"
      "A" +
          fijo183 + "0000000000");
  pon(segundo, 319, "0000000000");
  pon(segundo, 359, "0000000000M");
  EXPECT_EQ(Lee(Fichero()), primero + "\r\n" + segundo + "\r\n");
  EXPECT_EQ(filas.Caption(1), "Cliente exportado.");
  EXPECT_EQ(filas.Imagen(1), kIconoHecho);
  EXPECT_EQ(form.Contador(kClientesExportados), 2);

  // Again: the file is there, and No keeps it and shows nothing more.
  std::ofstream(Fichero(), std::ios::binary) << "viejo";
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::No);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "El fichero ABC123CLIENTES.DAT ya existe en el directorio seleccionado.\n"
            "¿Desea sobreescribirlo?");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Information);
  EXPECT_EQ(Lee(Fichero()), "viejo");
}

TEST_F(ExportacionHeinekenTest, NoTransmissionCodeWritesNothing) {
  TFImpExpHeineken form;  // it leaves no transaction open: rows come after
  SemillaClientes();
  Configura(form, "");
  Filtra(form);
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Debe introducir un código de transmisión en la pestaña de configuración para poder "
            "realizar el envío.\n");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_FALSE(fs::exists(Salida()));
  EXPECT_TRUE(form.pcExport->isEnabled());
}

TEST_F(ExportacionHeinekenTest, ErrorsStopTheExportAndLeaveTheOldFile) {
  TFImpExpHeineken form;  // it leaves no transaction open: rows come after
  SemillaClientes();
  Configura(form);
  Filtra(form);
  fs::create_directories(Salida());
  std::ofstream(Fichero(), std::ios::binary) << "viejo";

  // A cancelled filter leaves the rows with range texts "0": no date.
  dialogs_.Clear();
  dialogs_.ExpectForm([](ui::ModalForm&) { return ui::ModalResult::Cancel; });
  form.bbFiltrarExportar->click();
  EXPECT_EQ(form.RegistrosClientesExport().Count(), 2u);
  EXPECT_EQ(form.DiaAltaIni, "0");
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_EQ(Lee(Fichero()), "viejo");

  // A code too long for its slot.
  Semilla("UPDATE CLIENTE SET TIPOESTABLECIMIENTO_HEINEKEN = '123' WHERE CLIENTE_ = 124");
  Filtra(form);
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.bbExportar->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "El valor '123' del campo 'Establ.' no cabe en 2 posiciones.");
  EXPECT_EQ(Lee(Fichero()), "viejo");
  // Rows handled before the refused one keep what was done to them.
  EXPECT_EQ(form.RegistrosClientesExport().Caption(0), "Cliente exportado.");
  EXPECT_EQ(form.RegistrosClientesExport().Caption(1), "Cliente a exportar.");
  EXPECT_TRUE(form.pcExport->isEnabled());
}

TEST_F(ExportacionHeinekenTest, AnEmptyResultEmptiesTheListAndAnEmptyListWritesAnEmptyFile) {
  TFImpExpHeineken form;
  Configura(form);
  Filtra(form);
  EXPECT_EQ(form.RegistrosClientesExport().Count(), 0u);
  EXPECT_FALSE(form.bbExportar->isEnabled());
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  form.ExportClientes();
  EXPECT_EQ(dialogs_.Calls().at(0).text,
            "Exportación de clientes completada. 0 clientes exportados. ");
  EXPECT_EQ(Lee(Fichero()), "");
}

}  // namespace
