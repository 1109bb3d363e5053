// The yardstick of the start-up benchmark: a bare Qt window showing a
// Japanese label, so that it loads a Japanese font as the program does.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("生徒番号を入力してください"));
  label.setWindowTitle(QStringLiteral("ユーザ名"));
  label.setMargin(24);
  label.show();
  return app.exec();
}
