/*
 * Lists the mounted CD-ROM and removable volumes on Linux, each with a label, from a mounts table
 * in the format of /proc/mounts. volumes reads each line's device, mount point and file-system
 * type and keeps only the entries that kindOf classes as CD-ROM or removable. kindOf judges by the
 * file-system type, the device name and the sysfs "removable" flag. labelOf tries the udev
 * by-label links, then blkid, then the volume's own ISO 9660 descriptor or boot sector. All file
 * locations come from paths_, and the result is sorted by mount point.
 */
#include "platform/drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>

// Mount fields write a special character as a backslash and three octal digits, so "My\040Disk"
// becomes "My Disk"; a backslash not followed by octal digits stays as it is.
QString LinuxDriveScanner::unescapeMountField(const QString& field) {
  QString out;
  for (qsizetype i = 0; i < field.size(); ++i) {
    if (field[i] == u'\\' && i + 3 < field.size()) {
      bool ok = false;
      int code = field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok) {
        out += QChar(code);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

namespace {
// udev writes characters outside a safe set as "\xHH" in by-label names.
QString unescapeUdevLabel(const QString& name) {
  QByteArray out;
  QByteArray raw = name.toUtf8();
  for (qsizetype i = 0; i < raw.size(); ++i) {
    // The escapes are undone on UTF-8 bytes, so several "\xHH" in a row rebuild one multi-byte
    // character before decoding; "\x20" becomes a space.
    if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x') {
      bool ok = false;
      int code = raw.mid(i + 2, 2).toInt(&ok, 16);
      if (ok) {
        out += static_cast<char>(code);
        i += 3;
        continue;
      }
    }
    out += raw[i];
  }
  return QString::fromUtf8(out);
}
}  // namespace

QString LinuxDriveScanner::labelFromSuperblock(const QString& device) {
  QFile file(device);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // ISO 9660: primary volume descriptor at 32768, identifier "CD001",
  // volume identifier of 32 characters at offset 40.
  if (file.seek(32768)) {
    QByteArray pvd = file.read(72);
    // The descriptor read starts at 32768, so the identifier sits at bytes 1 to 5 and the
    // 32-character label at 40 to 71.
    if (pvd.size() == 72 && pvd.mid(1, 5) == "CD001") return QString::fromLatin1(pvd.mid(40, 32)).trimmed();
  }
  // Not ISO 9660: the boot sector is read instead, and without the 0x55 0xAA signature at 510 and
  // 511 there is no label to find.
  if (!file.seek(0)) return {};
  QByteArray boot = file.read(512);
  if (boot.size() < 512 || static_cast<unsigned char>(boot[510]) != 0x55 ||
      static_cast<unsigned char>(boot[511]) != 0xAA)
    return {};
  // FAT32 keeps its label at 71, FAT12/16 at 43, each after a 0x29 signature.
  if (boot.mid(82, 5) == "FAT32" && static_cast<unsigned char>(boot[66]) == 0x29)
    return QString::fromLatin1(boot.mid(71, 11)).trimmed();
  // The FAT12/16 extended boot signature sits at 38. "NO NAME" is what a volume without a label
  // carries, so it counts as none.
  if (static_cast<unsigned char>(boot[38]) == 0x29) {
    QString label = QString::fromLatin1(boot.mid(43, 11)).trimmed();
    return label == QLatin1String("NO NAME") ? QString() : label;
  }
  return {};
}

QString LinuxDriveScanner::labelOf(const QString& device) const {
  QDir byLabel(paths_.byLabel);
  // by-label entries are links. Each link's target is resolved and compared with the resolved
  // device, so a device given by another alias still matches. A device that does not resolve
  // matches no link.
  const QFileInfoList links = byLabel.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
  QString canonical = QFileInfo(device).canonicalFilePath();
  for (const QFileInfo& link : links) {
    if (!canonical.isEmpty() && link.canonicalFilePath() == canonical) return unescapeUdevLabel(link.fileName());
  }
  if (paths_.useBlkid && device.startsWith(QLatin1String("/dev/"))) {
    QProcess blkid;
    blkid.start(QStringLiteral("blkid"),
                {QStringLiteral("-s"), QStringLiteral("LABEL"), QStringLiteral("-o"), QStringLiteral("value"), device});
    // blkid gets up to three seconds; a failure, a timeout or an empty answer falls back to
    // reading the device itself.
    if (blkid.waitForFinished(3000) && blkid.exitCode() == 0) {
      QString label = QString::fromUtf8(blkid.readAllStandardOutput()).trimmed();
      if (!label.isEmpty()) return label;
    }
  }
  return labelFromSuperblock(device);
}

DriveKind LinuxDriveScanner::kindOf(const QString& device, const QString& fsType) const {
  QString base = QFileInfo(device).fileName();
  // A CD-ROM is recognised by its file-system type or an "sr" name before the /dev/ check, so an
  // ISO image mounted from a file also counts.
  if (fsType == QLatin1String("iso9660") || fsType == QLatin1String("udf") || base.startsWith(QLatin1String("sr")))
    return DriveKind::CdRom;
  if (!device.startsWith(QLatin1String("/dev/"))) return DriveKind::Other;
  // A partition (sdb1) belongs to its disk (sdb); the disk carries the flag.
  static const QRegularExpression partition(QStringLiteral("^(.*?[a-z])(p?\\d+)$"));
  // Symlinked device paths resolve to the kernel name that /sys/block uses.
  QString resolved = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
  if (resolved.isEmpty()) resolved = base;
  QStringList candidates{resolved};
  auto m = partition.match(resolved);
  // "sdb1" also gives "sdb". Only the disk has an entry directly under sys/block, so the first
  // candidate whose flag file opens decides, and a name with none is Other.
  if (m.hasMatch()) candidates << m.captured(1);
  for (const QString& disk : candidates) {
    QFile flag(paths_.sysBlock + u'/' + disk + QLatin1String("/removable"));
    if (flag.open(QIODevice::ReadOnly))
      return flag.readAll().trimmed() == "1" ? DriveKind::Removable : DriveKind::Other;
  }
  return DriveKind::Other;
}

QList<Volume> LinuxDriveScanner::volumes() {
  QList<Volume> out;
  QFile mounts(paths_.mounts);
  if (!mounts.open(QIODevice::ReadOnly)) return out;
  const QList<QByteArray> lines = mounts.readAll().split('\n');
  for (const QByteArray& line : lines) {
    // simplified collapses runs of whitespace, and lines with fewer than three fields, such as the
    // empty one after the last newline, are skipped.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 3) continue;
    QString device = unescapeMountField(QString::fromUtf8(fields[0]));
    QString mountPoint = unescapeMountField(QString::fromUtf8(fields[1]));
    QString fsType = QString::fromUtf8(fields[2]);
    DriveKind kind = kindOf(device, fsType);
    if (kind == DriveKind::Other) continue;  // the scans look at nothing else
    Volume v;
    v.mountPoint = mountPoint;
    v.kind = kind;
    v.label = labelOf(device);
    out << v;
  }
  // Sorting by mount point makes the order independent of the order of the mounts table.
  std::sort(out.begin(), out.end(), [](const Volume& a, const Volume& b) { return a.mountPoint < b.mountPoint; });
  return out;
}
