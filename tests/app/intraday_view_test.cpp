// The intraday view and the transaction lists against the reference quote server: F5 opens
// the current bar's day, the minute points arrive and are cached, a step fills '分笔成交'.
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "net/server_process.h"
#include "support/recording_messages.h"
#include "support/quote_settings.h"
#include "tools/vorelin-sample/sample_market.h"

namespace vorelin {

class IntradayViewTest : public QObject {
  Q_OBJECT

  // Minute data of a stock whose last days the sample quote server has minutes for (a first
  // start replays day data at a random point, mostly before those days).
  static void OpenMinuteData(TForm1& window) {
    window.findChild<QRadioButton*>("rbMinute")->click();
    auto* code_box = window.findChild<QLineEdit*>("edtgpdm");
    code_box->clear();
    QTest::keyClicks(code_box, "600001");
    QTest::keyClick(code_box, Qt::Key_Return);
    QCOMPARE(window.Session().Replay().Boxes.Period, 0);
  }

 private slots:
  void DayOpensFromTheServerAndIsCached() {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::string error;
    QVERIFY2(WriteSampleMarket(root, error), error.c_str());
    ServerProcess quotes;
    QVERIFY(quotes.Start("vorelin-quote-server", {"--root", root.string()}));
    QVERIFY(testing::UseQuoteServer(root, quotes.Port()));

    testing::RecordingMessages messages;
    TForm1 window(root, "张三", messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ReplayController& r = window.Session().Replay();
    QCOMPARE(r.Boxes.Period, 1);  // a first start replays day data
    OpenMinuteData(window);
    QWidget* chart = window.findChild<QWidget*>("gp1");
    for (int i = 0; i < 5; ++i) QTest::keyClick(chart, Qt::Key_Return);

    QTest::keyClick(chart, Qt::Key_F5);
    QVERIFY(window.ChartView().Chart().ShowFs());
    QTRY_VERIFY_WITH_TIMEOUT(!window.Intraday().View().Points().empty(), 10000);
    const std::string code = r.Account().StockCode;
    const int date = r.CurrentDate();
    QVERIFY(std::filesystem::exists(root / "tick" / (code + std::to_string(date) + ".bin")));
    QVERIFY(window.windowTitle().contains(QString::fromUtf8("星期")));
    // The tick timer replays the day point by point.
    QTRY_VERIFY_WITH_TIMEOUT(window.Intraday().View().TickPosition() > 0, 5000);

    QTest::keyClick(chart, Qt::Key_Return);
    auto* list = window.findChild<QListWidget*>("lstTransactions");
    QVERIFY(list != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(list->count() > 1, 10000);
    QVERIFY(list->item(0)->text().contains(QString::fromUtf8("星期")));
    const QString line = list->item(1)->text();
    const QColor expected = line.contains('B') ? QColor(255, 0, 0) : QColor(0, 128, 0);
    QCOMPARE(list->item(1)->foreground().color(), expected);

    // F5 again leaves the intraday view for the bars.
    QTest::keyClick(chart, Qt::Key_F5);
    QVERIFY(!window.ChartView().Chart().ShowFs());
    messages.answer = true;
    QVERIFY(window.close());
  }

  void StoppedServerSaysSoOnceAndTheWindowGoesOn() {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::string error;
    QVERIFY2(WriteSampleMarket(root, error), error.c_str());
    QVERIFY(testing::UseQuoteServer(root, 1));  // nothing listens there
    testing::RecordingMessages messages;
    TForm1 window(root, "李四", messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* chart = window.findChild<QWidget*>("gp1");
    QTest::keyClick(chart, Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(!messages.shown.empty(), 10000);
    QTest::qWait(300);
    QCOMPARE(messages.shown, std::vector<std::string>{"服务器连接失败"});
    QCOMPARE(window.windowTitle(), QString::fromUtf8("网络连接中断!"));
    // Stepping still works; the server still being down is not told again at every step.
    const int row = window.Session().Replay().Base().CurrentRow;
    QTest::keyClick(chart, Qt::Key_Return);
    QTest::keyClick(chart, Qt::Key_Return);
    QCOMPARE(window.Session().Replay().Base().CurrentRow, row + 2);
    QTest::qWait(500);
    QCOMPARE(messages.shown.size(), size_t{1});
    QCOMPARE(window.windowTitle(), QString::fromUtf8("网络连接中断!"));
    messages.answer = true;
    QVERIFY(window.close());
  }

  void StepAfterTheServerClosedTheIdleLinkSaysNothing() {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::string error;
    QVERIFY2(WriteSampleMarket(root, error), error.c_str());
    ServerProcess quotes;
    QVERIFY(quotes.Start("vorelin-quote-server", {"--root", root.string(), "--idle-timeout", "1"}));
    QVERIFY(testing::UseQuoteServer(root, quotes.Port()));
    testing::RecordingMessages messages;
    TForm1 window(root, "王五", messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    OpenMinuteData(window);
    messages.shown.clear();  // the stock's "数据载入成功！"
    QWidget* chart = window.findChild<QWidget*>("gp1");
    for (int i = 0; i < 5; ++i) QTest::keyClick(chart, Qt::Key_Return);
    QTest::keyClick(chart, Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Intraday().View().Points().empty(), 10000);
    QTest::qWait(1700);  // the server closes the idle link meanwhile

    ReplayController& r = window.Session().Replay();
    const std::string code = r.Account().StockCode;
    int date = r.CurrentDate();
    for (int i = 0; i < 250 && r.CurrentDate() == date; ++i) QTest::keyClick(chart, Qt::Key_Return);
    date = r.CurrentDate();
    const std::filesystem::path day_file = root / "tick" / (code + std::to_string(date) + ".bin");
    QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(day_file), 10000);
    auto* list = window.findChild<QListWidget*>("lstTransactions");
    QTRY_VERIFY_WITH_TIMEOUT(list->count() > 1, 10000);
    QVERIFY2(messages.shown.empty(), messages.Last().c_str());
    QVERIFY(window.windowTitle().contains(QString::fromUtf8("星期")));
    messages.answer = true;
    QVERIFY(window.close());
  }
};

}  // namespace vorelin

QTEST_MAIN(vorelin::IntradayViewTest)
#include "intraday_view_test.moc"
