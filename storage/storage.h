#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/drives.h"
#include "platform/filelock.h"
#include "platform/services.h"

// Where every file of the program lives: the program folder, the content
// medium (a CD-ROM found by its label, or the CDROM folder beside the
// program), the per-user root with its two work folders, and the student's
// data folder (under the per-user root, or the root of a removable disk).
// Paths are joined with "/"; a role that is a drive holds its mount point
// without a trailing separator.
class Storage {
 public:
  struct Services {
    MessageService* messages = nullptr;
    ProgramEnd* end = nullptr;
    DriveScanner* drives = nullptr;
    DesktopHooks* hooks = nullptr;
    // The user's documents folder; "" when the desktop cannot say.
    std::function<QString()> documentsFolder;
  };
  explicit Storage(Services services) : s_(std::move(services)) {}

  QString ProgramFolder;
  QString UserRoot;
  QString StudentNumber;
  QString ContentRoot;
  QString ContentLabel;
  QString UserDataFolder;
  QString UserMediumLabel;

  // The work folders; "" when there is no per-user root (nothing may be
  // written then, and certainly not at the root of the file system).  A
  // running copy keeps its work in a folder of its own under the root
  // (CopyFolder, once openCopyFolder() made it); without one, the single
  // pair of work folders that earlier versions shared (KWOTemp, kaitou).
  QString WorkFolder() const {
    if (UserRoot.isEmpty()) return {};
    return CopyFolder.isEmpty() ? UserRoot + QStringLiteral("/KWOTemp") : CopyFolder;
  }
  QString WorkRecordsFolder() const {
    if (UserRoot.isEmpty()) return {};
    return CopyFolder.isEmpty() ? UserRoot + QStringLiteral("/kaitou") : CopyFolder + QStringLiteral("/kaitou");
  }
  QString CopyFolder;
  // The folder of the running copies' work folders.
  QString CopiesFolder() const { return UserRoot.isEmpty() ? QString() : UserRoot + QStringLiteral("/KWOWork"); }
  // Makes this running copy's work folder and holds the kernel's lock on a
  // file in it for as long as the copy runs: while the lock is held no other
  // copy (on this computer or another one sharing the folder) touches it.
  bool openCopyFolder();
  // Takes the student number for this running copy: "" when it is now this
  // copy's, else what to tell (the number is open in another running copy,
  // and on which computer).  Held until the copy ends or takes another.
  QString takeStudent(const QString& number);
  // This computer's name, as the other copies are told it.
  static QString computerName();
  // True when the run can keep answers at all (there is a per-user root).
  bool canSave() const { return !UserRoot.isEmpty(); }

  // The per-user root under the documents folder; left empty (nothing is
  // saved) when the documents folder cannot be written.
  void LocateUserRoot();
  // The documents folder as the desktop named it at LocateUserRoot ("" none).
  QString documentsFolder() const { return documents_; }
  // The first symbolic link on the way from the per-user root to the path
  // that leads out of the root (or nowhere); "" when the path stays inside
  // or is not under the root.  Nothing is written or moved through such a link.
  QString linkLeavingRoot(const QString& path) const;
  QString linkLeavingRoot(const QStringList& paths) const;
  bool CanWriteFolder(const QString& folder) const;
  // "YY", "YN", "NY", "NN" or "": read afresh at every call; ends the
  // program with its message when the mode file is missing.
  QString ReadMediumMode();
  void FindContentDisc();
  static bool IsContentLabel(const QString& label);
  void FindUserDisk();
  void RedetectMedia();
  static QString StripTrailingBackslash(const QString& path);
  // The student's folder under the per-user root ("" without a root).
  QString localStudentFolder() const;
  bool EnsureFolder(const QString& path) const;

  // The content comes from the CDROM folder beside the program.
  static bool contentIsLocal(const QString& mode) { return mode == u"NY" || mode == u"NN"; }
  // The student's data lives under the per-user root, not on a disk.
  static bool dataIsLocal(const QString& mode) { return mode == u"YN" || mode == u"NN"; }

  // A student number names a folder: it must stay one folder level below
  // the per-user root.  "" when acceptable, else the reason to show.
  static QString studentNumberProblem(const QString& number);
  // The number as it names the student's folder: full-width letters, digits
  // and signs (typed with the input method on) as their half-width forms,
  // and the spaces around it (half- or full-width) left out, so that
  // "１０１" and " 101 " are the student 101.  A space inside stays as
  // typed.  Leading zeros stay: 0101 and 101 are two numbers, as a
  // school's numbering may mean them to be.
  static QString normalStudentNumber(const QString& typed);

  // Records this run as the owner of the work folders, once, before its
  // first write there.  False when the work folders cannot be written.
  bool claimWorkFolders();
  // The medium mode without the message and end of a missing mode file.
  QString readMediumModeQuietly() const;

  MessageService& messages() { return *s_.messages; }
  DriveScanner* drives() { return s_.drives; }
  DesktopHooks* hooks() { return s_.hooks; }

 private:
  void setLocalContent();
  void scanContentDiscs();
  void scanUserDisks();
  static QString modeFromText(const QString& text);
  Services s_;
  QString documents_;
  bool claimed_ = false;
  FileLock copyLock_, studentLock_;
  QString takenStudent_;
};
