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
};

RefusingDialogService refusing;
DialogService* current = &refusing;

}  // namespace

DialogService& Dialogs() { return *current; }

void SetDialogs(DialogService* service) { current = service ? service : &refusing; }

ModalResult ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                        unsigned buttons, unsigned defaultButton) {
  MessageRequest request;
  request.caption = caption;
  request.text = text;
  request.icon = icon;
  request.buttons = buttons;
  request.defaultButton = defaultButton;
  return Dialogs().MessageBox(request);
}

}  // namespace ui
