/*
 * Loads Qt's own Chinese translation from Qt's translations folder and installs it; the
 * application object owns the translator.
 */
#include "app/qt_translations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace vorelin {

bool InstallQtChineseTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace vorelin
