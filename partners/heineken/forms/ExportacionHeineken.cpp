// The "Exportación" page's two buttons: the filters that fill the export
// lists and the writers of the files we send Heineken.
#include <algorithm>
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

#include "config/ConfigAlmacen.h"
#include "model/articles/Articulo.h"
#include "model/parties/Cliente.h"
#include "model/pricing/Rapel.h"
#include "partners/forms/ModeloRegistros.h"
#include "partners/heineken/EscritorHeineken.h"
#include "partners/heineken/ExportacionHeineken.h"
#include "partners/heineken/FicherosHeineken.h"
#include "partners/heineken/forms/uFFiltroAlbaranesHeineken.h"
#include "partners/heineken/forms/uFFiltroClientesHeineken.h"
#include "partners/heineken/forms/uFFiltroVentasHeineken.h"
#include "partners/heineken/forms/uFPideRapelCobrado.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/TituloAplicacion.h"
#include "ui/ConexionFormularios.h"
#include "ui/CursorEspera.h"
#include "ui/ExListView.h"
#include "util/uStringsUtils.h"

namespace {

// The pages of pcExport, as the window builds them.
constexpr int kPaginaClientes = 0;
constexpr int kPaginaAlbaranes = 1;
constexpr int kPaginaVentas = 2;

// Fixed part of the customer file name: NombreExportacion combines it with the transmission code
// from the configuration page.
constexpr const char* kFicheroClientesExport = "CLIENTES.DAT";

// Converts Qt text for the std::string message and writer calls used throughout this page.
std::string S(const QString& texto) { return texto.toStdString(); }

// A date cell as the platform writes a date-and-time value: the time only
// when the value has one. The writers read characters 1 to 10 either way.
std::string TextoFecha(const db::Field& campo) {
  // A null column gives an empty cell rather than a zero date.
  if (campo.IsNull()) return {};
  const TDateTime valor = campo.AsDateTime();
  // A value equal to its floor has no time part: 45000.0 is written as a date alone, while 45000.5
  // also carries its time.
  return valor == std::floor(valor) ? DateToStr(valor) : DateTimeToStr(valor);
}

std::string SinSeparadores(std::string texto) {
  // Drops slashes, blanks, hyphens and dots: "91-555 12.34" becomes "915551234".
  for (char c : {'/', ' ', '-', '.'}) std::erase(texto, c);
  return texto;
}

}  // namespace

// Runs the filter dialog of the current export page. Only when it returns 1 is that page's list
// refilled from the query the dialog prepared.
void TFImpExpHeineken::bbFiltrarExportarClick() {
  // The list fills let events through: the window must not close under them.
  const TEstadoProceso::TEjecucion ejecucion(estado_);
  if (!ejecucion) return;
  // Locked because the current page index chooses both the filter and the list it fills.
  pcExport->setEnabled(false);
  // The filter values are shared by the pages: every run starts them anew.
  DiaEnvio = MesEnvio = AnioEnvio = "0";
  MesCompleto = true;
  DiaAltaIni = MesAltaIni = AnioAltaIni = DiaAltaFin = MesAltaFin = AnioAltaFin = "0";
  try {
    TFFiltroClientesHeineken filtroClientes(nullptr);
    TFFiltroAlbaranesHeineken filtroAlbaranes(nullptr);
    TFFiltroVentasHeineken filtroVentas(nullptr);
    // With any query missing, the click ends silently, with no list change and no message.
    if (Query && Query1 && Query2) {
      switch (pcExport->currentIndex()) {
        case kPaginaClientes:
          if (filtroClientes.Execute(*Query, DiaAltaIni, MesAltaIni, AnioAltaIni, DiaAltaFin,
                                     MesAltaFin, AnioAltaFin) == 1)
            LoadClientesExport(*Query);
          break;
        case kPaginaAlbaranes:
          // The delivery-note filter takes two queries but the list is filled from the second one.
          if (filtroAlbaranes.Execute(*Query1, *Query2, TipoTransmision, AnioEnvio, MesEnvio,
                                      DiaEnvio) == 1)
            LoadAlbaranesExport(*Query2);
          break;
        case kPaginaVentas:
          if (filtroVentas.Execute(*Query, DiaEnvio, MesCompleto, AnioEnvio, MesEnvio) == 1)
            LoadVentasExport(*Query);
          break;
        default:
          break;
      }
    }
  } catch (const std::exception& e) {
    // Ends a progress bar a failed fill may have left running.
    estado_.FinProgreso();
    ui::ShowMessage(S(windowTitle()), e.what(), ui::MsgIcon::Stop, ui::mbOK);
  }
  // Also after an error: the page control would otherwise stay locked.
  pcExport->setEnabled(true);
}

// Writes the file of the current page from the list its filter filled. Any error is shown here, so
// a failed writer never reaches the window's caller.
void TFImpExpHeineken::bbExportarClick() {
  const TEstadoProceso::TEjecucion ejecucion(estado_);
  if (!ejecucion) return;
  pcExport->setEnabled(false);
  try {
    // The transmission code is part of every file name, so without it nothing is written.
    if (edCodigoTransmision->text().isEmpty()) {
      ui::ShowMessage(S(windowTitle()),
                      "Debe introducir un código de transmisión en la pestaña de configuración "
                      "para poder realizar el envío.\n",
                      ui::MsgIcon::Stop, ui::mbOK);
    } else if (pcExport->currentIndex() == kPaginaClientes) {
      ExportClientes();
    } else if (pcExport->currentIndex() == kPaginaAlbaranes) {
      ExportAlbaranes();
    } else if (pcExport->currentIndex() == kPaginaVentas) {
      ExportVentas();
    }
  } catch (const std::exception& e) {
    ui::ShowMessage(S(windowTitle()), e.what(), ui::MsgIcon::Stop, ui::mbOK);
  }
  // The summary list is reloaded whatever the writer did.
  try {
    // Reloaded in its own try so that a writer's error and a reload error each get their own box.
    LoadAlbaranesResumen();
  } catch (const std::exception& e) {
    ui::ShowMessage(S(windowTitle()), e.what(), ui::MsgIcon::Stop, ui::mbOK);
  }
  pcExport->setEnabled(true);
}

// Fills the customer export list from the filtered query, one row per customer in the order
// ExportClientes reads the cells back.
void TFImpExpHeineken::LoadClientesExport(db::Query& query) {
  using namespace heineken;
  estado_.SetEnProceso(true);
  clientesExport_.Clear();
  SetContador(kClientesExportados, 0);
  query.Open();
  // RecordCount then covers the whole result, which sizes both the progress bar and the list's
  // reservation.
  query.Last();  // every row fetched before the list is built
  const int total = query.RecordCount();
  auto texto = [this] {
    return std::to_string(clientesExport_.Count()) + " clientes filtrados. " +
           std::to_string(Contador(kClientesExportados)) + " exportados.";
  };
  // With no rows the export button keeps its state and the status line reports zero.
  if (total > 0) {
    estado_.InicioProgreso(total);
    bbExportar->setEnabled(true);
    // The second reservation grows with the row count at 300 per row; 200 customers reserve 60000.
    clientesExport_.Reserve(static_cast<size_t>(total), static_cast<size_t>(total) * 300);
    // Batches the view's change notifications; the catch below also ends the update so the view is
    // never left frozen.
    if (modeloClientesExport_) modeloClientesExport_->BeginUpdate();
    try {
      // Positioned on the first row before switching to forward-only reading, which cannot move
      // backwards.
      bool mas = query.First();
      query.ForwardOnly();  // each row goes as the list takes it
      for (; mas; mas = query.Next()) {
        try {
          // ACTIVO "S" or "P" is shown as "Activo"; any other value, empty included, is shown as
          // "Inactivo".
          const std::string activo = query.FieldByName("ACTIVO").AsString();
          std::string establecimiento =
              query.FieldByName("TIPOESTABLECIMIENTO_HEINEKEN").AsString();
          // The establishment type "0P" is written as "06".
          if (establecimiento == "0P") establecimiento = "06";
          // The cell order is the one the export writer reads by index, kCeldasClienteExport cells
          // in all.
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
          // Pending rows carry kIconoActualizar; ExportClientes turns each one it writes into
          // kIconoHecho.
          clientesExport_.Add("Cliente a exportar.", kIconoActualizar,
                              std::vector<std::string_view>(std::begin(celdas), std::end(celdas)));
        } catch (const std::exception&) {
          // The record could not be read: an empty error row in its place.
          clientesExport_.Add("", kIconoError, {});
        }
        estado_.EntreRegistros();
      }
    } catch (...) {
      // Cleans up and rethrows, so bbFiltrarExportarClick shows the message.
      if (modeloClientesExport_) modeloClientesExport_->EndUpdate();
      query.Close();
      estado_.FinProgreso();
      estado_.SetEnProceso(false);
      throw;
    }
    if (modeloClientesExport_) modeloClientesExport_->EndUpdate();
  }
  query.Close();
  // The count includes any empty error rows added for unreadable records.
  estado_.SetEstado(texto());
  estado_.FinProgreso();
  SetEstadoTexto(QString::fromStdString(texto()));
  estado_.SetEnProceso(false);
}

// Builds one record per listed customer, using the concession code, the name option and the alta
// date range of the last filter. The records are written to a single file only after the loop
// ends.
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
    // SetProcesando(false) from elsewhere ends the loop early.
    for (size_t i = 0; i < filas && Procesando(); ++i) {
      MuestraFila(lvClientesExport, i);
      celdas.clear();
      for (size_t k = 0; k < kCeldasClienteExport; ++k)
        celdas.push_back(clientesExport_.SubItem(i, k));
      // An error row holds no cells, so its views come back as whatever SubItem returns for a
      // missing cell.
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
    // An error while checking counts as absent, so the file is written without asking.
    if (std::filesystem::exists(std::filesystem::path(carpeta) / nombre, ec)) {
      // The wait cursor is ended before the question so the box shows a normal pointer.
      cursor.Termina();
      escribe = ui::ShowMessage(S(windowTitle()),
                                "El fichero " + nombre +
                                    " ya existe en el directorio seleccionado.\n"
                                    "¿Desea sobreescribirlo?",
                                ui::MsgIcon::Information, ui::mbYesNo) == ui::ModalResult::Yes;
    }
    if (escribe) {
      // On a declined overwrite nothing is written and no box follows, although the rows already
      // carry the exported icon.
      GuardaFichero(carpeta, nombre, registros);
      estado_.FinProgreso();
      cursor.Termina();
      ui::ShowMessage(S(windowTitle()),
                      "Exportación de clientes completada. " +
                          std::to_string(Contador(kClientesExportados)) + " clientes exportados. ",
                      ui::MsgIcon::None, ui::mbOK);
    }
  } catch (...) {
    // Ends the progress and rethrows, so bbExportarClick shows the error.
    estado_.FinProgreso();
    throw;
  }
  estado_.FinProgreso();
}

namespace {

// FormatFloat pictures: quantities keep up to three decimals, amounts up to two.
constexpr const char* kCantidad = "###########0.###";
constexpr const char* kImporte = "##########0.##";

// Amounts carry a " €" suffix; the "0 €" defaults in the sales cells match this form.
std::string Importe(double valor) { return FormatFloat(kImporte, valor) + " €"; }

// The shared shape of the delivery-note and sales fills: every row fetched
// first, then one list row per record; a record that cannot be read leaves
// an empty error row at the end of the list instead.
template <class Fila>
void RellenaLista(TEstadoProceso& estado, db::Query& query, TRegistrosCargados& lista,
                  QPushButton* exportar, Fila&& fila) {
  // Shared fill: it opens and walks the query and calls fila once per record. It closes the query
  // on success, but leaves progress and the busy flag to the caller.
  query.Open();
  query.Last();
  const int total = query.RecordCount();
  // An empty result adds nothing and leaves the export button as it was.
  if (total > 0) {
    estado.InicioProgreso(total);
    exportar->setEnabled(true);
    try {
      // Read once from the first row: each row goes as the list takes it,
      // so a large result is not held twice.
      bool mas = query.First();
      query.ForwardOnly();
      for (; mas; mas = query.Next()) {
        // The count before the record lets a failed one be undone. For example, with 5 rows, a
        // callback that adds a row and then throws is cut back to 5 and leaves one error row,
        // making 6.
        const size_t antes = lista.Count();
        try {
          fila(query);
        } catch (const std::exception&) {
          while (lista.Count() > antes) lista.Remove(lista.Count() - 1);
          lista.Add("", heineken::kIconoError, {});
        }
        estado.EntreRegistros();
      }
    } catch (...) {
      // The rows already added stay in the list when the error propagates.
      query.Close();
      estado.FinProgreso();
      estado.SetEnProceso(false);
      throw;
    }
  }
  query.Close();
}

}  // namespace

// Lists one row per delivery-note line and counts distinct notes as it goes, for the status text.
void TFImpExpHeineken::LoadAlbaranesExport(db::Query& query) {
  using namespace heineken;
  estado_.SetEnProceso(true);
  albaranesExport_.Clear();
  SetContador(kNumAlbaranes, 0);
  SetContador(kNumLineas, 0);
  auto texto = [this] {
    return std::to_string(albaranesExport_.Count()) + " líneas filtradas en " +
           std::to_string(Contador(kNumAlbaranes)) + " albaranes. ";
  };
  // A new note starts when its series or its number changes.
  std::string ultimo;
  // Makes the first line always count as a new note, whatever ultimo starts as.
  bool primero = true;
  // The send date cell, repeated on every line, is built from the filter's values.
  const std::string envio = DiaEnvio + "/" + MesEnvio + "/" + AnioEnvio;
  // TipoTransmision 0 or 2 writes "V"; every other value writes "D".
  const std::string tipo = TipoTransmision == 0 || TipoTransmision == 2 ? "V" : "D";
  RellenaLista(estado_, query, albaranesExport_, bbExportar, [&](db::Query& q) {
    // Series and number are read as text; the note key joins them unpadded, while the first cell
    // pads them.
    const std::string serie = q.FieldByName("SERIE_").AsString();
    const std::string numero = q.FieldByName("NUMERO_").AsString();
    const std::string nota = serie + "/" + numero;
    if (primero || nota != ultimo) {
      estado_.Suma(kNumAlbaranes);
      ultimo = nota;
      primero = false;
    }
    // Series and number are zero-padded: series "1" and number "234" give "0001/000234", the form
    // SerieNota and NumeroNota later split.
    const std::string celdas[] = {
        PadLeft(serie, "0", 4) + "/" + PadLeft(numero, "0", 6),
        q.FieldByName("CODIGO_HEINEKEN").AsString(),
        TextoFecha(q.FieldByName("FECHA")),
        envio,
        q.FieldByName("REFPROVEEDOR").AsString(),
        q.FieldByName("NOMBRE").AsString(),
        tipo,
        FormatFloat(kCantidad, q.FieldByName("CANTIDAD").AsFloat()),
        q.FieldByName("TIPOCLIENTE_HEINEKEN").AsString(),
        q.FieldByName("NUM_LIN").AsString(),
        q.FieldByName("LOTE").AsString(),
    };
    albaranesExport_.Add("Línea de albarán a exportar.", kIconoActualizar,
                         std::vector<std::string_view>(std::begin(celdas), std::end(celdas)));
    // The status is refreshed after every line, so a long fill shows its running counts.
    estado_.SetEstado(texto());
  });
  estado_.SetEstado(texto());
  estado_.FinProgreso();
  SetEstadoTexto(QString::fromStdString(texto()));
  estado_.SetEnProceso(false);
}

// Lists the filtered sales lines. Lines whose article has no Heineken reference are left out, and
// their articles are reported in one box at the end.
void TFImpExpHeineken::LoadVentasExport(db::Query& query) {
  using namespace heineken;
  estado_.SetEnProceso(true);
  ventasExport_.Clear();
  SetContador(kLineasVentaExportadas, 0);
  // Codes compared whole: 1001 is listed after 10011.
  std::vector<std::string> sinReferencia;
  RellenaLista(estado_, query, ventasExport_, bbExportar, [&](db::Query& q) {
    const std::string referencia = q.FieldByName("REFPROVEEDOR").AsString();
    const std::string articulo = q.FieldByName("ARTICULO_").AsString();
    // Each such article is collected once, however many lines it has.
    if (referencia.empty()) {
      if (std::find(sinReferencia.begin(), sinReferencia.end(), articulo) == sinReferencia.end())
        sinReferencia.push_back(articulo);
      return;
    }
    const double cantidad = q.FieldByName("CANTIDAD").AsFloat();
    const double total = q.FieldByName("TOTAL").AsFloat();
    const double descuento = q.FieldByName("DESCUENTO").AsFloat();
    // Six cells in three quantity/amount pairs, of which exactly one pair is filled. A zero total
    // takes precedence over the sign of the quantity.
    std::string seis[6] = {"0", "0 €", "0", "0 €", "0", "0 €"};
    // For example, quantity 4 with total 0 and discount 2 fills cells 4 and 5 with "4" and
    // Importe(2).
    if (total == 0) {
      seis[4] = FormatFloat(kCantidad, cantidad);
      seis[5] = Importe(descuento);
    } else if (cantidad < 0) {
      seis[2] = FormatFloat(kCantidad, cantidad);
      seis[3] = Importe(total);
    } else {
      // A line with an amount and no units counts as delivered, so every
      // row has all its cells where the writer looks for them.
      seis[0] = FormatFloat(kCantidad, cantidad);
      seis[1] = Importe(descuento + total);
    }
    std::string dto = "0";
    // A line with no units at a 100 percent discount takes its price as the discount cell.
    // Otherwise a line with a total takes its discount, and any other line keeps "0".
    if (cantidad == 0 && q.FieldByName("POR_DTO").AsFloat() == 100)
      dto = Importe(q.FieldByName("PRECIO").AsFloat());
    else if (total != 0)
      dto = Importe(descuento);
    // The order is kCeldasVentaExport's; ExportVentas reads the customer, article, date and rebate
    // cells by their cve indexes.
    const std::string celdas[] = {
        TextoFecha(q.FieldByName("FECHA")),
        q.FieldByName("TIPOCLIENTE_HEINEKEN").AsString(),
        std::to_string(q.FieldByName("CLIENTE_").AsInteger()),
        articulo,
        referencia,
        seis[0],
        seis[1],
        seis[2],
        seis[3],
        seis[4],
        seis[5],
        dto,
        std::to_string(q.FieldByName("RAPEL_CODIGO").AsInteger()),
        Importe(q.FieldByName("RAPEL_GENERADO").AsFloat()),
    };
    ventasExport_.Add("Línea de albarán a exportar.", kIconoActualizar,
                      std::vector<std::string_view>(std::begin(celdas), std::end(celdas)));
  });
  // The exported count here is the zero set above; ExportVentas raises it.
  const std::string texto = std::to_string(ventasExport_.Count()) + " líneas de venta filtradas. " +
                            std::to_string(Contador(kLineasVentaExportadas)) + " exportadas.";
  estado_.SetEstado(texto);
  estado_.FinProgreso();
  SetEstadoTexto(QString::fromStdString(texto));
  estado_.SetEnProceso(false);
  // The box comes after the status and progress are finished.
  if (!sinReferencia.empty()) {
    std::string lista;
    // Joined with ", ": articles A1 and B2 give "A1, B2".
    for (const std::string& codigo : sinReferencia) lista += (lista.empty() ? "" : ", ") + codigo;
    ui::ShowMessage(S(windowTitle()),
                    "Las ventas de los siguientes artículos no se exportarán porque no tienen "
                    "Referencia de Heineken:\n\n" +
                        lista,
                    ui::MsgIcon::Stop, ui::mbOK);
  }
}

// ---- the delivery-note files

heineken::TParametrosAlbaranes TFImpExpHeineken::ParametrosAlbaranes() const {
  // Collects everything the three delivery-note writers share, read once per writer.
  heineken::TParametrosAlbaranes p;
  // Checked by ExportAlbaranes; written as a plain number whatever blanks
  // the edit holds.
  p.resumen = std::to_string(StrToInt(Trim(S(edSiguienteAlbaranResumen->text()))));
  p.concesionario = S(edCodigoConcesionario->text());
  // The stored setting, not the edit: what was saved is what Heineken knows.
  TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen;
  // Without configuration loaded, the series is "0".
  p.serieEnvio = cfg != nullptr ? cfg->GetSerieEnvioHeineken() : "0";
  p.anioEnvio = AnioEnvio;
  p.mesEnvio = MesEnvio;
  p.diaEnvio = DiaEnvio;
  p.tipoTransmision = TipoTransmision;
  return p;
}

void TFImpExpHeineken::Anuncia(const std::string& texto) {
  // Through the run state too, so that its next progress does not bring
  // back an older text.
  estado_.SetEstado(texto);
  SetEstadoTexto(QString::fromStdString(texto));
}

// Clearing the busy flag stops the remaining writers, and ExportAlbaranes then rolls back and
// drops the pending files.
void TFImpExpHeineken::ErrorAlbat(const char* fichero, const std::exception& e) {
  SetProcesando(false);
  Anuncia({});
  ui::ShowMessage(
      S(windowTitle()),
      std::string("Error '") + e.what() + "' generando fichero " + fichero + ". Proceso cancelado.",
      ui::MsgIcon::None, ui::mbOK);
}

// Queues a built file for placement after the commit. It returns false and clears the busy flag
// when the user declines to overwrite an existing file.
bool TFImpExpHeineken::GuardaAlbat(const char* fichero, const std::vector<std::string>& registros) {
  using namespace heineken;
  const std::string carpeta = S(edDirectorioExport->text());
  const std::string nombre = NombreExportacion(S(edCodigoTransmision->text()), fichero);
  std::error_code ec;
  // An error while checking counts as absent, so the file is queued without asking.
  if (std::filesystem::exists(std::filesystem::path(carpeta) / nombre, ec) &&
      ui::ShowMessage(S(windowTitle()),
                      "El fichero " + nombre +
                          " ya existe en el directorio seleccionado.\n¿Desea sobreescribirlo?",
                      ui::MsgIcon::Information, ui::mbYesNo) != ui::ModalResult::Yes) {
    SetProcesando(false);
    return false;
  }
  // Held back until the commit: a later failure must not leave it on disk.
  albatPendientes_.push_back(std::make_unique<TFicheroTemporal>(carpeta, nombre, registros));
  return true;
}

// Writes one record per listed line and stamps that line with the summary note number, inside the
// export's transaction. It also counts lines and distinct notes for the final message.
void TFImpExpHeineken::WriteAlbat02() {
  using namespace heineken;
  SetProcesando(true);
  Anuncia("Generando fichero ALBAT_02.DAT.");
  std::vector<std::string> registros;
  {
    ui::CursorEspera cursor;
    const size_t filas = albaranesExport_.Count();
    estado_.InicioProgreso(static_cast<int>(filas));
    SetContador(kNumLineas, 0);
    SetContador(kNumAlbaranes, 0);
    const TParametrosAlbaranes p = ParametrosAlbaranes();
    const int resumen = StrToInt(p.resumen);
    registros.reserve(filas);
    std::vector<std::string_view> celdas;
    std::string_view anterior;
    try {
      // The busy flag is also the stamp's result, so a false stamp ends the loop here.
      for (size_t i = 0; i < filas && Procesando(); ++i) {
        MuestraFila(lvAlbaranesExport, i);
        celdas.clear();
        for (size_t k = 0; k < kCeldasAlbaranExport; ++k)
          celdas.push_back(albaranesExport_.SubItem(i, k));
        registros.push_back(RegistroAlbat02(celdas, p));
        // Both nota and anterior are views into the list's store, which this loop never rewrites,
        // so anterior stays valid across rows.
        const std::string_view nota = celdas[caeNumAlbaran];
        // A line gone since the filter stops the export: the summary note
        // would name a line Heineken never gets stamped for.
        if (!SQL) throw Exception("No hay ninguna base de datos abierta.");
        SetProcesando(heineken::StampAlbaranResumen(*SQL, SerieNota(nota),
                                                    StrToInt(NumeroNota(nota)), resumen,
                                                    StrToInt(std::string(celdas[caeNumLinea]))));
        // Counts a note when the key changes between consecutive rows; i == 0 counts the first.
        if (i == 0 || nota != anterior) estado_.Suma(kNumAlbaranes);
        anterior = nota;
        estado_.Suma(kNumLineas);
        estado_.EntreRegistros();
      }
    } catch (const std::exception& e) {
      estado_.FinProgreso();
      cursor.Termina();
      // Any record or stamp error ends up here: after ErrorAlbat the busy flag is false, so the
      // file below is not queued.
      ErrorAlbat(kFicheroAlbat02, e);
    }
    estado_.FinProgreso();
  }
  // A stopped run ends in the rollback, which would drop the file again.
  if (Procesando()) GuardaAlbat(kFicheroAlbat02, registros);
}

// Writes its records from Query1 as the filter left it, not from the list. Query1 stays open until
// ExportAlbaranes closes it.
void TFImpExpHeineken::WriteAlbat01() {
  using namespace heineken;
  Anuncia("Generando fichero ALBAT_01.DAT.");
  std::vector<std::string> registros;
  {
    ui::CursorEspera cursor;
    const TParametrosAlbaranes p = ParametrosAlbaranes();
    try {
      if (!Query1) throw Exception("No hay ninguna base de datos abierta.");
      db::Query& q = *Query1;
      q.Open();
      q.Last();
      const int total = q.RecordCount();
      // With no rows the busy flag keeps the true WriteAlbat02 left, so a file with no records is
      // still queued.
      if (total > 0) {
        estado_.InicioProgreso(total);
        SetProcesando(true);
        registros.reserve(static_cast<size_t>(total));
        // Every group goes in: the loop does not look at the busy flag, and
        // a stop is seen once the file is built.
        for (bool mas = q.First(); mas; mas = q.Next()) {
          // Every record gets the date, reference, quantity and lot of its row, plus the shared
          // parameters.
          registros.push_back(RegistroAlbat01(
              TextoFecha(q.FieldByName("FECHA")), q.FieldByName("REFPROVEEDOR").AsString(),
              q.FieldByName("CANTIDAD").AsFloat(), q.FieldByName("LOTE").AsString(), p));
          estado_.EntreRegistros();
        }
      }
    } catch (const std::exception& e) {
      estado_.FinProgreso();
      cursor.Termina();
      ErrorAlbat(kFicheroAlbat01, e);
    }
    estado_.FinProgreso();
  }
  if (Procesando()) GuardaAlbat(kFicheroAlbat01, registros);
}

// Writes one header record per note, taken from the first listed line of each note.
void TFImpExpHeineken::WriteAlbat00() {
  using namespace heineken;
  Anuncia("Generando fichero ALBAT_00.DAT.");
  std::vector<std::string> registros;
  {
    const size_t filas = albaranesExport_.Count();
    estado_.InicioProgreso(static_cast<int>(filas));
    SetProcesando(true);
    ui::CursorEspera cursor;
    const TParametrosAlbaranes p = ParametrosAlbaranes();
    std::vector<std::string_view> celdas;
    // A header per note: its series and number together, so notes of equal
    // numbers in two series get one each.
    std::string_view ultima;
    bool primera = true;
    try {
      for (size_t i = 0; i < filas; ++i) {
        celdas.clear();
        for (size_t k = 0; k < kCeldasAlbaranExport; ++k)
          celdas.push_back(albaranesExport_.SubItem(i, k));
        const std::string_view nota = celdas[caeNumAlbaran];
        // After a stop the loop still walks every row, stepping the progress, but adds no more
        // headers.
        if ((primera || nota != ultima) && Procesando()) {
          registros.push_back(RegistroAlbat00(celdas, p));
          ultima = nota;
          primera = false;
        }
        estado_.EntreRegistros();
      }
    } catch (const std::exception& e) {
      estado_.FinProgreso();
      cursor.Termina();
      ErrorAlbat(kFicheroAlbat00, e);
    }
    estado_.FinProgreso();
  }
  if (Procesando()) GuardaAlbat(kFicheroAlbat00, registros);
}

// Builds ALBAT_02, then ALBAT_01, then ALBAT_00 inside one transaction. The next summary number is
// advanced and saved, then everything commits, and only then do the files take their places. Any
// stop or error rolls it all back.
void TFImpExpHeineken::ExportAlbaranes() {
  using namespace heineken;
  // Nothing selected: three empty files and an advanced number would only
  // tell Heineken of a summary note without lines.
  if (albaranesExport_.Empty()) {
    ui::ShowMessage(S(windowTitle()), "No hay líneas de albarán para exportar.", ui::MsgIcon::Stop,
                    ui::mbOK);
    return;
  }
  // The window's own check of the number: below 1 it would be stored
  // unchanged and stamp the lines as never sent.
  int resumen = 0;
  const char* error = nullptr;
  // " 12 " passes as 12; "abc" and "0" are refused with their own messages.
  if (!TryStrToInt(Trim(S(edSiguienteAlbaranResumen->text())), resumen))
    error = "El albarán resumen debe ser un número.";
  else if (resumen < 1)
    error = "El número de albarán resumen debe ser mayor que cero.";
  if (error != nullptr) {
    ui::ShowMessage(ui::TituloAplicacion(), error, ui::MsgIcon::Stop, ui::mbOK);
    return;
  }
  // Raised to bbExportarClick, which shows it.
  db::Transaction* tr = ConexionFormularios().IBTransaction;
  if (tr == nullptr || !SQL || !Query1) throw Exception("No hay ninguna base de datos abierta.");
  // The number and the settings stay as they are while the files are built.
  tsConfiguracion->setEnabled(false);
  // Drops any files left pending by an earlier run before this one queues its own.
  albatPendientes_.clear();
  // Shared by the stop path and the error path: the rollback undoes the stamps and the pending
  // files are discarded.
  auto termina = [&] {
    Query1->Close();  // kept open for the transaction's life, as the stamps
    if (tr->InTransaction()) tr->Rollback();
    albatPendientes_.clear();  // the temporary files go with them
    estado_.FinProgreso();
    tsConfiguracion->setEnabled(true);
  };
  try {
    // The stamps of WriteAlbat02 are written inside this transaction.
    tr->EnsureStarted();
    WriteAlbat02();
    if (Procesando()) WriteAlbat01();
    if (Procesando()) WriteAlbat00();
    // Reached after a write error, a declined overwrite or a false stamp.
    if (!Procesando()) {
      termina();
      return;
    }
    const std::string texto = "Exportación de albaranes completada. Se han exportado " +
                              std::to_string(Contador(kNumLineas)) + " línea(s) y " +
                              std::to_string(Contador(kNumAlbaranes)) + " albarán(es).\n";
    // Advanced and saved before the commit: a commit that fails leaves a
    // gap in the numbering, never a number used twice.
    edSiguienteAlbaranResumen->setText(QString::number(resumen + 1));
    // Stores the advanced number through the configuration page's save handler.
    bbGuardarConfiguracionClick();
    tr->Commit();
    Query1->Close();
    // The files appear in the export folder only once the commit has succeeded.
    for (const auto& fichero : albatPendientes_) fichero->Coloca();
    albatPendientes_.clear();
    estado_.FinProgreso();
    tsConfiguracion->setEnabled(true);
    Anuncia(texto);
    ui::ShowMessage("Exportación de Albaranes", texto, ui::MsgIcon::None, ui::mbOK);
  } catch (...) {
    termina();
    throw;
  }
}

// ---- the sales file

namespace {

// The rebate question is the window's dialog.
heineken::TPreguntaRapel PreguntaRapel() {
  // Wraps the rebate dialog as the writer's question callback. The dialog's "do not ask again"
  // choice is passed back so the writer can stop asking.
  return [](const std::string& modo, int codigo, double& importe, const std::string& articulo,
            bool& noPreguntar) {
    TFPideRapelCobrado dialogo(nullptr);
    const int resultado = dialogo.Execute(modo, codigo, importe, articulo);
    noPreguntar = dialogo.NoPreguntar;
    return resultado;
  };
}

}  // namespace

// Send date and full-month flag as the last sales filter set them.
heineken::TParametrosVentas TFImpExpHeineken::ParametrosVentas() const {
  heineken::TParametrosVentas p;
  p.concesionario = S(edCodigoConcesionario->text());
  p.mesCompleto = MesCompleto;
  p.anioEnvio = AnioEnvio;
  p.mesEnvio = MesEnvio;
  p.diaEnvio = DiaEnvio;
  return p;
}

// Merges each run of consecutive rows with the same customer and article into one record. It may
// ask about rebate payments per group, closes rebates for a full month, and commits the payments
// only together with the file.
void TFImpExpHeineken::ExportVentas() {
  using namespace heineken;
  TConexionFormularios& c = ConexionFormularios();
  if (c.AlmacenDB == nullptr || c.IBTransactionAux == nullptr || !SQLAux)
    throw Exception("No hay ninguna base de datos abierta.");
  // Payments and closings of this export stand or fall with its file.
  db::TransactionScope transaccion(*c.IBTransactionAux);
  db::Query rapeles(*c.AlmacenDB, *c.IBTransactionAux);
  heineken::TRapelesExport pagos{rapeles, *SQLAux, PreguntaRapel()};
  std::vector<std::string> registros;
  ui::CursorEspera cursor;
  const size_t filas = ventasExport_.Count();
  estado_.InicioProgreso(static_cast<int>(filas));
  SetProcesando(true);
  SetContador(kLineasVentaExportadas, 0);
  const TParametrosVentas p = ParametrosVentas();
  // Views are taken afresh for each row because marking a row rewrites the store they point into.
  auto celdasFila = [this](size_t i, std::vector<std::string_view>& celdas) {
    celdas.clear();
    for (size_t k = 0; k < kCeldasVentaExport; ++k) celdas.push_back(ventasExport_.SubItem(i, k));
  };
  try {
    std::vector<std::string_view> celdas;
    // The first row's cells are kept as text: marking a row exported
    // rewrites the store its views point into.
    std::vector<std::string> primeraTexto;
    std::vector<std::string_view> primera;
    for (size_t i = 0; i < filas && Procesando(); ++i) {
      MuestraFila(lvVentasExport, i);
      celdasFila(i, celdas);
      primeraTexto.assign(celdas.begin(), celdas.end());
      primera.assign(primeraTexto.begin(), primeraTexto.end());
      TSumasVenta sumas;
      // Each rebate code of the group with what its lines generated, in the
      // order the codes appear.
      std::vector<std::pair<int, double>> generados;
      // Advances i over the group. Rows (C1,A), (C1,A), (C1,B) give two records, and the same pair
      // split by another row gives two separate records.
      for (;;) {
        celdasFila(i, celdas);
        sumas.Suma(celdas);
        const std::string codigo = Trim(std::string(celdas[cveRapelCodigo]));
        // An empty rebate code counts as code 0.
        const int rapel = codigo.empty() ? 0 : StrToInt(codigo);
        const double generado = NumeroCelda(celdas[cveRapelGenerado]);
        // Rebate 7 on two lines generating 1.5 and 2.5 becomes one entry (7, 4.0).
        auto it = std::find_if(generados.begin(), generados.end(),
                               [rapel](const auto& g) { return g.first == rapel; });
        if (it == generados.end())
          generados.emplace_back(rapel, generado);
        else
          it->second += generado;
        ventasExport_.SetCaption(i, "Línea de venta exportada.");
        ventasExport_.SetImagen(i, kIconoHecho);
        // Only the progress is stepped per line; window events are processed once per group,
        // below.
        estado_.PasoProgreso();
        estado_.Suma(kLineasVentaExportadas);
        if (i + 1 >= filas || ventasExport_.SubItem(i + 1, cveCodCli) != primera[cveCodCli] ||
            ventasExport_.SubItem(i + 1, cveArticulo) != primera[cveArticulo])
          break;
        ++i;
      }
      // The slots are checked before anyone is asked about the rebate.
      std::string registro = RegistroVenta(primera, sumas, kSinRapel, p);
      double pagado = 0;
      bool hayPago = false;
      for (const auto& [codigo, generado] : generados) {
        double aceptado = 0;
        // A code that generated nothing is never asked about. The article and date come from the
        // group's last row, since i now points there.
        if (generado != 0 &&
            PagoRapel(pagos, codigo, generado, std::string(ventasExport_.SubItem(i, cveArticulo)),
                      std::string(ventasExport_.SubItem(i, cveFecha)), MesCompleto, aceptado)) {
          pagado += aceptado;
          hayPago = true;
        }
      }
      // Accepted payments of 3 and 4 under two codes rebuild the record with ImporteVenta(7).
      if (hayPago) registro = RegistroVenta(primera, sumas, ImporteVenta(pagado), p);
      registros.push_back(std::move(registro));
      estado_.SetEstado(std::to_string(filas) + " líneas de venta filtradas. " +
                        std::to_string(Contador(kLineasVentaExportadas)) + " exportadas. ");
      estado_.ProcesaEventos();
    }
    // A stop by a page change still writes what was built, with its payments.
    if (MesCompleto) {
      db::Query candidatos(*c.AlmacenDB, *c.IBTransactionAux);
      // Without configuration loaded, the provider code is "0".
      TConfigAlmacen* cfg = c.ConfigAlmacen;
      CloseRapeles(pagos, candidatos, p,
                   cfg != nullptr ? cfg->GetCodigoProveedorERPHeineken() : "0", registros);
    }
    const std::string carpeta = S(edDirectorioExport->text());
    const std::string nombre = NombreExportacion(S(edCodigoTransmision->text()), kFicheroVentas);
    std::error_code ec;
    // An error while checking counts as absent, so the file is written without asking.
    if (std::filesystem::exists(std::filesystem::path(carpeta) / nombre, ec)) {
      cursor.Termina();
      if (ui::ShowMessage(S(windowTitle()),
                          "El fichero " + nombre +
                              " ya existe en el directorio seleccionado.\n¿Desea sobreescribirlo?",
                          ui::MsgIcon::Information, ui::mbYesNo) != ui::ModalResult::Yes) {
        estado_.FinProgreso();
        return;  // the scope rolls the payments and closings back
      }
    }
    // The file is built aside first. A failed commit throws before Coloca, so no file appears
    // without its payments.
    TFicheroTemporal fichero(carpeta, nombre, registros);
    transaccion.Commit();
    fichero.Coloca();
    estado_.FinProgreso();
    cursor.Termina();
    ui::ShowMessage(S(windowTitle()),
                    "Exportación de ventas completada. " +
                        std::to_string(Contador(kLineasVentaExportadas)) + " ventas exportadas. ",
                    ui::MsgIcon::None, ui::mbOK);
  } catch (...) {
    // The transaction scope rolls back on the way out, and bbExportarClick shows the error.
    estado_.FinProgreso();
    throw;
  }
}
