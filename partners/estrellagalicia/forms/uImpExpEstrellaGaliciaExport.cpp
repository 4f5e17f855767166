// The export page of the Estrella Galicia form: the selection lists and the
// export run. The files themselves are built in partners_core.

#include <stdexcept>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "config/ConfigAlmacen.h"
#include "partners/estrellagalicia/ExportacionEstrellaGalicia.h"
#include "partners/estrellagalicia/forms/uFFiltroAlbaranesEstrellaGalicia.h"
#include "partners/estrellagalicia/forms/uImpExpEstrellaGalicia.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "ui/ConexionFormularios.h"
#include "ui/CursorEspera.h"
#include "ui/ListView.h"

namespace {

// Turns a standard string into a QString for the list cells and status texts.
QString Q(const std::string& texto) { return QString::fromStdString(texto); }

// Below one day: the time alone; without a time: the date alone.
QString TextoFecha(TDateTime valor) {
  // A date-time is a count of days, so a value in [0, 1) has no date part: 0.5 shows as a time
  // alone.
  if (valor >= 0 && valor < 1) return Q(TimeToStr(valor));
  // A whole value has no time part: 3.0 shows as a date alone, while 3.25 fails both tests and
  // shows date and time.
  if (valor == static_cast<double>(static_cast<long long>(valor))) return Q(DateToStr(valor));
  return Q(DateTimeToStr(valor));
}

// Adding 0.0 turns a negative zero into a positive zero before formatting. The pattern keeps at
// least one integer digit and at most two decimals.
QString TextoImporte(double valor) { return Q(FormatFloat("###########0.##", valor + 0.0)); }

}  // namespace

// Static so it can be called without a form; the code that matches each position of the delegation
// box comes from the partner module.
int TFImpExpEstrellaGalicia::GetCodigoDelegacion(int posicion) {
  return estrellagalicia::GetCodigoDelegacion(posicion);
}

// The first, untitled column takes each row's caption and image; the titled columns must follow
// the order of the strings that the row builders in LoadAlbaranesExport and LoadClientesExport
// return after that caption.
void TFImpExpEstrellaGalicia::CreaColumnasExport() {
  const Qt::Alignment derecha = Qt::AlignRight;
  lvAlbaranesExport->AddColumn("", 20);
  lvAlbaranesExport->AddColumn(QStringLiteral("Num. Albarán"), 85);
  lvAlbaranesExport->AddColumn(QStringLiteral("Fecha"), 75);
  lvAlbaranesExport->AddColumn(QStringLiteral("Cod. Cliente"), 75);
  lvAlbaranesExport->AddColumn(QStringLiteral("Cod. HR"), 75);
  lvAlbaranesExport->AddColumn(QStringLiteral("Nombre cliente"), 200);
  lvAlbaranesExport->AddColumn(QStringLiteral("Fact."), 40);
  lvAlbaranesExport->AddColumn(QStringLiteral("Base"), 65, derecha);
  lvAlbaranesExport->AddColumn(QStringLiteral("Iva"), 65, derecha);
  lvAlbaranesExport->AddColumn(QStringLiteral("Dto."), 65, derecha);
  lvAlbaranesExport->AddColumn(QStringLiteral("Total"), 75, derecha);

  lvClientesExport->AddColumn("", 20);
  // The titles are decoded as UTF-8 because some carry accents; there are fourteen, one for each
  // value the customer row builder gives after its caption.
  const std::pair<const char*, int> columnas[] = {{"Codigo", 75},
                                                  {"Nombre Comercial", 150},
                                                  {"Nombre Fiscal", 150},
                                                  {"Dirección", 150},
                                                  {"Población", 100},
                                                  {"Provincia", 100},
                                                  {"C.P.", 50},
                                                  {"Pais", 75},
                                                  {"CIF", 75},
                                                  {"Teléfono", 75},
                                                  {"Fecha Alta", 75},
                                                  {"Tipo HR", 50},
                                                  {"Categoría HR", 50},
                                                  {"Cod. HR", 50}};
  for (const auto& [titulo, ancho] : columnas)
    lvClientesExport->AddColumn(QString::fromUtf8(titulo), ancho);
}

void TFImpExpEstrellaGalicia::bbSeleccionarClick() {
  // The list fills let events through: the window must not close under them.
  const TEstadoProceso::TEjecucion ejecucion(estado_);
  // When the guard reports false, the click does nothing at all.
  if (!ejecucion) return;
  pcExport->setEnabled(false);
  try {
    const TConexionFormularios& c = ConexionFormularios();
    // The selection is bound again on every click, so it runs on the database and transaction that
    // the shared connection holds at that moment.
    QueryExportar->SetDatabase(c.AlmacenDB);
    QueryExportar->SetTransaction(c.IBTransaction);
    TFFiltroAlbaranesEstrellaGalicia filtro(this);
    // Only a filter result of 1 reloads the lists; any other result leaves them as they were. Both
    // loads use the same query, and each one opens it and closes it again.
    if (filtro.Execute(*QueryExportar) == 1) {
      LoadAlbaranesExport(*QueryExportar);
      LoadClientesExport(*QueryExportar);
    }
  } catch (const std::exception& e) {
    // A selection that cannot run gives the buttons and the cursor back
    // before its message.
    SetEnProceso(false);
    bbSeleccionar->setEnabled(true);
    pcEstrellaGalicia->setEnabled(true);
    pcExport->setEnabled(true);
    RefreshEstado();
    ui::ShowMessage(windowTitle().toStdString(), e.what(), ui::MsgIcon::Stop, ui::mbOK);
    return;
  }
  // The normal path: the loads have already given back the select button and the main tabs
  // themselves.
  pcExport->setEnabled(true);
  RefreshEstado();
}

namespace {

// One fill of an export list: one row per key, an error row when a row
// cannot be built, the summary after every query row.
template <class Clave, class Fila, class Resumen>
void LlenaLista(TFImpExpEstrellaGalicia& f, db::Query& query, TListView* lista,
                const char* seleccionados, const char* errores, const std::string& errorTexto,
                Clave clave, Fila fila, Resumen resumen) {
  // Both counters start from zero on every fill, so a second selection never adds to the first
  // one's numbers.
  lista->ClearItems();
  f.SetContador(seleccionados, 0);
  f.SetContador(errores, 0);
  query.Open();
  if (!query.IsEmpty()) {
    f.Estado().InicioProgreso(query.RecordCount());
    std::string ultima;
    // The loop ends on Eof; hay is only read once, when the first record is fetched.
    for (bool hay = query.First(); hay && !query.Eof();) {
      const std::string actual = clave(query);
      // Only adjacent rows with the same key collapse into one list row. Keys A, A, B, A give
      // three rows and a selected count of 3.
      if (actual != ultima) {
        f.SetContador(seleccionados, f.Contador(seleccionados) + 1);
        try {
          // Built whole before it is added, so a failure leaves no half row.
          const QStringList columnas = fila(query);
          // The caption goes into the first column with image 7; the remaining strings fill the
          // columns after it.
          lista->AddItem(columnas.front(), columnas.mid(1), 7);
        } catch (const std::exception& e) {
          // An error row has the message as its caption, image 4 and no other cells.
          lista->AddItem(Q(e.what()), {}, 4);
          f.SetContador(errores, f.Contador(errores) + 1);
          f.AddIncidencia("Error " + std::string(e.what()) + errorTexto, 4);
        }
        // The key is kept even when its row failed, so the later query rows of that same key add
        // no second error row.
        ultima = actual;
      }
      query.Next();
      // The bar steps once per query row, not per list row, which matches the RecordCount it was
      // started with.
      f.Estado().PasoProgreso();
      const std::string texto = resumen();
      f.Estado().SetEstado(texto);
      f.Estado().ProcesaEventos();
      // One summary line is logged for every query row: a selection of 3 rows logs 3 lines.
      f.AddIncidencia(texto, 9);
    }
  }
  // Only the row build is caught inside this function. A failure while opening the query, moving
  // through it or reading a key leaves LlenaLista before this line and reaches the caller's
  // handler.
  query.Close();
  f.Estado().FinProgreso();
}

}  // namespace

void TFImpExpEstrellaGalicia::LoadAlbaranesExport(db::Query& query) {
  SetEstadoTexto(QStringLiteral("Cargando albaranes."));
  AddIncidencia("Cargando albaranes para mostrar.", 9);
  estado_.ProcesaEventos();
  // The flag and the disabled controls are only restored at the end of this function. If an
  // exception ends the fill early, the handler in bbSeleccionarClick restores them instead.
  SetEnProceso(true);
  bbSeleccionar->setEnabled(false);
  pcEstrellaGalicia->setEnabled(false);
  ui::CursorEspera cursor;
  LlenaLista(
      *this, query, lvAlbaranesExport, "AlbaranesSeleccionados", "AlbaranesErrores",
      " cargando albaranes para exportar.",
      [](db::Query& q) {
        // The key joins series and number, so all the query rows of one delivery note give a
        // single list row.
        return estrellagalicia::ClaveAlbaran(q.FieldByName("SERIE_").AsString(),
                                             q.FieldByName("NUMERO_").AsString());
      },
      [](db::Query& q) {
        auto t = [&](const char* c) { return Q(q.FieldByName(c).AsString()); };
        auto r = [&](const char* c) { return q.FieldByName(c).AsFloat(); };
        return QStringList{QStringLiteral("Albarán a exportar."),
                           Q(estrellagalicia::ClaveAlbaran(q.FieldByName("SERIE_").AsString(),
                                                           q.FieldByName("NUMERO_").AsString())),
                           TextoFecha(q.FieldByName("FECHA").AsDateTime()),
                           t("CLIENTE_"),
                           t("CODIGO_ESTRELLAGALICIA"),
                           t("NOMBRECLI"),
                           t("FACTURADO"),
                           TextoImporte(r("TOTALBASESA") + r("IMPORTEDTOSA")),
                           TextoImporte(r("TOTALIVASA")),
                           TextoImporte(r("IMPORTEDTOSA")),
                           TextoImporte(r("TOTALSA"))};
      },
      [this] {
        // The sent count is not reset by a load. It keeps what the last successful export left,
        // because bbExportarClick zeroes it only when a run fails.
        return std::to_string(Contador("AlbaranesSeleccionados")) + " albaranes seleccionados. " +
               std::to_string(Contador("AlbaranesErrores")) + " errores." +
               std::to_string(Contador("AlbaranesEnviados")) + " enviados.";
      });
  SetEnProceso(false);
  bbSeleccionar->setEnabled(true);
  pcEstrellaGalicia->setEnabled(true);
}

void TFImpExpEstrellaGalicia::LoadClientesExport(db::Query& query) {
  SetEstadoTexto(QStringLiteral("Cargando clientes."));
  AddIncidencia("Cargando clientes para mostrar.", 9);
  estado_.ProcesaEventos();
  SetEnProceso(true);
  bbSeleccionar->setEnabled(false);
  pcEstrellaGalicia->setEnabled(false);
  ui::CursorEspera cursor;
  LlenaLista(
      *this, query, lvClientesExport, "ClientesSeleccionados", "ClientesErrores",
      " cargando clientes para exportar.",
      [](db::Query& q) { return q.FieldByName("CLIENTE_").AsString(); },
      [](db::Query& q) {
        auto t = [&](const char* c) { return Q(q.FieldByName(c).AsString()); };
        return QStringList{QStringLiteral("Cliente a exportar."),
                           t("CLIENTE_"),
                           t("NOMCOMERCIALCLI"),
                           t("NOMBRECLI"),
                           t("DIRECCIONCLI"),
                           t("POBLACIONCLI"),
                           t("PROVINCIACLI"),
                           t("CPOSTALCLI"),
                           t("PAISCLI"),
                           t("NIFCLI"),
                           t("TLFFIJOCLI"),
                           TextoFecha(q.FieldByName("FECHAALTACLI").AsDateTime()),
                           t("TIPOCLIENTE_ESTRELLAGALICIA"),
                           t("CATEGORIA_ESTRELLAGALICIA"),
                           t("CODIGO_ESTRELLAGALICIA")};
      },
      [this] {
        return std::to_string(Contador("ClientesSeleccionados")) + " clientes seleccionados. " +
               std::to_string(Contador("ClientesErrores")) + " errores." +
               std::to_string(Contador("ClientesEnviados")) + " enviados.";
      });
  SetEnProceso(false);
  bbSeleccionar->setEnabled(true);
  pcEstrellaGalicia->setEnabled(true);
}

// The values are read from the edits as they stand, not from the saved settings. When no warehouse
// settings are available, the three module values keep their defaults in TAjustesExport.
estrellagalicia::TAjustesExport TFImpExpEstrellaGalicia::AjustesExport() const {
  estrellagalicia::TAjustesExport a;
  a.Distribuidor = edCodigoDistribuidor->text().toStdString();
  // With no delegation chosen the box index is -1; bbExportarClick refuses that case before any
  // file is built.
  a.Delegacion = GetCodigoDelegacion(cbDelegacion->currentIndex());
  a.Envio = edSiguienteEnvio->text().toStdString();
  if (TConfigAlmacen* cfg = ConexionFormularios().ConfigAlmacen) {
    a.FamiliaEnvases = cfg->GetEstrellaGaliciaFamiliaEnvases();
    a.IvaIncPrecios = cfg->IvaIncPrecios;
    a.NDecimales = cfg->NDecimales;
  }
  a.Carpeta = RutaTemporal;
  return a;
}

void TFImpExpEstrellaGalicia::FalloExport(const std::string& mensaje, const char* fichero,
                                          const char* titulo, const QString& estado) {
  // For example, the message "disk full" for the delivery-note file gives "Error 'disk full'
  // generando fichero de Albaranes. Proceso cancelado."
  const std::string texto =
      "Error '" + mensaje + "' generando fichero de " + fichero + ". Proceso cancelado.";
  ui::ShowMessage(titulo, texto, ui::MsgIcon::None, ui::mbOK);
  SetEstadoTexto(estado);
  estado_.ProcesaEventos();
  // Clearing the flag makes bbExportarClick skip every later file and the upload, since each of
  // those steps checks it first.
  SetEnProceso(false);
  AddIncidencia(texto, 4);
}

void TFImpExpEstrellaGalicia::ExportAlbaranes(db::Query& query) {
  SetEstadoTexto(QStringLiteral("Exportando fichero de albaranes."));
  AddIncidencia("Iniciando exportación fichero de albaranes.", 9);
  estado_.ProcesaEventos();
  try {
    // The bar counts list rows, because the marker callback below steps it once for each delivery
    // note that is written.
    estado_.InicioProgreso(lvAlbaranesExport->ItemCount());
    const std::string nombre =
        estrellagalicia::ExportaAlbaranes(query, AjustesExport(), [this](int i) {
          // The index the export gives must match a list row. One past the last row throws, and
          // the catch below turns that into the cancelled run.
          if (i >= lvAlbaranesExport->ItemCount())
            throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
          // Image 9 marks the row as sent, and the sent counter grows with it.
          lvAlbaranesExport->SetItemImage(i, 9);
          SetContador("AlbaranesEnviados", Contador("AlbaranesEnviados") + 1);
          estado_.PasoProgreso();
          estado_.ProcesaEventos();
        });
    if (nombre.empty()) {
      // Nothing to send: stop here, before an upload of whatever names an
      // earlier run left.
      estado_.FinProgreso();
      AddIncidencia("No hay albaranes que exportar.", 7);
      ui::ShowMessage(windowTitle().toStdString(), "No hay albaranes que exportar.",
                      ui::MsgIcon::None, ui::mbOK);
      SetEnProceso(false);
      return;
    }
    // Kept for UploadFicheros, which runs later in the same click.
    FicheroAlbaranes = nombre;
    SetEstadoTexto(QStringLiteral("Fichero de albaranes exportado correctamente."));
    estado_.ProcesaEventos();
  } catch (const std::exception& e) {
    FalloExport(e.what(), "Albaranes", "Exportación de albaranes",
                QStringLiteral("Error exportando fichero de albaranes."));
  }
  estado_.FinProgreso();
}

namespace {

// The bar of the invoice and customer files counts the selection's rows:
// all of them fetched first.
int FilasSeleccion(db::Query& query) {
  // After a selection the query is already closed, because LlenaLista closes it, so the export
  // reopens it here.
  if (!query.Active()) query.Open();
  query.Last();
  return query.RecordCount();
}

}  // namespace

bool TFImpExpEstrellaGalicia::IsFacturaResumida(const std::string& serie,
                                                const std::string& numero) {
  const TConexionFormularios& c = ConexionFormularios();
  // Each call opens its own query on the company database and the main transaction; the invoice
  // export calls it once for each invoice it asks about.
  db::Query query(*c.AlmacenDB, *c.IBTransaction);
  return estrellagalicia::EsFacturaResumida(query, serie, numero);
}

void TFImpExpEstrellaGalicia::ExportFacturas(db::Query& query) {
  SetEstadoTexto(QStringLiteral("Exportando fichero de facturas."));
  AddIncidencia("Iniciando exportación fichero de facturas.", 9);
  estado_.ProcesaEventos();
  try {
    estado_.InicioProgreso(FilasSeleccion(query));
    const std::string nombre = estrellagalicia::ExportaFacturas(
        query, AjustesExport(),
        [this](const std::string& serie, const std::string& numero) {
          return IsFacturaResumida(serie, numero);
        },
        [this] {
          estado_.PasoProgreso();
          estado_.ProcesaEventos();
        });
    // Unlike the delivery-note step, an empty name does not stop the run: the name simply stays
    // cleared and the success text is still shown.
    if (!nombre.empty()) FicheroFacturas = nombre;
    SetEstadoTexto(QStringLiteral("Fichero de facturas exportado correctamente."));
    estado_.ProcesaEventos();
  } catch (const std::exception& e) {
    FalloExport(e.what(), "Facturas", "Exportación de facturas",
                QStringLiteral("Error exportando fichero de facturas"));
  }
  estado_.FinProgreso();
}

void TFImpExpEstrellaGalicia::ExportClientes(db::Query& query) {
  SetEstadoTexto(QStringLiteral("Exportando fichero de clientes."));
  AddIncidencia("Iniciando exportación fichero de clientes.", 9);
  estado_.ProcesaEventos();
  try {
    estado_.InicioProgreso(FilasSeleccion(query));
    const std::string nombre = estrellagalicia::ExportaClientes(
        query, AjustesExport(),
        [this](int i) {
          if (i >= lvClientesExport->ItemCount())
            throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
          lvClientesExport->SetItemImage(i, 9);
          SetContador("ClientesEnviados", Contador("ClientesEnviados") + 1);
        },
        [this] {
          estado_.PasoProgreso();
          estado_.ProcesaEventos();
        });
    if (!nombre.empty()) FicheroClientes = nombre;
    SetEstadoTexto(QStringLiteral("Fichero de clientes exportado correctamente."));
    estado_.ProcesaEventos();
  } catch (const std::exception& e) {
    FalloExport(e.what(), "Clientes", "Exportación de clientes",
                QStringLiteral("Error exportando fichero de clientes."));
  }
  estado_.FinProgreso();
}

void TFImpExpEstrellaGalicia::bbExportarClick() {
  const TEstadoProceso::TEjecucion ejecucion(estado_);
  // When the guard reports false, no button is touched.
  if (!ejecucion) return;
  bbSeleccionar->setEnabled(false);
  bbExportar->setEnabled(false);
  pcEstrellaGalicia->setEnabled(false);
  {
    // The inner block ends the wait cursor before the buttons are enabled again.
    ui::CursorEspera cursor;
    // The flag is set before the checks, so a failed check still reaches the SetEnProceso(false)
    // at the end of the block.
    SetEnProceso(true);
    const std::string titulo = windowTitle().toStdString();
    int envio = 0;
    if (edCodigoDistribuidor->text().isEmpty()) {
      ui::ShowMessage(titulo,
                      "Debe introducir un código de distribuidor en la pestaña de configuración "
                      "para poder realizar el envío.\n",
                      ui::MsgIcon::Stop, ui::mbOK);
    } else if (cbDelegacion->currentIndex() < 0) {
      ui::ShowMessage(titulo,
                      "Debe introducir una delegación en la pestaña de configuración para poder "
                      "realizar el envío.\n",
                      ui::MsgIcon::Stop, ui::mbOK);
    } else if (!TryStrToInt(edSiguienteEnvio->text().toStdString(), envio)) {
      // Read before any file, so a bad number never leaves sent files behind
      // without its increment.
      ui::ShowMessage("Configuración", "El envío debe ser un número.", ui::MsgIcon::Stop, ui::mbOK);
    } else {
      // Every run names its own files: an upload never takes an earlier run's.
      FicheroAlbaranes.clear();
      FicheroFacturas.clear();
      FicheroClientes.clear();
      // Each step runs only while the flag is still set: a failure in one file ends the chain
      // there.
      if (EnProceso()) ExportAlbaranes(*QueryExportar);
      if (EnProceso()) ExportFacturas(*QueryExportar);
      if (EnProceso()) ExportClientes(*QueryExportar);
      // The result of the upload decides whether the run still counts as successful.
      if (EnProceso()) SetEnProceso(UploadFicheros());
      if (EnProceso()) {
        // Only a complete run moves the next send number on, for example from 41 to 42. This
        // changes the edit's text only; nothing here saves it.
        edSiguienteEnvio->setText(QString::number(envio + 1));
      } else {
        // After a failed run the sent counters go back to zero, but the images of rows already
        // marked as sent stay as they are.
        SetContador("AlbaranesEnviados", 0);
        SetContador("ClientesEnviados", 0);
      }
    }
    SetEnProceso(false);
  }
  bbSeleccionar->setEnabled(true);
  bbExportar->setEnabled(true);
  pcEstrellaGalicia->setEnabled(true);
}
