#pragma once
#include <functional>
#include <string>
#include <vector>

// Every message box, question, input box, file or folder picker and modal form
// goes through one dialog service. The program installs the Qt one; tests
// install a scripted one, so nothing ever waits on a window.
namespace ui {

enum class MsgIcon { None, Information, Warning, Question, Stop };

enum MsgButton : unsigned {
  mbOK = 1u << 0,
  mbCancel = 1u << 1,
  mbYes = 1u << 2,
  mbNo = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
};
inline constexpr unsigned mbYesNo = mbYes | mbNo;
inline constexpr unsigned mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr unsigned mbOKCancel = mbOK | mbCancel;

enum class ModalResult { None, OK, Cancel, Yes, No, Abort, Retry, Ignore, Close };

// The integer results the forms and the custom box hand back: 1 OK, 2 Cancel,
// 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No (Close counts as Cancel, None is 0).
int ModalResultCode(ModalResult result);
ModalResult ModalResultFromCode(int code);

// Windows message-box style flags, as the custom box takes them: the icon
// (0x10 stop, 0x20 question, 0x30 warning, 0x40 information), the button set
// (0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No) and the default button
// (0x100 the second, 0x200 the third, 0x300 the fourth).
MsgIcon IconFromFlags(unsigned flags);
unsigned ButtonsFromFlags(unsigned flags);
int DefaultIndexFromFlags(unsigned flags);  // 0 to 3
// The beep type of an icon (0x10 … 0x40; 0 for none).
unsigned BeepTypeOf(MsgIcon icon);

struct MessageRequest {
  std::string caption;
  std::string text;
  MsgIcon icon = MsgIcon::None;
  unsigned buttons = mbOK;
  unsigned defaultButton = 0;  // 0: the first of the buttons
  int seconds = 0;             // auto-close after n seconds (0: never)
  bool beep = false;
};

struct InputRequest {
  std::string caption;
  std::string prompt;
  std::string value;  // the initial text
};

struct FileRequest {
  std::string caption;
  std::string folder;  // initial folder
  std::string file;    // initial file name
  std::string filter;  // "Ficheros de texto (*.txt)" style, ";;" between entries
  bool save = false;   // save dialog instead of open
};

// A form run modally. The Qt forms implement it; tests get it handed in the
// scripted answer and may fill it before choosing a result.
class ModalForm {
public:
  virtual ~ModalForm() = default;
  virtual std::string FormName() const = 0;  // the form's objectName
  // Shows the form and waits (only the real service calls this).
  virtual ModalResult ExecModal() = 0;
};

class DialogService {
public:
  virtual ~DialogService() = default;
  virtual ModalResult MessageBox(const MessageRequest& request) = 0;
  // True with the typed text in value, false when cancelled.
  virtual bool InputBox(const InputRequest& request, std::string& value) = 0;
  // True with the chosen path, false when cancelled.
  virtual bool PickFile(const FileRequest& request, std::string& path) = 0;
  virtual bool PickFolder(const std::string& caption, const std::string& start,
                          std::string& path) = 0;
  virtual ModalResult RunModal(ModalForm& form) = 0;
  // The program's own message box with the style flags above and an optional
  // auto-close after some seconds; kept apart from the plain box so callers
  // (and tests) can tell which one was used. Returns 1, 2, 6 or 7. A service
  // without a box of its own shows the plain one.
  virtual int CustomMessageBox(const std::string& text, const std::string& caption, unsigned flags,
                               int seconds, bool beep);
  // The system sound of a message type (0x10, 0x20, 0x30, 0x40).
  virtual void MessageBeep(unsigned type) { (void)type; }
  // Shows a local folder in the desktop's file manager (no shell command).
  // False when nothing took it: a service without a desktop, or a desktop
  // with no file manager to hand it to.
  virtual bool OpenFolder(const std::string& path) {
    (void)path;
    return false;
  }
};

// The process-wide service. Until one is installed, a service that refuses
// everything (Cancel) stands in, so code run without a window never blocks.
DialogService& Dialogs();
// Installs a service (not owned); null restores the refusing one.
void SetDialogs(DialogService* service);

// Shorthands used all over the program.
ModalResult ShowMessage(const std::string& caption, const std::string& text,
                        MsgIcon icon = MsgIcon::Information, unsigned buttons = mbOK,
                        unsigned defaultButton = 0);

}  // namespace ui
