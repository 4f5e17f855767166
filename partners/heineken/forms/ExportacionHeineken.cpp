// The "Exportación" page's two buttons: the filters that fill the export
// lists and the writers of the files we send Heineken.
#include <cmath>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "partners/forms/ModeloRegistros.h"
#include "partners/heineken/EscritorHeineken.h"
#include "partners/heineken/FicherosHeineken.h"
#include "partners/heineken/forms/uFFiltroAlbaranesHeineken.h"
#include "partners/heineken/forms/uFFiltroClientesHeineken.h"
#include "partners/heineken/forms/uFFiltroVentasHeineken.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "ui/CursorEspera.h"

namespace {

// The pages of pcExport, as the window builds them.
constexpr int kPaginaClientes = 0;
constexpr int kPaginaAlbaranes = 1;
constexpr int kPaginaVentas = 2;

constexpr const char* kFicheroClientesExport = "CLIENTES.DAT";

std::string S(const QString& texto) { return texto.toStdString(); }

// A date cell as the platform writes a date-and-time value: the time only
// when the value has one. The writers read characters 1 to 10 either way.
std::string TextoFecha(const db::Field& campo) {
  if (campo.IsNull()) return {};
  const TDateTime valor = campo.AsDateTime();
  return valor == std::floor(valor) ? DateToStr(valor) : DateTimeToStr(valor);
}

std::string SinSeparadores(std::string texto) {
  for (char c : {'/', ' ', '-', '.'}) std::erase(texto, c);
  return texto;
}

}  // namespace

void TFImpExpHeineken::bbFiltrarExportarClick() {
  pcExport->setEnabled(false);
  // The filter values are shared by the pages: every run starts them anew.
  DiaEnvio = MesEnvio = AnioEnvio = "0";
  MesCompleto = true;
  DiaAltaIni = MesAltaIni = AnioAltaIni = DiaAltaFin = MesAltaFin = AnioAltaFin = "0";
  try {
    TFFiltroClientesHeineken filtroClientes(nullptr);
    TFFiltroAlbaranesHeineken filtroAlbaranes(nullptr);
    TFFiltroVentasHeineken filtroVentas(nullptr);
    if (Query && Query1 && Query2) {
      switch (pcExport->currentIndex()) {
        case kPaginaClientes:
          if (filtroClientes.Execute(*Query, DiaAltaIni, MesAltaIni, AnioAltaIni, DiaAltaFin,
                                     MesAltaFin, AnioAltaFin) == 1)
            LoadClientesExport(*Query);
          break;
        case kPaginaAlbaranes:
          filtroAlbaranes.Execute(*Query1, *Query2, TipoTransmision, AnioEnvio, MesEnvio, DiaEnvio);
          break;
        case kPaginaVentas:
          filtroVentas.Execute(*Query, DiaEnvio, MesCompleto, AnioEnvio, MesEnvio);
          break;
        default:
          break;
      }
    }
  } catch (const std::exception& e) {
    estado_.FinProgreso();
    ui::ShowMessage(S(windowTitle()), e.what(), ui::MsgIcon::Stop, ui::mbOK);
  }
  // Also after an error: the page control would otherwise stay locked.
  pcExport->setEnabled(true);
}

void TFImpExpHeineken::bbExportarClick() {
  pcExport->setEnabled(false);
  try {
    if (edCodigoTransmision->text().isEmpty()) {
      ui::ShowMessage(S(windowTitle()),
                      "Debe introducir un código de transmisión en la pestaña de configuración "
                      "para poder realizar el envío.\n",
                      ui::MsgIcon::Stop, ui::mbOK);
    } else if (pcExport->currentIndex() == kPaginaClientes) {
      ExportClientes();
    }
  } catch (const std::exception& e) {
    ui::ShowMessage(S(windowTitle()), e.what(), ui::MsgIcon::Stop, ui::mbOK);
  }
  // The summary list is reloaded whatever the writer did.
  try {
    LoadAlbaranesResumen();
  } catch (const std::exception& e) {
    ui::ShowMessage(S(windowTitle()), e.what(), ui::MsgIcon::Stop, ui::mbOK);
  }
  pcExport->setEnabled(true);
}

void TFImpExpHeineken::LoadClientesExport(db::Query& query) {
  using namespace heineken;
  estado_.SetEnProceso(true);
  clientesExport_.Clear();
  SetContador(kClientesExportados, 0);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  query.Last();  // every row fetched before the list is built
  const int total = query.RecordCount();
  auto texto = [this] {
    return std::to_string(clientesExport_.Count()) + " clientes filtrados. " +
           std::to_string(Contador(kClientesExportados)) + " exportados.";
  };
  if (total > 0) {
    estado_.InicioProgreso(total);
    bbExportar->setEnabled(true);
    clientesExport_.Reserve(static_cast<size_t>(total), static_cast<size_t>(total) * 300);
    if (modeloClientesExport_) modeloClientesExport_->BeginUpdate();
    try {
      for (bool mas = query.First(); mas; mas = query.Next()) {
        try {
          const std::string activo = query.FieldByName("ACTIVO").AsString();
          std::string establecimiento =
              query.FieldByName("TIPOESTABLECIMIENTO_HEINEKEN").AsString();
          if (establecimiento == "0P") establecimiento = "06";
          const std::string celdas[kCeldasClienteExport] = {
              TextoFecha(query.FieldByName("FECHAALTA")),
              query.FieldByName("TIPOCLIENTE_HEINEKEN").AsString(),
              std::to_string(query.FieldByName("CLIENTE_").AsInteger()),
              query.FieldByName("CODIGO_HEINEKEN").AsString(),
              query.FieldByName("NIF").AsString(),
              establecimiento,
              query.FieldByName("NOMBRE").AsString(),
              query.FieldByName("NOMCOMERCIAL").AsString(),
              query.FieldByName("DIRECCION").AsString(),
              query.FieldByName("CPOSTAL").AsString(),
              query.FieldByName("POBLACION").AsString(),
              SinSeparadores(query.FieldByName("TLFFIJO").AsString()),
              SinSeparadores(query.FieldByName("FAX").AsString()),
              activo == "S" || activo == "P" ? "Activo" : "Inactivo",
              query.FieldByName("VENDEDOR_").AsString(),
              query.FieldByName("NOMBRE1").AsString(),
              query.FieldByName("RUTA_").AsString(),
              query.FieldByName("DESCRIPCION_RUTA").AsString(),
              TextoFecha(query.FieldByName("TIMEUPDATE")),
          };
          clientesExport_.Add("Cliente a exportar.", kIconoActualizar,
                              std::vector<std::string_view>(std::begin(celdas), std::end(celdas)));
        } catch (const std::exception&) {
          // The record could not be read: an empty error row in its place.
          clientesExport_.Add("", kIconoError, {});
        }
        estado_.EntreRegistros();
      }
    } catch (...) {
      if (modeloClientesExport_) modeloClientesExport_->EndUpdate();
      query.Close();
      estado_.FinProgreso();
      estado_.SetEnProceso(false);
      throw;
    }
    if (modeloClientesExport_) modeloClientesExport_->EndUpdate();
  }
  query.Close();
  estado_.SetEstado(texto());
  estado_.FinProgreso();
  SetEstadoTexto(QString::fromStdString(texto()));
  estado_.SetEnProceso(false);
}

void TFImpExpHeineken::ExportClientes() {
  using namespace heineken;
  std::vector<std::string> registros;
  ui::CursorEspera cursor;
  const size_t filas = clientesExport_.Count();
  estado_.InicioProgreso(static_cast<int>(filas));
  SetProcesando(true);
  SetContador(kClientesExportados, 0);
  TParametrosClientes p;
  p.concesionario = S(edCodigoConcesionario->text());
  p.nombreInvertir = cbNombreInvertir->isChecked();
  p.anioIni = AnioAltaIni;
  p.mesIni = MesAltaIni;
  p.diaIni = DiaAltaIni;
  p.anioFin = AnioAltaFin;
  p.mesFin = MesAltaFin;
  p.diaFin = DiaAltaFin;
  try {
    std::vector<std::string_view> celdas;
    for (size_t i = 0; i < filas && Procesando(); ++i) {
      celdas.clear();
      for (size_t k = 0; k < kCeldasClienteExport; ++k)
        celdas.push_back(clientesExport_.SubItem(i, k));
      registros.push_back(RegistroCliente(celdas, p));
      clientesExport_.SetCaption(i, "Cliente exportado.");
      clientesExport_.SetImagen(i, kIconoHecho);
      estado_.Suma(kClientesExportados);
      estado_.SetEstado(std::to_string(filas) + " clientes cargados. " +
                        std::to_string(Contador(kClientesExportados)) + " exportados. ");
      estado_.EntreRegistros();
    }
    // A loop stopped by a page change still saves what it built.
    const std::string carpeta = S(edDirectorioExport->text());
    const std::string codigo = S(edCodigoTransmision->text());
    const std::string nombre = NombreExportacion(codigo, kFicheroClientesExport);
    std::error_code ec;
    bool escribe = true;
    if (std::filesystem::exists(std::filesystem::path(carpeta) / nombre, ec)) {
      cursor.Termina();
      escribe = ui::ShowMessage(S(windowTitle()),
                                "El fichero " + nombre +
                                    " ya existe en el directorio seleccionado.\n"
                                    "¿Desea sobreescribirlo?",
                                ui::MsgIcon::Information, ui::mbYesNo) == ui::ModalResult::Yes;
    }
    if (escribe) {
      GuardaFichero(carpeta, nombre, registros);
      estado_.FinProgreso();
      cursor.Termina();
      ui::ShowMessage(S(windowTitle()),
                      "Exportación de clientes completada. " +
                          std::to_string(Contador(kClientesExportados)) + " clientes exportados. ",
                      ui::MsgIcon::None, ui::mbOK);
    }
  } catch (...) {
    estado_.FinProgreso();
    throw;
  }
  estado_.FinProgreso();
}
