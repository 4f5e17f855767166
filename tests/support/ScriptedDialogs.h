#pragma once
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/DialogService.h"

namespace testing_support {

// The dialog service of the tests: answers from a queue, in order, and records
// every call. A call with nothing queued fails the running test and throws
// UnscriptedDialog, so no test ever waits on a window. Installs itself on
// construction and restores the refusing service on destruction.
class ScriptedDialogs : public ui::DialogService {
public:
  struct Call {
    enum class Kind { Message, Input, File, Folder, Modal } kind;
    std::string caption;
    std::string text;  // message text, input prompt, form name
    ui::MsgIcon icon = ui::MsgIcon::None;
    unsigned buttons = 0;
    unsigned defaultButton = 0;
    int seconds = 0;
  };
  struct Answer {
    ui::ModalResult result = ui::ModalResult::OK;
    std::string text;  // typed text or chosen path
    bool accepted = true;  // input boxes and pickers: false = cancelled
    std::function<ui::ModalResult(ui::ModalForm&)> onForm;  // modal forms
  };
  struct UnscriptedDialog : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;

  ScriptedDialogs& Expect(ui::ModalResult result);  // a message box answer
  ScriptedDialogs& ExpectInput(std::string text, bool accepted = true);
  ScriptedDialogs& ExpectPath(std::string path, bool accepted = true);
  ScriptedDialogs& ExpectForm(std::function<ui::ModalResult(ui::ModalForm&)> onForm);

  const std::vector<Call>& Calls() const { return calls_; }
  size_t Pending() const { return answers_.size(); }
  void Clear() { calls_.clear(); answers_.clear(); }

  ui::ModalResult MessageBox(const ui::MessageRequest& request) override;
  bool InputBox(const ui::InputRequest& request, std::string& value) override;
  bool PickFile(const ui::FileRequest& request, std::string& path) override;
  bool PickFolder(const std::string& caption, const std::string& start, std::string& path) override;
  ui::ModalResult RunModal(ui::ModalForm& form) override;

private:
  Answer Next(const Call& call);
  std::deque<Answer> answers_;
  std::vector<Call> calls_;
};

}  // namespace testing_support
