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
// milliseconds per family when the first windows open.
QString installedFamily(const QString& family) {
  static QHash<QString, QString> standIns;
  if (const auto it = standIns.constFind(family); it != standIns.cend()) return *it;
  if (QFontDatabase::hasFamily(family)) return family;
  for (const QString& s : QFont::substitutes(family))
    if (QFontDatabase::hasFamily(s)) {
      standIns.insert(family, s);
      return s;
    }
  return family;
}
}  // namespace

QFont font(const QString& family, double pointSize, bool bold) {
  QFont f(installedFamily(family));
  f.setPointSizeF(pointSize);
  f.setBold(bold);
  return f;
}

}  // namespace ui
