// The keys the chart page adds to the chart's own (Backspace, '+', '-'), the key list of F1,
// the manual, and the status bar's notice line.
#include <QCoreApplication>

#include "app/help_window.h"
#include "app/key_list_dialog.h"
#include "app/main_window.h"
#include "practice/trade_notice.h"

namespace vorelin {

void TForm1::WireKeys() {
  connect(gp1_, &ChartWidget::PreviousBarRequested, this, &TForm1::PreviousBarClick);
  connect(gp1_, &ChartWidget::PlaySpeedStepRequested, this, &TForm1::StepPlaySpeed);
}

void TForm1::PreviousBarClick() {
  session_->Replay().PreviousBar();
  UpdateDisplay();
}

void TForm1::StepPlaySpeed(int faster) {
  ReplayController& r = session_->Replay();
  const std::string speed = SteppedPlaySpeed(r.Boxes.PlaySpeed, faster);
  settings_->edtbfjg->setText(QString::fromStdString(speed));
  r.SetPlaySpeed(speed);
  SyncPlayTimer();
  ShowNotice(PlaySpeedText(speed));
}

void TForm1::ShowKeyList() {
  KeyListDialog dialog(this);
  dialog.exec();
}

void TForm1::ShowManual() {
  const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
  const std::filesystem::path readme = FindManual(folder);
  if (readme.empty()) {
    messages_.Show(MissingManualMessage(folder));
    return;
  }
  HelpWindow window(readme, this);
  window.exec();
}

void TForm1::ShowNotice(const std::string& text) { notice_->setText(QString::fromStdString(text)); }

}  // namespace vorelin
