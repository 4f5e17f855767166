#pragma once
#include <memory>

#include "app/PondaviaData.h"

class TAppVersionInfo;
class TFBaseForm;
class TFBuscarFamilia;
class TFBusquedaBaseForm;
class TFPrincipal;
class TFResources;
class TFSeleccionaBD2;
class TFSplash;
class TFormularioSocio;

// The program once it holds the single-instance guard: the splash shown and
// painted, the application's title, the modules and forms the program builds
// at start-up, each into its global, and the event loop. They are freed in the
// reverse order when this object goes, the data module after every form.
//
// The data module's construction is the start-up sequence. When it gives up
// (Tag 666) the other creations still run: the login ends at once and the
// event loop is not entered. An exception from any of it is shown by the
// application's exception display, and the program ends normally.
class TArranque {
public:
  struct TEntorno {
    TEntornoPondavia Pondavia;  // the data module's seams
    bool ConSplash = true;
  };

  explicit TArranque(TEntorno entorno);
  ~TArranque();
  TArranque(const TArranque&) = delete;
  TArranque& operator=(const TArranque&) = delete;

  // Everything up to the end of the event loop; 0 in every case.
  int Ejecuta();

private:
  void MuestraSplash();
  void CreaFormularios();

  TEntorno entorno_;
  // Declared in the order of creation.
  std::unique_ptr<TAppVersionInfo> versionInfo_;
  std::unique_ptr<TAppVersionInfo> versionInfoMainApp_;
  std::unique_ptr<TFSplash> splash_;
  // The shared pictures go first: the base forms link them when they are
  // built, and the chooser and the login are built before the main form.
  std::unique_ptr<TFResources> resources_;
  std::unique_ptr<TPondaviaData> pondaviaData_;
  std::unique_ptr<TFPrincipal> principal_;
  std::unique_ptr<TFBaseForm> baseForm_;
  std::unique_ptr<TFSeleccionaBD2> seleccionaBD2_;
  std::unique_ptr<TFormularioSocio> impExpEstrellaGalicia_;
  std::unique_ptr<TFormularioSocio> filtroAlbaranesHeineken_;
  std::unique_ptr<TFBusquedaBaseForm> busquedaBaseForm_;
  std::unique_ptr<TFormularioSocio> filtroVentasHeineken_;
  std::unique_ptr<TFormularioSocio> importacionTien21_;
  std::unique_ptr<TFBuscarFamilia> buscarFamilia_;
};

// The chooser built at start-up (the start-up sequence runs its own).
extern TFSeleccionaBD2* FSeleccionaBD2;
