#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "problems/practice.h"
#include "problems/practicerecords.h"

class GraphFigure;
class PracticeFields;
class QGridLayout;

// What the practice window works with: message boxes, the practice file,
// and the explanation viewer the worked solution opens in.
struct PracticeServices {
  MessageService& messages;
  practice::Records& records;
  std::function<void(const QByteArray& rtf)> showSolution;
};

// 「練習」: one variant of a question of the page with fresh numbers, its
// figure, its answer fields with a keypad, 「書き込み」 (marking as the page
// marks, the same words), 「もう一問」, 「解き方」 and the variant's number,
// small, which a teacher may type to get the same variant again.
class PracticeWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PracticeWindow(PracticeServices services, QWidget* parent = nullptr);

  void showVariant(int question, quint32 seed);
  void another();       // 「もう一問」: the same question, a fresh seed
  void write();         // 「書き込み」: marks the current field
  void showSolution();  // 「解き方」
  static quint32 freshSeed();

  const practice::Variant& variant() const { return v_; }
  QLabel* questionText() const { return text_; }
  GraphFigure* figure() const { return figure_; }
  PracticeFields* fields() const { return fields_; }
  QLabel* mark(int i) const { return marks_.value(i); }
  QLabel* feedback(int i) const { return feedback_.value(i); }
  QLineEdit* seedBox() const { return seed_; }
  QPushButton* writeButton() const { return write_; }
  QPushButton* anotherButton() const { return another_; }
  QPushButton* solutionButton() const { return solution_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QWidget* buildKeypad();
  void answerChanged(int field);
  QLabel* text_;
  GraphFigure* figure_;
  PracticeFields* fields_;
  QGridLayout* rows_;
  QList<QLabel*> labels_, marks_, feedback_;
  QList<std::optional<QList<CellContent>>> marked_;  // the answer each field's words were said of
  QLineEdit* seed_;
  QPushButton *write_, *another_, *solution_;
  PracticeServices s_;
  practice::Variant v_;
};
