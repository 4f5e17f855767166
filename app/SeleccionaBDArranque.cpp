#include "app/SeleccionaBDArranque.h"

#include "app/PondaviaData.h"
#include "config/ConfigAlmacen.h"
#include "config/uFDatosConexion.h"
#include "config/uFSeleccionaBD2.h"

TSeleccionaBDArranque::TSeleccionaBDArranque(db::Database& bdSistema, db::Transaction& tranSis,
                                             TConfigAlmacen& config, db::Database* almacenDB)
    : form_(std::make_unique<TFSeleccionaBD2>(nullptr, bdSistema, tranSis, config)) {
  form_->SetEditorConexion(TFDatosConexion::Editor(bdSistema, tranSis, almacenDB));
}

TSeleccionaBDArranque::~TSeleccionaBDArranque() = default;

int TSeleccionaBDArranque::Execute(std::string& servidor, int& puerto, std::string& ruta,
                                   std::string& descripcion, std::string& prefijo) {
  return form_->Execute(servidor, puerto, ruta, descripcion, prefijo);
}

TCrearSeleccionaBD CrearSeleccionaBDArranque() {
  return []() -> std::unique_ptr<ISeleccionaBD> {
    if (!PondaviaData || !PondaviaData->ConfigAlmacen) return nullptr;
    TPondaviaData& data = *PondaviaData;
    return std::make_unique<TSeleccionaBDArranque>(data.BDSISTEMA, data.TranSIS,
                                                   *data.ConfigAlmacen, &data.AlmacenDB);
  };
}
