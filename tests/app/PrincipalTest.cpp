/*
 * Tests the main window built after login: its title, status panels and one bold, unfocusable
 * button per partner; that only the exact administrator name and password open a partner form;
 * that each button builds its form as a child of the main window for one modal run and then frees
 * it; that a cancelled login terminates the program; and that the splash hides on first show.
 * Scripted dialogs record every modal run and message, so each action is checked as exactly one
 * recorded call.
 */
#include "app/FPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include "app/FSplash.h"
#include "config/ConfigAlmacen.h"
#include "config/Usuario.h"
#include "partners/begano/forms/FormulariosBegano.h"
#include "partners/begano/forms/uImportarBegano.h"
#include "partners/cacaolat/forms/FormulariosCacaolat.h"
#include "partners/cacaolat/forms/uExpCacaolat.h"
#include "partners/estrellagalicia/forms/FormulariosEstrellaGalicia.h"
#include "partners/estrellagalicia/forms/uImpExpEstrellaGalicia.h"
#include "partners/heineken/forms/FormulariosHeineken.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "partners/spar/forms/FormulariosSpar.h"
#include "partners/spar/forms/uImportacionSpar.h"
#include "partners/tien21/forms/FormulariosTien21.h"
#include "partners/tien21/forms/uImportacionTien21.h"
#include "platform/ini/IniFile.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/PanelesEstado.h"

namespace {

using shell_test::kTitulo;
using Kind = testing_support::ScriptedDialogs::Call::Kind;

class PrincipalTest : public shell_test::ShellTest {
protected:
  // The shell starts before each test; the main form is destroyed in the destructor body, before
  // the base fixture's own teardown runs.
  PrincipalTest() { Arranca(); }
  ~PrincipalTest() override { principal_.reset(); }

  // Clearing after construction keeps the login's own dialog calls out of each test's call counts,
  // so a test's first recorded call is the one its action makes.
  void Entra(const std::string& usuario, const std::string& contrasena) {
    Identifica(usuario, contrasena);
    principal_ = std::make_unique<TFPrincipal>();
    dialogs_.Clear();
  }

  std::unique_ptr<TFPrincipal> principal_;
};

TEST_F(PrincipalTest, ShowsTheCompanyTheUserAndOneButtonPerPartner) {
  Entra("kelpo", "secreto");
  TFPrincipal& form = *principal_;
  EXPECT_FALSE(Application().Terminated());
  EXPECT_EQ(form.windowTitle(), kTitulo);
  EXPECT_EQ(form.Titulo->text(), "Seleccione distribuidor");
  EXPECT_EQ(form.StatusText(0), "Base de datos : Demo");
  EXPECT_EQ(form.StatusText(1), "Usuario : kelpo");
  form.show();
  QApplication::processEvents();
  // The panel check needs a real show and an event pass first, and must then report no panels.
  EXPECT_EQ(testing_support::EstadoNoEntero(form, *form.sbStatusBar), std::vector<std::string>{});

  const std::pair<QToolButton*, const char*> botones[] = {
      {form.btnBegano, "Begano"},
      {form.btnHeineken, "Heineken"},
      {form.btnEstrellaGalicia, "Estrella Galicia"},
      {form.btnTien21, "Tien21"},
      {form.btnCacaolat, "Cacaolat"},
      {form.bbSpar, "SparExpress"}};
  // Names run parallel to botones by index, so both arrays must keep the same order.
  const char* nombres[] = {"btnBegano", "btnHeineken", "btnEstrellaGalicia",
                           "btnTien21", "btnCacaolat", "bbSpar"};
  for (size_t i = 0; i < std::size(botones); ++i) {
    QToolButton* boton = botones[i].first;
    SCOPED_TRACE(nombres[i]);
    EXPECT_EQ(boton->objectName(), nombres[i]);
    EXPECT_EQ(boton->text(), botones[i].second);
    EXPECT_EQ(boton->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(boton->font().bold());
  }
}

TEST_F(PrincipalTest, OnlyTheAdministratorAccountOpensAPartnerForm) {
  struct Case {
    const char* usuario;
    const char* contrasena;
    bool abre;
  } cases[] = {
      {"ana", "pw-ana", false},
      {"KELPO", "pw3", false},   // the name differs in case only
      {"kelpo", "otra", false},  // a salesperson who took the administrator's name
      {"kelpo", "secreto", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.usuario) + "/" + c.contrasena);
    Entra(c.usuario, c.contrasena);
    EXPECT_EQ(principal_->StatusText(1), QString("Usuario : ") + c.usuario);
    QPointer<QObject> abierto;
    bool corrio = false;
    if (c.abre) {
      // The handler runs while the form is modal: the global must point at this very form and
      // exactly one Heineken instance must be alive; Cancel then ends the run.
      dialogs_.ExpectForm([&](ui::ModalForm& modal) {
        corrio = true;
        abierto = dynamic_cast<QObject*>(&modal);
        EXPECT_EQ(FImpExpHeineken, dynamic_cast<TFormularioSocio*>(&modal));
        EXPECT_EQ(TFImpExpHeineken::Vivos(), 1);
        return ui::ModalResult::Cancel;
      });
    } else {
      // A refused account gets a message instead of a form; OK answers it.
      dialogs_.Expect(ui::ModalResult::OK);
    }
    principal_->acHeinekenExecute();

    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    const auto& call = dialogs_.Calls()[0];
    if (c.abre) {
      EXPECT_EQ(call.kind, Kind::Modal);
      EXPECT_EQ(call.text, "FImpExpHeineken");
      EXPECT_TRUE(corrio);
      // QPointer nulls itself when its QObject is deleted, so a null pointer here proves the form
      // was freed after its modal run.
      EXPECT_TRUE(abierto.isNull());  // freed after its run
    } else {
      EXPECT_EQ(call.kind, Kind::Message);
      EXPECT_EQ(call.caption, kTitulo);
      EXPECT_EQ(call.text, "ACCESO RESTRINGIDO AL ADMINISTRADOR!");
      EXPECT_EQ(call.icon, ui::MsgIcon::Information);
      EXPECT_EQ(call.buttons, ui::mbOK);
    }
    // Whatever happened, no partner form is left.
    EXPECT_EQ(TFImpExpHeineken::Vivos(), 0);
    // The global is reset as well, so no stale pointer to the freed form remains.
    EXPECT_EQ(FImpExpHeineken, nullptr);
    dialogs_.Clear();
  }
}

TEST_F(PrincipalTest, EachButtonBuildsItsFormForOneRunAndFreesIt) {
  // The globals point at these start-up instances; after a run they must return to them, while
  // forms without one return to nullptr.
  Entra("kelpo", "secreto");
  // Estrella Galicia and Tien21 also have an instance built at start-up.
  std::unique_ptr<TFormularioSocio> estrellaArranque = CreaImpExpEstrellaGalicia(nullptr);
  std::unique_ptr<TFormularioSocio> tien21Arranque = CreaImportacionTien21(nullptr);
  FImpExpEstrellaGalicia = estrellaArranque.get();
  FImportacionTien21 = tien21Arranque.get();

  // Estrella Galicia appears twice to show that a second run behaves like the first and still
  // restores the start-up instance.
  struct Case {
    void (TFPrincipal::*accion)();
    const char* formulario;
    TFormularioSocio** global;
    TFormularioSocio* despues;
  } cases[] = {
      {&TFPrincipal::acBeganoExecute, "FImportarBegano", &FImportarBegano, nullptr},
      {&TFPrincipal::acHeinekenExecute, "FImpExpHeineken", &FImpExpHeineken, nullptr},
      {&TFPrincipal::acEstrellaExecute, "FImpExpEstrellaGalicia", &FImpExpEstrellaGalicia,
       estrellaArranque.get()},
      {&TFPrincipal::acEstrellaExecute, "FImpExpEstrellaGalicia", &FImpExpEstrellaGalicia,
       estrellaArranque.get()},
      {&TFPrincipal::acTien21Execute, "FImportacionTien21", &FImportacionTien21,
       tien21Arranque.get()},
      {&TFPrincipal::acCacaolatExecute, "FExpCacaolat", &FExpCacaolat, nullptr},
      {&TFPrincipal::acSparExecute, "FImportacionSpar", &FImportacionSpar, nullptr},
  };
  // These forms count their live instances; Spar's and Begano's do not.
  auto vivosSocios = [] {
    return TFImpExpEstrellaGalicia::Vivos() + TFImpExpHeineken::Vivos() +
           TFImportacionTien21::Vivos() + TFExpCacaolat::Vivos();
  };
  // The baseline is taken after the start-up instances exist, so they count in vivos.
  const int vivos = vivosSocios();
  std::vector<QObject*> instancias;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formulario);
    dialogs_.ExpectForm([&](ui::ModalForm& modal) {
      auto* form = dynamic_cast<QWidget*>(&modal);
      EXPECT_NE(form, nullptr);
      const bool spar = c.global == &FImportacionSpar;
      const bool begano = c.global == &FImportarBegano;
      if (spar)
        EXPECT_NE(dynamic_cast<TFImportacionSpar*>(&modal), nullptr);
      else if (begano)
        EXPECT_NE(dynamic_cast<TFImportarBegano*>(&modal), nullptr);
      else if (c.global == &FImpExpEstrellaGalicia)
        EXPECT_NE(dynamic_cast<TFImpExpEstrellaGalicia*>(&modal), nullptr);
      else if (c.global == &FImpExpHeineken)
        EXPECT_NE(dynamic_cast<TFImpExpHeineken*>(&modal), nullptr);
      else if (c.global == &FImportacionTien21)
        EXPECT_NE(dynamic_cast<TFImportacionTien21*>(&modal), nullptr);
      else
        EXPECT_NE(dynamic_cast<TFExpCacaolat*>(&modal), nullptr);
      EXPECT_EQ(*c.global, dynamic_cast<TFormularioSocio*>(&modal));
      EXPECT_EQ(form ? form->parentWidget() : nullptr, principal_.get());
      // Example: during a Heineken run the sum reads vivos + 1; during a Spar or Begano run it
      // stays at vivos, as those forms are not counted.
      EXPECT_EQ(vivosSocios(), vivos + (spar || begano ? 0 : 1));  // only the one running
      instancias.push_back(form);
      return ui::ModalResult::Cancel;
    });
    (principal_.get()->*c.accion)();
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].text, c.formulario);
    // Back at the baseline after the run, so the counted forms built for it are gone.
    EXPECT_EQ(vivosSocios(), vivos);
    EXPECT_EQ(*c.global, c.despues);
    dialogs_.Clear();
  }
  // Reset before the unique_ptrs free the start-up instances at scope end, so the globals never
  // outlive their objects.
  FImpExpEstrellaGalicia = nullptr;
  FImportacionTien21 = nullptr;
}

// The stored last user is ana while the form is filled with kelpo and then closed, so both checks
// below tell a closed login from an accepted one.
TEST_F(PrincipalTest, ACancelledLoginEndsTheProgramOnceTheFormIsBuilt) {
  data_->ConfigAlmacen->SetUltimoUsuario("ana");
  dialogs_.ExpectForm([](ui::ModalForm& modal) {
    auto& form = dynamic_cast<TFLogin&>(modal);
    EXPECT_TRUE(testing_support::ShowActive(&form));
    form.EUsuario->setText("kelpo");
    form.EPassword->setText("secreto");
    form.acCloseExecute();
    // The script returns the form's own result code, so the close action alone decides the
    // outcome.
    return ui::ModalResultFromCode(form.ResultCode());
  });
  TFPrincipal form;
  EXPECT_TRUE(Application().Terminated());
  // The close leaves the application's Tag at 0.
  EXPECT_EQ(Application().Tag, 0);
  // Neither the status bar nor the stored last user takes the name typed into the closed form.
  EXPECT_EQ(form.StatusText(1), "Usuario : ana");
  EXPECT_EQ(data_->ConfigAlmacen->GetUltimoUsuario(), "ana");
  // Once ending, a second login ends at once without a window.
  TFPrincipal otra;
  // Still one recorded call: once terminating, building another main form shows no login window.
  EXPECT_EQ(dialogs_.Calls().size(), 1u);
}

TEST_F(PrincipalTest, TheSplashGoesWhenTheMainFormFirstShows) {
  Entra("kelpo", "secreto");
  TFSplash splash{TSplashVersionInfo{}};
  splash.SetArguments({});
  splash.ShowSplash();
  // The global lets the main form's first show find and hide the splash; it is reset before the
  // local splash is destroyed.
  FSplash = &splash;
  ASSERT_TRUE(splash.isVisible());
  principal_->show();
  EXPECT_FALSE(splash.isVisible());
  FSplash = nullptr;
}

}  // namespace
