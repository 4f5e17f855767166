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

// Dates that Qt writes with the desktop's own locale (the file pickers'
// "Última modificación" column) in Spanish too: the time category of the
// environment becomes Spanish (Spain), unless LC_ALL fixes every category.
// Numbers keep theirs: the program writes them with its own format. Call it
// before the Qt application exists, which reads the environment once.
void FechasQtEnEspanol();
