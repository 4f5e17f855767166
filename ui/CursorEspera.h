#pragma once

// The busy cursor for the life of the object; nothing without a GUI
// application. Scopes may nest.
//
// A busy cursor never stands over a question: while one is alive, every
// box, picker and modal form shown through the dialog service takes the
// normal cursor for as long as it is up, and the busy one comes back when it
// closes. Long steps that show their own error boxes (a failed delete in a
// loop, the database's errors) therefore need no care of their own.
namespace ui {

class CursorEspera {
public:
  CursorEspera();
  ~CursorEspera();
  CursorEspera(const CursorEspera&) = delete;
  CursorEspera& operator=(const CursorEspera&) = delete;

  // Ends the busy cursor before the scope does; later calls do nothing.
  void Termina();

private:
  bool activo_ = false;
};

}  // namespace ui
