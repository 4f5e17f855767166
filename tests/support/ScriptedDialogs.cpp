/*
 * Implements the test dialog service. Each override describes its request as a Call and hands it
 * to Next, which records the call and removes the oldest queued Answer. The override then turns
 * that Answer into its own return value. The Expect methods append to the queue and return *this,
 * so answers can be chained in the order the code under test will ask for them. Beeps are counted
 * per type in a map that is kept apart from the queue.
 */
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace testing_support {

// Installed on construction and replaced by nullptr on destruction, so only the most recently
// built instance answers.
ScriptedDialogs::ScriptedDialogs() { ui::SetDialogs(this); }
ScriptedDialogs::~ScriptedDialogs() { ui::SetDialogs(nullptr); }

ScriptedDialogs& ScriptedDialogs::Expect(ui::ModalResult result) {
  // The aggregate fills result, text, accepted and onForm in that order; a message answer carries
  // only its result.
  answers_.push_back(Answer{result, {}, true, {}});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectInput(std::string text, bool accepted) {
  answers_.push_back(Answer{ui::ModalResult::OK, std::move(text), accepted, {}});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectPath(std::string path, bool accepted) {
  // A path answer is stored exactly like typed input, so either Expect method can answer either
  // kind of call.
  return ExpectInput(std::move(path), accepted);
}

ScriptedDialogs& ScriptedDialogs::ExpectForm(
    std::function<ui::ModalResult(ui::ModalForm&)> onForm) {
  answers_.push_back(Answer{ui::ModalResult::OK, {}, true, std::move(onForm)});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectCustom(int code) {
  Answer answer;
  answer.code = code;
  // The result is derived from the code as well, so the same answer also carries a result.
  answer.result = ui::ModalResultFromCode(code);
  answers_.push_back(std::move(answer));
  return *this;
}

int ScriptedDialogs::Beeps(unsigned type) const {
  auto found = beeps_.find(type);
  return found == beeps_.end() ? 0 : found->second;
}

int ScriptedDialogs::Beeps() const {
  int total = 0;
  // Adds up the counts of every beep type, for example 2 of 0x10 plus 1 of 0x30 gives 3.
  for (const auto& [type, count] : beeps_) total += count;
  return total;
}

ScriptedDialogs::Answer ScriptedDialogs::Next(const Call& call) {
  // The call is recorded before the queue is checked, so an unscripted call still shows up in
  // Calls().
  calls_.push_back(call);
  if (answers_.empty()) {
    std::string what = "Diálogo sin respuesta preparada: '" + call.caption + "' — " + call.text;
    // ADD_FAILURE marks the test failed even if the code under test catches the exception thrown
    // next.
    ADD_FAILURE() << what;
    throw UnscriptedDialog(what);
  }
  // The oldest answer goes out first, which matches the order in which the Expect calls were
  // chained.
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

ui::ModalResult ScriptedDialogs::MessageBox(const ui::MessageRequest& request) {
  return Next(Call{Call::Kind::Message, request.caption, request.text, request.icon,
                   request.buttons, request.defaultButton, request.seconds})
      .result;
}

bool ScriptedDialogs::InputBox(const ui::InputRequest& request, std::string& value) {
  Answer answer = Next(Call{Call::Kind::Input, request.caption, request.prompt});
  // A cancelled answer leaves the caller's value untouched and returns false.
  if (answer.accepted) value = answer.text;
  return answer.accepted;
}

bool ScriptedDialogs::PickFile(const ui::FileRequest& request, std::string& path) {
  Call call{Call::Kind::File, request.caption, request.file};
  call.filter = request.filter;
  call.save = request.save;
  Answer answer = Next(call);
  if (answer.accepted) path = answer.text;
  return answer.accepted;
}

bool ScriptedDialogs::PickFolder(const std::string& caption, const std::string& start,
                                 std::string& path) {
  Answer answer = Next(Call{Call::Kind::Folder, caption, start});
  if (answer.accepted) path = answer.text;
  return answer.accepted;
}

ui::ModalResult ScriptedDialogs::RunModal(ui::ModalForm& form) {
  // The form's name serves as both caption and text, so tests can identify the form from either
  // field.
  Answer answer = Next(Call{Call::Kind::Modal, form.FormName(), form.FormName()});
  // A queued callback takes precedence over the stored result and decides the outcome itself,
  // after acting on the form.
  if (answer.onForm) return answer.onForm(form);
  return answer.result;
}

int ScriptedDialogs::CustomMessageBox(const std::string& text, const std::string& caption,
                                      unsigned flags, int seconds, bool beep) {
  Call call{Call::Kind::Custom,          caption, text,   ui::IconFromFlags(flags),
            ui::ButtonsFromFlags(flags), 0,       seconds};
  // Replaces the 0 that the aggregate put in the default-button field with the index decoded from
  // the flags.
  call.defaultButton = static_cast<unsigned>(ui::DefaultIndexFromFlags(flags));
  call.flags = flags;
  call.beep = beep;
  Answer answer = Next(call);
  // A nonzero code from ExpectCustom is returned as it is. Otherwise the code of the result is
  // used, so Expect(OK) answers with the code of OK.
  return answer.code != 0 ? answer.code : ui::ModalResultCode(answer.result);
}

}  // namespace testing_support
