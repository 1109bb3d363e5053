#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "explain/ui/explainservices.h"
#include "explain/ui/explanationviewer.h"
#include "explain/ui/linkviewer.h"
#include "explain/ui/richtextview.h"

// The viewers' shared state and the link mechanism.
class ExplanationViewers : public QObject {
  Q_OBJECT
 public:
  explicit ExplanationViewers(ExplainServices& services);
  ~ExplanationViewers() override;

  QString RequestedDocument;
  QString LastShownDocument;
  int LinkColour = 0;
  bool LoadingDocument = false;
  int LinkChainCount = 0;
  QList<QPointer<LinkViewer>> LinkedViewers;
  int LinkedViewerCount = 0;

  void ShowExplanation();
  // Shows a document the program made (a practice variant's worked
  // solution) in the main viewer, as an explanation is shown.
  void ShowDocumentFile(const QString& path);
  void CloseLinkedViewers();
  ExplanationViewer* mainViewer() const { return main_; }
  LinkViewer* baseViewer() const { return base_; }
  // The link viewer on top of the stack (the newest still open), or the base one.
  LinkViewer* topViewer() const;

  void pointerMoved(RichTextView* view, QPoint pos, bool inMain);
  void buttonReleased(RichTextView* view, bool inMain);
  void followFromMain(const QString& path);
  void followFromLinked(const QString& path);
  void printDocument(RichTextView* view);
  // Hands the keyboard on from a link viewer that closes: to the viewer
  // under it in the stack, else the main viewer.
  void activateBelow(LinkViewer* closing);

 private:
  void place(ViewerWindow* w, int leftTwips, int topTwips, int widthTwips, int heightFromScreenTwips);
  void loadInto(RichTextView* view, const QString& path);
  void showInMain(const QString& path, const QString& shownAs);
  ExplainServices& s_;
  QPointer<ExplanationViewer> main_;
  QPointer<LinkViewer> base_;
};
