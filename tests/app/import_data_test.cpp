// '系统' → '导入数据…' and drops on the main window, driven as a trainee does: the stocks
// imported are there at once for the code box and for random training, a cancel keeps
// what was imported, and the summary names every refused file.
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "app/import_controller.h"
#include "app/main_window.h"
#include "support/modal_driver.h"
#include "support/recording_messages.h"
#include "tools/vorelin-sample/sample_market.h"

namespace vorelin {

namespace fs = std::filesystem;

// Each slot runs on a fresh data root made by init(), so the deletion of DayData and any imported
// stocks from one slot never reach the other.
class ImportDataTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls init() before every test slot; assigning a new QTemporaryDir deletes the previous
  // one along with its folder.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    root_ = dir_->path().toStdString();
    std::string error;
    QVERIFY2(WriteSampleMarket(root_, error), error.c_str());
    exports_ = root_ / "exports";
    fs::create_directories(exports_);
    // These five exports are the files the summary counts as "已导入5只股票"; their names and encodings
    // differ so that each reading path is driven.
    for (const char* name : {"tdx_day_gbk.txt", "163_utf8_bom.csv", "sz000002.txt",
                             "600519.SS.csv", "SH#601398.txt"})
      fs::copy_file(fs::path(VORELIN_TEST_DATA) / "import" / name, exports_ / name);
    // A sixth file whose only data row has high 9 below low 11, so the import must refuse it and
    // name it in the summary as "第2行：最高9低于最低11".
    std::ofstream(exports_ / "600004.csv") << "日期,开盘,最高,最低,收盘,成交量\n2024-01-02,10,9,11,10,1\n";
  }

  void MenuImportsAFolderForTheCodeBoxAndRandomTraining() {
    testing::RecordingMessages messages;
    TForm1 window(root_, "张三", messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Day bars are chosen so that the code box and random training below look for day data.
    window.findChild<QRadioButton*>("rbDay")->click();
    // Only the imported stocks are left for random training to pick from.
    fs::remove_all(root_ / "DayData");

    // The action is found by its caption under '系统', so a renamed caption fails the QVERIFY below
    // instead of crashing.
    QAction* import = nullptr;
    for (QAction* menu : window.menuBar()->actions())
      if (menu->text() == QString::fromUtf8("系统"))
        for (QAction* action : menu->menu()->actions())
          if (action->text() == QString::fromUtf8(kImportDataCaption)) import = action;
    QVERIFY(import != nullptr);
    // Both modal handlers are set up before trigger(), because the question box and then the
    // folder dialog open while trigger() is running; the first picks the folder button by its
    // text.
    testing::WhenModal<QMessageBox>([](QMessageBox& box) {
      for (QAbstractButton* button : box.buttons())
        if (button->text() == QString::fromUtf8(kImportFolderButton)) button->click();
    });
    const QString folder = QString::fromStdString(exports_.string());
    testing::WhenModal<QFileDialog>([folder](QFileDialog& dialog) {
      dialog.setDirectory(folder);
      dialog.selectFile(folder);
      static_cast<QDialog&>(dialog).accept();
    });
    import->trigger();

    // Only the summary's first line is compared exactly; the refused file's line is searched for
    // anywhere after it.
    const std::string summary = messages.Last();
    QCOMPARE(QString::fromStdString(summary.substr(0, summary.find('\n'))),
             QString::fromUtf8("已导入5只股票（新增5只，更新0只）。"));
    QVERIFY(summary.find((exports_ / "600004.csv").string() + "：第2行：最高9低于最低11") !=
            std::string::npos);

    // DayData has been removed, so loading 600000 and finding its name proves the imported data is
    // used at once.
    auto* code = window.findChild<QLineEdit*>("edtgpdm");
    code->clear();
    QTest::keyClicks(code, "600000");
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(QString::fromStdString(messages.Last()), QString::fromUtf8("数据载入成功！"));
    QCOMPARE(QString::fromStdString(window.Session().Replay().Account().StockName),
             QString::fromUtf8("浦发银行"));

    const std::set<QString> day_codes = {"600000", "000001", "000002", "600519"};
    // Each double click on the code box draws a random stock; five draws must all land on imported
    // day codes.
    for (int i = 0; i < 5; ++i) {
      QTest::mouseDClick(code, Qt::LeftButton);
      QVERIFY2(day_codes.count(code->text()) == 1, qPrintable(code->text()));
    }
  }

  // A drop of more than a few files shows the progress dialog; cancelling it after three
  // files keeps the two imported and says so.
  void DropImportsAndCancelKeepsWhatWasImported() {
    testing::RecordingMessages messages;
    TForm1 window(root_, "张三", messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The drop carries the exports folder itself, not its files, so the window must expand the
    // folder.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(exports_.string()))});
    const QPoint at = window.rect().center();
    // The window has to accept the drag-enter, otherwise no drop would follow in real use.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());

    bool progress_seen = false;
    // A zero-interval timer fires on every pass of the event loop, including those made while the
    // import runs, so it sees the progress dialog and cancels once three files are done.
    QTimer cancel;
    connect(&cancel, &QTimer::timeout, [&] {
      auto* dialog = window.findChild<QProgressDialog*>("importProgress");
      if (!dialog || !dialog->isVisible()) return;
      progress_seen = true;
      if (dialog->value() >= 3) dialog->cancel();
    });
    cancel.start(0);
    // The count before the drop lets the wait below notice the one new summary message.
    const size_t shown = messages.shown.size();
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QVERIFY(drop.isAccepted());
    QTRY_VERIFY(messages.shown.size() > shown);
    cancel.stop();
    QVERIFY(progress_seen);
    // Six files exist; after three (two imported, 600004.csv refused) the cancel leaves the other
    // three: 3 + 3 = 6.
    QCOMPARE(QString::fromStdString(messages.Last()),
             QString::fromUtf8("已导入2只股票（新增1只，更新1只）。\n"
                               "导入已取消：已导入的股票保留，其余3个文件没有导入。\n"
                               "未导入的文件（1个）：\n") +
                 QString::fromStdString((exports_ / "600004.csv").string()) +
                 QString::fromUtf8("：第2行：最高9低于最低11"));
    QVERIFY(window.findChild<QProgressDialog*>("importProgress") == nullptr);

    // Text dragged from elsewhere is no import.
    QMimeData text;
    text.setText("600000");
    QDragEnterEvent other(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // An event starts out accepted, so ignore() first makes isAccepted() show only the window's
    // own answer.
    other.ignore();
    QApplication::sendEvent(&window, &other);
    QVERIFY(!other.isAccepted());
  }

 private:
  // Owns the temporary root; root_ and exports_ point inside it.
  std::unique_ptr<QTemporaryDir> dir_;
  fs::path root_;
  fs::path exports_;
};

}  // namespace vorelin

QTEST_MAIN(vorelin::ImportDataTest)
#include "import_data_test.moc"
