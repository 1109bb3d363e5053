// The worked solution of a variant as an RTF document.
#include "problems/practicesolution.h"

#include <QRegularExpression>

#include "platform/codepage.h"
#include "problems/practicedrawing.h"

namespace practice {

namespace {

// Text in RTF: ASCII as it is (backslash and braces escaped), the rest as
// code page 932 bytes in \'hh escapes, a character without one as \uN.
QByteArray rtfText(const QString& text) {
  QByteArray out;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      bool ok = false;
      const QByteArray bytes = cp932::encode(QString(c), &ok);
      if (ok) {
        for (char b : bytes)
          out += QByteArrayLiteral("\\'") + QByteArray::number(static_cast<uchar>(b), 16).rightJustified(2, '0');
      } else {
        out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
      }
    }
  }
  return out;
}

// A fraction's part as it reads on one line: in brackets unless it is one
// number or one letter.
QString linearPart(const QString& part) {
  static const QRegularExpression simple(QStringLiteral("^[-－]?([0-9０-９]+|[A-Za-zＡ-Ｚａ-ｚ])$"));
  return simple.match(part).hasMatch() ? part : QStringLiteral("（%1）").arg(part);
}

const QRegularExpression& markup() {
  static const QRegularExpression re(QStringLiteral("\\[\\[([^\\]]+)\\]\\]|\\{([^{}|]*)\\|([^{}|]*)\\}"));
  return re;
}

// A paragraph's text: link words in the link colour (2), fractions as EQ
// fields whose result is the fraction on one line.
QByteArray paragraph(const QString& text) {
  QByteArray out;
  qsizetype from = 0;
  for (auto it = markup().globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += rtfText(text.mid(from, m.capturedStart() - from));
    from = m.capturedEnd();
    if (m.capturedLength(1) > 0) {
      out += "\\cf2 " + rtfText(m.captured(1)) + "\\cf1 ";
      continue;
    }
    out += "{\\field{\\*\\fldinst {EQ \\\\f(" + rtfText(m.captured(2)) + ',' + rtfText(m.captured(3)) +
           ")}}{\\fldrslt {" + rtfText(linearPart(m.captured(2)) + u'/' + linearPart(m.captured(3))) + "}}}";
  }
  return out + rtfText(text.mid(from));
}

QByteArray figure(const Variant& v) {
  const Metafile m = metafileOf(drawingOf(v, true));
  // \picw and \pich in hundredths of a millimetre.
  return "\\pard\\sa120\\qc{\\pict\\wmetafile8\\picw" + QByteArray::number(m.widthTwips * 2540 / 1440) + "\\pich" +
         QByteArray::number(m.heightTwips * 2540 / 1440) + "\\picwgoal" + QByteArray::number(m.widthTwips) +
         "\\pichgoal" + QByteArray::number(m.heightTwips) + ' ' + m.bytes.toHex() + "}\\par\r\n";
}

const char16_t* const kNumbers[] = {u"１", u"２", u"３", u"４"};

}  // namespace

QString solutionLine(const QString& text) {
  QString out;
  qsizetype from = 0;
  for (auto it = markup().globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(from, m.capturedStart() - from);
    from = m.capturedEnd();
    out += m.capturedLength(1) > 0 ? m.captured(1)
                                   : linearPart(m.captured(2)) + QStringLiteral("／") + linearPart(m.captured(3));
  }
  return out + text.mid(from);
}

QByteArray solutionRtf(const Variant& v) {
  QByteArray out = "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041{\\fonttbl{\\f0\\fnil\\fcharset128 " +
                   rtfText(QStringLiteral("ＭＳ 明朝")) + ";}{\\f1\\fnil\\fcharset128 " +
                   rtfText(QStringLiteral("ＭＳ ゴシック")) +
                   ";}}\r\n{\\colortbl ;\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                   "\\viewkind4\\uc1\r\n";
  const QString number = QString::fromUtf16(kNumbers[std::clamp(v.question, 1, kQuestions) - 1]);
  out += "\\pard\\sa120\\qc\\f1\\fs32\\b\\cf3 " + rtfText(QStringLiteral("（%1）の練習の解き方").arg(number)) +
         "\\b0\\par\r\n";
  out += "\\pard\\sa120\\qr\\f0\\fs18\\cf1 " + rtfText(QStringLiteral("問題の番号 %1").arg(v.seed)) + "\\par\r\n";
  out += "\\pard\\sa120\\ql\\f0\\fs24\\cf1 " + rtfText(QStringLiteral("問題　") + v.text) + "\\par\r\n";
  out += figure(v);
  for (const QString& step : v.solution)
    out += "\\pard\\sa120\\ql\\f0\\fs24\\cf1 " + rtfText(QStringLiteral("　")) + paragraph(step) + "\\par\r\n";
  QStringList answers;
  for (const Field& f : v.fields) answers << f.label + QStringLiteral("　") + f.answer;
  out += "\\pard\\sa120\\ql\\f0\\fs24\\cf1 " + rtfText(QStringLiteral("答え　") + answers.join(QStringLiteral("、"))) +
         "\\par\r\n";
  return out + "}\r\n";
}

}  // namespace practice
