/*
 * Lays out the class report on a QPdfWriter at 300 dpi, with every length given in millimetres
 * through mm(). A Pages object owns the painter and draws the title band and the page-number
 * footer each time a page starts. The drawing functions move its shared y cursor down and call
 * next() when the next block would pass bottom(). draw() runs in a fixed order: the student table
 * with its header repeated on each page, the two totals rows, the legend, the outcome table and
 * frequent wrong answers, the practice table and the notes. The footer needs the total page count,
 * so pdf() renders twice.
 */
#include "report/reportpdf.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {
constexpr int kDpi = 300;
// Millimetres to device pixels at kDpi: mm(25.4) is 300, and mm(12) is about 141.7.
double mm(double v) { return v * kDpi / 25.4; }

// The family list gives a fallback when the first family is not installed.
QFont gothic(double points, bool bold = false) {
  QFont f;
  f.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

// One page after another, each with the title line and its page number.
class Pages {
 public:
  // width_ and height_ are the writer's paintable area in device pixels, inside the page margins.
  // The first page's title and footer are drawn at once.
  Pages(QPdfWriter& writer, const ClassReport& r, int total)
      : writer_(writer), painter_(&writer), r_(r), total_(total) {
    width_ = writer.width();
    height_ = writer.height();
    start();
  }
  QPainter& p() { return painter_; }
  double width() const { return width_; }
  // Keeps 12 mm clear above the bottom edge, so content stays above the 8 mm footer band.
  double bottom() const { return height_ - mm(12); }
  // The shared layout cursor; each drawing function starts at y and advances it past what it drew.
  double y = 0;
  // start() resets the pen to plain black and changes the font, so callers that draw ruled boxes
  // set their 0.2 mm pen again after next().
  void next() {
    writer_.newPage();
    start();
  }
  int page() const { return page_; }

 private:
  // The title sits at the left and the date and student count at the right of the same 8 mm band.
  // The page number "n / total" is centred in the bottom 8 mm. y restarts 4 mm below the band.
  void start() {
    ++page_;
    painter_.setPen(Qt::black);
    painter_.setFont(gothic(14, true));
    const double titleHeight = mm(8);
    painter_.drawText(QRectF(0, 0, width_, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("中２数学 １次関数問題　学習の記録"));
    painter_.setFont(gothic(9));
    painter_.drawText(QRectF(0, 0, width_, titleHeight), Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("%1　生徒 %2 人")
                          .arg(r_.made.toString(QStringLiteral("yyyy年M月d日 HH:mm")))
                          .arg(r_.students.size()));
    painter_.drawText(QRectF(0, height_ - mm(8), width_, mm(8)), Qt::AlignHCenter | Qt::AlignVCenter,
                      QStringLiteral("%1 / %2 ページ").arg(page_).arg(total_));
    y = titleHeight + mm(4);
  }
  QPdfWriter& writer_;
  QPainter painter_;
  const ClassReport& r_;
  int total_;
  int page_ = 0;
  double width_ = 0, height_ = 0;
};

// Column 0 is the student number, 1 to kFields the fields, and the last four the counts, so kCount
// is kFields + 5. x() sums the widths to the left. For example, column kFields + 2 starts at
// number + kFields * field + count.
struct Columns {
  double number, field, count;  // widths
  double x(int column) const {  // 0: number, 1..8: fields, 9..12: counts
    if (column == 0) return 0;
    if (column <= kFields) return number + (column - 1) * field;
    return number + kFields * field + (column - kFields - 1) * count;
  }
  double w(int column) const { return column == 0 ? number : column <= kFields ? field : count; }
  static constexpr int kCount = kFields + 5;
};

// The box is outlined with the current pen and filled with the current brush. The text is inset 1
// mm each side and wraps inside it.
void cell(QPainter& p, const Columns& c, int column, double y, double h, const QString& text,
          Qt::Alignment align = Qt::AlignCenter) {
  const QRectF box(c.x(column), y, c.w(column), h);
  p.drawRect(box);
  p.drawText(box.adjusted(mm(1), 0, -mm(1), 0), align | Qt::AlignVCenter | Qt::TextWordWrap, text);
}

// Computed once at namespace scope from mm(), so they share the 300 dpi scale.
const double kRow = mm(7);
const double kHead = mm(14);

void header(Pages& pg, const Columns& c) {
  QPainter& p = pg.p();
  p.setFont(gothic(8.5, true));
  // The grey brush fills only the header cells and is cleared afterwards, so later rectangles stay
  // unfilled.
  p.setBrush(QColor(225, 225, 225));
  cell(p, c, 0, pg.y, kHead, QStringLiteral("生徒番号"));
  for (int f = 0; f < kFields; ++f) cell(p, c, f + 1, pg.y, kHead, questionOf(f) + u'\n' + fieldShortName(f));
  cell(p, c, kFields + 1, pg.y, kHead, QStringLiteral("正解\n（8 欄中）"));
  cell(p, c, kFields + 2, pg.y, kHead, QStringLiteral("取り組み"));
  cell(p, c, kFields + 3, pg.y, kHead, QStringLiteral("解答の数"));
  cell(p, c, kFields + 4, pg.y, kHead, QStringLiteral("空欄"));
  p.setBrush(Qt::NoBrush);
  pg.y += kHead;
}

// A student number in its cell whole: a smaller type for a long one, and
// broken anywhere when even the smallest is too wide.
void numberCell(QPainter& p, const Columns& c, double y, const QString& number) {
  // Shrinks from 10 pt in 0.5 pt steps and stops at 5 pt even if the number is still too wide;
  // TextWrapAnywhere then breaks it. Metrics are taken on the PDF device so they match the 300 dpi
  // drawing.
  double points = 10;
  const double room = c.w(0) - mm(2);
  while (points > 5 && QFontMetricsF(gothic(points), p.device()).horizontalAdvance(number) > room) points -= 0.5;
  p.setFont(gothic(points));
  const QRectF box(c.x(0), y, c.w(0), kRow);
  p.drawRect(box);
  p.drawText(box.adjusted(mm(1), 0, -mm(1), 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWrapAnywhere, number);
  // Restores the 10 pt font that the following cells of the row draw with.
  p.setFont(gothic(10));
}

void studentRow(Pages& pg, const Columns& c, const StudentRecord& s) {
  QPainter& p = pg.p();
  numberCell(p, c, pg.y, s.number);
  for (int f = 0; f < kFields; ++f) {
    const FieldRecord& x = s.fields[f];
    // ○ for solved, then the answers written; "－" for a field never tried.
    // "空" for a field with only empty answers.
    const QString text = x.solved      ? QStringLiteral("○ %1").arg(x.saved)
                         : x.tried     ? QString::number(x.saved)
                         : x.blank > 0 ? QStringLiteral("空")
                                       : QStringLiteral("－");
    cell(p, c, f + 1, pg.y, kRow, text);
  }
  cell(p, c, kFields + 1, pg.y, kRow, QString::number(s.solvedCount()));
  cell(p, c, kFields + 2, pg.y, kRow, QString::number(s.triedCount()));
  cell(p, c, kFields + 3, pg.y, kRow, QString::number(s.answersWritten()));
  cell(p, c, kFields + 4, pg.y, kRow, QString::number(s.blanksWritten()));
  pg.y += kRow;
}

// The class's totals: under each field the students who solved (tried)
// it, "人"; under the counts, what they add up to, each named, so that no
// sum of fields or answers reads as a number of students.
void totalRow(Pages& pg, const Columns& c, const ClassReport& r, bool solved) {
  // The solved row puts its sum under the correct column and leaves the tried column empty; the
  // tried row does the reverse. The answer and blank totals appear only on the solved row.
  QPainter& p = pg.p();
  p.setFont(gothic(8.5, true));
  cell(p, c, 0, pg.y, kRow, solved ? QStringLiteral("正解した人数") : QStringLiteral("取り組んだ人数"), Qt::AlignLeft);
  for (int f = 0; f < kFields; ++f)
    cell(p, c, f + 1, pg.y, kRow, QStringLiteral("%1 人").arg(solved ? r.solvedBy(f) : r.triedBy(f)));
  p.setFont(gothic(7.5, true));
  int sum = 0;
  for (const StudentRecord& s : r.students) sum += solved ? s.solvedCount() : s.triedCount();
  cell(p, c, solved ? kFields + 1 : kFields + 2, pg.y, kRow, QStringLiteral("計 %1 欄").arg(sum));
  cell(p, c, solved ? kFields + 2 : kFields + 1, pg.y, kRow, QString());
  int answers = 0, blanks = 0;
  for (const StudentRecord& s : r.students) {
    answers += s.answersWritten();
    blanks += s.blanksWritten();
  }
  cell(p, c, kFields + 3, pg.y, kRow, solved ? QStringLiteral("計 %1 個").arg(answers) : QString());
  cell(p, c, kFields + 4, pg.y, kRow, solved ? QStringLiteral("計 %1 個").arg(blanks) : QString());
  pg.y += kRow;
}

// The class's answers of each field by outcome: a row per field, a column
// per outcome; then each field's most frequent wrong answers.
void outcomeTable(Pages& pg, const ClassReport& r) {
  QPainter& p = pg.p();
  const double nameWidth = mm(42), head = mm(12), row = mm(6);
  // The width left after the name column is split evenly among the outcomes.
  const double w = (pg.width() - nameWidth) / kOutcomes;
  auto box = [&](int column, double y, double h, const QString& text, Qt::Alignment align = Qt::AlignCenter) {
    const QRectF b(column == 0 ? 0 : nameWidth + (column - 1) * w, y, column == 0 ? nameWidth : w, h);
    p.drawRect(b);
    p.drawText(b.adjusted(mm(0.8), 0, -mm(0.8), 0), align | Qt::AlignVCenter | Qt::TextWordWrap, text);
  };
  // The heading, header and one row per field are kept on one page. The pen is set after this
  // check so a fresh page also gets the thin pen.
  if (pg.y + mm(7) + head + kFields * row > pg.bottom()) pg.next();
  p.setPen(QPen(Qt::black, mm(0.2)));
  p.setFont(gothic(9.5, true));
  p.drawText(QRectF(0, pg.y, pg.width(), mm(6)), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("欄ごとの結果（書き込んだ解答の数）"));
  pg.y += mm(7);
  p.setFont(gothic(7, true));
  p.setBrush(QColor(225, 225, 225));
  box(0, pg.y, head, QStringLiteral("問題・解答欄"));
  for (int o = 0; o < kOutcomes; ++o) box(o + 1, pg.y, head, outcomeName(Outcome(o)));
  p.setBrush(Qt::NoBrush);
  pg.y += head;
  p.setFont(gothic(8.5));
  for (int f = 0; f < kFields; ++f) {
    box(0, pg.y, row, fieldName(f), Qt::AlignLeft);
    const std::array<int, kOutcomes> counts = r.outcomes(f);
    // A zero count is left blank rather than printed as 0.
    for (int o = 0; o < kOutcomes; ++o) box(o + 1, pg.y, row, counts[o] ? QString::number(counts[o]) : QString());
    pg.y += row;
  }

  pg.y += mm(4);
  p.setFont(gothic(9.5, true));
  // Needs room for the heading and at least one line before starting.
  if (pg.y + mm(14) > pg.bottom()) pg.next();
  p.drawText(QRectF(0, pg.y, pg.width(), mm(6)), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("よくある誤答（等しい式はまとめて数えています）"));
  pg.y += mm(7);
  for (int f = 0; f < kFields; ++f) {
    const QList<ClassReport::WrongAnswer> wrong = r.frequentWrong(f, kFrequentWrong);
    // Fields with no wrong answers take no line. A field's name is printed only on its first line,
    // so a group split by a page break continues nameless on the next page.
    if (wrong.isEmpty()) continue;
    for (int k = 0; k < wrong.size(); ++k) {
      if (pg.y + row > pg.bottom()) pg.next();
      // Set on every line because next() may have changed the font.
      p.setFont(gothic(8.5));
      const ClassReport::WrongAnswer& a = wrong[k];
      p.drawText(QRectF(0, pg.y, nameWidth, row), Qt::AlignLeft | Qt::AlignVCenter, k == 0 ? fieldName(f) : QString());
      p.drawText(QRectF(nameWidth, pg.y, mm(70), row), Qt::AlignLeft | Qt::AlignVCenter, a.text);
      p.drawText(QRectF(nameWidth + mm(70), pg.y, mm(20), row), Qt::AlignRight | Qt::AlignVCenter,
                 QStringLiteral("%1 回").arg(a.count));
      p.drawText(QRectF(nameWidth + mm(95), pg.y, mm(80), row), Qt::AlignLeft | Qt::AlignVCenter,
                 outcomeName(a.outcome));
      pg.y += row;
    }
  }
  pg.y += mm(3);
}

// Each student who practised: the variants he tried, the fields he got
// right of those he tried, and the answers he wrote.
void practiceTable(Pages& pg, const ClassReport& r) {
  // Only students with practice answers are listed; with none, nothing is drawn and y is
  // unchanged.
  QList<const StudentRecord*> practised;
  for (const StudentRecord& s : r.students)
    if (s.practice.answers > 0) practised << &s;
  if (practised.isEmpty()) return;
  QPainter& p = pg.p();
  const double row = mm(6), w = mm(36);
  auto line = [&](const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) {
      const QRectF b(c * w, pg.y, w, row);
      p.drawRect(b);
      p.drawText(b, Qt::AlignCenter, cells[c]);
    }
    pg.y += row;
  };
  // Keeps the heading, the column header and one student row together. The header row is not
  // repeated after a later page break.
  if (pg.y + mm(7) + 2 * row > pg.bottom()) pg.next();
  p.setPen(QPen(Qt::black, mm(0.2)));
  p.setFont(gothic(9.5, true));
  p.drawText(QRectF(0, pg.y, pg.width(), mm(6)), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("練習（もう一問）"));
  pg.y += mm(7);
  p.setFont(gothic(7, true));
  p.setBrush(QColor(225, 225, 225));
  line({QStringLiteral("生徒番号"), QStringLiteral("練習した問題"), QStringLiteral("正解した欄／取り組んだ欄"),
        QStringLiteral("解答の数")});
  p.setBrush(Qt::NoBrush);
  for (const StudentRecord* s : practised) {
    if (pg.y + row > pg.bottom()) {
      pg.next();
      p.setPen(QPen(Qt::black, mm(0.2)));
    }
    p.setFont(gothic(8.5));
    line({s->number, QString::number(s->practice.variants),
          QStringLiteral("%1/%2").arg(s->practice.fieldsRight).arg(s->practice.fieldsTried),
          QString::number(s->practice.answers)});
  }
  pg.y += mm(3);
}

// Lists the answer-key problem first, then the unreadable folders, then each student's own
// problems. It ends with a line for each student whose in-progress answers add up to more than
// zero.
QStringList notes(const ClassReport& r) {
  QStringList out;
  if (!r.keysProblem.isEmpty()) out << QStringLiteral("答えのファイル: ") + r.keysProblem;
  out << r.unreadable;
  for (const StudentRecord& s : r.students) out << s.problems;
  for (const StudentRecord& s : r.students) {
    int n = 0;
    for (int k : s.inProgress) n += k;
    if (n > 0)
      out << QStringLiteral(
                 "生徒 %1: 書き込み中の解答 %2 個（動いているプログラムの作業フォルダーにあり、まだ数えていません）")
                 .arg(s.number)
                 .arg(n);
  }
  return out;
}

// Draws everything; returns the number of pages used.
int draw(QPdfWriter& writer, const ClassReport& r, int total) {
  Pages pg(writer, r, total);
  Columns c;
  c.number = mm(30);
  c.count = mm(14);
  // The field columns share what is left after the number column and four count columns. With the
  // 12 mm side margins, A4 landscape is 273 mm wide, so each field gets (273 - 30 - 56) / kFields
  // mm.
  c.field = (pg.width() - c.number - 4 * c.count) / kFields;
  QPainter& p = pg.p();
  p.setPen(QPen(Qt::black, mm(0.2)));
  header(pg, c);
  for (const StudentRecord& s : r.students) {
    // A row that would pass bottom() starts a new page with the header repeated.
    if (pg.y + kRow > pg.bottom()) {
      pg.next();
      p.setPen(QPen(Qt::black, mm(0.2)));
      header(pg, c);
    }
    studentRow(pg, c, s);
  }
  // Both totals rows plus the 2 mm above them are kept together, so they never open a page without
  // a header.
  if (pg.y + 2 * kRow + mm(2) > pg.bottom()) {
    pg.next();
    p.setPen(QPen(Qt::black, mm(0.2)));
    header(pg, c);
  }
  // A heavier line above the totals.
  p.setPen(QPen(Qt::black, mm(0.6)));
  // Runs from the left edge to the right edge of the last count column, the width of the table.
  p.drawLine(QPointF(0, pg.y), QPointF(c.x(Columns::kCount - 1) + c.w(Columns::kCount - 1), pg.y));
  p.setPen(QPen(Qt::black, mm(0.2)));
  totalRow(pg, c, r, true);
  totalRow(pg, c, r, false);

  pg.y += mm(3);
  p.setFont(gothic(8));
  const QString legend = QStringLiteral(
      "○ 最後に書き込んだ解答が正解、数字 書き込んだ解答の数（空欄は数えません）、空 空欄だけを書き込んだ欄、"
      "－ まだ書き込んでいない欄");
  p.drawText(QRectF(0, pg.y, pg.width(), mm(5)), Qt::AlignLeft | Qt::AlignVCenter, legend);
  pg.y += mm(6);
  outcomeTable(pg, r);
  practiceTable(pg, r);

  const QStringList lines = notes(r);
  if (!lines.isEmpty()) {
    p.setFont(gothic(8.5, true));
    if (pg.y + mm(6) > pg.bottom()) pg.next();
    p.drawText(QRectF(0, pg.y, pg.width(), mm(6)), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("読めなかったフォルダー・ファイル（集計に入れていません）"));
    pg.y += mm(6);
    p.setFont(gothic(7.5));
    // Measured on the writer so the wrapped heights match what drawText produces at 300 dpi.
    const QFontMetricsF fm(p.font(), &writer);
    for (const QString& line : lines) {
      // The bounding rectangle over the full width gives the height of the wrapped note, which
      // decides whether it fits before bottom().
      const QRectF box = fm.boundingRect(QRectF(0, 0, pg.width(), pg.bottom()), Qt::TextWrapAnywhere, line);
      if (pg.y + box.height() > pg.bottom()) pg.next();
      p.setFont(gothic(7.5));
      p.drawText(QRectF(0, pg.y, pg.width(), box.height()), Qt::TextWrapAnywhere, line);
      pg.y += box.height() + mm(0.5);
    }
  }
  // The last page number reached in this pass, which is the page count.
  return pg.page();
}

// The writer lives in the inner block so it is destroyed, finishing the PDF into the buffer,
// before the bytes are returned. The margins are 12 mm left and right, 10 mm top and 8 mm bottom.
QByteArray render(const ClassReport& r, int total, int* used) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 10, 12, 8),
                                     QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("中２数学 １次関数問題　学習の記録"));
    writer.setCreator(QStringLiteral("ichiji --report"));
    *used = draw(writer, r, total);
  }
  return bytes;
}
}  // namespace

QByteArray pdf(const ClassReport& r) {
  // The page count is known once everything is laid out: lay out once to
  // count, then again with "n / total" right.
  int pages = 0;
  // The first pass prints "n / 0" in the footers and its bytes are not used; only its page count
  // is. The footer text never moves anything below it, so the second pass breaks pages in the same
  // places.
  QByteArray first = render(r, 0, &pages);
  int again = 0;
  return render(r, pages, &again);
}

}  // namespace report
