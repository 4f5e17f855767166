#pragma once

class QCoreApplication;

// Qt's own texts (standard buttons, file and folder pickers, context menus of
// the edits, month names of the calendars) in Spanish: the program speaks
// only Spanish, whatever the desktop's language. Qt's default locale becomes
// Spanish (Spain). Loads Qt's "qtbase_es" from Qt's translations folder
// (Debian's qt6-translations-l10n) and installs it in the application; the
// translator lives as long as the application. False when the file is not
// there: Qt's texts then stay in English and the program goes on.
bool CargaTraduccionesQt(QCoreApplication& aplicacion);
