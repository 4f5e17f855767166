#include "app/Arranque.h"

#include "app/AppRuntime.h"
#include "app/FPrincipal.h"
#include "app/FResources.h"
#include "app/FSplash.h"
#include "config/forms/uFSeleccionaBD2.h"
#include "partners/estrellagalicia/forms/FormulariosEstrellaGalicia.h"
#include "partners/heineken/forms/FormulariosHeineken.h"
#include "partners/tien21/forms/FormulariosTien21.h"
#include "ui/ConexionFormularios.h"
#include "ui/FBaseForm.h"
#include "ui/FBuscarFamilia.h"
#include "ui/FBusquedaBaseForm.h"
#include "util/VersionInfoComponent.h"

TFSeleccionaBD2* FSeleccionaBD2 = nullptr;

namespace {

// Builds into `propia` and points the global at it.
template <class T, class G>
void CreaEn(std::unique_ptr<T>& propia, G*& global, std::unique_ptr<T> nueva) {
  propia = std::move(nueva);
  global = propia.get();
}

template <class G, class T>
void Libera(std::unique_ptr<T>& propia, G*& global) {
  if (global == propia.get()) global = nullptr;
  propia.reset();
}

}  // namespace

TArranque::TArranque(TEntorno entorno) : entorno_(std::move(entorno)) {}

TArranque::~TArranque() {
  Libera(buscarFamilia_, FBuscarFamilia);
  Libera(importacionTien21_, FImportacionTien21);
  Libera(filtroVentasHeineken_, FFiltroVentasHeineken);
  Libera(busquedaBaseForm_, FBusquedaBaseForm);
  Libera(filtroAlbaranesHeineken_, FFiltroAlbaranesHeineken);
  Libera(impExpEstrellaGalicia_, FImpExpEstrellaGalicia);
  Libera(seleccionaBD2_, FSeleccionaBD2);
  Libera(baseForm_, FBaseForm);
  Libera(principal_, FPrincipal);
  ConexionFormularios() = TConexionFormularios{};
  pondaviaData_.reset();
  Libera(resources_, FResources);
  Libera(splash_, FSplash);
}

int TArranque::Ejecuta() {
  try {
    MuestraSplash();
    Application().SetTitle(kTituloAplicacion);
    CreaFormularios();
    if (!Application().Terminated()) principal_->show();
    Application().Run();
  } catch (const std::exception& error) {
    Application().ShowException(error);
  } catch (...) {
    Application().ShowException();
  }
  return 0;
}

void TArranque::MuestraSplash() {
  // The data module takes this program's identity from the first and
  // re-points the second at the ERP's program.
  if (!entorno_.Pondavia.VersionInfo) {
    versionInfo_ = std::make_unique<TAppVersionInfo>();
    entorno_.Pondavia.VersionInfo = versionInfo_.get();
  }
  if (!entorno_.Pondavia.VersionInfoMainApp) {
    versionInfoMainApp_ = std::make_unique<TAppVersionInfo>();
    entorno_.Pondavia.VersionInfoMainApp = versionInfoMainApp_.get();
  }
  if (!entorno_.ConSplash) return;
  const TAppVersionInfo& info = *entorno_.Pondavia.VersionInfo;
  TSplashVersionInfo textos;
  textos.CompanyName = info.CompanyName();
  textos.ProductName = info.ProductName();
  textos.ProductVersion = info.ProductVersion();
  textos.LegalCopyright = info.LegalCopyright();
  textos.Telefono = info.QueryStringValue("Telefono");
  textos.WWW = info.QueryStringValue("WWW");
  CreaEn(splash_, FSplash, std::make_unique<TFSplash>(textos));
  // Its close button ends the program once the start-up reaches a dialog or
  // the event loop.
  splash_->RequestTerminate = [] { Application().Terminate(); };
  entorno_.Pondavia.Splash = splash_.get();
  splash_->ShowSplash();
}

void TArranque::CreaFormularios() {
  // The chooser, the connection editor, the generator and the login open
  // while the data module is being built, long before the pictures' module
  // has its turn: its pictures are drawn and registered now, and the module
  // is published in its place in the order, after the main form.
  resources_ = std::make_unique<TFResources>();
  pondaviaData_ = std::make_unique<TPondaviaData>(entorno_.Pondavia);
  // The search dialogs and the article-code prompt work on the data module's.
  ConexionFormularios() =
      TConexionFormularios{&pondaviaData_->AlmacenDB,           &pondaviaData_->IBTransaction,
                           pondaviaData_->ConfigAlmacen.get(),  pondaviaData_->Usuario.get(),
                           &pondaviaData_->DescripcionConexion, &pondaviaData_->IBTransactionAux};
  CreaEn(principal_, FPrincipal, std::make_unique<TFPrincipal>());
  FResources = resources_.get();
  CreaEn(baseForm_, FBaseForm, std::make_unique<TFBaseForm>());
  if (pondaviaData_->ConfigAlmacen) {
    CreaEn(
        seleccionaBD2_, FSeleccionaBD2,
        std::make_unique<TFSeleccionaBD2>(nullptr, pondaviaData_->BDSISTEMA, pondaviaData_->TranSIS,
                                          *pondaviaData_->ConfigAlmacen));
  }
  CreaEn(impExpEstrellaGalicia_, FImpExpEstrellaGalicia, CreaImpExpEstrellaGalicia(nullptr));
  CreaEn(filtroAlbaranesHeineken_, FFiltroAlbaranesHeineken, CreaFiltroAlbaranesHeineken(nullptr));
  CreaEn(busquedaBaseForm_, FBusquedaBaseForm, std::make_unique<TFBusquedaBaseForm>());
  CreaEn(filtroVentasHeineken_, FFiltroVentasHeineken, CreaFiltroVentasHeineken(nullptr));
  CreaEn(importacionTien21_, FImportacionTien21, CreaImportacionTien21(nullptr));
  CreaEn(buscarFamilia_, FBuscarFamilia, std::make_unique<TFBuscarFamilia>());
}
