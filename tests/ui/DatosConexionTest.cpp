#include "config/forms/uFDatosConexion.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "config/ConfigAlmacen.h"
#include "config/forms/uFGeneraBD.h"
#include "config/forms/uFIBBackup.h"
#include "config/forms/uFSeleccionaBD2.h"
#include "platform/db/BackupService.h"
#include "platform/db/Statement.h"
#include "tests/ui/DatabaseAdminFixture.h"
#include "ui/ListView.h"

namespace {

namespace fs = std::filesystem;
using admin_test::DatabaseAdminTest;
using testing_support::TestDatabase;
using ui::ModalResult;

const char* const kCaption = "Edición de Datos de Conexión";

class DatosConexionTest : public DatabaseAdminTest {
protected:
  DatosConexionTest() {
    conexion.SetId(4);
    conexion.SetDescripcion("Empresa");
    conexion.SetIp("0.0.0.0");
    conexion.SetPort(3050);
    conexion.SetPath("/datos/EMPRESA.FDB");
  }

  // Runs the editor on the connection; `user` acts on the shown editor and
  // answers with the result it ended with.
  int Edit(const std::function<void(TFDatosConexion&)>& user) {
    dialogs.ExpectForm([&](ui::ModalForm& modal) {
      auto& form = static_cast<TFDatosConexion&>(modal);
      EXPECT_TRUE(testing_support::ShowActive(&form));
      user(form);
      return ui::ModalResultFromCode(form.ResultCode());
    });
    TFDatosConexion editor(nullptr, sistema, tranSis);
    return editor.Execute(conexion);
  }

  // The restore's window once its run and its result box are over: still up
  // and modal over the editor, to be read, until the user closes it with
  // "Cerrar"; its own restore, which would ask nothing, is off.
  std::function<ModalResult(ui::ModalForm&)> CierraRestauracion(
      std::vector<std::string>* lineas = nullptr) {
    return [lineas](ui::ModalForm& modal) {
      auto& ventana = dynamic_cast<TFIBBackup&>(modal);
      EXPECT_TRUE(ventana.isVisible());
      EXPECT_TRUE(ventana.isModal());
      EXPECT_FALSE(ventana.Button1->isEnabled());
      if (lineas) {
        lineas->clear();
        for (int fila = 0; fila < ventana.lvStatus->ItemCount(); ++fila)
          lineas->push_back(ventana.lvStatus->Cell(fila, 0).toStdString());
      }
      ventana.btnClose->click();
      EXPECT_FALSE(ventana.isVisible());
      return ModalResult::Cancel;
    };
  }
  // The user restores `copia` from the editor: picks it, confirms, reads
  // the result box and closes the restore's window. The result box's text.
  std::string Restaura(TFDatosConexion& form, const std::string& copia,
                       std::vector<std::string>* lineas = nullptr) {
    dialogs.ExpectPath(copia)
        .Expect(ModalResult::Yes)
        .Expect(ModalResult::OK)
        .ExpectForm(CierraRestauracion(lineas));
    form.acRestoreExecute();
    const auto& llamadas = dialogs.Calls();
    EXPECT_GE(llamadas.size(), 2u);
    return llamadas.size() >= 2 ? llamadas.end()[-2].text : std::string();
  }
  std::string Copia(const std::string& nombre) {
    const std::string copia = Work(nombre);
    db::BackupService backup;
    backup.SetDatabaseName(TestDatabase::Get().NewCompanyDatabase());
    backup.SetBackupFile(copia);
    backup.Run();
    return copia;
  }
  // The company's INI pair beside a backup, as a backup made with its
  // settings leaves it, and the program's folders the pair goes back to.
  std::string ConAjustes(const std::string& copia) const {
    config_test::WriteText(copia + ".general.KWOB.ini", "[Ulvestra]\nBeganoPath=/begano\n");
    config_test::WriteText(copia + ".user.KWOB.ini", "[General]\nUltimoUsuario=kelpo\n");
    fs::create_directories(CarpetaComun());
    fs::create_directories(CarpetaUsuario());
    return copia;
  }
  // The folders of the company's INI pair, "<number>KWOB.ini" in each.
  std::string CarpetaComun() const { return folders.Common() + "/Vorteq sistemas/Tarvex ERP"; }
  std::string CarpetaUsuario() const { return folders.User() + "/Vorteq sistemas/Tarvex ERP"; }

  std::string Picture(const std::string& name) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string path = Work(name);
    image.save(QString::fromStdString(path), "PNG");
    return path;
  }

  db::Database& sistema = TestDatabase::Get().System();
  db::Transaction tranSis{sistema};
  TConexionBD conexion;
};

TEST_F(DatosConexionTest, TypingStartsInTheDescription) {
  conexion = TConexionBD();  // a new connection
  Edit([](TFDatosConexion& form) {
    EXPECT_EQ(form.focusWidget(), form.EDescripcion);
    EXPECT_EQ(QApplication::focusWidget(), form.EDescripcion);
    form.btnClose->click();
  });
}

// A path is long: its field takes the editor's spare width. The generator
// opened from the editor shows centred over it.
TEST_F(DatosConexionTest, ThePathTakesTheWidthAndTheGeneratorOpensCentredOnTheEditor) {
  Edit([](TFDatosConexion& form) {
    // As it opens, and when the user widens it.
    for (int ancho : {0, 900}) {
      if (ancho) form.setGeometry(200, 150, ancho, form.height());
      QApplication::processEvents();
      SCOPED_TRACE(form.width());
      EXPECT_EQ(form.ERutaBD->geometry().left(), form.EDescripcion->geometry().left());
      EXPECT_GE(form.ERutaBD->width(), form.EDescripcion->width() - form.btnRutaBD->width() - 12);
      EXPECT_EQ(form.btnRutaBD->geometry().right(), form.EDescripcion->geometry().right());
    }

    TFGeneraBD generador(&form, "0.0.0.0", 3050);
    generador.show();
    QApplication::processEvents();
    const QPoint desvio = generador.frameGeometry().center() - form.frameGeometry().center();
    EXPECT_LE(desvio.manhattanLength(), 2) << desvio.x() << "," << desvio.y();
    generador.hide();
    form.btnClose->click();
  });
}

TEST_F(DatosConexionTest, OkChecksDescriptionThenPathAndStoresThePathWithoutQuotes) {
  const int result = Edit([&](TFDatosConexion& form) {
    EXPECT_EQ(form.EDescripcion->text(), "Empresa");
    EXPECT_EQ(form.EDescripcion->maxLength(), 35);
    form.EDescripcion->clear();
    form.ERutaBD->clear();
    dialogs.Expect(ModalResult::OK);
    form.acOkExecute();
    ASSERT_EQ(dialogs.Calls().size(), 2u);  // the form, then one box only
    EXPECT_EQ(dialogs.Calls()[1].text, "¡Escriba una descripción!");
    EXPECT_EQ(dialogs.Calls()[1].caption, kCaption);
    EXPECT_EQ(dialogs.Calls()[1].icon, ui::MsgIcon::Warning);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form.EDescripcion);

    form.EDescripcion->setText("Nueva");
    dialogs.Expect(ModalResult::OK);
    form.acOkExecute();
    ASSERT_EQ(dialogs.Calls().size(), 3u);
    EXPECT_EQ(dialogs.Calls()[2].text, "¡Escriba una ruta de acceso!");
    EXPECT_EQ(QApplication::focusWidget(), form.ERutaBD);

    // A folder with ":" would be taken for a server: refused in plain words.
    form.ERutaBD->setText("/datos/copia:1/E2.FDB");
    dialogs.Expect(ModalResult::OK);
    form.acOkExecute();
    ASSERT_EQ(dialogs.Calls().size(), 4u);
    EXPECT_EQ(
        dialogs.Calls()[3].text,
        "La ruta de la base de datos \"/datos/copia:1/E2.FDB\" lleva el carácter \":\", que se "
        "toma por el final del nombre de un servidor. Elija una carpeta y un nombre de "
        "fichero sin \":\".");
    EXPECT_EQ(QApplication::focusWidget(), form.ERutaBD);
    EXPECT_TRUE(form.isVisible());

    form.ERutaBD->setText("\"/otros/E2.FDB\"");
    form.EPort->setValue(3051);
    form.acOkExecute();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(conexion.GetDescripcion(), "Nueva");
  EXPECT_EQ(conexion.GetPath(), "/otros/E2.FDB");
  EXPECT_EQ(conexion.GetPort(), 3051);
  EXPECT_EQ(conexion.GetId(), 4);
}

TEST_F(DatosConexionTest, EscapeInTheDescriptionCancelsAndLeavesTheConnection) {
  const int result = Edit([&](TFDatosConexion& form) {
    form.EDescripcion->setFocus();
    form.EDescripcion->setText("Cambiada");
    testing_support::SendKey(form.EDescripcion, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(conexion.GetDescripcion(), "Empresa");
}

TEST_F(DatosConexionTest, PrefixLabelAndLogo) {
  for (int prefijo : {0, 12}) {
    conexion.SetPrefijoCfg(prefijo);
    Edit([&](TFDatosConexion& form) {
      EXPECT_EQ(form.lbPrefijo->text(), prefijo == 0 ? "" : "(12)");
      EXPECT_TRUE(form.imgLogo->isHidden());
      EXPECT_EQ(form.pnLogo->text(), "SIN LOGO");
      EXPECT_FALSE(form.acCancelImg->isEnabled());
    });
  }

  // A dropped picture (only the first of several), confirmed.
  const std::string logo = Picture("logo.png");
  config_test::WriteText(Work("roto.png"), "no es una imagen");
  int result = Edit([&](TFDatosConexion& form) {
    form.WMDropFiles({QString::fromStdString(logo), QString::fromStdString(Work("roto.png"))});
    EXPECT_TRUE(form.imgLogo->isVisible());
    EXPECT_EQ(form.pnLogo->text(), "");
    // An unreadable picture changes nothing.
    dialogs.Expect(ModalResult::OK);
    form.LoadLogo(QString::fromStdString(Work("roto.png")));
    EXPECT_EQ(dialogs.Calls().back().text, "¡Tipo de imagen no válido!");
    EXPECT_EQ(dialogs.Calls().back().icon, ui::MsgIcon::Warning);
    EXPECT_TRUE(form.TieneLogo());
    form.acOkExecute();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(conexion.GetLogoEmpresa(), config_test::ReadText(logo));

  // Removed and confirmed: no logo at all.
  result = Edit([&](TFDatosConexion& form) {
    EXPECT_TRUE(form.imgLogo->isVisible());
    EXPECT_TRUE(form.acCancelImg->isEnabled());
    form.acCancelImgExecute();
    EXPECT_EQ(form.pnLogo->text(), "SIN LOGO");
    form.acOkExecute();
  });
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(conexion.TieneLogo());
}

TEST_F(DatosConexionTest, ChosenFileNamesAnEmptyDescription) {
  EXPECT_EQ(TFDatosConexion::NombreSinExtension("D:\\DATOS\\EMPRESA.FDB"), "EMPRESA");
  EXPECT_EQ(TFDatosConexion::NombreSinExtension("/datos/a.b.fdb"), "a.b");
  conexion.SetDescripcion("");
  conexion.SetPath("");
  Edit([&](TFDatosConexion& form) {
    std::string carpeta;
    form.ERutaBDBeforeDialog(carpeta);
    EXPECT_EQ(carpeta, folders.Common() + "/Vorteq sistemas/Tarvex ERP/Data");
    dialogs.ExpectPath("D:\\DATOS\\EMPRESA.FDB");
    form.btnRutaBD->click();
    EXPECT_EQ(form.ERutaBD->text(), "D:\\DATOS\\EMPRESA.FDB");
    EXPECT_EQ(form.EDescripcion->text(), "EMPRESA");
  });
}

TEST_F(DatosConexionTest, RestoreProposesAPathUnderTheCommonDataFolderAndNamesTheConnection) {
  // EMPRESA.COPIA.FBK, a backup of a company database with its settings.
  const std::string copia = ConAjustes(Copia("EMPRESA.COPIA.FBK"));
  const std::string propuesta = folders.Common() + "/Data/EMPRESA.fdb";
  fs::create_directories(folders.Common() + "/Data");
  TConexionBD nueva;
  nueva.SetIp("0.0.0.0");
  conexion.Assign(nueva);
  conexion.SetId(0);

  Edit([&](TFDatosConexion& form) {
    dialogs.ExpectPath(copia).Expect(ModalResult::No);
    form.acRestoreExecute();
    EXPECT_EQ(form.ERutaBD->text().toStdString(), propuesta);  // stays after "No"
    const auto& ask = dialogs.Calls().back();
    EXPECT_EQ(ask.caption, "Restaurando backup");
    EXPECT_EQ(ask.text, "El backup se restaurará sobre 0.0.0.0/3050:" + propuesta +
                            ".\n¿Quiere continuar?\n\n");
    EXPECT_EQ(ask.buttons, ui::mbYesNoCancel);

    EXPECT_EQ(Restaura(form, copia), "Restauración acabada con éxito!");
    EXPECT_EQ(form.EDescripcion->text(), "EMPRESA");
    EXPECT_GT(form.Conexion().GetId(), 0);
    EXPECT_GT(form.Conexion().GetPrefijoCfg(), 0);
    EXPECT_EQ(form.lbPrefijo->text(), "(" + QString::number(form.Conexion().GetPrefijoCfg()) + ")");
  });
  EXPECT_GT(
      Count(propuesta, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CONFIG'"), 0);
}

TEST_F(DatosConexionTest, AnEditedConnectionKeepsItsNumberOnRestore) {
  const std::string copia = Copia("OTRA.FBK");
  conexion.SetPath(Work("OTRA.FDB"));
  Edit([&](TFDatosConexion& form) {
    Restaura(form, copia);
    EXPECT_EQ(form.Conexion().GetId(), 4);
    EXPECT_EQ(form.EDescripcion->text(), "Empresa");
  });
  EXPECT_TRUE(fs::exists(Work("OTRA.FDB")));
}

TEST_F(DatosConexionTest, GeneratedDatabaseGoesToThePathAndNamesAnEmptyDescription) {
  InstallDatabaseZip();
  conexion.SetDescripcion("");
  conexion.SetPath("");
  const std::string bin = Work("bin");
  fs::create_directories(bin);
  Edit([&](TFDatosConexion& form) {
    dialogs.ExpectForm([&](ui::ModalForm& modal) {
      auto& generador = static_cast<TFGeneraBD&>(modal);
      EXPECT_EQ(generador.Servidor, "0.0.0.0");
      EXPECT_EQ(generador.Puerto, 3050);
      EXPECT_EQ(FGeneraBD, &generador);
      generador.SetCarpetaEjecutable(bin);
      generador.EditDirectorio->setText(QString::fromStdString(Work()));
      generador.EditAlias->setText("GENERADA");
      dialogs.Expect(ModalResult::OK);
      generador.acGenerarDBExecute();
      return ModalResult::Cancel;
    });
    form.acGenerarDBExecute();
    EXPECT_EQ(form.ERutaBD->text().toStdString(), Work("GENERADA.FDB"));
    EXPECT_EQ(form.EDescripcion->text(), "GENERADA");
  });
}

// The generator and the restore's windows take the keyboard while they are
// up; when they go the editor has it back, in the field the user goes on
// with: the description while it is empty, else the path.
TEST_F(DatosConexionTest, AfterGenerarBDOrARestoreTheEditorHasTheKeyboardBack) {
  const std::string copia = Work("VACIA.FBK");
  struct Caso {
    const char* accion;
    const char* descripcion;
  } casos[] = {{"generar", "Empresa"}, {"generar", ""}, {"restaurar", "Empresa"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.accion) + " con descripción '" + c.descripcion + "'");
    conexion.SetDescripcion(c.descripcion);
    Edit([&](TFDatosConexion& form) {
      // Another window of the program takes the keyboard and goes away, as
      // the generator, the file dialog and the restore's progress do.
      QDialog otra(&form);
      const auto ventanaQueSeVa = [&] {
        EXPECT_TRUE(testing_support::ShowActive(&otra));
        otra.hide();
      };
      form.btnGenerar->setFocus();
      if (std::string(c.accion) == "generar") {
        dialogs.ExpectForm([&](ui::ModalForm&) {
          ventanaQueSeVa();
          return ModalResult::Cancel;
        });
        form.acGenerarDBExecute();
      } else {
        ventanaQueSeVa();
        dialogs.ExpectPath(copia).Expect(ModalResult::No);
        form.acRestoreExecute();
      }
      QWidget* esperado = *c.descripcion ? static_cast<QWidget*>(form.ERutaBD) : form.EDescripcion;
      EXPECT_TRUE(testing_support::WaitFor([&] { return form.isActiveWindow(); }));
      EXPECT_EQ(QApplication::focusWidget(), esperado);
      form.btnClose->click();
    });
  }
}

// A restore's window stays up after its result box, with the lines the
// restore listed, until the user closes it, as the generator stays until
// its "Cerrar"; then the editor has the keyboard back, in the path. So after
// a restore that fails and after one that succeeds.
TEST_F(DatosConexionTest, TheRestoresWindowStaysUntilClosedThenTheEditorHasTheKeyboard) {
  const std::string rota = Work("ROTA.FBK");
  std::ofstream(rota) << "no es una copia";
  struct Caso {
    std::string copia;
    std::string caja;  // how the result box starts
  } casos[] = {{rota, "Excepción haciendo restauración: "},
               {Copia("BUENA.FBK"), "Restauración acabada con éxito!"}};
  conexion.SetPath(Work("RESTAURADA.FDB"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caja);
    Edit([&](TFDatosConexion& form) {
      std::vector<std::string> lineas;
      EXPECT_EQ(Restaura(form, c.copia, &lineas).rfind(c.caja, 0), 0u);
      EXPECT_EQ(dialogs.Pending(), 0u);
      EXPECT_EQ(dialogs.Calls().back().text, "FIBBackup");
      EXPECT_FALSE(lineas.empty());
      EXPECT_EQ(FIBBackup, nullptr);
      EXPECT_TRUE(testing_support::WaitFor([&] { return form.isActiveWindow(); }));
      EXPECT_EQ(QApplication::focusWidget(), form.ERutaBD);
      form.btnClose->click();
    });
  }
}

// The restored database gets a fresh configuration number, which names the
// INI pair the restore copies its settings to; the working copy takes it only
// when the restore succeeded. One that fails, is refused or is not confirmed
// leaves the connection on its own number, the one its settings are under,
// also once the editor is confirmed.
TEST_F(DatosConexionTest, OnlyASuccessfulRestoreGivesTheConnectionAFreshConfigurationNumber) {
  const std::string rota = Work("ROTA.FBK");
  std::ofstream(rota) << "no es una copia";
  const std::string buena = ConAjustes(Copia("BUENA.FBK"));
  struct Caso {
    const char* restauracion;
    std::string copia;
    std::string ruta;
    ModalResult respuesta;  // to "El backup se restaurará sobre …"
    std::string caja;       // how the result box starts
    bool numerosNuevos;
  } casos[] = {
      {"fallida", rota, Work("RESTAURADA.FDB"), ModalResult::Yes,
       "Excepción haciendo restauración: ", false},
      {"rehusada", buena, Work("NO_EXISTE/RESTAURADA.FDB"), ModalResult::Yes,
       "No existe la carpeta de destino de la restauración", false},
      {"no confirmada", buena, Work("RESTAURADA.FDB"), ModalResult::No, "", false},
      {"con éxito", buena, Work("RESTAURADA.FDB"), ModalResult::Yes,
       "Restauración acabada con éxito!", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.restauracion);
    conexion.SetId(4);
    conexion.SetPrefijoCfg(7);
    conexion.SetPath(c.ruta);
    const int resultado = Edit([&](TFDatosConexion& form) {
      EXPECT_EQ(form.lbPrefijo->text(), "(7)");
      dialogs.ExpectPath(c.copia).Expect(c.respuesta);
      if (c.respuesta == ModalResult::Yes)
        dialogs.Expect(ModalResult::OK).ExpectForm(CierraRestauracion());
      form.acRestoreExecute();
      EXPECT_EQ(dialogs.Pending(), 0u);
      if (!c.caja.empty()) {
        ASSERT_GE(dialogs.Calls().size(), 2u);
        EXPECT_EQ(dialogs.Calls().end()[-2].text.rfind(c.caja, 0), 0u)
            << dialogs.Calls().end()[-2].text;
      }
      const int prefijo = form.Conexion().GetPrefijoCfg();
      EXPECT_EQ(form.Conexion().GetId(), 4);
      if (c.numerosNuevos) {
        EXPECT_GT(prefijo, 0);
        EXPECT_NE(prefijo, 7);
      } else {
        EXPECT_EQ(prefijo, 7);
      }
      EXPECT_EQ(form.lbPrefijo->text(), "(" + QString::number(prefijo) + ")");
      form.acOkExecute();
    });
    EXPECT_EQ(resultado, 1);
    EXPECT_EQ(conexion.GetId(), 4);
    EXPECT_EQ(conexion.GetPrefijoCfg() != 7, c.numerosNuevos) << conexion.GetPrefijoCfg();
  }
}

// The backups a user makes, each restored from the editor and confirmed: the
// connection takes a fresh configuration number only when the backup's
// settings were copied to it. A backup that carries none (Spar's question
// makes it without an INI file name) or whose copies cannot be read leaves
// the connection on its own number, reading the settings it had, and the
// restore's list says so; none of its settings is copied, so no number is
// left holding half of them.
TEST_F(DatosConexionTest, ARestoreMovesTheCompanyToAFreshNumberOnlyWithTheBackupsSettings) {
  const std::string origen = Work("EMPRESA.FDB");
  fs::copy_file(TestDatabase::Get().NewCompanyDatabase(), origen);
  fs::create_directories(CarpetaComun());
  fs::create_directories(CarpetaUsuario());
  const auto escribeAjustes = [&](const std::string& usuario, const std::string& begano) {
    config_test::WriteText(CarpetaComun() + "/7KWOB.ini",
                           "[Ulvestra]\nBeganoPath=" + begano + "\n");
    config_test::WriteText(CarpetaUsuario() + "/7KWOB.ini",
                           "[General]\nUltimoUsuario=" + usuario + "\n");
  };
  // What the login and Begano's window read for the company of `prefijo`.
  const auto ajustesDe = [&](int prefijo) {
    TConfigAlmacen config(folders.CommonFile("KWOB.ini"));
    config.SetRutaIniUsuario(folders.UserFile("KWOB.ini"));
    config.SetRutaIniEmpresa(CarpetaComun() + "/" + std::to_string(prefijo) + "KWOB.ini");
    config.SetRutaIniEmpresaUsuario(CarpetaUsuario() + "/" + std::to_string(prefijo) + "KWOB.ini");
    return config.GetUltimoUsuario() + " " + config.GetBeganoPath();
  };
  // The company's INI files under any number but its own.
  const auto otrosAjustes = [&] {
    std::vector<std::string> nombres;
    for (const std::string& carpeta : {CarpetaComun(), CarpetaUsuario()})
      for (const auto& entrada : fs::directory_iterator(carpeta)) {
        const std::string nombre = entrada.path().filename().string();
        if (nombre != "7KWOB.ini" && nombre.find("KWOB.ini") != std::string::npos)
          nombres.push_back(nombre);
      }
    return nombres;
  };
  const std::string seQueda =
      "la empresa conserva su número de configuración y sus ajustes actuales.";

  struct Caso {
    const char* copia;
    QString prefijo;  // of the backup dialog that makes it
    QString nombreIni;
    bool ilegible;  // the copy of the common settings beside it cannot be read
    bool numeroNuevo;
    std::string ajustes;      // read after "Aceptar"
    std::string ultimaLinea;  // of the restore's list; empty: the engine's own
  } casos[] = {
      {"desde el editor, con sus ajustes", "7", "KWOB.ini", false, true, "kelpo /begano-copia", ""},
      {"desde la pregunta de Spar", "", "", false, false, "ana /begano-actual",
       "La copia no trae los ajustes de la empresa: " + seQueda},
      {"con una copia de los ajustes que no se puede leer", "7", "KWOB.ini", true, false,
       "ana /begano-actual",
       "La copia no trae todos los ajustes de la empresa, así que no se ha copiado ninguno: " +
           seQueda},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.copia);
    const std::string copia = Work("EMPRESA.COPIA.FBK");
    for (const char* tipo : {".general.KWOB.ini", ".user.KWOB.ini"}) fs::remove_all(copia + tipo);
    // What an earlier case restored under a fresh number.
    for (const std::string& carpeta : {CarpetaComun(), CarpetaUsuario()})
      for (const auto& entrada : fs::directory_iterator(carpeta))
        if (entrada.path().filename() != "7KWOB.ini") fs::remove(entrada.path());
    escribeAjustes("kelpo", "/begano-copia");
    {
      TFIBBackup backup(nullptr, QString::fromStdString(origen), 'B', nullptr, c.prefijo,
                        c.nombreIni);
      dialogs.Clear();
      dialogs.Expect(ModalResult::OK).ExpectPath(copia).Expect(ModalResult::OK);
      backup.acBackupExecute();
      ASSERT_EQ(dialogs.Calls().back().text, "Backup acabado con éxito!");
      if (c.nombreIni.isEmpty()) {
        // Spar's backup: with no INI file name there is nothing to copy.
        EXPECT_EQ(backup.lvStatus->Cell(backup.lvStatus->ItemCount() - 1, 0).toStdString(),
                  "La copia no lleva los ajustes de la empresa: no se ha indicado su fichero de "
                  "configuración.");
      }
    }
    if (c.ilegible) {
      fs::remove(copia + ".general.KWOB.ini");
      fs::create_directory(copia + ".general.KWOB.ini");
    }
    // The company's settings as they are when the backup is restored.
    escribeAjustes("ana", "/begano-actual");

    conexion.SetId(4);
    conexion.SetPrefijoCfg(7);
    conexion.SetPath(Work("RESTAURADA.FDB"));
    std::vector<std::string> lineas;
    const int resultado = Edit([&](TFDatosConexion& form) {
      dialogs.Clear();
      EXPECT_EQ(Restaura(form, copia, &lineas), "Restauración acabada con éxito!");
      EXPECT_EQ(dialogs.Pending(), 0u);
      EXPECT_EQ(form.lbPrefijo->text(),
                "(" + QString::number(form.Conexion().GetPrefijoCfg()) + ")");
      form.acOkExecute();
    });
    EXPECT_EQ(resultado, 1);
    EXPECT_EQ(conexion.GetId(), 4);
    EXPECT_EQ(conexion.GetPrefijoCfg() != 7, c.numeroNuevo) << conexion.GetPrefijoCfg();
    EXPECT_GT(conexion.GetPrefijoCfg(), 0);
    EXPECT_EQ(ajustesDe(conexion.GetPrefijoCfg()), c.ajustes);
    // The settings under the company's own number are untouched either way.
    EXPECT_EQ(ajustesDe(7), "ana /begano-actual");
    ASSERT_GE(lineas.size(), 2u);
    if (c.numeroNuevo) {
      for (const std::string& linea : lineas)
        EXPECT_EQ(linea.find("ajustes"), std::string::npos) << linea;
    } else {
      EXPECT_EQ(lineas.back(), c.ultimaLinea);
      EXPECT_EQ(otrosAjustes(), std::vector<std::string>{});
    }
    if (c.ilegible) {
      // Named with the reason; the readable one of the pair is not copied.
      const std::string& linea = lineas.end()[-2];
      EXPECT_EQ(
          linea.rfind(
              "No se ha podido copiar " + copia + ".general.KWOB.ini a " + CarpetaComun() + "/", 0),
          0u)
          << linea;
      EXPECT_TRUE(linea.ends_with("KWOB.ini: Is a directory")) << linea;
    }
  }
}

// The generator's window stays up after its result box, until the user
// closes it, as the restore's does: its "Generar BD" is off, since the
// database is made; then the editor has the generated path and the keyboard
// back, in the path.
TEST_F(DatosConexionTest, TheGeneratorsWindowStaysUntilClosedThenTheEditorHasTheKeyboard) {
  InstallDatabaseZip();
  conexion.SetPath("");
  const std::string bin = Work("bin");
  fs::create_directories(bin);
  Edit([&](TFDatosConexion& form) {
    dialogs.ExpectForm([&](ui::ModalForm& modal) {
      auto& generador = dynamic_cast<TFGeneraBD&>(modal);
      generador.open();  // shown modally over the editor, as the program shows it
      generador.SetCarpetaEjecutable(bin);
      generador.EditDirectorio->setText(QString::fromStdString(Work()));
      generador.EditAlias->setText("QUEDA");
      dialogs.Expect(ModalResult::OK);
      generador.btnGeneraBD->click();
      EXPECT_EQ(dialogs.Calls().back().text.rfind(
                    "LA BASE DE DATOS SE HA GENERADO O MODIFICADO CORRECTAMENTE!", 0),
                0u);
      EXPECT_TRUE(generador.isVisible());
      EXPECT_TRUE(generador.isModal());
      EXPECT_FALSE(generador.btnGeneraBD->isEnabled());
      generador.btnClose->click();
      EXPECT_FALSE(generador.isVisible());
      return ModalResult::Cancel;
    });
    form.acGenerarDBExecute();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(FGeneraBD, nullptr);
    EXPECT_EQ(form.ERutaBD->text().toStdString(), Work("QUEDA.FDB"));
    EXPECT_TRUE(testing_support::WaitFor([&] { return form.isActiveWindow(); }));
    EXPECT_EQ(QApplication::focusWidget(), form.ERutaBD);
    form.btnClose->click();
  });
}

// The chooser with this editor: a confirmed edit updates the row it came from.
TEST_F(DatosConexionTest, ConfirmedFromTheChooserItUpdatesThatRow) {
  auto exec = [&](const std::string& text, const std::string& logo = {}) {
    db::Transaction tr(sistema);
    db::Statement s(sistema, tr);
    s.SetSQL(text);
    if (s.FindParam("LOGO")) s.ParamByName("LOGO").SetBytes(logo);
    s.ExecQuery();
    tr.Commit();
  };
  exec("DELETE FROM CONEXIONBD");
  exec(
      "INSERT INTO CONEXIONBD (ID, DESCRIPCION, IP, PORT, PATH, PREFIJOCFG, LOGOEMPRESA, ORDEN) "
      "VALUES (7, 'Antes', '0.0.0.0', 3050, '/datos/E.FDB', 3, :LOGO, 1)",
      config_test::ReadText(Picture("logo.png")));
  {
    db::Transaction tranChooser(sistema, {"read_committed", "rec_version", "nowait"});
    TConfigAlmacen config(folders.CommonFile("KWOB.ini"));
    config.SetRutaIniUsuario(folders.UserFile("KWOB.ini"));
    TFSeleccionaBD2 chooser(nullptr, sistema, tranChooser, config);
    chooser.SetEditorConexion(TFDatosConexion::Editor(sistema, tranChooser, nullptr));
    chooser.show();
    QApplication::processEvents();
    chooser.lvBD->item(0)->setSelected(true);
    dialogs.ExpectForm([&](ui::ModalForm& modal) {
      auto& editor = static_cast<TFDatosConexion&>(modal);
      EXPECT_TRUE(testing_support::ShowActive(&editor));
      EXPECT_EQ(editor.lbPrefijo->text(), "(3)");
      EXPECT_TRUE(editor.TieneLogo());
      editor.EDescripcion->setText("Después");
      editor.acCancelImgExecute();
      editor.acOkExecute();
      return ui::ModalResultFromCode(editor.ResultCode());
    });
    chooser.acEditConn->trigger();
    EXPECT_EQ(chooser.lvBD->item(0)->text(), "Después");
  }
  db::Transaction tr(sistema);
  db::Query q(sistema, tr);
  q.SetSQL("SELECT DESCRIPCION, LOGOEMPRESA FROM CONEXIONBD WHERE ID = 7");
  q.Open();
  EXPECT_EQ(q.FieldByName("DESCRIPCION").AsString(), "Después");
  EXPECT_TRUE(q.FieldByName("LOGOEMPRESA").IsNull());
  tr.Rollback();
  exec("DELETE FROM CONEXIONBD");
}

// A restore target whose folder holds ":" is refused before the question,
// as the OK button refuses it.
TEST_F(DatosConexionTest, ARestoreOverAPathWithAColonIsRefusedBeforeTheQuestion) {
  conexion.SetPath("/datos/copia:1/E.FDB");
  Edit([&](TFDatosConexion& form) {
    dialogs.ExpectPath(Work("E.FBK")).Expect(ModalResult::OK);
    form.acRestoreExecute();
    ASSERT_EQ(dialogs.Calls().size(), 3u);  // the form, the picker, the refusal
    EXPECT_EQ(dialogs.Calls()[2].caption, "Restaurando backup");
    EXPECT_EQ(dialogs.Calls()[2].text.rfind(
                  "La ruta de la base de datos \"/datos/copia:1/E.FDB\" lleva el carácter", 0),
              0u);
    EXPECT_EQ(form.Conexion().GetId(), 4);  // no number handed out for it
  });
}

}  // namespace
