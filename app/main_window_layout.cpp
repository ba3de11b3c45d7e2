// The main window on the screen: fitted to it at the first start, and afterwards as the user
// left it, with the formula panel, the information board and each pane's formula.
#include <QGuiApplication>
#include <QScreen>
#include <system_error>

#include "app/main_window.h"
#include "practice/config_file.h"
#include "practice/window_layout.h"

namespace vorelin {
namespace {

constexpr int kFrameAllowance = 16;
constexpr int kTitleAllowance = 40;

}  // namespace

void TForm1::FitToScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  // The frame and title bar, not known before the window is first shown, take room the
  // design size does not count.
  const QSize room = available.size() - QSize(kFrameAllowance, kTitleAllowance);
  if (room.width() < kDesignWidth || room.height() < kDesignHeight) {
    resize(room.boundedTo(QSize(kDesignWidth, kDesignHeight)));
    setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
  resize(kDesignWidth, kDesignHeight);
  move(available.center() - QPoint(kDesignWidth / 2, kDesignHeight / 2));
}

void TForm1::RestoreWindowLayout() {
  IniFile ini;
  ini.Load(session_->ConfigPath());
  const WindowLayout layout = ReadWindowLayout(ini, user_);
  if (!layout.geometry.empty())
    restoreGeometry(QByteArray::fromHex(QByteArray::fromStdString(layout.geometry)));
  left_bar_->setVisible(layout.formula_panel);
  TGP& chart = gp1_->Chart();
  chart.SetShowBoard(layout.board);
  for (int i = 0; i < kRememberedPanes; ++i) {
    const std::string& file = layout.pane_formulas[static_cast<size_t>(i)];
    if (file.empty() || file == chart.Pane(i).FileName()) continue;
    const std::string indicator = IndicatorOfFormulaFile(file);
    std::error_code ec;
    if (!indicator.empty())
      chart.LoadIndicator(chart.Pane(i), indicator);
    else if (std::filesystem::is_regular_file(file, ec))
      chart.LoadPaneFormula(i, file);
  }
}

void TForm1::SaveWindowLayout() {
  WindowLayout layout;
  layout.geometry = saveGeometry().toHex().toStdString();
  layout.formula_panel = left_bar_->isVisibleTo(this);
  TGP& chart = gp1_->Chart();
  layout.board = chart.ShowBoard();
  for (int i = 0; i < kRememberedPanes; ++i) layout.pane_formulas[static_cast<size_t>(i)] = chart.Pane(i).FileName();
  UpdateConfigFile(
      root_, [&](IniFile& ini, std::string* error) { return WriteWindowLayout(ini, user_, layout, error); },
      messages_);
}

}  // namespace vorelin
