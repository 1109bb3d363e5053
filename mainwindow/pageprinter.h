#pragma once
#include <QString>
#include <memory>

class QPrinter;
class QWidget;
class Program;
class Form5;

// The printer every print of the program goes to, and page printing.
class PagePrinter {
 public:
  static PagePrinter& instance();
  QPrinter& printer();
  void setUpPrinter(QWidget* parent, Program& program);
  void printPage(Program& program, Form5* page);

 private:
  PagePrinter();
  std::unique_ptr<QPrinter> printer_;
};
