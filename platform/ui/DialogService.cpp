/*
 * Keeps the process-wide dialog service pointer, which starts at a service answering Cancel or
 * false to everything, and translates between Windows-style message flags, button masks and
 * integer result codes. CustomMessageBox turns those flags into a MessageRequest and passes it to
 * the plain MessageBox of whichever service is running, so a service without a custom box of its
 * own still answers.
 */
#include "platform/ui/DialogService.h"

namespace ui {
namespace {

class RefusingDialogService : public DialogService {
public:
  ModalResult MessageBox(const MessageRequest&) override { return ModalResult::Cancel; }
  bool InputBox(const InputRequest&, std::string&) override { return false; }
  bool PickFile(const FileRequest&, std::string&) override { return false; }
  bool PickFolder(const std::string&, const std::string&, std::string&) override { return false; }
  ModalResult RunModal(ModalForm&) override { return ModalResult::Cancel; }
  // 2 is the Cancel code, matching the refusals of the other requests.
  int CustomMessageBox(const std::string&, const std::string&, unsigned, int, bool) override {
    return 2;
  }
};

RefusingDialogService refusing;
DialogService* current = &refusing;

}  // namespace

DialogService& Dialogs() { return *current; }

// A null service puts the refusing one back, so Dialogs() can always dereference current.
void SetDialogs(DialogService* service) { current = service ? service : &refusing; }

int ModalResultCode(ModalResult result) {
  switch (result) {
    case ModalResult::None:
      return 0;
    case ModalResult::OK:
      return 1;
    case ModalResult::Cancel:
      return 2;
    case ModalResult::Abort:
      return 3;
    case ModalResult::Retry:
      return 4;
    case ModalResult::Ignore:
      return 5;
    case ModalResult::Yes:
      return 6;
    case ModalResult::No:
      return 7;
    case ModalResult::Close:
      return 2;
  }
  return 0;
}

ModalResult ModalResultFromCode(int code) {
  switch (code) {
    case 1:
      return ModalResult::OK;
    case 2:
      return ModalResult::Cancel;
    case 3:
      return ModalResult::Abort;
    case 4:
      return ModalResult::Retry;
    case 5:
      return ModalResult::Ignore;
    case 6:
      return ModalResult::Yes;
    case 7:
      return ModalResult::No;
    // Any code outside 1 to 7 becomes None; Close is never produced, so Close goes to 2 and comes
    // back as Cancel.
    default:
      return ModalResult::None;
  }
}

// Information is tested first and warning before question and stop, because
// 0x30 carries the bits of both 0x10 and 0x20.
MsgIcon IconFromFlags(unsigned flags) {
  if ((flags & 0x40) == 0x40) return MsgIcon::Information;
  if ((flags & 0x30) == 0x30) return MsgIcon::Warning;
  if ((flags & 0x20) == 0x20) return MsgIcon::Question;
  if ((flags & 0x10) == 0x10) return MsgIcon::Stop;
  return MsgIcon::None;
}

// Each test overrides the one before, so 3 (both bits of 1) ends as
// Yes/No/Cancel and 5 as Yes/No.
unsigned ButtonsFromFlags(unsigned flags) {
  unsigned buttons = mbOK;
  if ((flags & 1) == 1) buttons = mbOKCancel;
  if ((flags & 4) == 4) buttons = mbYesNo;
  if ((flags & 3) == 3) buttons = mbYesNoCancel;
  return buttons;
}

// Each later test overrides the earlier one: 0x100 gives 1, 0x200 gives 2, and 0x300 passes all
// three tests and ends as 3.
int DefaultIndexFromFlags(unsigned flags) {
  int index = 0;
  if ((flags & 0x100) == 0x100) index = 1;
  if ((flags & 0x200) == 0x200) index = 2;
  if ((flags & 0x300) == 0x300) index = 3;
  return index;
}

// The reverse of the icon bits read by IconFromFlags, so a box built from flags 0x30 beeps with
// type 0x30.
unsigned BeepTypeOf(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Stop:
      return 0x10;
    case MsgIcon::Question:
      return 0x20;
    case MsgIcon::Warning:
      return 0x30;
    case MsgIcon::Information:
      return 0x40;
    case MsgIcon::None:
      return 0;
  }
  return 0;
}

int DialogService::CustomMessageBox(const std::string& text, const std::string& caption,
                                    unsigned flags, int seconds, bool beep) {
  MessageRequest request;
  request.caption = caption;
  request.text = text;
  request.icon = IconFromFlags(flags);
  request.buttons = ButtonsFromFlags(flags);
  // The default is counted only among the buttons present, in this order. For example, flags 0x103
  // give Yes/No/Cancel: OK is skipped, Yes counts as the first, and No becomes the default. An
  // index past the present buttons leaves defaultButton at 0, which means the first button.
  static constexpr MsgButton kOrder[] = {mbOK, mbYes, mbNo, mbCancel};
  int index = DefaultIndexFromFlags(flags);
  for (MsgButton button : kOrder) {
    if ((request.buttons & button) == 0) continue;
    if (index-- == 0) {
      request.defaultButton = button;
      break;
    }
  }
  request.seconds = seconds;
  request.beep = beep;
  int code = ModalResultCode(MessageBox(request));
  // A None answer is reported as 2, the Cancel code.
  return code == 0 ? 2 : code;
}

ModalResult ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                        unsigned buttons, unsigned defaultButton) {
  MessageRequest request;
  request.caption = caption;
  request.text = text;
  request.icon = icon;
  request.buttons = buttons;
  request.defaultButton = defaultButton;
  // Goes through Dialogs(), so before any service is installed this answers Cancel.
  return Dialogs().MessageBox(request);
}

}  // namespace ui
