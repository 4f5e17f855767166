/*
 * Checks the partner import/export window: its starting state, saving and reloading of its
 * settings, and checks on fields when they are left. It also covers loading customer and article
 * files into lists with a caption and icon per record, finding files whatever the case of their
 * names, the folder pickers, and the summary delivery-note list built from the database. The
 * FormularioSocioTest fixture supplies the database, the settings stores, the import folder and a
 * dialog double. Cliente and Articulo build the fixed-width lines the loads read, and Carga drives
 * a load as the user would.
 */
#include "partners/heineken/forms/uImpExpHeineken.h"

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "partners/heineken/FicherosHeineken.h"
#include "tests/partners/FormularioSocioFixture.h"
#include "ui/ExListView.h"
#include "ui/FBusquedaBaseForm.h"
#include "util/widgets/ImageList.h"

namespace {

using namespace heineken;

// Lays each text at its 1-based column over largo spaces and returns the line without an end;
// Cliente and Articulo add the CRLF themselves.
std::string Linea(size_t largo, const std::map<int, std::string>& textos) {
  std::string linea(largo, ' ');
  for (const auto& [pos, texto] : textos)
    linea.replace(static_cast<size_t>(pos - 1), texto.size(), texto);
  return linea;
}

// A customer record of 185 columns whose code fills columns 20 to 29 and whose type letter sits in
// the last column. With largo 184 and an empty tipo, the text lands exactly at the end, so the
// line stays 184 long and has no type column.
std::string Cliente(const std::string& codigo, const std::string& tipo, size_t largo = 185) {
  return Linea(largo, {{1, "CONC000001"},
                       {11, "20240315"},
                       {19, "1"},
                       {20, codigo},
                       {30, "B12345678"},
                       {39, "01"},
                       {41, "BAR PEPE"},
                       {183, "A"},
                       {185, tipo}}) +
         "\r\n";
}

// An article record of 137 columns. The reference runs from column 22 up to the next field at 40,
// which makes it 18 wide. The VAT field is at 80, the volume at 84, peso at 94, the laPuntoVerde
// amount at 112 and the type in the last column.
std::string Articulo(const std::string& codigo, const std::string& tipo,
                     const std::string& peso = "00500") {
  return Linea(137, {{1, "CONC000001"},
                     {11, "20240301"},
                     {19, "EUR"},
                     {22, codigo},
                     {40, "CERVEZA TERCIO"},
                     {80, "2100"},
                     {84, "00330"},
                     {94, peso},
                     {112, "0001250"},
                     {137, tipo}}) +
         "\r\n";
}

class ImpExpHeinekenTest : public partners_test::FormularioSocioTest {
protected:
  // The window pointed at the test's import folder, as a folder picked by
  // the user would be, and a load run with events after every record.
  void Carga(TFImpExpHeineken& form, int subpagina) {
    form.edDirectorioImport->setText(QString::fromStdString(Entrada()));
    form.SetIntervaloEventos(0);
    form.pcImport->setCurrentIndex(subpagina);
    form.bbCargarClick();
  }
  // Copies the caption into a std::string so that comparing it with the char* captions in the
  // tables compares text.
  static std::string Caption(TRegistrosCargados& r, size_t i) { return std::string(r.Caption(i)); }
};

TEST_F(ImpExpHeinekenTest, OpensOnTheCustomerImportWithItsComponents) {
  TFImpExpHeineken form;
  EXPECT_EQ(form.objectName(), "FImpExpHeineken");
  EXPECT_EQ(form.windowTitle(), "Importación Datos Heineken");
  EXPECT_EQ(form.pcHeineken->currentWidget(), form.tsImportacion);
  EXPECT_EQ(form.pcImport->currentWidget(), form.tsClientes);
  EXPECT_EQ(form.Titulo->text(), "Filtro Importación de Clientes de HEINEKEN");
  EXPECT_FALSE(form.bbImportar->isEnabled());
  EXPECT_EQ(form.bbImportar->text(), "Importar Clientes");
  EXPECT_EQ(form.StatusPanel1->text(), "0 clientes filtrados. 0 exportados. ");
  EXPECT_EQ(form.StatusPanel0->AnchoDisenado(), 420);
  EXPECT_FALSE(form.pbBarraProgreso->isVisibleTo(&form));
  EXPECT_TRUE(form.cbUsarCodigosHeineken->isChecked());
  EXPECT_FALSE(form.cbUsarCodigosHeineken->isVisibleTo(&form));
  // The series edit, its search button and its label exist but are hidden from the user.
  for (QWidget* oculto :
       {static_cast<QWidget*>(form.edSerie), static_cast<QWidget*>(form.bbBuscarSerie),
        static_cast<QWidget*>(form.lbSerie)})
    EXPECT_FALSE(oculto->isVisibleTo(&form)) << oculto->objectName().toStdString();
  EXPECT_EQ(form.edContrasenaTransmision->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(form.edDirectorioImport->isReadOnly());
  EXPECT_TRUE(form.cbVistaPrevia->isChecked());
  EXPECT_EQ(form.lvClientes->model()->columnCount(), 18);
  EXPECT_EQ(form.lvArticulos->model()->columnCount(), 17);
  EXPECT_EQ(form.lvAlbaranesResumen->model()->columnCount(), 8);
  EXPECT_TRUE(form.lvClientes->isColumnHidden(1));  // Concesionario
  EXPECT_EQ(form.ImageList->Count(), 10);
  for (const char* nombre : kContadores) EXPECT_EQ(form.Contador(nombre), 0) << nombre;

  // setCurrentIndex runs the same page-change handling as a click, so the buttons and status below
  // follow the chosen export page.
  form.pcExport->setCurrentIndex(3);  // "Albaranes Resumen", as the user picks it
  EXPECT_FALSE(form.bbExportar->isEnabled());
  EXPECT_FALSE(form.bbFiltrarExportar->isEnabled());
  EXPECT_FALSE(form.bbComprimir->isEnabled());
  EXPECT_EQ(form.StatusPanel1->text(), "");

  // On this page the status shows the import counters instead of the customer export text, all
  // zero here, and compressing becomes possible.
  form.pcExport->setCurrentIndex(1);  // "Albaranes" leaves the import text
  EXPECT_EQ(form.StatusPanel1->text(),
            "0 cargados. 0 ya existentes. 0 importados/actualizados. 0 errores.");
  EXPECT_TRUE(form.bbComprimir->isEnabled());
  form.pcImport->setCurrentIndex(1);
  EXPECT_EQ(form.Titulo->text(), "Filtro Importación de Artículos de HEINEKEN");
  EXPECT_EQ(form.bbImportar->text(), "Importar Artículos");
  EXPECT_TRUE(dialogs_.Calls().empty());
}

TEST_F(ImpExpHeinekenTest, GuardarStoresEverySettingAndTheNextWindowShowsThem) {
  {
    TFImpExpHeineken form;
    form.edDirectorioImport->setText("/datos/entradas");
    form.edDirectorioExport->setText("/datos/salidas");
    form.edDirectorioARJ32->setText("/opt/arj");
    form.edCodigoTransmision->setText("T12 ");
    form.edContrasenaTransmision->setText("secreta9");
    form.edCodigoConcesionario->setText("C77");
    form.edAlmacen->setText("A01");
    form.edSiguienteAlbaranResumen->setText("42");
    form.edSerieHeineken->setText("S9");
    form.edCodHeinekenERP->setText("P9");
    form.edLote->setText("LOTE");
    form.cbNombreInvertir->setChecked(true);
    form.bbGuardarConfiguracionClick();
  }
  // Folders go to the company ini file; the other values go to Config under the same section.
  EXPECT_EQ(IniEmpresa("Ulvestra", "HeinekenImportPath"), "/datos/entradas");
  EXPECT_EQ(IniEmpresa("Ulvestra", "HeinekenExportPath"), "/datos/salidas");
  EXPECT_EQ(IniEmpresa("Ulvestra", "HeinekenARJ32Path"), "/opt/arj");
  EXPECT_EQ(Config("Ulvestra", "CodigoTransmisionHeineken"), "T12 ");  // untrimmed
  EXPECT_EQ(Config("Ulvestra", "HeinekenAlbaranResumen"), "42");
  EXPECT_EQ(Config("Ulvestra", "SerieEnvioHeineken"), "S9");
  // The password lives in the per-user secret file only.
  const std::string clave = Config("Ulvestra", "ContrasenaTransmisionHeineken");
  // Either result shows the password text did not reach Config.
  EXPECT_TRUE(clave == "<ninguno>" || clave.empty()) << clave;
  EXPECT_NE(Secretos().find("secreta9"), std::string::npos);

  TFImpExpHeineken otra;
  EXPECT_EQ(otra.edDirectorioImport->text(), "/datos/entradas");
  EXPECT_EQ(otra.edDirectorioExport->text(), "/datos/salidas");
  EXPECT_EQ(otra.edDirectorioARJ32->text(), "/opt/arj");
  EXPECT_EQ(otra.edCodigoTransmision->text(), "T12 ");
  EXPECT_EQ(otra.edContrasenaTransmision->text(), "secreta9");
  EXPECT_EQ(otra.edCodigoConcesionario->text(), "C77");
  EXPECT_EQ(otra.edAlmacen->text(), "A01");
  EXPECT_EQ(otra.edSiguienteAlbaranResumen->text(), "42");
  EXPECT_EQ(otra.edSerieHeineken->text(), "S9");
  EXPECT_EQ(otra.edCodHeinekenERP->text(), "P9");
  EXPECT_EQ(otra.edLote->text(), "LOTE");
  EXPECT_TRUE(otra.cbNombreInvertir->isChecked());
  // The hidden series edit shows 0 on a fresh window.
  EXPECT_EQ(otra.edSerie->text(), "0");
  EXPECT_TRUE(dialogs_.Calls().empty());
}

TEST_F(ImpExpHeinekenTest, ClosingLeavesTheSeriesAndTheSupplierCodeAndShowsTheDefaultWarehouse) {
  // The new window takes its warehouse from this stored default.
  storage_.WriteString("Almacen\\AlmacenDefecto", "A07");
  TFImpExpHeineken form;
  EXPECT_EQ(form.edAlmacen->text(), "A07");
  // Together with the stored value checked below, this shows kCarpetaArj equals /usr/bin.
  EXPECT_EQ(form.edDirectorioARJ32->text(), TFImpExpHeineken::kCarpetaArj);
  form.edSerieHeineken->setText("S9");
  form.edCodHeinekenERP->setText("P9");
  form.edLote->setText("L1");
  // Closing writes the warehouse and the lot property but not the series or the supplier code,
  // which keep reading as <ninguno>.
  ASSERT_TRUE(form.FormCloseQuery());
  EXPECT_EQ(Config("Ulvestra", "HeinekenAlmacen"), "A07");
  EXPECT_EQ(Config("Ulvestra", "PropiedadLoteHeineken"), "L1");
  EXPECT_EQ(Config("Ulvestra", "SerieEnvioHeineken"), "<ninguno>");
  EXPECT_EQ(Config("Ulvestra", "CodigoProveedorERPHeineken"), "<ninguno>");
  // What the edit shows is what is stored.
  EXPECT_EQ(IniEmpresa("Ulvestra", "HeinekenARJ32Path"), "/usr/bin");

  // Windows-style folders stored for edDirectorioARJ32, in any case and with either slash, are
  // shown as /usr/bin on a new window.
  for (const char* windows : {"C:\\ARJ32", "c:/arj32", "C:\\arj32"}) {
    cfg_.SetHeinekenARJ32Path(windows);
    TFImpExpHeineken otra;
    EXPECT_EQ(otra.edDirectorioARJ32->text(), "/usr/bin") << windows;
  }
}

TEST_F(ImpExpHeinekenTest, TheNextSummaryNumberIsCheckedOnLeavingAndBeforeAnySave) {
  TFImpExpHeineken form;
  const std::string titulo = TituloAplicacion().toStdString();
  // Zero and negatives share one message, text that is not a number gets another, and 7 passes
  // silently.
  struct Caso {
    const char* texto;
    const char* mensaje;  // null: none
  } casos[] = {{"0", "El número de albarán resumen debe ser mayor que cero."},
               {"-3", "El número de albarán resumen debe ser mayor que cero."},
               {"abc", "El albarán resumen debe ser un número."},
               {"7", nullptr}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    dialogs_.Clear();
    // Only the rejected values queue an answer for their stop message.
    if (c.mensaje) dialogs_.Expect(ui::ModalResult::OK);
    form.edSiguienteAlbaranResumen->setText(c.texto);
    form.edSiguienteAlbaranResumenExit();
    EXPECT_EQ(form.edSiguienteAlbaranResumen->text(), c.texto);  // left as typed
    if (!c.mensaje) {
      EXPECT_TRUE(dialogs_.Calls().empty());
      continue;
    }
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].text, c.mensaje);
    // These messages use the application title as caption, unlike the warehouse message, which
    // uses the window title.
    EXPECT_EQ(dialogs_.Calls()[0].caption, titulo);
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  }

  // Below 1 is reported on leaving but saved as it stands.
  dialogs_.Clear();
  form.edSiguienteAlbaranResumen->setText("0");
  ASSERT_TRUE(form.FormCloseQuery());
  EXPECT_EQ(Config("Ulvestra", "HeinekenAlbaranResumen"), "0");

  // No number: nothing is written and the window stays.
  form.edSiguienteAlbaranResumen->setText("1a");
  form.edCodigoTransmision->setText("NUEVO");
  // One answer for the save attempt and one for the close attempt; both refuse because the field
  // is not a number.
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  form.bbGuardarConfiguracionClick();
  EXPECT_FALSE(form.FormCloseQuery());
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(dialogs_.Calls()[1].text, "El albarán resumen debe ser un número.");
  EXPECT_EQ(dialogs_.Calls()[1].icon, ui::MsgIcon::Stop);
  // The new transmission code was not written either, so a failed check stops the whole save, not
  // only this field.
  EXPECT_EQ(Config("Ulvestra", "CodigoTransmisionHeineken"), "");
  EXPECT_EQ(Config("Ulvestra", "HeinekenAlbaranResumen"), "0");
}

TEST_F(ImpExpHeinekenTest, AWarehouseThatDoesNotExistIsReportedAndEmptied) {
  Inserta("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('A01', 'Central')");
  TFImpExpHeineken form;
  form.edAlmacen->setText("A01");
  // An existing warehouse code is accepted without any message.
  form.edAlmacenExit();
  EXPECT_TRUE(dialogs_.Calls().empty());

  // An unknown code and an empty one get the same stop message, and the edit is cleared in both
  // cases.
  for (const char* codigo : {"ZZZ", ""}) {
    SCOPED_TRACE(codigo);
    dialogs_.Clear();
    dialogs_.Expect(ui::ModalResult::OK);
    form.edAlmacen->setText(codigo);
    form.edAlmacenExit();
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].text, "Almacén no existente");
    EXPECT_EQ(dialogs_.Calls()[0].caption, "Importación Datos Heineken");
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
    EXPECT_EQ(form.edAlmacen->text(), "");
  }
}

TEST_F(ImpExpHeinekenTest, LoadingCustomersShowsWhatTheImportWillDo) {
  Inserta("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, CODIGO_HEINEKEN) VALUES (7, 'X', 'H00001')");
  // A code with a quote, stored as O'NEIL; the lookups below must still find customer 8.
  Inserta("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, CODIGO_HEINEKEN) VALUES (8, 'Y', 'O''NEIL')");
  // Eight lines with A, M, B and blank types, a line one column short with no type, and a bare
  // six-character line.
  EscribeFichero(kFicheroClientes, Cliente("H00001", "A") + Cliente("H00002", "A") +
                                       Cliente("H00003", "M") + Cliente("H00001", "B") +
                                       Cliente("H00001", " ") + Cliente("H00001", "", 184) +
                                       Cliente("O'NEIL", "M") + "CONC00\r\n");
  TFImpExpHeineken form;
  Carga(form, 0);
  EXPECT_TRUE(dialogs_.Calls().empty());

  // The table shows how the load classes each line. An A whose code is already in CLIENTE shows as
  // unchanged with its type blanked. An A or M for an unknown code becomes an A. A B on a known
  // code is a removal, and a blank type gets no caption and kSinIcono. An M on a known code is an
  // update, and a line too short to hold a code is taken as new.
  struct Fila {
    const char* caption;
    int icono;
    const char* tipo;
  } filas[] = {
      {"Cliente sin cambios.", 9, " "},
      {"El cliente no existe, se dará de alta.", 7, "A"},
      {"El cliente no existe, se dará de alta.", 7, "A"},
      {"El cliente dará de baja.", 0, "B"},
      {"", kSinIcono, " "},
      {"Cliente sin cambios.", 9, " "},
      {"El cliente se actualizará.", 0, "M"},
      {"El cliente no existe, se dará de alta.", 7, "A"},  // a short line
  };
  TRegistrosCargados& r = form.RegistrosClientes();
  ASSERT_EQ(r.Count(), std::size(filas));
  for (size_t i = 0; i < std::size(filas); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Caption(r, i), filas[i].caption);
    EXPECT_EQ(r.Imagen(i), filas[i].icono);
    EXPECT_EQ(r.SubItem(i, lcTipoRegistro), filas[i].tipo);
  }
  // The date field 20240315 is shown as 15/03/2024, and the code keeps the trailing spaces of its
  // 10-column field.
  EXPECT_EQ(r.SubItem(0, lcFechaAlta), "15/03/2024");
  EXPECT_EQ(r.SubItem(0, lcCodigoHesa), "H00001    ");
  // The six-character line still fills the first field with what it has.
  EXPECT_EQ(r.SubItem(7, lcConcesionario), "CONC00");
  EXPECT_EQ(form.Contador(kClientesExistentes), 2);
  EXPECT_TRUE(form.RegistrosArticulos().Empty());
  EXPECT_TRUE(form.bbImportar->isEnabled());
  EXPECT_TRUE(form.tsConfiguracion->isEnabled());
  EXPECT_FALSE(form.Procesando());
  EXPECT_FALSE(form.pbBarraProgreso->isVisibleTo(&form));
  // The customer export's text follows the import's on the first export page.
  EXPECT_EQ(form.StatusPanel1->text(), "0 clientes filtrados. 0 exportados. ");
  form.pcExport->setCurrentIndex(1);
  EXPECT_EQ(form.StatusPanel1->text(),
            "8 cargados. 2 ya existentes. 0 importados/actualizados. 0 errores.");
  EXPECT_EQ(form.lvClientes->model()->rowCount(), 8);
  // The lookup takes the code padded to its 10 columns and returns the customer number.
  EXPECT_EQ(form.FindClienteHeineken("O'NEIL    "), 8);

  // One record at a time, with the bound lookup the imports use.
  std::vector<std::string> campos;
  // Corta splits the line into fields by FormatoClientes. AddCliente then classes this one record
  // and appends it as row 8, raising the existing counter from 2 to 3.
  Corta(FormatoClientes(), Cliente("O'NEIL", "A"), campos);
  form.AddCliente(campos);
  EXPECT_EQ(Caption(r, 8), "Cliente sin cambios.");
  EXPECT_EQ(form.Contador(kClientesExistentes), 3);
}

TEST_F(ImpExpHeinekenTest, LoadingArticlesShowsTheirNumbersAndCountsTheKnownOnesEachTime) {
  // HK-1 is known as ART1 through its supplier reference; HK-2 and HK-3 are not in the database.
  Inserta("INSERT INTO ARTICULO (ARTICULO_, NOMBRE, REFPROVEEDOR) VALUES ('ART1', 'x', 'HK-1')");
  // HK-3 carries 0A5B0 in the peso field, which is not a number.
  EscribeFichero(kFicheroArticulos, Articulo("HK-1", "A") + Articulo("HK-2", "A") +
                                        Articulo("HK-1", "M") + Articulo("HK-3", "A", "0A5B0"));
  TFImpExpHeineken form;
  // Loading twice shows that the known-article counter is recounted on each load and ends at 1
  // both times, while the error counter keeps adding up.
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    Carga(form, 1);
    TRegistrosCargados& r = form.RegistrosArticulos();
    ASSERT_EQ(r.Count(), 4u);
    EXPECT_EQ(Caption(r, 0), "El artículo ya existe en la BBDD. No se importará.");
    EXPECT_EQ(r.Imagen(0), 9);
    EXPECT_EQ(r.SubItem(0, laCodigoArticulo), "ART1");
    // The expectations read the VAT field 2100 as 21, the volume 00330 as 3,3 and 0001250 as
    // 0,125, with a comma for decimals.
    EXPECT_EQ(r.SubItem(0, laTipoIva), "21");
    EXPECT_EQ(r.SubItem(0, laVolumen), "3,3");
    EXPECT_EQ(r.SubItem(0, laPuntoVerde), "0,125");
    EXPECT_EQ(Caption(r, 1), "El artículo NO EXISTE en la BBDD. Se importará.");
    EXPECT_EQ(r.SubItem(1, laCodigoArticulo), "");
    EXPECT_EQ(Caption(r, 2), "El artículo existe en la BBDD. Se actualizará.");
    EXPECT_EQ(r.Imagen(2), 7);
    // The row with the non-numeric peso gets icon 4 and no caption.
    EXPECT_EQ(r.Imagen(3), 4);
    EXPECT_EQ(Caption(r, 3), "");
    EXPECT_EQ(form.Contador(kArticulosExistentes), 1);
  }
  EXPECT_EQ(form.Contador(kErroresArticulos), 2);  // the imports reset it, not the load
  // The reference is looked up padded to its 18 columns, 22 to 39.
  EXPECT_EQ(form.FindArticuloRefProveedor("HK-1              "), "ART1");
  std::vector<std::string> campos;
  Corta(FormatoArticulos(), Articulo("HK-1", "M"), campos);
  // One more M record for HK-1 gets ART1 and the update caption on the new row 4.
  form.AddArticulo(campos);
  EXPECT_EQ(form.RegistrosArticulos().SubItem(4, laCodigoArticulo), "ART1");
  EXPECT_EQ(Caption(form.RegistrosArticulos(), 4),
            "El artículo existe en la BBDD. Se actualizará.");
  EXPECT_TRUE(dialogs_.Calls().empty());
}

TEST_F(ImpExpHeinekenTest, AMissingOrUnreadableFileIsReportedAndLeavesBothListsEmpty) {
  EscribeFichero(kFicheroClientes, Cliente("H00001", "A"));
  TFImpExpHeineken form;
  // The customer load succeeds first, so the failed article load can be seen to empty both lists.
  Carga(form, 0);
  ASSERT_EQ(form.RegistrosClientes().Count(), 1u);

  dialogs_.Expect(ui::ModalResult::OK);
  form.pcImport->setCurrentIndex(1);
  // No article file exists yet; the load reports this with one stop dialog.
  form.bbCargarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "No se encuentran los ficheros 'ARTICULO.DAT' en el \nPor lo que no se han podido "
            "cargar los datos de Artículos.   \n");
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Importación Datos Heineken");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_TRUE(form.RegistrosClientes().Empty());
  EXPECT_TRUE(form.RegistrosArticulos().Empty());
  EXPECT_TRUE(form.FicherosNoEncontrados.empty());

  // A name that is there but is no file that can be read.
  std::filesystem::create_directory(Entrada() + "/ARTICULO.DAT");
  dialogs_.Clear();
  dialogs_.Expect(ui::ModalResult::OK);
  // A directory with the file's name cannot be read as a file. It gets a stop message naming the
  // file, and the import stays disabled.
  form.bbCargarClick();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_NE(dialogs_.Calls()[0].text.find("ARTICULO.DAT"), std::string::npos);
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_TRUE(form.RegistrosArticulos().Empty());
  EXPECT_FALSE(form.bbImportar->isEnabled());
  EXPECT_TRUE(form.tsConfiguracion->isEnabled());
}

// Heineken's files come from Windows machines, where the case of a name
// never mattered.
TEST_F(ImpExpHeinekenTest, FilesSavedInAnyCaseAreFound) {
  // Lower-case and mixed-case names for both files are found by both loads with no dialog.
  EscribeFichero("clientes.dat", Cliente("H00001", "A"));
  EscribeFichero("Articulo.Dat", Articulo("HK-1", "A"));
  TFImpExpHeineken form;
  Carga(form, 0);
  EXPECT_EQ(form.RegistrosClientes().Count(), 1u);
  Carga(form, 1);
  EXPECT_EQ(form.RegistrosArticulos().Count(), 1u);
  EXPECT_TRUE(dialogs_.Calls().empty());
}

TEST_F(ImpExpHeinekenTest, AFolderPickedByTheUserEmptiesTheListsAndDisablesTheActions) {
  EscribeFichero(kFicheroClientes, Cliente("H00001", "A"));
  TFImpExpHeineken form;
  Carga(form, 0);
  // Fills each export list by hand; RefreshEstado then recomputes which buttons are enabled.
  form.RegistrosClientesExport().Add("Cliente a exportar.", 0, {"x"});
  form.RegistrosAlbaranesExport().Add("Línea de albarán a exportar.", 0, {"x"});
  form.RegistrosVentasExport().Add("Línea de albarán a exportar.", 0, {"x"});
  form.RefreshEstado();
  ASSERT_TRUE(form.bbImportar->isEnabled());
  ASSERT_TRUE(form.bbExportar->isEnabled());

  // The dialog double returns this folder to the folder picker that the button opens.
  dialogs_.ExpectPath("/tmp/otra-carpeta");
  form.bbDirectorioExport->click();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].kind, Kind::Folder);
  EXPECT_EQ(form.edDirectorioExport->text(), "/tmp/otra-carpeta");
  // A new export folder empties the loaded import list and every export list, and disables both
  // actions.
  EXPECT_TRUE(form.RegistrosClientes().Empty());
  EXPECT_TRUE(form.RegistrosClientesExport().Empty());
  EXPECT_TRUE(form.RegistrosAlbaranesExport().Empty());
  EXPECT_TRUE(form.RegistrosVentasExport().Empty());
  EXPECT_FALSE(form.bbImportar->isEnabled());
  EXPECT_FALSE(form.bbExportar->isEnabled());

  // A cancelled picker changes nothing.
  form.RegistrosClientesExport().Add("Cliente a exportar.", 0, {"x"});
  // ExpectPath with false makes the picker report a cancel.
  dialogs_.ExpectPath("", false);
  form.bbDirectorioImport->click();
  EXPECT_EQ(form.RegistrosClientesExport().Count(), 1u);
}

TEST_F(ImpExpHeinekenTest, TheSummaryListHasOneRowPerNumberNewestFirst) {
  // Notes 100 and 101 of type 10 with stock S, 102 with stock N, 100 of type 11, and 103, which is
  // the newest.
  Inserta(
      "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, FECHA, STOCK) "
      "VALUES (10, 1, 100, '2024-03-01 10:00', 'S')");
  Inserta(
      "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, FECHA, STOCK) "
      "VALUES (10, 1, 101, '2024-03-05', 'S')");
  Inserta(
      "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, FECHA, STOCK) "
      "VALUES (10, 1, 102, '2024-03-06', 'N')");
  Inserta(
      "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, FECHA, STOCK) "
      "VALUES (11, 1, 100, '2024-02-01', 'S')");
  Inserta(
      "INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_, FECHA, STOCK) "
      "VALUES (10, 1, 103, '2024-04-01', 'S')");
  struct Linea {
    int tipo, numero, lin, resumen;
  } lineas[] = {{10, 100, 1, 1}, {10, 100, 2, 1}, {10, 101, 1, 1}, {10, 102, 1, 1},
                {11, 100, 1, 1}, {10, 103, 1, 2}, {10, 103, 2, 0}};
  for (const Linea& l : lineas)
    Inserta(
        "INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, IMPORTETOTAL, "
        "ALBARANRESUMEN_HEINEKEN) VALUES (" +
        std::to_string(l.tipo) + ", 1, " + std::to_string(l.numero) + ", " + std::to_string(l.lin) +
        ", 10, " + std::to_string(l.resumen) + ")");
  // A line written without naming the column is not in any summary.
  Inserta("INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN) VALUES (10, 1, 101, 2)");

  // The window fills the summary list from the database when it is built, without any load.
  TFImpExpHeineken form;
  TRegistrosCargados& r = form.RegistrosAlbaranesResumen();
  ASSERT_EQ(r.Count(), 2u);
  // For summary 1 the expected 2 and 3 match notes 100 and 101 and their three lines. Note 102
  // with stock N, the type 11 note and lines with 0 or no summary are not counted. Dates drop the
  // time, so 2024-03-01 10:00 shows as 01/03/2024.
  const std::vector<std::string> esperadas[] = {
      {"2", "1", "1", "103", "103", "01/04/2024", "01/04/2024"},
      {"1", "2", "3", "100", "101", "01/03/2024", "05/03/2024"}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Caption(r, i), "Albarán resumen generado.");
    EXPECT_EQ(r.Imagen(i), 9);
    for (size_t k = 0; k < esperadas[i].size(); ++k) EXPECT_EQ(r.SubItem(i, k), esperadas[i][k]);
  }
  // A reset leaves the summary list alone.
  form.ClearListas();
  EXPECT_EQ(r.Count(), 2u);
  // Loading the summaries again returns 0 and keeps the same two rows rather than adding them
  // twice.
  EXPECT_EQ(form.LoadAlbaranesResumen(), 0);
  EXPECT_EQ(r.Count(), 2u);
}

TEST_F(ImpExpHeinekenTest, BuildsAndClosesWithoutACompany) {
  // Clearing the form connection leaves the window with no company to read settings from.
  ConexionFormularios() = {};
  TFImpExpHeineken form;
  // Without a company the next summary number starts at 1 and edDirectorioARJ32 at /usr/bin.
  EXPECT_EQ(form.edSiguienteAlbaranResumen->text(), "1");
  EXPECT_EQ(form.edDirectorioARJ32->text(), "/usr/bin");
  EXPECT_TRUE(form.RegistrosAlbaranesResumen().Empty());
  EXPECT_TRUE(form.FormCloseQuery());
  // Exactly one window is alive at this point: this one.
  EXPECT_EQ(TFImpExpHeineken::Vivos(), 1);
}

}  // namespace
