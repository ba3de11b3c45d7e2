/*
 * Builds the F1 window from kTrainerKeys: a two-column table that cannot be edited or selected,
 * filled one row per entry in array order, with a close button that rejects the dialog. The window
 * is then sized to show every row.
 */
#include "app/key_list_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

namespace vorelin {

KeyListDialog::KeyListDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("dlgKeys");
  setWindowTitle(QString::fromUtf8(kKeyListCaption));
  // The row count comes from the array itself, so adding an entry to kTrainerKeys adds a row with
  // no other change.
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
  auto* close = new QPushButton(QString::fromUtf8("关闭"));
  close->setObjectName("btnClose");
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tblKeys);
  layout->addLayout(buttons);
  // Every row in view without scrolling.
  tblKeys->resizeRowsToContents();
  // length() sums the row heights only after resizeRowsToContents has set them, so this must
  // follow it; the width is fixed and the height grows with the number of keys.
  const int rows_height = tblKeys->verticalHeader()->length() + tblKeys->horizontalHeader()->height();
  resize(560, rows_height + 80);
}

}  // namespace vorelin
