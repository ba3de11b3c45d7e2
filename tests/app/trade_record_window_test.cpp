// The practice record through the window: looking back refuses trades, the period choice
// is refused while holding, the last bar's close can always be sold, '结束本轮' closes the
// round, and a second window of the same user does not start.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "support/recording_messages.h"
#include "tools/vorelin-sample/sample_market.h"

namespace vorelin {

// dir_ is one temporary folder for the whole object, so init writes the sample market into the
// same root before each test. Each test uses its own user names, because a second window of one
// user is refused.
class TradeRecordWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    root_ = dir_.path().toStdString();
    std::string error;
    QVERIFY2(WriteSampleMarket(root_, error), error.c_str());
  }

  void LookingBackAndThePeriodChoiceWaitWhileHolding() {
    testing::RecordingMessages messages;
    TForm1 window(root_, "张三", messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ReplayController& r = window.Session().Replay();
    QWidget* chart = window.findChild<QWidget*>("gp1");
    for (int i = 0; i < 3; ++i) QTest::keyClick(chart, Qt::Key_Return);
    QTest::keyClick(chart, Qt::Key_F2);
    // The buy after three steps must succeed, so a position is held for the checks that follow.
    QCOMPARE(Text(messages.Last()), Text("买入成功！"));
    const double held = r.Account().LongQty;

    window.findChild<QPushButton*>("btnPri")->click();
    QTest::keyClick(chart, Qt::Key_F3);
    // While looking back, F3 is refused with kLookingBackMessage and the held quantity stays as it
    // was.
    QCOMPARE(Text(messages.Last()), Text(kLookingBackMessage));
    QCOMPARE(r.Account().LongQty, held);
    QTest::keyClick(chart, Qt::Key_Return);
    QVERIFY(!r.LookingBack());

    auto* minute = window.findChild<QRadioButton*>("rbMinute");
    auto* day = window.findChild<QRadioButton*>("rbDay");
    QVERIFY(minute != nullptr && day != nullptr);
    // Period 0 goes with the minute button, so other is the button for the period not in use.
    QRadioButton* other = r.Boxes.Period == 0 ? day : minute;
    QRadioButton* current = r.Boxes.Period == 0 ? minute : day;
    const int period = r.Boxes.Period;
    other->click();
    QCOMPARE(Text(messages.Last()), Text(kPeriodPositionMessage));
    QCOMPARE(r.Boxes.Period, period);
    QVERIFY(current->isChecked());

    QTest::keyClick(chart, Qt::Key_F3);
    QCOMPARE(Text(messages.Last()), Text("卖出成功"));
    other->click();
    // Once the position is sold, the same click is accepted and flips the period between 0 and 1.
    QCOMPARE(r.Boxes.Period, 1 - period);
  }

  void TheLastCloseSellsAndEndingTheRoundStartsAnother() {
    testing::RecordingMessages messages;
    TForm1 window(root_, "李四", messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ReplayController& r = window.Session().Replay();
    window.findChild<QCheckBox*>("chkTPlusOne")->click();
    QVERIFY(r.Account().TPlusOne);
    auto* start_row = window.findChild<QLineEdit*>("edtksh");
    start_row->clear();
    // Row BarCount - 1 is the last bar. Buying and selling there must still work with T+1 switched
    // on.
    QTest::keyClicks(start_row, QString::number(r.Base().BarCount - 1));
    QTest::keyClick(start_row, Qt::Key_Return);
    QVERIFY(r.AtEndOfData());
    window.findChild<QPushButton*>("btnBtnBuyOpen")->click();
    QCOMPARE(Text(messages.Last()), Text("买入成功！"));
    window.findChild<QPushButton*>("btnBuyClose")->click();
    QCOMPARE(Text(messages.Last()), Text("卖出成功"));
    QCOMPARE(r.Account().LongQty, 0.0);

    QWidget* chart = window.findChild<QWidget*>("gp1");
    window.findChild<QPushButton*>("btnBtnsjhg")->click();
    QTest::keyClick(chart, Qt::Key_Return);
    QTest::keyClick(chart, Qt::Key_F2);
    QVERIFY(r.Account().LongQty > 0);
    QAction* end_round = window.findChild<QAction*>("mniEndRound");
    QVERIFY(end_round != nullptr);
    QCOMPARE(end_round->text(), Text(kEndRoundCaption));
    end_round->trigger();
    // rfind with position 0 only checks that the message starts with "本轮结束\r\n".
    QVERIFY2(messages.Last().rfind("本轮结束\r\n", 0) == 0, messages.Last().c_str());
    QCOMPARE(r.Account().LongQty, 0.0);
    // Ending the round sells the holding and clears the round's trades.
    QVERIFY(r.Training().trades.empty());
  }

  void ASecondWindowOfTheSameUserDoesNotStart() {
    testing::RecordingMessages messages;
    TForm1 first(root_, "王五", messages);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    TForm1 second(root_, "王五", messages);
    // The first window still holds the session of this user, so the second window's start is
    // refused.
    QVERIFY(!second.StartSession());
    QCOMPARE(Text(messages.Last()), Text(SessionBusyMessage("王五", root_)));
    QVERIFY(!second.Session().Started());
    TForm1 other(root_, "赵六", messages);
    QVERIFY(other.StartSession());
  }

 private:
  // The std::string overload reads UTF-8 through fromStdString. The literal overload reads UTF-8
  // through fromUtf8, so Chinese text compares equal either way.
  static QString Text(const std::string& text) { return QString::fromStdString(text); }
  static QString Text(const char* text) { return QString::fromUtf8(text); }

  QTemporaryDir dir_;
  std::filesystem::path root_;
};

}  // namespace vorelin

QTEST_MAIN(vorelin::TradeRecordWindowTest)
#include "trade_record_window_test.moc"
