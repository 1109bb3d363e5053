// The bundled answer keys proved: every key alternative reads as an
// expression equal to the field's first alternative, and every one of them,
// typed through the editor's commands and written, is marked correct.
#include <QtTest>

#include "editor/expression.h"
#include "tests/problemsfixture.h"

class TestKeyProof : public QObject {
  Q_OBJECT
 private slots:
  void bundledKeysAreProved();
};

namespace {
// The editing script that types a key's cells: the position switches where
// a cell's position changes, then its character.
QString scriptFor(const QList<CellContent>& cells) {
  QString script;
  CellKind kind = CellKind::Normal;
  bool exponent = false;
  for (const CellContent& c : cells) {
    if (c.Kind != kind) {
      script += c.Kind == CellKind::Denominator ? QStringLiteral("[D]")
                : c.Kind == CellKind::Numerator ? QStringLiteral("[N]")
                                                : QStringLiteral("[n]");
      kind = c.Kind;
      exponent = false;
    }
    if (c.IsExponent != exponent) {
      script += QStringLiteral("[E]");
      exponent = c.IsExponent;
    }
    script += c.Char;
  }
  return script;
}
}  // namespace

void TestKeyProof::bundledKeysAreProved() {
  ProblemsFixture fx;
  fx.useContentDisc(QStringLiteral(KWO_CONTENT_DIR "/CDROM"));
  fx.open();  // the program's own key reader
  QVERIFY(fx.messages.shown.isEmpty());
  for (int f = 0; f <= 7; ++f) {
    const int count = fx.problems.state(f).KeyCount;
    QVERIFY2(count >= 1 && count <= kMaxAlternative,
             qPrintable(QStringLiteral("field %1: %2 keys").arg(f + 1).arg(count)));
    std::optional<Expression> first;
    for (int k = 1; k <= count; ++k) {
      const QString name = layout::keyFileName(kProblemPage, f, k, count);
      QList<CellContent> key;
      for (int j = 0; j < fx.problems.keyLength(k, f); ++j) key << fx.problems.keyCell(j, k, f);

      const ReadResult r = readAnswer(key);
      QVERIFY2(
          r.ok(),
          qPrintable(
              QStringLiteral("%1 does not read at cell %2: %3").arg(name).arg(r.error.cellIndex).arg(r.error.message)));
      if (!first) first = r.expression;
      QVERIFY2(equalAsFunctions(*first, *r.expression),
               qPrintable(QStringLiteral("%1: %2 is not %3").arg(name, plainText(*r.expression), plainText(*first))));

      fx.typeInto(f, QStringLiteral("[C]"));
      fx.messages.shown.clear();
      const QString script = scriptFor(key);
      fx.typeInto(f, script);
      QVERIFY2(fx.messages.shown.isEmpty(), qPrintable(name + QStringLiteral(": typing ") + script +
                                                       QStringLiteral(" was refused: ") + fx.messages.last()));
      QCOMPARE(fx.editor.answer(f), key);
      fx.problems.CommitAnswer();  // "書き込み"
      QVERIFY2(fx.page.marks[f],
               qPrintable(name + QStringLiteral(" typed as ") + script + QStringLiteral(" is not marked correct")));
      QVERIFY(fx.messages.shown.isEmpty());
    }
  }
}

QTEST_GUILESS_MAIN(TestKeyProof)
#include "tst_keyproof.moc"
