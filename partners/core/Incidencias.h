#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// One line of a partner form's "Incidencias" list.
struct TIncidencia {
  std::string hora;                 // the time of day as the system's time text
  std::string texto;                // what happened
  int imagen = 0;                   // image number; each partner form gives their meaning
  std::vector<std::string> celdas;  // the partner's own further columns, if any
};

// The incidence logger the partner forms share: lines go on top (newest
// first) and stay for the life of the form. A partner whose list has columns
// of its own (Begano: the customer's tax number and name) installs a
// function that turns the key its runs pass into those cells; the lookup
// that needs a database does it with a bound query.
class TIncidencias {
public:
  using Celdas = std::function<std::vector<std::string>(const std::string& clave)>;
  using Observador = std::function<void(const TIncidencia&)>;

  void SetCeldas(Celdas celdas) { celdas_ = std::move(celdas); }
  // Called with each new line (the form inserts its row; a test records it).
  void SetObservador(Observador observador) { observador_ = std::move(observador); }

  // Adds a line stamped with the current time. `clave` goes to the partner's
  // cell function; without one it is ignored. An error of that function
  // reaches the caller, as the lookup's failure always reached the run.
  const TIncidencia& Add(std::string texto, int imagen, const std::string& clave = {});

  size_t Count() const { return lineas_.size(); }
  // 0 is the newest line.
  const TIncidencia& operator[](size_t i) const { return lineas_[i]; }
  const std::deque<TIncidencia>& Lineas() const { return lineas_; }
  void Clear() { lineas_.clear(); }

private:
  std::deque<TIncidencia> lineas_;
  Celdas celdas_;
  Observador observador_;
};
