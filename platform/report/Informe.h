#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/Exception.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// Our stand-in for the report component the listings were written for: a
// report is a definition file of ours (JSON, kept under its ".rpt" name) with
// a title, one SELECT whose named parameters are the report's parameters, the
// columns, an optional grouping with subtotals and a grand total, and a page
// header showing the parameters. This half reads the definition and runs it;
// platform/report/qt lays it out, previews and prints it.
namespace report {

// A definition that cannot be read, or a parameter it does not have.
class ReportError : public Exception {
public:
  using Exception::Exception;
};

struct Columna {
  std::string titulo;
  std::string campo;    // the result column shown
  int ancho = 80;       // points
  std::string formato;  // FormatFloat mask; empty: the field's own text
  bool suma = false;    // summed into the subtotals and the grand total
};

// A line of the page header: a caption and the parameter whose value follows it.
struct LineaCabecera {
  std::string texto;
  std::string parametro;
};

struct Definicion {
  std::string titulo;
  std::string sql;
  std::vector<Columna> columnas;
  std::vector<LineaCabecera> cabecera;
  std::string agrupar;  // result column whose change closes a subtotal; empty: none
  bool total = true;

  // Reads a definition file; raises ReportError with the file's name and why.
  static Definicion Lee(const std::string& ruta);
  static Definicion DesdeTexto(const std::string& texto);
};

// What a run gives to lay out: every cell already as text.
struct Fila {
  enum class Tipo { Detalle, Subtotal, Total } tipo = Tipo::Detalle;
  std::vector<std::string> celdas;
};

struct Resultado {
  std::string titulo;
  std::vector<std::string> cabecera;  // header lines, parameter values filled in
  std::vector<Columna> columnas;
  std::vector<Fila> filas;
};

enum class EstadoVentana { Normal, Maximizada };

// The operations the listings use, in the component's own terms. A report of
// ours never keeps the data of an earlier run: every run reads the database.
class TInforme {
public:
  // Reads the definition; its parameters start empty.
  void SetReportName(const std::string& ruta);
  const std::string& ReportName() const { return ruta_; }
  bool HasSavedData() const { return false; }
  void DiscardSavedData() {}
  void SetWindowState(EstadoVentana estado) { estado_ = estado; }
  EstadoVentana WindowState() const { return estado_; }
  // Sets a parameter of the main report by name; a name the definition's
  // query does not have raises ReportError. Values reach the query only as
  // bound parameters.
  void SetParamValue(const std::string& nombre, const std::string& valor);
  const std::map<std::string, std::string>& Parametros() const { return parametros_; }
  void SetPrinterName(const std::string& nombre) { impresora_ = nombre; }
  const std::string& PrinterName() const { return impresora_; }

  const Definicion& GetDefinicion() const { return definicion_; }
  // Runs the query on the connection and transaction handed in.
  Resultado Ejecuta(db::Database& database, db::Transaction& transaction) const;

private:
  std::string ruta_;
  Definicion definicion_;
  std::map<std::string, std::string> parametros_;  // by name as the query spells it
  EstadoVentana estado_ = EstadoVentana::Normal;
  std::string impresora_;
};

}  // namespace report
