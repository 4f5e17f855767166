#pragma once
#include <functional>
#include <string>

#include "platform/ui/DialogService.h"

namespace ui {

// The dialog service of the running program: real Qt windows, modal to the
// active window. The program's own box (TFCustomMessageBox) lives with the
// forms, above this layer, so the entry point hands it in as a runner; until
// then the custom box falls back on the plain one.
class QtDialogService : public DialogService {
public:
  using CustomBoxRunner = std::function<int(const std::string& text, const std::string& caption,
                                            unsigned flags, int seconds, bool beep)>;

  ModalResult MessageBox(const MessageRequest& request) override;
  bool InputBox(const InputRequest& request, std::string& value) override;
  bool PickFile(const FileRequest& request, std::string& path) override;
  bool PickFolder(const std::string& caption, const std::string& start, std::string& path) override;
  ModalResult RunModal(ModalForm& form) override;
  int CustomMessageBox(const std::string& text, const std::string& caption, unsigned flags,
                       int seconds, bool beep) override;
  void MessageBeep(unsigned type) override;
  bool OpenFolder(const std::string& path) override;

  void SetCustomBoxRunner(CustomBoxRunner runner) { customBox_ = std::move(runner); }

private:
  CustomBoxRunner customBox_;
};

}  // namespace ui
