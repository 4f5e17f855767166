#include "app/TraduccionesQt.h"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool CargaTraduccionesQt(QCoreApplication& aplicacion) {
  auto traductor = std::make_unique<QTranslator>();
  if (!traductor->load(QStringLiteral("qtbase_es"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  // Owned by the application from here on, so it outlives every window.
  traductor->setParent(&aplicacion);
  return QCoreApplication::installTranslator(traductor.release());
}
