#include "app/key_list_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QVBoxLayout>
#include <iterator>

namespace vorelin {

KeyListDialog::KeyListDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("dlgKeys");
  setWindowTitle(QString::fromUtf8(kKeyListCaption));
  tblKeys = new QTableWidget(static_cast<int>(std::size(kTrainerKeys)), 2);
  tblKeys->setObjectName("tblKeys");
  tblKeys->setHorizontalHeaderLabels({QString::fromUtf8("按键"), QString::fromUtf8("功能")});
  tblKeys->verticalHeader()->hide();
  tblKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tblKeys->setSelectionMode(QAbstractItemView::NoSelection);
  int row = 0;
  for (const KeyListEntry& entry : kTrainerKeys) {
    tblKeys->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(entry.key)));
    tblKeys->setItem(row, 1, new QTableWidgetItem(QString::fromUtf8(entry.action)));
    ++row;
  }
  tblKeys->resizeColumnsToContents();
  tblKeys->horizontalHeader()->setStretchLastSection(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tblKeys);
  layout->addWidget(buttons);
  resize(520, 440);
}

}  // namespace vorelin
