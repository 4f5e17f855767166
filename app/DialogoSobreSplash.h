#pragma once

class QWidget;
class TFSplash;

// For the life of the object, a window of the start-up is shown above the
// splash (FSplash, while it shows): the splash gives up its place above the
// other windows, and the dialog, when the caller has it and it has no owner
// window of its own, is made transient for the splash so that the window
// manager keeps it in front of it. Without a visible splash it does nothing.
class TDialogoSobreSplash {
public:
  explicit TDialogoSobreSplash(QWidget* dialogo = nullptr);
  ~TDialogoSobreSplash();
  TDialogoSobreSplash(const TDialogoSobreSplash&) = delete;
  TDialogoSobreSplash& operator=(const TDialogoSobreSplash&) = delete;

private:
  TFSplash* splash_ = nullptr;  // FSplash, owned by the start-up
};
