#pragma once
#include <memory>

class QWidget;

// A partner's form as the main form and the start-up use it: built with its
// owner, run modally (the result is not used) and freed by whoever built it.
// Each partner folder hands its forms out through one factory per form, so the
// shell never depends on how a partner's form is made.
class TFormularioSocio {
public:
  virtual ~TFormularioSocio() = default;
  // Shows the form modally through the dialog service; the integer result.
  virtual int ShowModal() = 0;
};

// Builds a partner form owned by `owner` (null: owned by the application).
// Construction must not assume an open company database: the start-up also
// builds some of these after it gave up.
using TCreaFormularioSocio = std::unique_ptr<TFormularioSocio> (*)(QWidget* owner);
