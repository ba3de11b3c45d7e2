// Qt's own Chinese texts: the standard buttons (OK, Cancel, Yes, No), the calendar and the
// standard dialogs read in Chinese like the rest of the trainer.
#pragma once

#include <QCoreApplication>

namespace vorelin {

// Installs Qt's "qtbase_zh_CN" from Qt's translations folder. False (nothing installed, the
// texts stay in English) when that file is missing.
bool InstallQtChineseTranslations(QCoreApplication& app);

}  // namespace vorelin
