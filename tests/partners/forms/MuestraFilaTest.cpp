// The long loops of the partner windows hand the row they are at to the run
// view, which scrolls it into view at the next event round: the user sees a
// long export or load go down its list instead of a list that stands still.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include "partners/core/EstadoProceso.h"
#include "partners/heineken/forms/EditFecha.h"
#include "partners/heineken/forms/uFFiltroAlbaranesHeineken.h"
#include "partners/heineken/forms/uFFiltroClientesHeineken.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "partners/spar/forms/uImportacionSpar.h"
#include "platform/core/DateTime.h"
#include "platform/db/Query.h"
#include "tests/partners/FormularioSocioFixture.h"
#include "ui/ExListView.h"

namespace {

namespace fs = std::filesystem;

// Enough rows that no window shows them all at once.
constexpr int kFilas = 60;

// The rows of a script of one INSERT per number 1 … kFilas.
std::string Inserciones(const std::function<std::string(int)>& insercion) {
  std::string script;
  for (int i = 1; i <= kFilas; ++i) script += insercion(i) + ";\n";
  return script;
}

class MuestraFilaTest : public partners_test::FormularioSocioTest {
protected:
  // The filters' default dates follow the day: June 2024 takes in the
  // notes of March.
  MuestraFilaTest() { SetFixedNow(EncodeDate(2024, 6, 15) + EncodeTime(12, 0, 0)); }
  ~MuestraFilaTest() override { SetFixedNow(0); }

  static bool ALaVista(const QAbstractItemView& lista, int fila) {
    const QRect celda = lista.visualRect(lista.model()->index(fila, 0));
    return celda.isValid() && lista.viewport()->rect().intersects(celda);
  }

  // Runs `corre` on the shown window and looks at the list at each event
  // round of the run: the row the run has reached (its progress) is in view.
  // The look ends when the progress starts again, as the next file of an
  // export does over another list.
  void Comprueba(QWidget& ventana, const QAbstractItemView& lista, const TEstadoProceso& estado,
                 const std::function<void()>& corre) {
    ASSERT_TRUE(testing_support::ShowActive(&ventana));
    int ultima = -1;
    int lejos = 0;  // rounds at a row the list's top did not show
    std::vector<int> perdidas;
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      const int fila = estado.Progreso().hecho - 1;
      if (!estado.EnProceso() || fila < 0 || fila >= lista.model()->rowCount()) return;
      if (fila < ultima) {
        vigia.stop();
        return;
      }
      ultima = fila;
      if (!ALaVista(lista, fila))
        perdidas.push_back(fila);
      else if (!ALaVista(lista, 0))
        ++lejos;
    });
    vigia.start();
    corre();
    vigia.stop();
    EXPECT_EQ(ultima, kFilas - 1);
    EXPECT_TRUE(perdidas.empty()) << perdidas.size() << " rounds, the first at row "
                                  << perdidas.front();
    EXPECT_GT(lejos, 0) << "the list never went past its first rows";
  }

  // The Heineken window on one export page, with its folder and codes.
  void Exportacion(TFImpExpHeineken& form, int pagina) {
    form.SetIntervaloEventos(0);
    fs::create_directories(Entrada() + "/Salida");
    form.edDirectorioExport->setText(QString::fromStdString(Entrada() + "/Salida"));
    form.edCodigoTransmision->setText("ABC123");
    form.edCodigoConcesionario->setText("999");
    form.pcHeineken->setCurrentWidget(form.tsExportacion);
    form.pcExport->setCurrentIndex(pagina);
  }
  // "Exportar", answered with the final box.
  void Exporta(TFImpExpHeineken& form) {
    dialogs_.Clear();
    dialogs_.Expect(ui::ModalResult::OK);
    form.bbExportar->click();
    EXPECT_EQ(dialogs_.Calls().size(), 1u);
  }
};

TEST_F(MuestraFilaTest, EachLongLoopShowsTheRowItHasReached) {
  const struct {
    const char* nombre;
    std::function<void()> corre;
  } casos[] = {
      {"Heineken customers",
       [this] {
         Run(Inserciones([](int i) {
           return "INSERT INTO CLIENTE (CLIENTE_, NOMBRE, FECHAALTA, TIPOCLIENTE_HEINEKEN, "
                  "ACTIVO) VALUES (" +
                  std::to_string(i) + ", 'BAR', '2024-03-07', '1', 'S')";
         }));
         TFImpExpHeineken form;
         Exportacion(form, 0);
         dialogs_.ExpectForm([](ui::ModalForm& f) {
           auto& filtro = dynamic_cast<TFFiltroClientesHeineken&>(f);
           filtro.deFechaAltaIni->setText("01/03/2024");
           filtro.deFechaAltaFin->setText("31/03/2024");
           return ui::ModalResult::OK;
         });
         form.bbFiltrarExportar->click();
         ASSERT_EQ(form.RegistrosClientesExport().Count(), size_t{kFilas});
         Comprueba(form, *form.lvClientesExport, form.Estado(), [&] { Exporta(form); });
       }},
      {"Heineken delivery notes",
       [this] {
         Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, TIPOCLIENTE_HEINEKEN, CODIGO_HEINEKEN) "
             "VALUES (4711, 'Bar', '2', '4711');\n"
             "INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR, FAMILIA_) VALUES ('A1', "
             "'Cerveza', '12345', 'CER');\n"
             "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, FECHA, STOCK, CLIENTE_) "
             "VALUES (10, 1, 123, '2024-03-05', 'S', 4711);\n" +
             Inserciones([](int i) {
               return "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ARTICULO_, "
                      "CANTIDAD) VALUES (10, 1, 123, " +
                      std::to_string(i) + ", 'A1', 1)";
             }));
         TFImpExpHeineken form;
         Exportacion(form, 1);
         dialogs_.ExpectForm([](ui::ModalForm& f) {
           dynamic_cast<TFFiltroAlbaranesHeineken&>(f).deFechaEnvio->setText("07/03/2024");
           return ui::ModalResult::OK;
         });
         form.bbFiltrarExportar->click();
         ASSERT_EQ(form.RegistrosAlbaranesExport().Count(), size_t{kFilas});
         Comprueba(form, *form.lvAlbaranesExport, form.Estado(), [&] { Exporta(form); });
       }},
      {"Heineken sales",
       [this] {
         TFImpExpHeineken form;
         Exportacion(form, 2);
         form.MesCompleto = false;
         form.DiaEnvio = "7";
         form.MesEnvio = "3";
         form.AnioEnvio = "2024";
         // One line per customer: each is a record of its own.
         db::Query q(db_, main_);
         q.SetSQL(
             "WITH RECURSIVE N (I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N "
             "WHERE I < " +
             std::to_string(kFilas) +
             ") SELECT CAST('2024-03-15' AS DATE) AS FECHA, '2' AS TIPOCLIENTE_HEINEKEN, I AS "
             "CLIENTE_, CAST('A1' AS VARCHAR(20)) AS ARTICULO_, CAST('98765' AS VARCHAR(20)) AS "
             "REFPROVEEDOR, CAST(1 AS DOUBLE PRECISION) AS CANTIDAD, CAST(2 AS DOUBLE "
             "PRECISION) AS TOTAL, CAST(0 AS DOUBLE PRECISION) AS DESCUENTO, CAST(0 AS DOUBLE "
             "PRECISION) AS POR_DTO, CAST(0 AS DOUBLE PRECISION) AS PRECIO, 0 AS RAPEL_CODIGO, "
             "CAST(0 AS DOUBLE PRECISION) AS RAPEL_GENERADO FROM N");
         form.LoadVentasExport(q);
         ASSERT_EQ(form.RegistrosVentasExport().Count(), size_t{kFilas});
         Comprueba(form, *form.lvVentasExport, form.Estado(), [&] { Exporta(form); });
       }},
      {"Spar load",
       [this] {
         TIniFile& ini = *cfg_.IniComun;
         ini.WriteString("Pondavia", "SparNumTiendas", "1");
         ini.WriteString("Pondavia", "edAlmacen_1", "01");
         ini.WriteString("Pondavia", "edCarpetaLocal_1", "tienda1");
         TFImportacionSpar::SetIntervaloEventos(0);
         TFImportacionSpar form(nullptr);
         dialogs_.Clear();
         // The showing's own scan finds no file yet.
         dialogs_.Expect(ui::ModalResult::OK);
         ASSERT_TRUE(testing_support::ShowActive(&form));
         ASSERT_TRUE(testing_support::WaitFor([&] { return dialogs_.Calls().size() == 1u; }));
         const fs::path tienda = fs::path(cfg_.GetSparFilePath()) / "tienda1";
         fs::create_directories(tienda);
         std::ofstream fichero(tienda / "A20240315.txt", std::ios::binary);
         for (int i = 1; i <= kFilas; ++i)
           fichero << "01|20240315|A|S" << i << "|Subfamilia|BEB|Bebidas\r\n";
         fichero.close();
         dialogs_.Clear();
         dialogs_.Expect(ui::ModalResult::Yes);
         Comprueba(form, *form.lvFamilias, form.Proceso, [&] { form.ScanFicheros(); });
         EXPECT_EQ(dialogs_.Calls().size(), 1u);
       }},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    caso.corre();
  }
}

}  // namespace
