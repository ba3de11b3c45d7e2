// Qt's standard buttons read in Chinese once the trainer has installed Qt's own translations.
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include "app/qt_translations.h"

namespace vorelin {

class QtTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void standardButtonsReadInChinese();
};

void QtTranslationsTest::standardButtonsReadInChinese() {
  // The untranslated caption is checked first, so the Chinese captions below can only come from
  // the install call and not from translations the process had already loaded.
  QDialogButtonBox before(QDialogButtonBox::Cancel);
  QCOMPARE(before.button(QDialogButtonBox::Cancel)->text(), QString("Cancel"));
  // A false result stops the test here with the package hint as its message, instead of failing
  // later on an English caption.
  QVERIFY2(InstallQtChineseTranslations(*QCoreApplication::instance()),
           "qtbase_zh_CN.qm missing: install qt6-translations-l10n");
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                       QDialogButtonBox::No);
  QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QString("确定"));
  QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QString("取消"));
  // The Yes and No captions may carry an accelerator marker, either "&" or a "(Y)"/"(N)" suffix,
  // so both are stripped before comparing.
  QCOMPARE(box.button(QDialogButtonBox::Yes)->text().remove('&').remove("(Y)"), QString("是"));
  QCOMPARE(box.button(QDialogButtonBox::No)->text().remove('&').remove("(N)"), QString("否"));
}

}  // namespace vorelin

QTEST_MAIN(vorelin::QtTranslationsTest)
#include "qt_translations_test.moc"
