// The "Comprimir" button of the Heineken window: the packing itself lives in
// partners/heineken/ArchivoTransmision, which knows no window; here it takes
// the window's settings and reports.
#include <QLineEdit>
#include <QString>

#include "partners/heineken/ArchivoTransmision.h"
#include "partners/heineken/forms/uImpExpHeineken.h"
#include "ui/CursorEspera.h"

std::string PackFicheros(TFImpExpHeineken& form) {
  heineken::TDatosTransmision datos;
  datos.carpetaExport = form.edDirectorioExport->text().toStdString();
  datos.codigo = form.edCodigoTransmision->text().toStdString();
  datos.carpetaArj = form.edDirectorioARJ32->text().toStdString();
  datos.contrasena = form.edContrasenaTransmision->text().toStdString();
  datos.limite = form.LimiteArchivador;
  // The window waits for the archiver without processing its events, as the
  // user expects of a packing that takes a moment.
  ui::CursorEspera cursor;
  return heineken::PackFicheros(datos);
}

void TFImpExpHeineken::bbComprimirClick() {
  const TEstadoProceso::TEjecucion ejecucion(estado_);
  if (!ejecucion) return;
  const std::string resultado = PackFicheros(*this);
  QString estado, texto;
  if (resultado == heineken::kCompresionError) {
    estado =
        QStringLiteral("Se ha producido un error comprimiendo los ficheros de datos generados.");
    texto =
        estado +
        QStringLiteral(
            "\n\nAsegurese que está correctamente instalado el programa ARJ32 y "
            "seleccione la carpeta en 'Configuración'.\n\n") +
        QStringLiteral("Puede proceder al envio de los ficheros de datos (*.DAT) individualmente.");
    SetProcesando(false);
  } else if (resultado == heineken::kCompresionSinFicheros) {
    estado = QStringLiteral("No hay ficheros generados para comprimir.");
    texto = estado + QStringLiteral(
                         "\n\nAntes de proceder a comprimir los ficheros debe exportar "
                         "los que desee enviar.");
    SetProcesando(false);
  } else {
    // Named as it is on disk (".hek", in its folder), so that the user finds
    // the file to send: a search for ".HEK" finds nothing on this system.
    estado = QStringLiteral("Compresión realizada correctamente.");
    texto = estado + QStringLiteral("\n\nEl fichero '") + QString::fromStdString(resultado) +
            QStringLiteral("' está listo para ser enviado a HESA.\n\n");
  }
  SetEstadoTexto(estado);
  ui::ShowMessage("Compresión de datos", texto.toStdString(), ui::MsgIcon::None, ui::mbOK);
}
