/*
 * Adapts the chart engine to a Qt widget in both directions. Qt mouse, wheel, key and focus events
 * are translated and passed to the chart, except the trading keys, which leave as signals. The
 * ChartHost overrides answer the chart's requests for repaints, dialogs, the clipboard, the
 * pointer and the hint window. Each paint first lets the chart bring its back buffer up to date,
 * then copies that buffer to the screen. The context menu is rebuilt from the chart's menu model
 * each time it opens, and its actions call back into the chart by caption.
 */
#include "app/chart_widget.h"

#include <QClipboard>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>

#include "app/add_text_dialog.h"
#include "app/chart_menu_style.h"
#include "chart/qt/qt_canvas.h"
#include "common/message_sink.h"

namespace vorelin {
namespace {

// Maps the single button that changed in a press or release; any other button becomes kNoButton.
MouseButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return kLeftButton;
    case Qt::RightButton: return kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    default: return kNoButton;
  }
}

// Builds a bit mask of every held button rather than choosing one, e.g. left and right held
// together give kLeftButton | kRightButton.
unsigned ButtonsOf(Qt::MouseButtons buttons) {
  unsigned held = kNoButton;
  if (buttons & Qt::LeftButton) held |= kLeftButton;
  if (buttons & Qt::RightButton) held |= kRightButton;
  if (buttons & Qt::MiddleButton) held |= kMiddleButton;
  return held;
}

// Return and Enter both become kEnter. Digit keys map in order from kDigit0, so Qt::Key_7 becomes
// kDigit0 + 7; this relies on the ChartKey digits being consecutive.
ChartKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return ChartKey::kEnter;
    case Qt::Key_Up: return ChartKey::kUp;
    case Qt::Key_Down: return ChartKey::kDown;
    case Qt::Key_Left: return ChartKey::kLeft;
    case Qt::Key_Right: return ChartKey::kRight;
    default:
      if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<ChartKey>(static_cast<int>(ChartKey::kDigit0) + key - Qt::Key_0);
      return ChartKey::kOther;
  }
}

// Colour keeps red in the low byte, then green, then blue: 0x00FF8000 gives red 0x00, green 0x80,
// blue 0xFF. ChooseColour packs a choice back the same way.
QColor ToQt(Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Builds the menu from the model recursively: a caption of "-" is a separator, an item with
// children becomes a submenu sharing the parent's style, and a leaf becomes an action with its
// shortcut shown after a tab.
void AddItems(QMenu& menu, const std::vector<ChartMenuItem>& items, TGP& chart) {
  for (const ChartMenuItem& item : items) {
    if (item.caption == "-") {
      menu.addSeparator();
      continue;
    }
    const QString caption = QString::fromStdString(item.caption);
    if (!item.items.empty()) {
      QMenu* sub = menu.addMenu(caption);
      sub->setStyle(menu.style());
      AddItems(*sub, item.items, chart);
      continue;
    }
    QAction* action = menu.addAction(
        item.shortcut.empty() ? caption : caption + '\t' + QString::fromStdString(item.shortcut));
    action->setData(item.tag);
    action->setEnabled(item.enabled);
    action->setCheckable(item.checkable);
    action->setChecked(item.checked);
    // The caption is copied into the lambda so it stays valid after the model is gone; the chart
    // is captured by reference and must outlive the menu.
    const std::string chosen = item.caption;
    QObject::connect(action, &QAction::triggered, &menu, [&chart, chosen] { chart.DoMenuCommand(chosen); });
  }
}

}  // namespace

ChartWidget::ChartWidget(MessageSink& messages, QWidget* parent)
    : QWidget(parent),
      messages_(messages),
      hint_(new THintWin(this)),
      chart_(400, 300, this),
      dialogs_(chart_.Chart(), messages, this) {
  setObjectName("gp1");
  // Closing the hint window also turns the chart's cursor off, so the two stay in step.
  hint_->OnCloseButton = [this] { Chart().SetShowCursor(false); };
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // Qt skips clearing the background before paintEvent, which draws the back buffer or a black
  // fill itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 240);
}

// The buffer argument is not needed: paintEvent reads the back buffer from the chart, so
// scheduling an update is enough.
void ChartWidget::ShowBuffer(const Canvas&) { update(); }

void ChartWidget::RequestFocus() {
  if (isVisible()) setFocus(Qt::MouseFocusReason);
}

void ChartWidget::SetPointer(PointerShape shape) {
  switch (shape) {
    case PointerShape::kVerticalSplit: setCursor(Qt::SplitHCursor); break;
    case PointerShape::kHorizontalSplit: setCursor(Qt::SplitVCursor); break;
    case PointerShape::kDrawing: setCursor(Qt::CrossCursor); break;
    case PointerShape::kDefault: unsetCursor(); break;
  }
}

// x and y are widget coordinates; QCursor works in screen coordinates.
void ChartWidget::MoveMousePointer(int x, int y) { QCursor::setPos(mapToGlobal(QPoint(x, y))); }

bool ChartWidget::Ask(const std::string&, const std::string& text) { return messages_.Ask(text); }

void ChartWidget::ShowMessage(const std::string& text) { messages_.Show(text); }

bool ChartWidget::AskFigureText(FigureText* text) {
  TAddStr dialog(*text, this);
  // A cancelled dialog leaves *text untouched and reports false.
  if (dialog.exec() != QDialog::Accepted) return false;
  *text = dialog.Entered();
  return true;
}

bool ChartWidget::ChooseColour(Colour start, Colour* chosen) {
  const QColor colour = QColorDialog::getColor(ToQt(start), this);
  // An invalid colour means the dialog was cancelled; *chosen is then left unchanged.
  if (!colour.isValid()) return false;
  *chosen = static_cast<Colour>(colour.red() | colour.green() << 8 | colour.blue() << 16);
  return true;
}

bool ChartWidget::ChooseOpenFile(const std::string& title, const std::string& filter,
                                 const std::string& default_extension,
                                 const std::string& start_folder, std::string* file) {
  QFileDialog dialog(this, QString::fromStdString(title), QString::fromStdString(start_folder),
                     QString::fromStdString(filter));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QString::fromStdString(default_extension));
  // A cancelled dialog and an empty selection both report false without touching *file.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  *file = dialog.selectedFiles().front().toStdString();
  return true;
}

void ChartWidget::OpenWithSystem(const std::string& file) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
}

bool ChartWidget::PutOnClipboard(const RgbImage& image) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // A missing clipboard or an image with no pixels reports false.
  if (clipboard == nullptr || image.width <= 0 || image.height <= 0) return false;
  // Wraps the caller's BGR bytes without copying, three bytes per pixel per row; copy() detaches
  // the pixels so the clipboard does not point into image.bgr.
  QImage picture(image.bgr.data(), image.width, image.height, image.width * 3, QImage::Format_BGR888);
  clipboard->setImage(picture.copy());
  return true;
}

void ChartWidget::ShowInfoWindow(const InfoWindowPlacement& placement) {
  // Without place the window keeps its position and only its height changes.
  if (placement.place) hint_->move(mapToGlobal(QPoint(placement.x, placement.y)));
  hint_->resize(hint_->width(), placement.height);
  hint_->show();
}

QMenu* ChartWidget::BuildContextMenu(QWidget* parent) {
  // The chart decides whether a menu applies at the last hit-tested point; null means no menu
  // opens.
  const ChartMenu* model = Chart().OpenContextMenu();
  if (model == nullptr) return nullptr;
  auto* menu = new QMenu(parent);
  menu->setObjectName("pmChart");
  // One static style shared by every menu and submenu, because menus only hold a pointer to it.
  static ChartMenuStyle style;
  menu->setStyle(&style);
  AddItems(*menu, *model, Chart());
  return menu;
}

void ChartWidget::paintEvent(QPaintEvent*) {
  // Brings the back buffer up to date first, so one paint shows every change since the last.
  Chart().PaintIfDirty();
  QPainter painter(this);
  // Only a QtCanvas back buffer can be drawn here; any other kind, or none, paints the widget
  // black.
  const auto* buffer = dynamic_cast<const QtCanvas*>(Chart().BackBuffer());
  if (buffer == nullptr) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.drawImage(0, 0, buffer->Image());
}

void ChartWidget::resizeEvent(QResizeEvent*) { Chart().Resize(width(), height()); }

void ChartWidget::keyPressEvent(QKeyEvent* event) {
  // The keyboard cursor steps from the bar the last paint found: keys faster than paints
  // must not step from a stale one.
  Chart().PaintIfDirty();
  const KeyModifiers modifiers{(event->modifiers() & Qt::ShiftModifier) != 0,
                               (event->modifiers() & Qt::ControlModifier) != 0,
                               (event->modifiers() & Qt::AltModifier) != 0};
  // Keys handled here return before the chart sees them. Everything else falls through to KeyDown,
  // including Enter when the cursor is shown outside the intraday view.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With the cursor on a bar, Enter opens that bar's day; otherwise it is the next bar.
      if (Chart().ShowCursor() && !Chart().ShowFs()) break;
      emit NextBarRequested();
      return;
    case Qt::Key_F2: emit BuyRequested(); return;
    case Qt::Key_F3: emit SellRequested(); return;
    case Qt::Key_F5: emit IntradayToggleRequested(); return;
    case Qt::Key_Space: emit TickToggleRequested(); return;
    case Qt::Key_Backspace: emit PreviousBarRequested(); return;
    case Qt::Key_Plus:
    case Qt::Key_Equal: emit PlaySpeedStepRequested(+1); return;
    case Qt::Key_Minus: emit PlaySpeedStepRequested(-1); return;
    default: break;
  }
  Chart().KeyDown(KeyOf(event->key()), modifiers);
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  Chart().MouseDown(ButtonOf(event->button()), p.x(), p.y());
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // A move reports every held button, not one that changed, hence ButtonsOf instead of ButtonOf.
  Chart().MouseMove(ButtonsOf(event->buttons()), p.x(), p.y());
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  Chart().MouseUp(ButtonOf(event->button()), p.x(), p.y());
}

void ChartWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  Chart().DoubleClick(p.x(), p.y());
}

// Only the vertical wheel delta goes to the chart, in Qt's eighths of a degree.
void ChartWidget::wheelEvent(QWheelEvent* event) { Chart().MouseWheel(event->angleDelta().y()); }

void ChartWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  Chart().FocusLost();
}

void ChartWidget::contextMenuEvent(QContextMenuEvent* event) {
  // Hit-tests first so the menu model built next matches what lies under the click.
  Chart().HitTest(event->pos().x(), event->pos().y());
  QMenu* menu = BuildContextMenu(this);
  if (menu == nullptr) return;
  // popup() returns at once and nothing else holds the menu, so it deletes itself when closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

}  // namespace vorelin
