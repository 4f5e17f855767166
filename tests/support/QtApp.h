#pragma once
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

#include "platform/db/Service.h"

namespace testing_support {

// The one QApplication of a widget test binary, made on first use (CTest
// runs the binaries with QT_QPA_PLATFORM=offscreen). Header-only, so the
// support library itself needs no Qt Widgets.
inline QApplication& QtApp() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  static int argc = 1;
  static char name[] = "tarvex-test";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: a QApplication torn down among the exit handlers
  // outlives Qt's own globals and crashes the binary at exit.
  static QApplication* app = new QApplication(argc, argv);
  // It set the locale from the environment; the engine may not have been used
  // yet (main() gave it a UTF-8 character type).
  db::CaracteresUtf8ParaMotor();
  return *app;
}

// A key pressed and released on a widget, through the application as a
// keyboard would deliver it (event filters and shortcuts included).
inline void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

// Processes events until the condition holds or the time is up. The default
// is a ceiling for a loaded machine: a condition that holds ends the wait
// at once.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 30000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Shows a window and waits until it is the active one.
inline bool ShowActive(QWidget* window) {
  window->show();
  window->activateWindow();
  return WaitFor([window] { return window->isActiveWindow(); });
}

}  // namespace testing_support
