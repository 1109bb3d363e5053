#include "platform/ui/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace ui {

void installFontSubstitutions() {
  QFont::insertSubstitutions(kMincho, {QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝")});
  QFont::insertSubstitutions(kPMincho, {QStringLiteral("IPAPMincho"), QStringLiteral("IPA P明朝")});
  QFont::insertSubstitutions(kGothic, {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")});
  QFont::insertSubstitutions(kPGothic, {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")});
}

namespace {
// The family to ask for.  A Windows name that is not installed is replaced
// here by its installed stand-in: asked for by a name it cannot find, the
// font machinery first searches the system's fallbacks for that name, a few
// milliseconds per family when the first windows open.  The installed
// families are compared as listed: asking the font database whether it has
// a family runs the system's whole substitution for that name each time.
QString installedFamily(const QString& family) {
  static QHash<QString, QString> chosen;
  if (const auto it = chosen.constFind(family); it != chosen.cend()) return *it;
  const QStringList installed = QFontDatabase::families();
  const auto isInstalled = [&installed](const QString& f) { return installed.contains(f, Qt::CaseInsensitive); };
  QString pick = family;
  if (!isInstalled(family))
    for (const QString& s : QFont::substitutes(family))
      if (isInstalled(s)) {
        pick = s;
        break;
      }
  chosen.insert(family, pick);
  return pick;
}
}  // namespace

QFont font(const QString& family, double pointSize, bool bold) {
  QFont f(installedFamily(family));
  f.setPointSizeF(pointSize);
  f.setBold(bold);
  return f;
}

}  // namespace ui
