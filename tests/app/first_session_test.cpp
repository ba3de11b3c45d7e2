// A new user's first session as it is tried at the desk: day data with history to read, the
// status bar saying where the replay is, borders that stay through trades, the keys, the
// '成交提示' setting, the key list and the manual, and a window that comes back as it was left.
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <string>

#include "app/help_window.h"
#include "app/key_list_dialog.h"
#include "app/main_window.h"
#include "common/ini_file.h"
#include "support/modal_driver.h"
#include "support/recording_messages.h"
#include "tools/vorelin-sample/sample_market.h"

namespace vorelin {
namespace {

// Builds QString from UTF-8 so the Chinese literals compare correctly.
QString Q(const char* text) { return QString::fromUtf8(text); }

// "20240305" as the status bar writes it.
QString Dashed(const std::string& date) {
  // Expects eight digits, year then month then day: "20240305" gives "2024-03-05".
  return QString::fromStdString(date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2));
}

// Searches one level deep: each menu-bar action's menu, with no nested submenus. Returns null when
// no caption matches.
QAction* FindMenuAction(QMainWindow& window, const QString& caption) {
  for (QAction* menu : window.menuBar()->actions())
    for (QAction* action : menu->menu()->actions())
      if (action->text() == caption) return action;
  return nullptr;
}

}  // namespace

class FirstSessionTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs init before every test slot. The sample market is written into the same temporary
  // directory, which lasts as long as the test object.
  void init() {
    QVERIFY(dir_.isValid());
    root_ = dir_.path().toStdString();
    std::string error;
    QVERIFY2(WriteSampleMarket(root_, error), error.c_str());
  }

  void NewUserStartsOnDayDataWithHistoryAndTheStatusBarSaysWhere() {
    testing::RecordingMessages messages;
    TForm1 window(root_, "新手", messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ReplayController& r = window.Session().Replay();
    QCOMPARE(r.Boxes.Period, 1);
    QVERIFY(window.findChild<QRadioButton*>("rbDay")->isChecked());
    // At least 100 bars of history lie before the current bar, and at least one bar is still left
    // to replay.
    QVERIFY(r.Base().CurrentRow - r.Base().StartRow >= 100);
    QVERIFY(r.Base().CurrentRow < r.Base().BarCount - 1);
    // The history plus the current bar means at least 101 bars in the first pane.
    QVERIFY(window.ChartView().Chart().Pane(0).BarCount() >= 101);
    QVERIFY(messages.shown.empty());

    auto* status = window.findChild<QLabel*>("lblReplayStatus");
    QVERIFY(status != nullptr);
    const auto bar = [&r] { return r.Base().Bars[static_cast<size_t>(r.Base().CurrentRow)]; };
    QVERIFY2(status->text().startsWith(Q("当前K线：") + Dashed(bar().date)), qPrintable(status->text()));
    QVERIFY(status->text().contains(Q("本轮：0根")));
    QVERIFY(status->text().contains(Q("周期：日线数据")));
    QWidget* chart = window.findChild<QWidget*>("gp1");
    // Three Returns replay three bars. The status bar then follows the new current bar and counts
    // "本轮：3根".
    for (int i = 0; i < 3; ++i) QTest::keyClick(chart, Qt::Key_Return);
    QVERIFY(status->text().startsWith(Q("当前K线：") + Dashed(bar().date)));
    QVERIFY(status->text().contains(Q("本轮：3根")));

    // Blind training hides the date there too.
    r.BlindTraining();
    QVERIFY(r.Blind());
    QVERIFY2(status->text().startsWith(Q("当前K线：******")), qPrintable(status->text()));
    QVERIFY(!status->text().contains(QString::fromStdString(bar().date.substr(0, 4))));
    // Answers yes to any question the window asks while closing, so close() can succeed.
    messages.answer = true;
    QVERIFY(window.close());
  }

  void PaneHeightsStayThroughTwentyTrades() {
    testing::RecordingMessages messages;
    TForm1 window(root_, "张三", messages);
    // A fixed size makes the pane heights comparable before and after the trades.
    window.resize(1366, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TGP& gp = window.ChartView().Chart();
    QWidget* chart = window.findChild<QWidget*>("gp1");
    // One bar is replayed first, and the heights are taken only after events are processed, so the
    // baseline is the settled layout.
    QTest::keyClick(chart, Qt::Key_Return);
    QApplication::processEvents();
    std::vector<int> before;
    for (int i = 0; i < gp.TechWindows(); ++i) before.push_back(gp.PaneHeight(i));
    for (int trade = 0; trade < 20; ++trade) {
      // Buys and sells alternate, each followed by a Return to move on a bar, giving exactly 20
      // trades.
      QTest::keyClick(chart, trade % 2 == 0 ? Qt::Key_F2 : Qt::Key_F3);
      QTest::keyClick(chart, Qt::Key_Return);
    }
    QCOMPARE(window.Session().Replay().Training().trades.size(), size_t{20});
    QApplication::processEvents();
    // Every pane keeps its height through all the trades.
    for (int i = 0; i < gp.TechWindows(); ++i) QCOMPARE(gp.PaneHeight(i), before[static_cast<size_t>(i)]);
    messages.answer = true;
    QVERIFY(window.close());
  }

  void KeysAndTheKeyList() {
    testing::RecordingMessages messages;
    TForm1 window(root_, "张三", messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ReplayController& r = window.Session().Replay();
    QWidget* chart = window.findChild<QWidget*>("gp1");
    for (int i = 0; i < 2; ++i) QTest::keyClick(chart, Qt::Key_Return);
    const int row = r.Base().CurrentRow;
    // Backspace steps back exactly one bar.
    QTest::keyClick(chart, Qt::Key_Backspace);
    QCOMPARE(r.Base().CurrentRow, row - 1);

    auto* speed = window.findChild<QLineEdit*>("edtbfjg");
    auto* notice = window.findChild<QLabel*>("lblNotice");
    QCOMPARE(speed->text(), QString("10"));
    // Plus lowers the speed box from 10 to 9, and the interval becomes 900 ms. Two Minus presses
    // then give 11 and 1100 ms, so the interval is the box value times 100.
    QTest::keyClick(chart, Qt::Key_Plus);
    QCOMPARE(speed->text(), QString("9"));
    QCOMPARE(r.PlayInterval(), 900);
    QCOMPARE(notice->text(), Q("播放间隔：0.9秒"));
    QTest::keyClick(chart, Qt::Key_Minus);
    QTest::keyClick(chart, Qt::Key_Minus);
    QCOMPARE(speed->text(), QString("11"));
    QCOMPARE(r.PlayInterval(), 1100);

    bool listed = false;
    // The handler is registered before F1, so it runs when the key list opens as a modal dialog
    // and rejects it to return control.
    testing::WhenModal<KeyListDialog>([&listed](KeyListDialog& dialog) {
      QCOMPARE(dialog.windowTitle(), Q("快捷键"));
      for (int i = 0; i < dialog.tblKeys->rowCount(); ++i)
        listed = listed || (dialog.tblKeys->item(i, 0)->text() == "Backspace" &&
                            dialog.tblKeys->item(i, 1)->text() == Q("上一K线"));
      dialog.reject();
    });
    QTest::keyClick(chart, Qt::Key_F1);
    // Some row must pair "Backspace" with "上一K线".
    QVERIFY(listed);

    bool shown = false;
    testing::WhenModal<HelpWindow>([&shown](HelpWindow& help) {
      shown = help.txtManual->toPlainText().contains("Vorelin") &&
              help.txtManual->toPlainText().contains(Q("使用"));
      // The pictures fit the window: no sideways scroll.
      QCOMPARE(help.txtManual->horizontalScrollBar()->maximum(), 0);
      help.reject();
    });
    QAction* manual = FindMenuAction(window, Q("使用说明"));
    QVERIFY(manual != nullptr);
    // The menu action is triggered directly; null would mean no menu holds the caption.
    manual->trigger();
    QVERIFY(shown);
    messages.answer = true;
    QVERIFY(window.close());
  }

  void TradeNoticeGoesToTheStatusBarWhenChosen() {
    testing::RecordingMessages messages;
    TForm1 window(root_, "张三", messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* chart = window.findChild<QWidget*>("gp1");
    auto* choice = window.findChild<QComboBox*>("cbbTradeNotice");
    QVERIFY(choice != nullptr);
    // Index 0 reports each trade in a message box, as the buy shows.
    QCOMPARE(choice->currentIndex(), 0);  // the box by default
    QTest::keyClick(chart, Qt::Key_Return);
    QTest::keyClick(chart, Qt::Key_F2);
    QCOMPARE(QString::fromStdString(messages.Last()), Q("买入成功！"));

    // Index 1 sends the notice to the status bar: the sell adds no box, and lblNotice carries the
    // price, fee and profit.
    choice->setCurrentIndex(1);
    const size_t boxes = messages.shown.size();
    QTest::keyClick(chart, Qt::Key_Return);
    QTest::keyClick(chart, Qt::Key_F3);
    QCOMPARE(messages.shown.size(), boxes);
    const QString text = window.findChild<QLabel*>("lblNotice")->text();
    QVERIFY2(text.startsWith(Q("卖出成功：")) && text.contains(Q("股 价格 ")) && text.contains(Q("手续费")) &&
                 text.contains(Q("盈亏")),
             qPrintable(text));
    messages.answer = true;
    QVERIFY(window.close());
    // After closing, the choice is saved as the integer 1 under "成交提示" in the user's section of
    // config.ini.
    IniFile ini;
    QVERIFY(ini.Load(root_ / "config.ini"));
    QCOMPARE(ini.ReadInteger("张三", "成交提示", 0), 1);
  }

  void TheWindowFitsTheScreen() {
    testing::RecordingMessages messages;
    TForm1 window(root_, "王五", messages);
    window.FitToScreen();
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The window is maximized exactly when the screen is smaller than the design size plus 16 by
    // 40 pixels for the frame.
    const bool small = room.width() < kDesignWidth + 16 || room.height() < kDesignHeight + 40;
    QCOMPARE(window.windowState().testFlag(Qt::WindowMaximized), small);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Either way, the whole frame must fit on the screen.
    QVERIFY(window.frameGeometry().height() <= room.height());
    QVERIFY(window.frameGeometry().width() <= room.width());
    messages.answer = true;
    QVERIFY(window.close());
  }

  void TheWindowComesBackAsItWasLeft() {
    testing::RecordingMessages messages;
    messages.answer = true;
    {
      TForm1 window(root_, "张三", messages);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.findChild<QWidget*>("LeftBar")->hide();
      TGP& gp = window.ChartView().Chart();
      gp.SetShowBoard(true);
      // Pane 1 gets KDJ. Pane 0 is left alone, so it must come back with its MA formula.
      QVERIFY(gp.LoadIndicator(gp.Pane(1), "KDJ"));
      QVERIFY(window.close());
    }
    TForm1 window(root_, "张三", messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.findChild<QWidget*>("LeftBar")->isHidden());
    TGP& gp = window.ChartView().Chart();
    QVERIFY(gp.ShowBoard());
    QCOMPARE(QString::fromStdString(gp.Pane(1).FileName()), QString("KDJ.Wfc"));
    QCOMPARE(QString::fromStdString(gp.Pane(0).FileName()), QString("MA.Wfc"));
    // Another user keeps the defaults.
    TForm1 other(root_, "李四", messages);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVERIFY(!other.findChild<QWidget*>("LeftBar")->isHidden());
    QVERIFY(!other.ChartView().Chart().ShowBoard());
    QVERIFY(other.close());
    QVERIFY(window.close());
  }

 private:
  QTemporaryDir dir_;
  std::filesystem::path root_;
};

}  // namespace vorelin

QTEST_MAIN(vorelin::FirstSessionTest)
#include "first_session_test.moc"
