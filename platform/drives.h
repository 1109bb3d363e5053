#pragma once
#include <QList>
#include <QString>

// The mounted volumes of the machine, as the media scans see them.  A role
// that names a drive ("E:", "A:") holds the volume's mount point here.
enum class DriveKind { CdRom, Removable, Other };

struct Volume {
  QString mountPoint;
  DriveKind kind = DriveKind::Other;
  bool labelReadable = true;  // false: no medium, the label cannot be read
  QString label;
};

class DriveScanner {
 public:
  virtual ~DriveScanner() = default;
  // The volumes in a stable order (by mount point).
  virtual QList<Volume> volumes() = 0;
};

// Reads the kernel's mount table.  CD-ROM: an optical device (/dev/sr*) or
// an iso9660/udf file system; removable: the kernel marks the disk
// removable (USB sticks, floppies).  The label comes from udev's
// by-label links, else blkid, else the FAT or ISO 9660 superblock.
class LinuxDriveScanner : public DriveScanner {
 public:
  struct Paths {
    QString mounts = QStringLiteral("/proc/self/mounts");
    QString sysBlock = QStringLiteral("/sys/block");
    QString byLabel = QStringLiteral("/dev/disk/by-label");
    bool useBlkid = true;
  };
  LinuxDriveScanner() = default;
  explicit LinuxDriveScanner(Paths paths) : paths_(std::move(paths)) {}
  QList<Volume> volumes() override;

  // Reads a FAT or ISO 9660 volume label from a device or image file.
  static QString labelFromSuperblock(const QString& device);
  // Parses one mount-table field ("\040" stands for a space).
  static QString unescapeMountField(const QString& field);

 private:
  QString labelOf(const QString& device) const;
  DriveKind kindOf(const QString& device, const QString& fsType) const;
  Paths paths_;
};
