// '版本升级' on the main window against the reference login server: after the server closed
// the idle link, the question connects again and its reply is shown at the first click.
#include <QAction>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "app/main_window.h"
#include "app/qt_login_link.h"
#include "net/server_process.h"
#include "net/temp_folder.h"
#include "support/recording_messages.h"
#include "tools/vorelin-sample/sample_market.h"

namespace vorelin {

class VersionCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void versionQuestionAfterAnIdleCloseIsAnsweredAtOnce() {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::string error;
    QVERIFY2(WriteSampleMarket(root, error), error.c_str());
    TempFolder users;
    ServerProcess server;
    QVERIFY(server.Start("vorelin-login-server", {"--db", (users.Path() / "u.db").string(),
                                                  "--idle-timeout", "1"}));
    QtLoginLink link(LoginServerAddress{"127.0.0.1", "127.0.0.1", server.Port()});
    link.Open();
    QVERIFY(QTest::qWaitFor([&] { return link.IsConnected(); }));

    testing::RecordingMessages messages;
    TForm1 window(root, "张三", messages);
    window.AttachLoginLink(link);
    QVERIFY(QTest::qWaitFor([&] { return !link.IsConnected(); }, 3000));  // closed when idle
    QAction* version = nullptr;
    for (QAction* action : window.findChildren<QAction*>())
      if (action->text() == QString::fromUtf8("版本升级")) version = action;
    QVERIFY(version != nullptr);
    version->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !messages.shown.empty(); }, 5000));
    QCOMPARE(messages.shown, std::vector<std::string>{"您当前使用的是最新版本！"});
    messages.answer = true;
    window.close();
  }
};

}  // namespace vorelin

QTEST_MAIN(vorelin::VersionCheckTest)
#include "version_check_test.moc"
