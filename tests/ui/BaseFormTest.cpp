/*
 * Widget tests of TFBaseForm, the base class of the program's dialogs. Each test builds a form,
 * either TFPrueba with four data-entry controls or TFCaptura, which captures export data instead
 * of writing a file. The test drives the form with keys sent through the application and checks
 * focus, result codes, window placement and export. The fixture points TARVEX_USER_APPDATA at a
 * fresh temporary folder, and releases the TVistaPaths instance before and after each test.
 * Dialogs are answered by ScriptedDialogs, so no test waits on a window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include "platform/ini/IniFile.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/DBGrid.h"
#include "ui/FBaseForm.h"
#include "ui/FormControls.h"
#include "ui/ListView.h"
#include "ui/MemoryTable.h"
#include "ui/ValidateEdit.h"
#include "util/VistaPaths.h"
#include "util/widgets/VclColor.h"

using testing_support::ScriptedDialogs;
using testing_support::SendKey;
using testing_support::ShowActive;

namespace {

// A small dialog as the module's descendants build them.
class TFPrueba : public TFBaseForm {
public:
  // The four controls are created in order under pnBaseMain, and Qt's focus chain follows creation
  // order. The keyboard tests rely on this: Enter moves from edNombre to memNotas, and Esc moves
  // from memNotas back to edNombre.
  explicit TFPrueba(QWidget* owner = nullptr) : TFBaseForm(owner) {
    setObjectName("FPrueba");
    auto* layout = new QVBoxLayout(pnBaseMain);
    edNombre = new QLineEdit(pnBaseMain);
    edNombre->setObjectName("edNombre");
    memNotas = new QPlainTextEdit(pnBaseMain);
    memNotas->setObjectName("memNotas");
    cbActivo = new QCheckBox("Activo", pnBaseMain);
    cbActivo->setObjectName("cbActivo");
    edImporte = new TValidateEdit(pnBaseMain, 2);
    edImporte->setObjectName("edImporte");
    for (QWidget* control : {static_cast<QWidget*>(edNombre), static_cast<QWidget*>(memNotas),
                             static_cast<QWidget*>(cbActivo), static_cast<QWidget*>(edImporte)})
      layout->addWidget(control);
  }
  QLineEdit* edNombre;
  QPlainTextEdit* memNotas;
  QCheckBox* cbActivo;
  TValidateEdit* edImporte;
};

// Keeps the export copy instead of writing it.
class TFCaptura : public TFBaseForm {
public:
  using TFBaseForm::TFBaseForm;
  // Records what an export would write: column names, field kinds, and every cell's EditRole
  // value. It also records the progress-bar maximum and status text at the moment of export. All
  // lists are cleared first, so each export replaces the previous capture.
  void ExportDBGrid(TDBGrid* grid, const QString& title) override {
    ++exports;
    lastTitle = title;
    names.clear();
    kinds.clear();
    rows.clear();
    barMaximum = pbProgreso->maximum();
    statusDuringExport = StatusText(2);
    QAbstractItemModel* model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c) {
      names << model->headerData(c, Qt::Horizontal).toString();
      kinds.push_back(grid->FieldKind(c));
    }
    for (int r = 0; r < model->rowCount(); ++r) {
      QVariantList row;
      for (int c = 0; c < model->columnCount(); ++c)
        row << model->data(model->index(r, c), Qt::EditRole);
      rows.push_back(row);
    }
  }
  // The number of exports so far lets a test confirm that the export actually ran.
  int exports = 0;
  QString lastTitle;
  QStringList names;
  std::vector<TFieldKind> kinds;
  std::vector<QVariantList> rows;
  // Stays at -1 until the first export runs.
  int barMaximum = -1;
  QString statusDuringExport;
};

class BaseFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The application must exist before any widget is built.
    testing_support::QtApp();
    ASSERT_TRUE(dataDir_.isValid());
    qputenv("TARVEX_USER_APPDATA", dataDir_.path().toUtf8());
    // Releasing the instance means no TVistaPaths object made under an earlier test's folder stays
    // in use.
    TVistaPaths::FreeInstance();
  }
  void TearDown() override { TVistaPaths::FreeInstance(); }

  // Runs the form modally and acts on it once it is up.
  static int RunModal(TFBaseForm& form, std::function<void()> action) {
    // A zero-delay timer queues the action for the event loop that ExecModal starts, so the action
    // runs once the form is up. Calling it directly would act before the modal run begins.
    QTimer::singleShot(0, &form, [action] { action(); });
    return ui::ModalResultCode(form.ExecModal());
  }

  QTemporaryDir dataDir_;
};

}  // namespace

TEST_F(BaseFormTest, FrameAndResultCodeFromConstruction) {
  TFPrueba form;
  // Before any modal run the result is already 2, the value every way out except OK gives.
  EXPECT_EQ(form.ResultCode(), 2);
  EXPECT_EQ(form.pnAPPColor->palette().color(QPalette::Window), TColorToQColor(6266376));
  EXPECT_EQ(form.acOk->text(), "&Aceptar");
  EXPECT_EQ(form.btnOk->text(), "&Aceptar");
  EXPECT_EQ(form.btnClose->text(), "Cerrar");
  EXPECT_EQ(form.acExport->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
  EXPECT_FALSE(form.acTabbedForm->isEnabled());
  EXPECT_TRUE(form.windowFlags() & Qt::Window);
  EXPECT_TRUE(form.pbProgreso->isHidden());
  for (const char* name :
       {"pnBaseTop", "imgBaseMain", "lbBaseCaption", "pnBaseMain", "pnBaseBottom", "pnBottomBtns",
        "btnOk", "btnClose", "sbBaseMain", "pbProgreso"})
    EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
}

// A form whose own minimum size is smaller than its content needs (the
// chooser's, under a larger desktop font) grows to fit every row: content,
// buttons and the status bar whole at the bottom; a larger minimum of its
// own stays.
TEST_F(BaseFormTest, TheStatusBarIsNeverSqueezedByTheFormsOwnMinimum) {
  // Two minimum sizes are tried: 200x120, which is smaller than the content needs with a 40-pixel
  // font, and 640x700, which is larger and must stay.
  for (QSize propio : {QSize(200, 120), QSize(640, 700)}) {
    SCOPED_TRACE(propio.height());
    TFPrueba form;
    QFont grande = form.pnBaseMain->font();
    grande.setPixelSize(40);
    form.pnBaseMain->setFont(grande);
    form.setMinimumSize(propio);
    form.resize(propio);
    form.SetStatusText(0, "1 bases de datos disponibles");
    form.show();
    QApplication::processEvents();
    const QRect barra = form.sbBaseMain->geometry();
    EXPECT_GE(barra.height(), form.sbBaseMain->minimumSizeHint().height());
    // A status bar whose bottom row is height()-1 lies flush with the form's bottom edge.
    EXPECT_EQ(barra.bottom(), form.height() - 1);
    EXPECT_GE(form.pnBaseBottom->height(), form.btnOk->sizeHint().height());
    EXPECT_GE(form.pnBaseMain->height(), form.pnBaseMain->minimumSizeHint().height());
    EXPECT_GE(form.height(), form.layout()->totalMinimumSize().height());
    EXPECT_GE(form.minimumWidth(), propio.width());
    EXPECT_GE(form.minimumHeight(), propio.height());
    form.hide();
  }
}

TEST_F(BaseFormTest, OkGivesOneAndEveryOtherWayOutGivesTwo) {
  {
    TFPrueba form;
    // OK gives 1, both as the modal return value and as the form's ResultCode.
    EXPECT_EQ(RunModal(form, [&] { form.btnOk->click(); }), 1);
    EXPECT_EQ(form.ResultCode(), 1);
  }
  struct Case {
    const char* how;
    std::function<void(TFPrueba&)> close;
  } cases[] = {
      {"btnClose", [](TFPrueba& f) { f.btnClose->click(); }},
      {"Esc in the first edit",
       [](TFPrueba& f) {
         // Sending Esc to the first edit only tests the form's key handling once the form is
         // active and the edit has focus.
         f.activateWindow();
         testing_support::WaitFor([&f] { return f.isActiveWindow(); });
         f.edNombre->setFocus();
         SendKey(f.edNombre, Qt::Key_Escape);
       }},
      {"close box", [](TFPrueba& f) { f.close(); }},
      {"Esc reaching the dialog", [](TFPrueba& f) { SendKey(&f, Qt::Key_Escape); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TFPrueba form;
    // Each of the four cases runs on a fresh form and must give 2.
    EXPECT_EQ(RunModal(form, [&] { c.close(form); }), 2);
  }
  {
    // OK and then closed another way still gives 1: the result is the form's own.
    TFPrueba form;
    EXPECT_EQ(RunModal(form, [&] { form.acOkExecute(); }), 1);
  }
}

TEST_F(BaseFormTest, ModalRunGoesThroughTheDialogService) {
  ScriptedDialogs dialogs;
  // ShowModal goes through the dialog service's RunModal, so this callback runs in place of an
  // event loop. Its OK result becomes 1.
  dialogs.ExpectForm([](ui::ModalForm& form) {
    static_cast<TFPrueba&>(form).edNombre->setText("Ana");
    return ui::ModalResult::OK;
  });
  TFPrueba form;
  EXPECT_EQ(form.ShowModal(), 1);
  EXPECT_EQ(form.edNombre->text(), "Ana");
  EXPECT_EQ(dialogs.Calls().at(0).kind, ScriptedDialogs::Call::Kind::Modal);
  // The recorded caption is the form's object name set in TFPrueba.
  EXPECT_EQ(dialogs.Calls().at(0).caption, "FPrueba");
}

TEST_F(BaseFormTest, KeyboardRulesForDataEntry) {
  TFPrueba form;
  // Showing and activating the form makes it the one whose keyboard rules apply.
  ASSERT_TRUE(ShowActive(&form));
  EXPECT_EQ(TFBaseForm::KeyboardForm(), &form);

  // Enter in the edit moves on; in the memo it starts a new line.
  form.edNombre->setFocus();
  form.edNombre->setText("Ana");
  // The key carries the text "\r", just as a real Return keypress would.
  SendKey(form.edNombre, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(form.focusWidget(), form.memNotas);
  form.memNotas->setPlainText("uno");
  form.memNotas->moveCursor(QTextCursor::End);
  SendKey(form.memNotas, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(form.memNotas->blockCount(), 2);
  EXPECT_EQ(form.focusWidget(), form.memNotas);

  // Esc away from the first control moves back and selects a plain edit's text.
  SendKey(form.memNotas, Qt::Key_Escape);
  EXPECT_EQ(form.focusWidget(), form.edNombre);
  // Going back to a plain edit selects its whole text.
  EXPECT_EQ(form.edNombre->selectedText(), "Ana");
  EXPECT_TRUE(form.isVisible());

  // S and N tick and clear a check box; other letters leave it alone.
  form.cbActivo->setFocus();
  SendKey(form.cbActivo, Qt::Key_S, Qt::NoModifier, "s");
  EXPECT_TRUE(form.cbActivo->isChecked());
  SendKey(form.cbActivo, Qt::Key_X, Qt::NoModifier, "x");
  SendKey(form.cbActivo, Qt::Key_F5);
  // Neither a letter other than S or N nor F5 changes the check box.
  EXPECT_TRUE(form.cbActivo->isChecked());
  SendKey(form.cbActivo, Qt::Key_N, Qt::NoModifier, "n");
  EXPECT_FALSE(form.cbActivo->isChecked());

  // The full stop and the keypad's decimal point type the decimal comma.
  form.edImporte->setFocus();
  form.edImporte->clear();
  SendKey(form.edImporte, Qt::Key_1, Qt::NoModifier, "1");
  SendKey(form.edImporte, Qt::Key_Period, Qt::NoModifier, ".");
  SendKey(form.edImporte, Qt::Key_5, Qt::NoModifier, "5");
  SendKey(form.edImporte, Qt::Key_Period, Qt::KeypadModifier, ".");
  // "1", ".", "5", then keypad "." gives "1,5,". Both kinds of full stop become commas, even a
  // second one.
  EXPECT_EQ(form.edImporte->text(), "1,5,");
  form.edImporte->SetDecimalPlaces(0);
  form.edImporte->clear();
  SendKey(form.edImporte, Qt::Key_Period, Qt::NoModifier, ".");
  // With no decimal places the full stop is typed as it is.
  EXPECT_EQ(form.edImporte->text(), ".");

  // End jumps to OK, which shows that it has the focus.
  SendKey(form.edImporte, Qt::Key_End);
  EXPECT_EQ(form.focusWidget(), form.btnOk);
  // This attribute makes Qt draw the focus frame on the button.
  EXPECT_TRUE(form.testAttribute(Qt::WA_KeyboardFocusChange));
}

TEST_F(BaseFormTest, EscInTheFirstControlOfAnyPanelCloses) {
  TFPrueba form;
  // The inner panel holds two edits, so inner is the first control of its own panel even though it
  // is not the first control of the form.
  auto* panel = new QWidget(form.pnBaseMain);
  form.pnBaseMain->layout()->addWidget(panel);
  auto* inner = new QLineEdit(panel);
  auto* second = new QLineEdit(panel);
  auto* innerLayout = new QVBoxLayout(panel);
  innerLayout->addWidget(inner);
  innerLayout->addWidget(second);
  ASSERT_TRUE(ShowActive(&form));
  second->setFocus();
  SendKey(second, Qt::Key_Escape);
  // Esc in second moves back to inner, and the form stays open.
  EXPECT_EQ(form.focusWidget(), inner);
  EXPECT_TRUE(form.isVisible());
  SendKey(inner, Qt::Key_Escape);
  // Esc in inner, the first control of its panel, closes the form with the cancel result of 2.
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), 2);
}

TEST_F(BaseFormTest, F3RunsTheSearchButtonBesideTheEditWithTheEditAsSender) {
  TFPrueba form;
  auto* btnBuscar = new QPushButton(form.pnBaseMain);
  form.pnBaseMain->layout()->addWidget(btnBuscar);
  auto* edCodigo = new QLineEdit(form.pnBaseMain);
  form.pnBaseMain->layout()->addWidget(edCodigo);
  auto* btnBuscar2 = new QPushButton(form.pnBaseMain);
  form.pnBaseMain->layout()->addWidget(btnBuscar2);
  btnBuscar2->setFocusPolicy(Qt::ClickFocus);  // not a tab stop: still the next control
  // Image index 97 marks btnBuscar2 as the search button that F3 looks for beside the edit.
  SetImageIndex(btnBuscar2, 97);
  QObject* sender = nullptr;
  SetOnClick(btnBuscar2, [&sender](QObject* s) { sender = s; });
  int otherClicks = 0;
  SetOnClick(btnBuscar, [&otherClicks](QObject*) { ++otherClicks; });  // image 97 missing
  ASSERT_TRUE(ShowActive(&form));

  edCodigo->setFocus();
  SendKey(edCodigo, Qt::Key_F3);
  // The click handler receives the edit, not the button, as its sender.
  EXPECT_EQ(sender, edCodigo);
  sender = nullptr;
  form.edImporte->setFocus();  // followed by btnBuscar, which has no picture 97
  SendKey(form.edImporte, Qt::Key_F3);
  // btnBuscar follows edImporte but has no image 97, so F3 clicks nothing.
  EXPECT_EQ(otherClicks, 0);
  EXPECT_EQ(sender, nullptr);
}

TEST_F(BaseFormTest, PlusBecomesTheKeypadPlusAndFloatGridColumnsRefuseLetters) {
  TFPrueba form;
  TMemoryTable table;
  table.AddField("Importe", TFieldType::Float);
  table.AddField("Nombre", TFieldType::String, 255);
  table.Open();
  table.Append({1.5, std::string("x")});
  TMemoryTableModel model(table);
  auto* grid = new TDBGrid(form.pnBaseMain);
  grid->setModel(&model);
  form.pnBaseMain->layout()->addWidget(grid);

  // The filter sees each key press as it reaches the widget, after any rewriting by the form, and
  // returns false so the widget still handles the key.
  struct Recorder : QObject {
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        keys.emplace_back(k->key(), k->modifiers());
      }
      return false;
    }
  } recorder;
  ASSERT_TRUE(ShowActive(&form));

  form.edNombre->setFocus();
  form.edNombre->installEventFilter(&recorder);
  SendKey(form.edNombre, Qt::Key_Plus, Qt::NoModifier, "+");
  ASSERT_EQ(recorder.keys.size(), 1u);
  EXPECT_EQ(recorder.keys[0].first, Qt::Key_Plus);
  // A plain plus arrives at the edit rewritten with the keypad modifier, and the edit still shows
  // "+".
  EXPECT_TRUE(recorder.keys[0].second & Qt::KeypadModifier);
  EXPECT_EQ(form.edNombre->text(), "+");

  grid->setFocus();
  grid->installEventFilter(&recorder);
  recorder.keys.clear();
  grid->setCurrentIndex(model.index(0, 0));
  SendKey(grid, Qt::Key_A, Qt::NoModifier, "a");
  SendKey(grid, Qt::Key_1, Qt::NoModifier, "1");
  // Only the "1" reached the grid: the letter was refused in the Float column.
  ASSERT_EQ(recorder.keys.size(), 1u);
  EXPECT_EQ(recorder.keys[0].first, Qt::Key_1);
  grid->setCurrentIndex(model.index(0, 1));  // a text column takes letters
  SendKey(grid, Qt::Key_A, Qt::NoModifier, "a");
  // In the String column the letter gets through, bringing the count to 2.
  EXPECT_EQ(recorder.keys.size(), 2u);
}

TEST_F(BaseFormTest, ListViewSwallowsEnterUnlessItHandlesKeysItself) {
  TFPrueba form;
  auto* lvDatos = new TListView(form.pnBaseMain);
  lvDatos->AddColumn("Código");
  lvDatos->AddItem("1");
  form.pnBaseMain->layout()->addWidget(lvDatos);
  struct Counter : QObject {
    int enters = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
        ++enters;
      return false;
    }
  } counter;
  lvDatos->installEventFilter(&counter);
  ASSERT_TRUE(ShowActive(&form));
  lvDatos->setFocus();
  SendKey(lvDatos, Qt::Key_Return, Qt::NoModifier, "\r");
  // Return never reached the list view's filter and focus stayed put, so the form swallowed the
  // key rather than moving on.
  EXPECT_EQ(counter.enters, 0);
  EXPECT_EQ(form.focusWidget(), lvDatos);
  SetOwnKeyDown(lvDatos);
  SendKey(lvDatos, Qt::Key_Return, Qt::NoModifier, "\r");
  // Once the list view handles keys itself, Return reaches it.
  EXPECT_EQ(counter.enters, 1);
}

TEST_F(BaseFormTest, ASecondFormClosedGivesTheFirstItsKeyboardRulesBack) {
  TFPrueba first;
  ASSERT_TRUE(ShowActive(&first));
  {
    auto* second = new TFPrueba(&first);
    ASSERT_TRUE(ShowActive(second));
    // The most recently shown form takes over the keyboard rules.
    EXPECT_EQ(TFBaseForm::KeyboardForm(), second);
    second->close();
    delete second;
  }
  // Deleting the second form hands the rules back to the first.
  EXPECT_EQ(TFBaseForm::KeyboardForm(), &first);
  ASSERT_TRUE(ShowActive(&first));
  first.edNombre->setFocus();
  SendKey(first.edNombre, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(first.focusWidget(), first.memNotas);
  first.close();
  // Closing the last form leaves no form with keyboard rules.
  EXPECT_EQ(TFBaseForm::KeyboardForm(), nullptr);
}

TEST_F(BaseFormTest, PlacementIsKeptPerFormName) {
  QRect placed;
  {
    TFPrueba form;
    form.show();
    form.setGeometry(60, 70, 520, 410);
    placed = form.geometry();
    form.close();
    // The placement file lies in the fixture's data folder, under the name AlmPosMaestros.ini.
    EXPECT_EQ(form.PlacementFile(), dataDir_.path() + "/AlmPosMaestros.ini");
  }
  TIniFile ini((dataDir_.path() + "/AlmPosMaestros.ini").toStdString());
  // Placement is stored in a section named after the form's object name.
  EXPECT_TRUE(ini.SectionExists("FPrueba"));
  TFPrueba again;
  again.show();
  EXPECT_EQ(again.geometry(), placed);
  // With a different object name there is no stored place, so the form opens at another position.
  TFBaseForm other;  // another form name starts where it likes
  other.setObjectName("FOtro");
  other.show();
  EXPECT_NE(other.geometry(), placed);
}

// A place is kept only where the user could take hold of the form; one off
// every screen, or with the title bar above the screen, is neither kept nor
// used: the form opens centred on the screen.
TEST_F(BaseFormTest, OnlyAPlaceWithTheTitleBarOnAScreenIsKeptOrUsed) {
  const QString file = dataDir_.path() + "/AlmPosMaestros.ini";
  {
    TFPrueba form;
    form.show();
    form.setGeometry(60, 70, 520, 410);
    form.close();
  }
  // Two places are tried: one at 0,0, which the test's opening comment calls one with the title
  // bar above the screen, and one at -5000, which is off every screen. Neither place replaces the
  // stored 60,70.
  for (const QRect& fuera : {QRect(0, 0, 520, 410), QRect(-5000, 70, 520, 410)}) {
    SCOPED_TRACE(fuera.x());
    TFPrueba form;
    form.show();
    EXPECT_EQ(form.geometry(), QRect(60, 70, 520, 410));
    form.setGeometry(fuera);
    form.close();
    TIniFile ini(file.toStdString());
    EXPECT_EQ(ini.ReadInteger("FPrueba", "Left", 0), 60);
    EXPECT_EQ(ini.ReadInteger("FPrueba", "Top", 0), 70);
  }
  // These places are written straight into the file, and the form must then open centred instead
  // of using them.
  for (const QRect& fuera : {QRect(0, 0, 520, 410), QRect(-5000, 70, 520, 410)}) {
    SCOPED_TRACE(fuera.x());
    {
      TIniFile ini(file.toStdString());
      ini.WriteInteger("FPrueba", "Left", fuera.x());
      ini.WriteInteger("FPrueba", "Top", fuera.y());
    }
    TFPrueba form;
    ASSERT_TRUE(ShowActive(&form));
    const auto desvio = [&] {
      return form.frameGeometry().center() - form.screen()->availableGeometry().center();
    };
    // The wait gives the window time to reach its centred place, within 3 pixels of Manhattan
    // distance. Its result is not used, because the next line checks the same thing.
    testing_support::WaitFor([&] { return desvio().manhattanLength() <= 3; });  // framed
    EXPECT_LE(desvio().manhattanLength(), 3) << desvio().x() << "," << desvio().y();
    form.hide();
  }
}

TEST_F(BaseFormTest, CtrlAltEWritesTheFocusedListViewToTheChosenFile) {
  TFBaseForm form;
  auto* lvClientes = new TListView(form.pnBaseMain);
  lvClientes->setObjectName("lvClientes");
  (new QVBoxLayout(form.pnBaseMain))->addWidget(lvClientes);
  lvClientes->AddColumn("Importe");
  lvClientes->AddColumn("Importe");
  lvClientes->AddItem("12,50€", {"uno"});
  lvClientes->AddItem("3€", {"dos"});
  ASSERT_TRUE(ShowActive(&form));
  lvClientes->setFocus();

  QTemporaryDir out;
  const QString path = out.filePath("clientes.xml");
  ScriptedDialogs dialogs;
  // Two answers are chained: first the save-file picker gets the path, then the success message
  // box gets OK.
  dialogs.ExpectPath(path.toStdString()).Expect(ui::ModalResult::OK);
  SendKey(lvClientes, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);

  ASSERT_EQ(dialogs.Calls().size(), 2u);
  EXPECT_EQ(dialogs.Calls()[0].kind, ScriptedDialogs::Call::Kind::File);
  // The proposed file name comes from the export title of the name lvClientes.
  EXPECT_EQ(dialogs.Calls()[0].text, "clientes");  // the proposed name
  EXPECT_TRUE(dialogs.Calls()[0].save);
  for (const char* type : {"*.xls", "*.doc", "*.htm", "*.csv", "*.xml"})
    EXPECT_NE(dialogs.Calls()[0].filter.find(type), std::string::npos) << type;
  EXPECT_EQ(dialogs.Calls()[1].text, "La tabla se ha exportado correctamente");
  // After the export, the status text is empty and the progress bar is still shown, at 0.
  EXPECT_EQ(form.StatusText(2), "");
  EXPECT_TRUE(form.pbProgreso->isVisible());
  EXPECT_EQ(form.pbProgreso->value(), 0);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  QStringList fields, values;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("Campo"))
      fields << xml.attributes().value("nombre").toString() + ":" +
                    xml.attributes().value("tipo").toString();
    if (xml.name() == QLatin1String("Valor")) values << xml.readElementText();
  }
  EXPECT_FALSE(xml.hasError());
  // The repeated header "Importe" becomes "Importe1". The first column is numeric because "12,50€"
  // and "3€" both read as numbers.
  EXPECT_EQ(fields, QStringList({"Importe:numero", "Importe1:texto"}));
  // Numbers are written with a dot, without the euro sign, and without a trailing zero: "12,50€"
  // becomes "12.5".
  EXPECT_EQ(values, QStringList({"12.5", "uno", "3", "dos"}));
}

TEST_F(BaseFormTest, ListViewCopyNamesFieldsAndTypesColumns) {
  TFCaptura form;
  auto* lvLineas = new TListView(form.pnBaseMain);
  lvLineas->setObjectName("lvLineas");
  lvLineas->AddColumn("");
  lvLineas->AddColumn(" ");
  lvLineas->AddColumn("");
  lvLineas->AddItem("1", {"", "2"});
  lvLineas->AddItem("2", {"3"});  // its last sub-item is missing: an empty cell
  lvLineas->AddItem("7,5€", {"4", "5", "sobra"});
  form.ExportListView(lvLineas);
  ASSERT_EQ(form.exports, 1);
  EXPECT_EQ(form.lastTitle, "lineas");
  // Blank headers become "Campo", and a 1 is appended until the name is unique. The second column
  // gives "Campo1"; the third finds "Campo" and "Campo1" taken and gives "Campo11".
  EXPECT_EQ(form.names, QStringList({"Campo", "Campo1", "Campo11"}));
  // Only the first column has a number in every row. The other two each hold an empty cell and are
  // text.
  EXPECT_EQ(form.kinds,
            (std::vector<TFieldKind>{TFieldKind::Float, TFieldKind::String, TFieldKind::String}));
  ASSERT_EQ(form.rows.size(), 3u);
  EXPECT_EQ(form.rows[0][0].toDouble(), 1.0);
  EXPECT_EQ(form.rows[1][2].toString(), "");
  EXPECT_EQ(form.rows[2][0].toDouble(), 7.5);
  EXPECT_EQ(form.rows[2][1].toString(), "4");  // a number in a text field keeps its text
  // The progress maximum equals the row count, 3.
  EXPECT_EQ(form.barMaximum, 3);
  EXPECT_EQ(form.statusDuringExport, "");

  // An empty list makes every column numeric.
  auto* lvVacia = new TListView(form.pnBaseMain);
  lvVacia->AddColumn("Total");
  form.ExportListView(lvVacia);
  // With no rows, nothing shows that the column is text, so it stays Float.
  EXPECT_EQ(form.kinds, std::vector<TFieldKind>{TFieldKind::Float});
  EXPECT_TRUE(form.rows.empty());
}

TEST_F(BaseFormTest, StringGridAndTextLinesCopies) {
  TFCaptura form;
  QTableWidget sgPrecios(3, 2);
  sgPrecios.setObjectName("sgPrecios");
  const char* cells[3][2] = {{"Artículo", "Precio"}, {"A1", "1.234,50€"}, {"A2", "barato"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c)
      sgPrecios.setItem(r, c, new QTableWidgetItem(QString::fromUtf8(cells[r][c])));
  form.ExportStringGrid(&sgPrecios);
  EXPECT_EQ(form.lastTitle, "precios");
  EXPECT_EQ(form.names, QStringList({QString::fromUtf8("Artículo"), "Precio"}));
  // The first row of the string grid serves as headers, leaving two data rows.
  ASSERT_EQ(form.rows.size(), 2u);  // every data row, the last one too
  // "1.234,50€" loses its thousands dot, its euro sign and its trailing zero, giving "1234,5".
  EXPECT_EQ(form.rows[0][1].toString(), "1234,5");
  EXPECT_EQ(form.rows[1][1].toString(), "barato");

  QPlainTextEdit memNotas;
  memNotas.setObjectName("memNotas");
  memNotas.setPlainText("primera\nsegunda");
  form.ExportMemo(&memNotas);
  EXPECT_EQ(form.lastTitle, "notas");
  // A memo exports as one column named "Columna1", with one row per line and a progress maximum of
  // 2.
  EXPECT_EQ(form.names, QStringList({"Columna1"}));
  EXPECT_EQ(form.rows.size(), 2u);
  EXPECT_EQ(form.barMaximum, 2);

  QListWidget lbCodigos;
  lbCodigos.setObjectName("ListBox1");
  lbCodigos.addItems({"a", "b", "c"});
  form.ExportListBox(&lbCodigos);
  // The default-looking name "ListBox1" gives no title.
  EXPECT_EQ(form.lastTitle, "");
  EXPECT_EQ(form.rows.size(), 3u);
}

TEST_F(BaseFormTest, ExportTitles) {
  using K = TFBaseForm::ExportKind;
  struct Case {
    K kind;
    const char* name;
    const char* className;
    const char* prefix;
    const char* title;
  } cases[] = {
      {K::ListView, "lvClientes", "", "", "clientes"},
      {K::ListView, "ListView1", "", "", ""},
      {K::ListView, "lv", "", "", ""},
      {K::ListView, "Clientes", "", "", ""},
      {K::DataGrid, "dbgArticulos", "", "", "articulos"},
      {K::DataGrid, "dgLineas", "", "", "lineas"},
      {K::DataGrid, "DBGrid1", "", "", ""},
      {K::StringGrid, "sgPrecios", "", "", "precios"},
      {K::StringGrid, "StringGrid1", "", "", ""},
      {K::Lines, "memNotas", "TMemo", "mem", "notas"},
      {K::Lines, "Memo1", "TMemo", "mem", "o1"},
      {K::Lines, "lbCodigos", "TListBox", "lb", "codigos"},
      {K::Lines, "xTListBox", "TListBox", "lb", ""},
  };
  // The results in the table follow one rule. A name that starts with the prefix gives the rest of
  // the name in lower case, so dbgArticulos gives articulos and Memo1 gives o1. A default name
  // such as ListView1, a bare prefix, and a name without the prefix all give an empty title.
  for (const Case& c : cases)
    EXPECT_EQ(TFBaseForm::ExportTitle(c.kind, c.name, c.className, c.prefix), c.title) << c.name;
}

TEST_F(BaseFormTest, ListsGetTheExportMenuWhenTheFormShows) {
  TFBaseForm form;
  auto* layout = new QVBoxLayout(form.pnBaseMain);
  auto* lvSinMenu = new TListView(form.pnBaseMain);
  auto* lvConMenu = new TListView(form.pnBaseMain);
  QMenu own;
  own.addAction("Ver");
  SetPopupMenu(lvConMenu, &own);
  layout->addWidget(lvSinMenu);
  layout->addWidget(lvConMenu);
  form.show();
  // A list with no menu of its own gets the form's export menu when the form shows.
  EXPECT_EQ(PopupMenu(lvSinMenu), form.pmExport);
  EXPECT_EQ(PopupMenu(lvConMenu), &own);
  // A list's own menu keeps its "Ver" action and gains a separator and acExport, making three
  // actions.
  ASSERT_EQ(own.actions().size(), 3);
  EXPECT_TRUE(own.actions()[1]->isSeparator());
  EXPECT_EQ(own.actions()[2], form.acExport);
  form.AssignExportMenus();  // once is enough
  // A second assignment adds nothing, so the menu still has three actions.
  EXPECT_EQ(own.actions().size(), 3);
}
