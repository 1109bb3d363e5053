#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/drives.h"
#include "platform/filelock.h"
#include "platform/services.h"
#include "storage/layout.h"

// The student of a run and where his work is kept: made by Storage when his
// number is taken, given his place once it is found (his folder under the
// per-user root, or his removable disk), and handed down to what reads or
// saves his work.  A plain value: a tool or a test makes its own.
struct StudentSession {
  QString number;       // as it names his folder
  QString dataFolder;   // his folder or his disk's mount point; "" until found, or when nothing is saved
  QString mediumLabel;  // the label of his place: kStudentDiskLabel once it is found
  bool placeFound() const { return mediumLabel == layout::kStudentDiskLabel; }
  // His answer states and his records ("" without a folder).
  QString dataPath() const { return dataFolder.isEmpty() ? QString() : dataFolder + u'/' + layout::kDataFolder; }
  QString recordsPath() const { return dataFolder.isEmpty() ? QString() : dataFolder + u'/' + layout::kRecordsFolder; }
};

// Where every file of the program lives: the program folder, the content
// medium (a CD-ROM found by its label, or the CDROM folder beside the
// program), the per-user root with its two work folders, and the student's
// data folder (under the per-user root, or the root of a removable disk).
// Paths are joined with "/"; a role that is a drive holds its mount point
// without a trailing separator.  Every place is found by Storage's own
// functions; the others read them.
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
  // programFolder: where the installation data is (data/CDFD.dat ...).
  Storage(Services services, QString programFolder)
      : s_(std::move(services)), programFolder_(std::move(programFolder)) {}

  const QString& programFolder() const { return programFolder_; }
  // The per-user root; "" when nothing may be written.
  const QString& userRoot() const { return userRoot_; }
  // The content medium's root and label ("" until found).
  const QString& contentRoot() const { return contentRoot_; }
  const QString& contentLabel() const { return contentLabel_; }
  // This run's student ("" number until he has given it).
  const StudentSession& session() const { return session_; }
  // Nothing of this run is written from now on (the root leads out of
  // itself, or no work folder could be made): the root and the student's
  // folder are forgotten.
  void stopSaving();
  // Set-up for tests and tools that make a storage without a desktop: the
  // per-user root as given, where a run has LocateUserRoot find it.
  void setUpUserRoot(const QString& root) { userRoot_ = root; }

  // The work folders; "" when there is no per-user root (nothing may be
  // written then, and certainly not at the root of the file system).  A
  // running copy keeps its work in a folder of its own under the root
  // (copyFolder(), once openCopyFolder() made it); without one, the single
  // pair of work folders that earlier versions shared (KWOTemp, kaitou).
  QString WorkFolder() const {
    if (userRoot_.isEmpty()) return {};
    return copyFolder_.isEmpty() ? userRoot_ + u'/' + layout::kLegacyWorkFolder : copyFolder_;
  }
  QString WorkRecordsFolder() const {
    if (userRoot_.isEmpty()) return {};
    return (copyFolder_.isEmpty() ? userRoot_ : copyFolder_) + u'/' + layout::kRecordsFolder;
  }
  const QString& copyFolder() const { return copyFolder_; }
  // The folder of the running copies' work folders.
  QString CopiesFolder() const { return userRoot_.isEmpty() ? QString() : userRoot_ + u'/' + layout::kCopiesFolder; }
  // Makes this running copy's work folder and holds the kernel's lock on a
  // file in it for as long as the copy runs: while the lock is held no other
  // copy (on this computer or another one sharing the folder) touches it.
  bool openCopyFolder();
  // Takes the student number for this running copy: "" when it is now this
  // copy's (and the session is his, his place not yet found), else what to
  // tell (the number is open in another running copy, and on which
  // computer).  Held until the copy ends or takes another.
  QString takeStudent(const QString& number);
  // This computer's name, as the other copies are told it.
  static QString computerName();
  // True when the run can keep answers at all (there is a per-user root).
  bool canSave() const { return !userRoot_.isEmpty(); }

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
  // The content beside the program (modes that say so).
  void useLocalContent();
  static bool IsContentLabel(const QString& label);
  // The student's place: his removable disk, or his folder under the root.
  void FindUserDisk();
  void useLocalStudentFolder();
  // Looks for the content and the student's place afresh.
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
  void scanContentDiscs();
  void scanUserDisks();
  static QString modeFromText(const QString& text);
  Services s_;
  QString programFolder_;
  QString userRoot_;
  QString contentRoot_, contentLabel_;
  QString copyFolder_;
  StudentSession session_;
  QString documents_;
  bool claimed_ = false;
  FileLock copyLock_, studentLock_;
  QString takenStudent_;
};
