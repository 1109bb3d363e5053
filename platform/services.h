#pragma once
#include <QString>

// The small services the program's logic asks of the desktop.  Each has a
// real implementation (platform/ui/qtservices.h) and a scripted one for tests.

// YesNoDefaultNo: a question whose Yes destroys something; Enter answers No.
enum class MsgButtons { Ok, YesNo, YesNoDefaultNo, RetryCancel };
enum class MsgIcon { None, Warning, Question };
enum class MsgAnswer { Ok, Yes, No, Retry, Cancel };

class MessageService {
 public:
  virtual ~MessageService() = default;
  // Shows a message box and waits for the answer.  An empty title means the
  // program's own title.
  virtual MsgAnswer show(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                         const QString& title = {}) = 0;
  // Closes every box open now without an answer: each show() returns its
  // negative answer (No, Cancel, or Ok for a box with one button).
  virtual void closeOpenBoxes() {}
};

// Ends the program at once, wherever it is: no exit sequence, no more events.
class ProgramEnd {
 public:
  virtual ~ProgramEnd() = default;
  [[noreturn]] virtual void endNow() = 0;
};

// The screen-wide hourglass pointer and letting pending window events run.
class DesktopHooks {
 public:
  virtual ~DesktopHooks() = default;
  virtual void setBusy(bool busy) = 0;
  virtual void processEvents() = 0;
};

// The answer Enter gives to a box with these buttons.
constexpr MsgAnswer defaultAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::YesNo: return MsgAnswer::Yes;
    case MsgButtons::YesNoDefaultNo: return MsgAnswer::No;
    case MsgButtons::RetryCancel: return MsgAnswer::Retry;
    case MsgButtons::Ok: break;
  }
  return MsgAnswer::Ok;
}

// The title of every message box that names no title of its own.
inline const QString kApplicationTitle = QStringLiteral("１次関数　問題");
