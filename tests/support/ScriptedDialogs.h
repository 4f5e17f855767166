#pragma once
#include <deque>
#include <functional>
#include <map>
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
    // Custom: the program's own box (ShowCustomMessageBox); its icon, buttons
    // and default button are decoded from the flags, which are kept as well.
    enum class Kind { Message, Input, File, Folder, Modal, Custom } kind;
    std::string caption;
    std::string text;  // message text, input prompt, form name
    ui::MsgIcon icon = ui::MsgIcon::None;
    unsigned buttons = 0;
    unsigned defaultButton = 0;  // custom box: the default index, 0 to 3
    int seconds = 0;
    unsigned flags = 0;       // custom box only
    bool beep = false;        // custom box only
    std::string filter = {};  // file pickers only
    bool save = false;        // file pickers only
  };
  struct Answer {
    ui::ModalResult result = ui::ModalResult::OK;
    std::string text;      // typed text or chosen path
    bool accepted = true;  // input boxes and pickers: false = cancelled
    std::function<ui::ModalResult(ui::ModalForm&)> onForm;  // modal forms
    int code = 0;  // custom box: the integer result (0: the one of result)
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
  // A custom box answer as its integer result (1, 2, 6, 7); Expect() answers
  // a custom box too, with the result's code.
  ScriptedDialogs& ExpectCustom(int code);

  const std::vector<Call>& Calls() const { return calls_; }
  size_t Pending() const { return answers_.size(); }
  void Clear() {
    calls_.clear();
    answers_.clear();
    beeps_.clear();
  }
  // Message beeps played so far, of one type (0x10 … 0x40) or of any.
  int Beeps(unsigned type) const;
  int Beeps() const;

  ui::ModalResult MessageBox(const ui::MessageRequest& request) override;
  bool InputBox(const ui::InputRequest& request, std::string& value) override;
  bool PickFile(const ui::FileRequest& request, std::string& path) override;
  bool PickFolder(const std::string& caption, const std::string& start, std::string& path) override;
  ui::ModalResult RunModal(ui::ModalForm& form) override;
  int CustomMessageBox(const std::string& text, const std::string& caption, unsigned flags,
                       int seconds, bool beep) override;
  void MessageBeep(unsigned type) override { ++beeps_[type]; }
  // No window: the folders asked to be shown, in order, and whether a file
  // manager took them.
  bool OpenFolder(const std::string& path) override {
    openedFolders.push_back(path);
    return folderOpens;
  }
  std::vector<std::string> openedFolders;
  bool folderOpens = true;

private:
  Answer Next(const Call& call);
  std::deque<Answer> answers_;
  std::vector<Call> calls_;
  std::map<unsigned, int> beeps_;
};

}  // namespace testing_support
