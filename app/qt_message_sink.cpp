#include "app/qt_message_sink.h"

#include <QApplication>
#include <QMessageBox>

namespace vorelin {
namespace {

// A box belongs above the dialog that is waiting for the user, else it may open behind a
// dialog that stays on top and the program seems frozen.
QWidget* BoxParent(QWidget* fallback) {
  QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr ? modal : fallback;
}

}  // namespace

void QtMessageSink::Show(const std::string& text) {
  QMessageBox::information(BoxParent(parent_), QString::fromUtf8(kMessageCaption),
                           QString::fromStdString(text));
}

bool QtMessageSink::Ask(const std::string& text) {
  return QMessageBox::question(BoxParent(parent_), QString::fromUtf8(kMessageCaption),
                               QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace vorelin
