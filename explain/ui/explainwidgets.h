#pragma once
#include <QRect>
#include <QString>
#include <Qt>

#include "platform/ui/fonts.h"

class QPushButton;
class QWidget;

// What the explanation windows share in how they are built and placed.
namespace explainui {

// A button at a place given in twips whose caption wraps, which Enter
// presses when it has the focus, as Space does.
QPushButton* enterButton(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h,
                         double pointSize = ui::kLargePt);

// A fixed dialog frame: a title and a close button, no minimise or maximise.
constexpr Qt::WindowFlags kFixedDialog = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

}  // namespace explainui
