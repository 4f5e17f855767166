// The listings of the summary delivery notes: the sub-page "Albaranes
// Resumen" of the Heineken window prints them for the selected summary note
// through the report component.
#include <exception>
#include <filesystem>

#include <QCheckBox>
#include <QItemSelectionModel>

#include "config/ConfigAlmacen.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "platform/core/Exception.h"
#include "ui/ConexionFormularios.h"
#include "ui/ExListView.h"
#include "ui/FBusquedaBaseForm.h"
#include "util/VistaPaths.h"

namespace {

constexpr const char* kSinSeleccion =
    "Debe seleccionar un albarán resumen para imprimir el listado";
constexpr const char* kProblema = "Ha habido algún problema generando listado:\r\r";
constexpr const char* kNoEncontrado = "No se encuentra el fichero de formato ";
constexpr const char* kListadoArticulo = "ListadoResumenPorArticuloHeineken.rpt";
constexpr const char* kListadoPortes = "ListadoResumenPortesHeineken.rpt";

std::string CarpetaDatosComun() { return TVistaPaths::GetInstance().GetCommonDataFolder(); }

bool Existe(const std::string& ruta) {
  std::error_code ec;
  return std::filesystem::is_regular_file(ruta, ec);
}

// The report file of a listing: the company's own copy ("Formatos BD" and its
// configuration number) when `deEmpresa` and it is there, else the common
// one; raises with the last path tried when neither is.
std::string Formato(const char* fichero, bool deEmpresa) {
  if (deEmpresa) {
    const TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
    const std::string prefijo = cfg != nullptr ? cfg->PrefijoCfg : std::string();
    const std::string empresa = CarpetaDatosComun() + "/Formatos BD" + prefijo + "/" + fichero;
    if (Existe(empresa)) return empresa;
  }
  const std::string comun = CarpetaDatosComun() + "/Formatos/" + fichero;
  if (!Existe(comun)) throw Exception(kNoEncontrado + comun);
  return comun;
}

std::string Impresora() {
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  return cfg != nullptr ? cfg->GetImpresora() : std::string();
}

}  // namespace

void TFImpExpHeineken::bbListadoArtTarvexClick() { PrintListadoArticulo("G"); }
void TFImpExpHeineken::bbListadoArtHESAClick() { PrintListadoArticulo("H"); }

// The selected row's summary number, or empty (with the message shown under
// `caption`) when not exactly one row is selected.
static std::string ResumenElegido(TFImpExpHeineken& form, const std::string& caption) {
  const QModelIndexList filas = form.lvAlbaranesResumen->selectionModel() != nullptr
                                    ? form.lvAlbaranesResumen->selectionModel()->selectedRows()
                                    : QModelIndexList();
  if (filas.size() != 1) {
    ui::ShowMessage(caption, kSinSeleccion, ui::MsgIcon::Stop, ui::mbOK);
    return {};
  }
  return std::string(form.RegistrosAlbaranesResumen().SubItem(filas.front().row(), 0));
}

void TFImpExpHeineken::PrintListadoArticulo(const std::string& modo) {
  // 1.
  const std::string resumen = ResumenElegido(*this, "Generación de listados.");
  if (resumen.empty()) return;
  try {
    // 2. and 3.
    CRPE.SetReportName(Formato(kListadoArticulo, true));
    if (CRPE.HasSavedData()) CRPE.DiscardSavedData();
    CRPE.SetWindowState(report::EstadoVentana::Maximizada);
    CRPE.SetConexion(ConexionFormularios().AlmacenDB, ConexionFormularios().IBTransaction);
    // 4. Both as text, to the main report.
    CRPE.SetParamValue("pCodigoArticulo", modo);
    CRPE.SetParamValue("pNumeroAlbaranResumen", resumen);
    // 5. and 6.
    CRPE.SetPrinterName(Impresora());
    if (cbVistaPrevia->isChecked())
      CRPE.ShowPreview();
    else if (CRPE.PrintDialog())
      CRPE.Print();
  } catch (const std::exception& e) {
    // 7.
    ui::ShowMessage(TituloAplicacion().toStdString(), kProblema + std::string(e.what()),
                    ui::MsgIcon::Stop, ui::mbOK);
  }
}

void TFImpExpHeineken::bbListadoPortesClick() {
  // 1.
  const std::string resumen = ResumenElegido(*this, TituloAplicacion().toStdString());
  if (resumen.empty()) return;
  try {
    // 2. The common file only; 3.
    CRPE.SetReportName(Formato(kListadoPortes, false));
    if (CRPE.HasSavedData()) CRPE.DiscardSavedData();
    CRPE.SetWindowState(report::EstadoVentana::Maximizada);
    CRPE.SetConexion(ConexionFormularios().AlmacenDB, ConexionFormularios().IBTransaction);
    // 4.
    CRPE.SetParamValue("pCodigoArticulo", "G");
    CRPE.SetParamValue("pNumeroAlbaranResumen", resumen);
    // 5. On the printing path the user picks the printer in the dialog.
    if (cbVistaPrevia->isChecked()) {
      CRPE.SetPrinterName(Impresora());
      CRPE.ShowPreview();
    } else {
      CRPE.SetPrinterName({});
      if (CRPE.PrintDialog()) CRPE.Print();
    }
  } catch (const std::exception& e) {
    // 6.
    ui::ShowMessage(TituloAplicacion().toStdString(), kProblema + std::string(e.what()),
                    ui::MsgIcon::Stop, ui::mbOK);
  }
}
