#pragma once
#include "platform/services.h"

class QWidget;

// Message boxes with the platform's standard buttons (shown in Japanese
// once Qt's translation is loaded).
class QtMessageService : public MessageService {
 public:
  MsgAnswer show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
  void closeOpenBoxes() override;
};

class QtProgramEnd : public ProgramEnd {
 public:
  [[noreturn]] void endNow() override;
};

class QtDesktopHooks : public DesktopHooks {
 public:
  void setBusy(bool busy) override;
  void processEvents() override;

 private:
  bool busy_ = false;
};
