#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QString>

#include "partners/heineken/forms/EditFecha.h"
#include "platform/core/DateTime.h"

class QDialog;
class QWidget;
class QPushButton;

// What the three Heineken export filters share: the date edit, the key
// handling of their edits, the navigation between controls, the range
// message and the bits of query building that every one of them repeats.

namespace filtro_heineken {

// The texts every filter shows.
inline constexpr const char* kErrorDatos = "Error en datos";
inline constexpr const char* kRangoInvertido = "Filtro Inicial mayor a Filtro Final...\n\n";

// Enter: next control in `orden`; Escape: previous one, or closes the dialog
// with Cancel (2) from the first; End: focus on `aceptar`. True when the key
// was one of those three.
bool Navega(QDialog& dialogo, const std::vector<QWidget*>& orden, QWidget* sender, int key,
            QPushButton* aceptar);

// Routes an edit's key presses to its form's key-down handler
// (edNumeroKeyDown, edTextoKeyDown); a key the handler sets to 0 is used up.
using TeclaPulsada = std::function<void(QLineEdit* sender, int& key, Qt::KeyboardModifiers shift)>;
void InstalaTeclas(QLineEdit* edit, TeclaPulsada handler);

// The range message with its focus; always false, so a check reads
// `if (b < a) return Rechaza(control);`.
bool Rechaza(QWidget* foco, const char* texto = kRangoInvertido);

// Reads a date edit for a check: on a text that is no date shows StrToDate's
// message, focuses the edit and answers false.
bool LeeFecha(TEditFecha* edit, TDateTime& fecha);

// Day, month and year of a date as decimal numbers without leading zeros.
void PartesFecha(TDateTime fecha, std::string& dia, std::string& mes, std::string& anio);

// The same for a date edit's text; a text that is no date leaves the three
// as they were (the edit can hold any text, a cancelled run is not checked).
void PartesFecha(const TEditFecha* edit, std::string& dia, std::string& mes, std::string& anio);

// Today, without the time of day.
TDateTime Hoy();

// An edit's text as the integer the queries bind (the numeric edits hold
// zero-padded digits; anything else counts as 0).
long long Entero(const QLineEdit* edit);
std::string Texto(const QLineEdit* edit);

// The query lines joined by line breaks.
std::string Une(const std::vector<std::string>& lineas);

}  // namespace filtro_heineken
