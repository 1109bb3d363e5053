#pragma once
#include <QString>
#include <functional>

#include "explain/explanationindex.h"
#include "platform/services.h"
#include "platform/ui/printer.h"
#include "storage/storage.h"

class QWidget;
class ExplanationViewers;

// What the explanation windows work with: the index and the roles (where
// documents are), the desktop's services and the printer, and what the
// program does for them: keep a loaded window for the exit, give the focus
// back to the page, reach the viewers from the item list.
struct ExplainServices {
  ExplanationIndex& index;
  Storage& storage;
  MessageService& messages;
  ProgramEnd& end;
  DesktopHooks& hooks;
  Printer& printer;
  std::function<void(QWidget*)> registerWindow;
  std::function<void()> returnFocusToPage;
  std::function<ExplanationViewers&()> viewers;
};
