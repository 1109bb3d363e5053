// The yardstick of the key-press benchmark: Qt's own line edit, alone in a
// window, with nothing of this program's.
#include <QApplication>
#include <QLineEdit>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QLineEdit edit;
  edit.setWindowTitle(QStringLiteral("bench QLineEdit"));
  edit.resize(360, 40);
  edit.show();
  return app.exec();
}
