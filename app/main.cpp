#include <QApplication>
#include <QLabel>
#include <QMainWindow>

// Start-up (single instance, data module, login, main form) is built on top of
// this entry point; for now it only opens the main window and closes with it.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Módulo Distribución - Tarvex ERP"));
  QApplication::setApplicationVersion(QStringLiteral(TARVEX_VERSION));
  QMainWindow window;
  window.setObjectName(QStringLiteral("FPrincipal"));
  window.setWindowTitle(QApplication::applicationName());
  window.setCentralWidget(new QLabel(QStringLiteral("Módulo Distribución"), &window));
  window.resize(640, 400);
  window.show();
  return app.exec();
}
