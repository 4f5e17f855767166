#include "ui/CursorEspera.h"

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include "platform/ui/DialogService.h"

namespace ui {
namespace {

bool HayGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Busy cursors alive, and how many of them are on Qt's cursor stack right
// now (none while a box is up).
int vivos = 0;
int puestos = 0;

void Pon() {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  ++puestos;
}

void Quita() {
  QGuiApplication::restoreOverrideCursor();
  --puestos;
}

// Takes every busy cursor off for the life of the object and puts them back
// after. Busy scopes opened while a box is up (by a timer, say) put and take
// their own, so the count is even again when the box closes.
class Levantado {
public:
  Levantado() : quitados_(puestos) {
    for (int i = 0; i < quitados_; ++i) Quita();
  }
  ~Levantado() {
    for (int i = 0; i < quitados_; ++i) Pon();
  }
  Levantado(const Levantado&) = delete;
  Levantado& operator=(const Levantado&) = delete;

private:
  const int quitados_;
};

// Installed over the program's service while a busy cursor is alive.
class DialogosSinEspera : public DialogService {
public:
  explicit DialogosSinEspera(DialogService& inner) : inner_(inner) {}
  DialogService& Inner() const { return inner_; }

  ModalResult MessageBox(const MessageRequest& request) override {
    Levantado levantado;
    return inner_.MessageBox(request);
  }
  bool InputBox(const InputRequest& request, std::string& value) override {
    Levantado levantado;
    return inner_.InputBox(request, value);
  }
  bool PickFile(const FileRequest& request, std::string& path) override {
    Levantado levantado;
    return inner_.PickFile(request, path);
  }
  bool PickFolder(const std::string& caption, const std::string& start,
                  std::string& path) override {
    Levantado levantado;
    return inner_.PickFolder(caption, start, path);
  }
  ModalResult RunModal(ModalForm& form) override {
    Levantado levantado;
    return inner_.RunModal(form);
  }
  int CustomMessageBox(const std::string& text, const std::string& caption, unsigned flags,
                       int seconds, bool beep) override {
    Levantado levantado;
    return inner_.CustomMessageBox(text, caption, flags, seconds, beep);
  }
  void MessageBeep(unsigned type) override { inner_.MessageBeep(type); }
  bool OpenFolder(const std::string& path) override { return inner_.OpenFolder(path); }

private:
  DialogService& inner_;
};

std::unique_ptr<DialogosSinEspera> servicio;
// Ours, installed over by someone else meanwhile: theirs may still call it,
// so it lives on (as a plain pass-through once no busy cursor is up).
std::vector<std::unique_ptr<DialogosSinEspera>> relevados;

}  // namespace

CursorEspera::CursorEspera() {
  if (!HayGui()) return;
  if (vivos++ == 0) {
    servicio = std::make_unique<DialogosSinEspera>(Dialogs());
    SetDialogs(servicio.get());
  }
  Pon();
  activo_ = true;
}

CursorEspera::~CursorEspera() { Termina(); }

void CursorEspera::Termina() {
  if (!activo_) return;
  activo_ = false;
  if (puestos > 0 && HayGui()) Quita();
  if (--vivos > 0) return;
  // A service installed meanwhile by someone else stays theirs.
  if (&Dialogs() == servicio.get()) {
    SetDialogs(&servicio->Inner());
    servicio.reset();
  } else {
    relevados.push_back(std::move(servicio));
  }
}

}  // namespace ui
