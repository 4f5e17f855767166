/*
 * Tests the database-connection chooser against the shared system database's CONEXIONBD table. It
 * covers listing rows with a count in the status bar, adding a connection with the next free id,
 * prefix and order, editing, and reordering by drop. It also covers setting the default kept in
 * the user ini, deleting with confirmation, Execute handing back the chosen connection, and logo
 * fitting. Each test seeds committed rows with AddRow, builds the form on tranSis_ and config_,
 * drives its actions, then reads the table, ini and widgets. Some tests hold a second transaction
 * as another workstation would.
 */
#include "config/forms/uFSeleccionaBD2.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "config/ConfigAlmacen.h"
#include "config/ConjuntoConexiones.h"
#include "config/forms/uFDatosConexion.h"
#include "model/core/Numeracion.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "tests/config/ConfigTestFolders.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"
#include "util/AppFolders.h"
#include "util/VistaPaths.h"
#include "util/widgets/ImageList.h"

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TestDatabase;

// Encodes the image as PNG bytes in memory, the form AddRow stores in LOGOEMPRESA.
std::string Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// The shared system database's CONEXIONBD, emptied before and after each test
// (the chooser commits its changes), the data folders of the test and the
// module settings over them.
class SeleccionaBD2Test : public testing::Test {
protected:
  // Data paths go under the ERP subfolder and the user ini into the test's folder, so defaults
  // written by the form land where DefaultInIni reads them.
  SeleccionaBD2Test() {
    testing_support::QtApp();
    TVistaPaths::GetInstance().SetSubFolder(AppFolders::SubFolderERP());
    config_.SetRutaIniUsuario(folders_.UserFile("KWOB.ini"));
    Exec("DELETE FROM CONEXIONBD");
  }
  // Rolls back whatever the form left open before the cleanup DELETE, so that delete does not meet
  // the form's pending changes.
  ~SeleccionaBD2Test() override {
    if (tranSis_.InTransaction()) tranSis_.Rollback();
    Exec("DELETE FROM CONEXIONBD");
  }

  // Runs in its own transaction and commits, so the form's read_committed transaction sees the
  // change at once.
  void Exec(const std::string& text) {
    db::Transaction tr(system_);
    db::Statement s(system_, tr);
    s.SetSQL(text);
    s.ExecQuery();
    tr.Commit();
  }
  // Every row gets the same IP and port. For id 1 the description is 'Empresa 1', and the path is
  // stored quoted with doubled backslashes, which Execute hands back as C:\DATOS\E1.FDB.
  void AddRow(int id, int prefijo, int orden, const std::string& logo = {}) {
    db::Transaction tr(system_);
    db::Statement s(system_, tr);
    s.SetSQL(
        "INSERT INTO CONEXIONBD (ID, DESCRIPCION, IP, PORT, PATH, PREFIJOCFG, LOGOEMPRESA, ORDEN) "
        "VALUES (:ID, :D, '10.0.0.9', 3051, :PATH, :P, :LOGO, :O)");
    s.ParamByName("ID").SetInteger(id);
    s.ParamByName("D").SetString("Empresa " + std::to_string(id));
    s.ParamByName("PATH").SetString(R"("C:\\DATOS\\E)" + std::to_string(id) + R"(.FDB")");
    s.ParamByName("P").SetInteger(prefijo);
    // No logo is stored as NULL, not as an empty blob.
    if (logo.empty())
      s.ParamByName("LOGO").SetNull();
    else
      s.ParamByName("LOGO").SetBytes(logo);
    s.ParamByName("O").SetInteger(orden);
    s.ExecQuery();
    tr.Commit();
  }
  // A column of a row as another program would read it now (-1: no row).
  int Stored(int id, const std::string& column) {
    db::Transaction tr(system_);
    db::Query q(system_, tr);
    q.SetSQL("SELECT " + column + " FROM CONEXIONBD WHERE ID = :ID");
    q.ParamByName("ID").SetInteger(id);
    q.Open();
    return q.IsEmpty() ? -1 : q.FieldByName(column).AsInteger();
  }
  int Rows() {
    db::Transaction tr(system_);
    db::Query q(system_, tr);
    q.SetSQL("SELECT COUNT(*) FROM CONEXIONBD");
    q.Open();
    return q.Fields(0).AsInteger();
  }
  // -99 marks a missing key, apart from the -1 the form writes when it clears the default.
  int DefaultInIni() {
    TIniFile ini(folders_.UserFile("KWOB.ini"));
    return ini.ReadInteger("DATOS", "ConexionDefecto", -99);
  }
  // The form shown, as the modal run shows it.
  std::unique_ptr<TFSeleccionaBD2> Shown() {
    // processEvents lets the shown form finish loading its list before the test reads it.
    auto form = std::make_unique<TFSeleccionaBD2>(nullptr, system_, tranSis_, config_);
    form->show();
    QApplication::processEvents();
    return form;
  }
  // Clearing first leaves exactly the given row selected, since setSelected only adds to the
  // selection.
  static void Select(TFSeleccionaBD2& form, int row) {
    form.lvBD->clearSelection();
    form.lvBD->item(row)->setSelected(true);
  }
  static QString Status(TFSeleccionaBD2& form) { return form.sbBaseMain->currentMessage(); }
  // The editor answers OK after setting the description and path.
  void EditorAnswersOk(const std::string& descripcion) {
    // descripcion is copied into the callback because it runs later, inside the action's modal
    // run.
    dialogs_.ExpectForm([descripcion](ui::ModalForm& form) {
      auto& editor = dynamic_cast<TFDatosConexion&>(form);
      EXPECT_TRUE(testing_support::ShowActive(&editor));
      editor.EDescripcion->setText(QString::fromStdString(descripcion));
      editor.ERutaBD->setText("/datos/nueva.fdb");
      editor.acOkExecute();
      return ui::ModalResultFromCode(editor.ResultCode());
    });
  }

  // Declaration order matters: folders_ must exist before config_ uses its file, and system_
  // before tranSis_ is built on it.
  config_test::Folders folders_;
  ScriptedDialogs dialogs_;
  db::Database& system_ = TestDatabase::Get().System();
  // nowait makes a lock conflict fail at once instead of blocking, which the retry and
  // failed-delete tests rely on.
  db::Transaction tranSis_{system_, {"read_committed", "rec_version", "nowait"}};
  TConfigAlmacen config_{folders_.CommonFile("KWOB.ini")};
};

// Ids 1, 2, 4 and prefixes 1, 2, 5 leave 3 as the first gap in each, and the highest order 3 gives
// 4.
TEST_F(SeleccionaBD2Test, NewConnectionTakesTheFreeNumbersAndItsFolder) {
  AddRow(1, 1, 1);
  AddRow(2, 2, 2);
  AddRow(4, 5, 3);
  auto form = Shown();
  EXPECT_EQ(form->windowTitle(), "Selección de Base de Datos");
  EXPECT_EQ(Status(*form), "3 bases de datos disponibles");

  EditorAnswersOk("Nueva empresa");
  form->acNewConn->trigger();
  EXPECT_EQ(Stored(3, "PREFIJOCFG"), 3);
  EXPECT_EQ(Stored(3, "ORDEN"), 4);
  EXPECT_FALSE(tranSis_.InTransaction());
  // The folder's suffix 3 is the number just given to the new connection.
  EXPECT_TRUE(std::filesystem::is_directory(TVistaPaths::GetInstance().GetCommonDataFolder() +
                                            "/Formatos BD3"));
  EXPECT_EQ(Status(*form), "4 bases de datos disponibles");
  ASSERT_EQ(form->lvBD->selectedItems().size(), 1);
  EXPECT_EQ(form->lvBD->selectedItems().at(0)->text(), "Nueva empresa");
  EXPECT_TRUE(form->acOk->isEnabled());

  // An editor closed without OK adds nothing.
  dialogs_.Expect(ui::ModalResult::Cancel);
  form->acNewConn->trigger();
  EXPECT_EQ(Rows(), 4);
}

TEST_F(SeleccionaBD2Test, ANumberTakenMeanwhileByAnotherWorkstationIsProposedAgain) {
  AddRow(1, 1, 1);
  auto form = Shown();
  // Another workstation is storing connection 2 and commits while this one
  // waits to try again.
  db::Transaction otra(system_, {"read_committed", "rec_version", "nowait"});
  db::Statement alta(system_, otra);
  alta.SetSQL("INSERT INTO CONEXIONBD (ID, PREFIJOCFG, ORDEN) VALUES (2, 7, 2)");
  alta.ExecQuery();
  // The previous settings are kept to restore them; the wait hook replaces a real sleep, counts
  // the waits, and commits the other insert on the first one.
  const TNumeracion::Reintentos previos = TNumeracion::ReintentosPorDefecto();
  int esperas = 0;
  TNumeracion::Reintentos rapidos;
  rapidos.esperar = [&](std::chrono::milliseconds) {
    ++esperas;
    if (otra.InTransaction()) otra.Commit();
  };
  TNumeracion::SetReintentosPorDefecto(rapidos);

  EditorAnswersOk("Nueva empresa");
  form->acNewConn->trigger();
  // Restored right after the trigger so later tests wait as usual.
  TNumeracion::SetReintentosPorDefecto(previos);

  EXPECT_EQ(esperas, 1);
  EXPECT_EQ(Stored(2, "PREFIJOCFG"), 7);
  // After the retry the form proposes again: id 3, while prefix 2 is still free because the other
  // row took 7.
  EXPECT_EQ(Stored(3, "PREFIJOCFG"), 2);
  EXPECT_FALSE(tranSis_.InTransaction());
  EXPECT_EQ(dialogs_.Calls().size(), 1u);  // the editor only: no error box
}

TEST_F(SeleccionaBD2Test, ACancelledEditWritesNothingAndLeavesNoTransactionOpen) {
  AddRow(1, 1, 1);
  auto form = Shown();
  Select(*form, 0);
  ASSERT_TRUE(form->acEditConn->isEnabled());
  dialogs_.Expect(ui::ModalResult::Cancel);
  form->acEditConn->trigger();
  EXPECT_FALSE(tranSis_.InTransaction());
  EXPECT_EQ(form->lvBD->item(0)->text(), "Empresa 1");

  EditorAnswersOk("Otra");
  form->acNewConn->trigger();
  EXPECT_EQ(Rows(), 2);

  // A confirmed edit is written and the row stays selected.
  Select(*form, 0);
  EditorAnswersOk("Empresa uno");
  form->acEditConn->trigger();
  EXPECT_EQ(form->lvBD->item(0)->text(), "Empresa uno");
  EXPECT_TRUE(form->lvBD->item(0)->isSelected());
  EXPECT_EQ(Stored(1, "ORDEN"), 1);
}

TEST_F(SeleccionaBD2Test, DroppingReordersTheTable) {
  AddRow(1, 1, 1);
  AddRow(2, 2, 2);
  AddRow(3, 3, 3);
  auto form = Shown();
  const QPoint first = form->lvBD->visualItemRect(form->lvBD->item(0)).center();

  // Onto empty space nothing moves.
  Select(*form, 1);
  // Bottom-left of the viewport, below the three items; the assert proves it is empty before the
  // drop is tried.
  const QPoint empty(5, form->lvBD->viewport()->height() - 3);
  ASSERT_EQ(form->lvBD->itemAt(empty), nullptr);
  EXPECT_FALSE(form->lvBDDragOver(empty));
  form->lvBDDragDrop(empty);
  EXPECT_EQ(Stored(1, "ORDEN"), 1);
  EXPECT_EQ(Stored(2, "ORDEN"), 2);

  // Dropping row 1 (Empresa 2) onto the first item swaps their orders to 1 and 2, leaves 3 alone,
  // and shows Empresa 2 first.
  EXPECT_TRUE(form->lvBDDragOver(first));
  form->lvBDDragDrop(first);
  EXPECT_EQ(Stored(2, "ORDEN"), 1);
  EXPECT_EQ(Stored(1, "ORDEN"), 2);
  EXPECT_EQ(Stored(3, "ORDEN"), 3);
  EXPECT_EQ(form->lvBD->item(0)->text(), "Empresa 2");
  EXPECT_FALSE(tranSis_.InTransaction());
}

TEST_F(SeleccionaBD2Test, DefaultConnectionAndDeletingIt) {
  AddRow(1, 1, 1);
  AddRow(2, 2, 2);
  AddRow(3, 3, 3);
  auto form = Shown();
  Select(*form, 1);
  form->acSetDefault->trigger();
  EXPECT_EQ(DefaultInIni(), 2);
  // kRolEstado is 0 on the default row and -1 on the others, as these checks show.
  EXPECT_EQ(form->lvBD->item(1)->data(TFSeleccionaBD2::kRolEstado).toInt(), 0);
  EXPECT_EQ(form->lvBD->item(0)->data(TFSeleccionaBD2::kRolEstado).toInt(), -1);
  EXPECT_TRUE(form->acSetDefault->isChecked());

  // Again on the default clears it; once more sets it back.
  form->acSetDefault->trigger();
  EXPECT_EQ(DefaultInIni(), -1);
  EXPECT_EQ(form->lvBD->item(1)->data(TFSeleccionaBD2::kRolEstado).toInt(), -1);
  form->acSetDefault->trigger();
  EXPECT_EQ(DefaultInIni(), 2);

  // Deleting another connection leaves the default; a "No" deletes nothing.
  Select(*form, 2);
  dialogs_.Expect(ui::ModalResult::No);
  form->acDelConn->trigger();
  EXPECT_EQ(Rows(), 3);
  dialogs_.Expect(ui::ModalResult::Yes);
  form->acDelConn->trigger();
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(DefaultInIni(), 2);
  // Entry 0 is the first confirmation, the one answered No.
  const auto& question = dialogs_.Calls().at(0);
  EXPECT_EQ(question.caption, "Selección de Base de Datos");
  EXPECT_EQ(question.text, "¿Está seguro de eliminar la(s) conexión(es) seleccionada(s)?");
  EXPECT_EQ(question.icon, ui::MsgIcon::Question);
  EXPECT_EQ(question.buttons, ui::mbYesNoCancel);
  EXPECT_EQ(question.defaultButton, ui::mbNo);

  // With connection 3 gone, index 1 is connection 2, the default, so deleting it also writes -1 to
  // the ini.
  Select(*form, 1);
  dialogs_.Expect(ui::ModalResult::Yes);
  form->acDelConn->trigger();
  EXPECT_EQ(Stored(2, "ID"), -1);
  EXPECT_EQ(DefaultInIni(), -1);
  EXPECT_EQ(Status(*form), "1 bases de datos disponibles");
}

TEST_F(SeleccionaBD2Test, AFailedDeleteIsShownAndTheOthersGoOn) {
  AddRow(1, 1, 1);
  AddRow(2, 2, 2);
  AddRow(3, 3, 3);
  config_.SetConexionDefecto(2);
  // Another workstation holds row 2.
  db::Transaction otra(system_, {"read_committed", "rec_version", "nowait"});
  db::Statement bloqueo(system_, otra);
  bloqueo.SetSQL("UPDATE CONEXIONBD SET DESCRIPCION = 'ocupada' WHERE ID = 2");
  bloqueo.ExecQuery();

  auto form = Shown();
  Select(*form, 0);
  form->lvBD->item(1)->setSelected(true);
  // Yes answers the confirmation and OK the error box, in that order.
  dialogs_.Expect(ui::ModalResult::Yes).Expect(ui::ModalResult::OK);
  form->acDelConn->trigger();
  // Rolled back only after the delete, so row 2 survives and the default still points at a real
  // row.
  otra.Rollback();

  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  const auto& error = dialogs_.Calls().at(1);
  EXPECT_EQ(error.caption, "Error");
  EXPECT_EQ(error.icon, ui::MsgIcon::Stop);
  // rfind at position 0 checks that the text starts with the heading; the next check requires the
  // database error after it.
  EXPECT_EQ(error.text.rfind("Eliminar - Conexión BD\n\n", 0), 0u) << error.text;
  EXPECT_GT(error.text.size(), std::string("Eliminar - Conexión BD\n\n").size());
  EXPECT_EQ(Stored(1, "ID"), -1);
  EXPECT_EQ(Stored(2, "ID"), 2);
  EXPECT_EQ(DefaultInIni(), 2);  // its row is still there
  EXPECT_FALSE(tranSis_.InTransaction());
  EXPECT_EQ(Status(*form), "2 bases de datos disponibles");
  // The busy cursor must be restored even though one delete failed.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SeleccionaBD2Test, ExecuteHandsBackTheChoiceOnlyAfterOk) {
  AddRow(1, 7, 1);
  std::string ip = "antes", path = "antes", descripcion = "antes", prefijo = "antes";
  int port = -1;
  {
    TFSeleccionaBD2 form(nullptr, system_, tranSis_, config_);
    dialogs_.ExpectForm([](ui::ModalForm& modal) {
      auto& f = dynamic_cast<TFSeleccionaBD2&>(modal);
      f.show();
      f.lvBD->item(0)->setSelected(true);
      f.acOk->trigger();
      return ui::ModalResultFromCode(f.ResultCode());
    });
    EXPECT_EQ(form.Execute(ip, port, path, descripcion, prefijo), 1);
  }
  EXPECT_EQ(ip, "10.0.0.9");
  EXPECT_EQ(port, 3051);
  EXPECT_EQ(path, R"(C:\DATOS\E1.FDB)");
  EXPECT_EQ(descripcion, "Empresa 1");
  // The prefix comes back as text, '7'.
  EXPECT_EQ(prefijo, "7");

  ip = path = descripcion = prefijo = "antes";
  port = -1;
  TFSeleccionaBD2 form(nullptr, system_, tranSis_, config_);
  dialogs_.ExpectForm([](ui::ModalForm& modal) {
    auto& f = dynamic_cast<TFSeleccionaBD2&>(modal);
    f.show();
    f.lvBD->item(0)->setSelected(true);
    f.close();
    return ui::ModalResultFromCode(f.ResultCode());
  });
  // Closing without OK returns 2 and leaves every output as it was.
  EXPECT_EQ(form.Execute(ip, port, path, descripcion, prefijo), 2);
  EXPECT_EQ(ip, "antes");
  EXPECT_EQ(port, -1);
  EXPECT_EQ(path, "antes");
  EXPECT_EQ(prefijo, "antes");
}

// A fresh machine runs no database server: where the settings name the
// embedded engine for the system database, a new connection starts on it.
TEST_F(SeleccionaBD2Test, ANewConnectionStartsOnTheSystemDatabasesServer) {
  for (const char* servidor : {"", "0.0.0.0"}) {
    SCOPED_TRACE(servidor);
    if (*servidor) config_.SetIPServidor(servidor);
    const std::string esperado = *servidor ? servidor : "127.0.0.1";
    auto form = Shown();
    std::string propuesto;
    // Each pass queues its own editor answer, so calls from the last pass are dropped first.
    dialogs_.Clear();
    dialogs_.ExpectForm([&](ui::ModalForm& modal) {
      auto& editor = dynamic_cast<TFDatosConexion&>(modal);
      editor.show();
      propuesto = editor.EIPServidorBD->text().toStdString();
      return ui::ModalResult::Cancel;
    });
    form->acNewConn->trigger();
    EXPECT_EQ(propuesto, esperado);
  }
}

// The base form's keyboard rules look at every key first: the connection
// list must get Enter as a list view does, not have the focus moved on.
TEST_F(SeleccionaBD2Test, EnterOnASelectedConnectionChoosesIt) {
  AddRow(1, 1, 1);
  AddRow(2, 2, 2);
  auto form = Shown();
  form->activateWindow();
  // Key events reach the list only once its window is active and the list has focus, so both are
  // awaited before sending.
  ASSERT_TRUE(testing_support::WaitFor([&] { return form->isActiveWindow(); }));
  Select(*form, 1);
  form->lvBD->setFocus();
  ASSERT_TRUE(testing_support::WaitFor([&] { return form->focusWidget() == form->lvBD; }));
  testing_support::SendKey(form->lvBD, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->ResultCode(), 1);

  // Escape still means cancel.
  auto otra = Shown();
  otra->activateWindow();
  ASSERT_TRUE(testing_support::WaitFor([&] { return otra->isActiveWindow(); }));
  Select(*otra, 0);
  otra->lvBD->setFocus();
  testing_support::SendKey(otra->lvBD, Qt::Key_Escape);
  EXPECT_FALSE(otra->isVisible());
  EXPECT_EQ(otra->ResultCode(), 2);
}

TEST_F(SeleccionaBD2Test, AnEmptyListLeavesOnlyClosing) {
  auto form = Shown();
  EXPECT_FALSE(form->lbSinSistema->isVisible());  // the system database is open
  EXPECT_EQ(Status(*form), "0 bases de datos disponibles");
  EXPECT_FALSE(form->acOk->isEnabled());
  EXPECT_FALSE(form->acEditConn->isEnabled());
  EXPECT_FALSE(form->acDelConn->isEnabled());
  EXPECT_FALSE(form->acSetDefault->isEnabled());
  EXPECT_TRUE(form->acNewConn->isEnabled());
  // With nothing selected, neither double-click nor Enter accepts: the form stays open with result
  // 2.
  form->lvBDDblClick();
  testing_support::SendKey(form->lvBD, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->ResultCode(), 2);

  // A list with rows but nothing selected behaves the same.
  AddRow(1, 1, 1);
  form->LoadConexiones(0);
  EXPECT_EQ(form->lvBD->selectedItems().size(), 0);
  testing_support::SendKey(form->lvBD, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(dialogs_.Calls().empty());
}

TEST_F(SeleccionaBD2Test, WithTheSystemDatabaseClosedOnlyCancelRemains) {
  AddRow(1, 1, 1);
  // A database that was never opened gives the form no rows and no way to add one.
  db::Database cerrada;
  db::Transaction tr(cerrada);
  TFSeleccionaBD2 form(nullptr, cerrada, tr, config_);
  form.show();
  EXPECT_EQ(form.lvBD->count(), 0);
  EXPECT_EQ(Status(form), "0 bases de datos disponibles");
  EXPECT_FALSE(form.acNewConn->isEnabled());
  EXPECT_FALSE(form.acOk->isEnabled());
  form.acNewConn->trigger();
  EXPECT_TRUE(dialogs_.Calls().empty());
  // It says why, and closing still works.
  EXPECT_TRUE(form.lbSinSistema->isVisible());
  // The label names the script that starts the system database.
  EXPECT_NE(form.lbSinSistema->text().indexOf("scripts/run.sh"), -1);
  EXPECT_TRUE(form.btnClose->isEnabled());
  form.btnClose->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.ResultCode(), 2);
}

TEST_F(SeleccionaBD2Test, ViewStyleComesBackNextTime) {
  {
    auto form = Shown();
    EXPECT_TRUE(form->rdLVReportStyle->isChecked());
    EXPECT_EQ(form->lvBD->viewMode(), QListView::ListMode);
    // The icon style is kept when the form closes and restored the next time it shows.
    form->rdLVIconStyle->click();
    EXPECT_EQ(form->lvBD->viewMode(), QListView::IconMode);
    EXPECT_TRUE(form->lvBD->dragEnabled());
    form->close();
  }
  auto form = Shown();
  EXPECT_TRUE(form->rdLVIconStyle->isChecked());
  EXPECT_EQ(form->lvBD->viewMode(), QListView::IconMode);
}

// Logos fit inside 123 by 59 within a 128 by 64 cell, keeping their shape. 300x100 is limited by
// width: 123 wide, 123/3 = 41 high. 100x300 is limited by height: 59 high, about 19.7 wide, so 20.
// For 200x99, a width of 123 would give a height over 59, so the height is held at 59 and the
// width drops to 118.
TEST(SeleccionaBD2Logos, FitRule) {
  struct Case {
    QSize logo;
    QSize expected;
  } cases[] = {
      {{300, 100}, {123, 41}},                          // wide: the width fills
      {{30, 10}, {123, 41}},                            // small ones are enlarged alike
      {{100, 300}, {20, 59}},                           // tall: the height fills
      {{123, 59}, {123, 59}},  {{200, 99}, {118, 59}},  // rounding left the height too long
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TFSeleccionaBD2::AjusteLogo(c.logo, 128, 64), c.expected)
        << c.logo.width() << "x" << c.logo.height();
  }
}

// Each cell is filled with the colour of the logo's top-left pixel, so the margins around the
// fitted logo are red here.
TEST_F(SeleccionaBD2Test, LogosAreFittedCentredOnTheirOwnColour) {
  // Red in the top-left corner, green elsewhere.
  QImage ancho(300, 100, QImage::Format_ARGB32);
  ancho.fill(QColor(0, 160, 0));
  QPainter(&ancho).fillRect(0, 0, 30, 20, QColor(200, 0, 0));
  QImage pequeno = ancho.scaled(30, 10);
  AddRow(1, 1, 1, Png(ancho));
  AddRow(2, 2, 2, Png(pequeno));
  AddRow(3, 3, 3);                                                // no logo
  // A PNG signature followed by junk gives bytes that cannot be decoded as an image.
  AddRow(4, 4, 4, std::string("\x89PNG\r\n\x1a\n", 8) + "roto");  // unreadable
  auto form = Shown();
  ASSERT_EQ(form->imlLogos->Count(), 4);

  for (int i : {0, 1}) {
    const QImage image = form->imlLogos->Image(i);
    ASSERT_EQ(image.size(), QSize(128, 64));
    // The logo spans x 2..124 and y 11..51; around it lies its corner's red.
    const QColor fondo = image.pixelColor(0, 0);
    EXPECT_GT(fondo.red(), 150) << i;
    EXPECT_LT(fondo.green(), 60) << i;
    EXPECT_EQ(image.pixelColor(64, 5), fondo) << i;
    EXPECT_EQ(image.pixelColor(64, 60), fondo) << i;
    EXPECT_EQ(image.pixelColor(126, 32), fondo) << i;
    EXPECT_GT(image.pixelColor(64, 14).green(), 120) << i;
    EXPECT_GT(image.pixelColor(64, 48).green(), 120) << i;
    EXPECT_GT(image.pixelColor(122, 32).green(), 120) << i;
  }
  // A row with no logo, or an unreadable one, gets the first image of imlBD64 fitted the same way.
  TImageList esperada(128, 64);
  esperada.Add(form->imlBD64->Image(0));
  EXPECT_EQ(form->imlLogos->Image(2), esperada.Image(0));
  EXPECT_EQ(form->imlLogos->Image(3), esperada.Image(0));
}

}  // namespace
