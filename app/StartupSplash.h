#pragma once
#include <string>

// What the start-up sequence does with the splash while it runs: one status
// text per step and a progress bar. The splash form implements it; tests of
// the start-up hand in a double.
class IStartupSplash {
public:
  virtual ~IStartupSplash() = default;
  // Shows the splash (not modally) and paints it at once.
  virtual void ShowSplash() = 0;
  // Hides it, when the main form is first shown.
  virtual void CloseSplash() = 0;
  // Shows the status text (lbEstadoApertura) and the progress bar
  // (pbEstadoApertura), hidden until the start-up asks for them.
  virtual void ShowEstado() = 0;
  virtual void SetEstado(const std::string& text) = 0;
  virtual std::string Estado() const = 0;
  // Bar from 0 to max at position; StepProgreso advances it by one.
  virtual void SetProgreso(int position, int max) = 0;
  virtual void StepProgreso() = 0;
  virtual int Progreso() const = 0;
  // The key of the update switch in the updates file ("KWOB").
  virtual std::string GetClaveActualizacion() const = 0;
};
