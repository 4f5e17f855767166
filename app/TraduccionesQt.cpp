#include "app/TraduccionesQt.h"

#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt 6 moved some texts to classes of their own ("Folder" of the file
// pickers' type column is QAbstractFileIconProvider's now), while Debian's
// translation files still hold them under the class they came from: those
// are looked up there too.
class TTraductorQt : public QTranslator {
public:
  QString translate(const char* contexto, const char* texto, const char* desambiguacion,
                    int n) const override {
    QString traducido = QTranslator::translate(contexto, texto, desambiguacion, n);
    if (traducido.isEmpty() && qstrcmp(contexto, "QAbstractFileIconProvider") == 0)
      traducido = QTranslator::translate("QFileDialog", texto, desambiguacion, n);
    return traducido;
  }
};

}  // namespace

bool CargaTraduccionesQt(QCoreApplication& aplicacion) {
  // Month and day names of the date edits and their calendars ("dic.", not
  // "Dec"), whatever the desktop's language.
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
  auto traductor = std::make_unique<TTraductorQt>();
  if (!traductor->load(QStringLiteral("qtbase_es"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  // Owned by the application from here on, so it outlives every window.
  traductor->setParent(&aplicacion);
  return QCoreApplication::installTranslator(traductor.release());
}

void FechasQtEnEspanol() {
  const char* todas = std::getenv("LC_ALL");
  if (todas != nullptr && *todas != '\0') return;
  ::setenv("LC_TIME", "es_ES.UTF-8", 1);
}
