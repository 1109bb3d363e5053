#pragma once
#include <QWidget>
#include <functional>

#include "problems/practicedrawing.h"

class QPainter;

// A coordinate figure: blue grid lines one unit apart, black axes with
// their numbers, and the question's lines and points drawn on top.  Drawn
// as vectors, so it stays sharp on any screen and on paper.
class GraphFigure : public QWidget {
  Q_OBJECT
 public:
  struct Range {
    int xMin, xMax, yMin, yMax;
  };
  using Painter = std::function<void(QPainter&, const GraphFigure&)>;
  GraphFigure(Range range, Painter extra, QWidget* parent = nullptr);

  QPointF at(double x, double y) const;  // graph coordinates to pixels
  double unit() const;

  // The three figures of the problem page.
  static GraphFigure* question1(QWidget* parent);
  static GraphFigure* question3(QWidget* parent);
  static GraphFigure* question4(QWidget* parent);
  // A practice variant's figure, drawn from its drawing.
  static GraphFigure* practice(const practice::Drawing& drawing, QWidget* parent);
  // Draws another variant's figure in this one.
  void setDrawing(const practice::Drawing& drawing);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Range range_;
  Painter extra_;
};
