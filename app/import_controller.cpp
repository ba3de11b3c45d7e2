/*
 * Collects files or folders to import, from a choice box and file dialog or from a drop on the
 * main window, and imports them under the data root. Import expands the paths with ImportSources,
 * then runs ImportFiles, with a cancellable progress dialog when there are more than
 * kQuietImportFiles sources. Afterwards it emits Imported if anything was written and shows one
 * summary. The event filter on the window accepts only drags made wholly of local paths.
 */
#include "app/import_controller.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "market/stock_import.h"

namespace vorelin {
namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// The local files and folders a drag carries; empty when it carries anything else.
std::vector<std::filesystem::path> DroppedPaths(const QMimeData* mime) {
  std::vector<std::filesystem::path> paths;
  // Missing mime data or no URLs gives an empty list.
  if (!mime || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls()) {
    // A single non-local URL rejects the whole drag, so a mixed drop is refused rather than half
    // imported.
    if (!url.isLocalFile()) return {};
    paths.emplace_back(url.toLocalFile().toStdString());
  }
  return paths;
}

}  // namespace

ImportController::ImportController(std::filesystem::path root, MessageSink& messages,
                                   QWidget* window)
    : QObject(window), root_(std::move(root)), messages_(messages), window_(window) {
  window->setAcceptDrops(true);
  window->installEventFilter(this);
}

void ImportController::ImportClick() {
  QMessageBox choice(QMessageBox::Question, Q("导入数据"), Q(kImportChoiceText),
                     QMessageBox::Cancel, window_);
  QPushButton* files = choice.addButton(Q(kImportFilesButton), QMessageBox::AcceptRole);
  QPushButton* folder = choice.addButton(Q(kImportFolderButton), QMessageBox::AcceptRole);
  choice.button(QMessageBox::Cancel)->setText(Q("取消"));
  choice.exec();
  // Cancel or closing the box leaves neither choice clicked, and nothing happens.
  if (choice.clickedButton() != files && choice.clickedButton() != folder) return;

  QFileDialog dialog(window_, Q("导入数据"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (choice.clickedButton() == files) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({Q("行情数据 (*.txt *.csv *.TXT *.CSV)"), Q("所有文件 (*)")});
  } else {
    dialog.setFileMode(QFileDialog::Directory);
    // One folder is chosen in Directory mode; ShowDirsOnly hides files from the listing.
    dialog.setOption(QFileDialog::ShowDirsOnly);
  }
  if (dialog.exec() != QDialog::Accepted) return;
  std::vector<std::filesystem::path> paths;
  for (const QString& path : dialog.selectedFiles()) paths.emplace_back(path.toStdString());
  Import(paths);
}

void ImportController::Import(const std::vector<std::filesystem::path>& paths) {
  ImportSummary summary;
  // Paths that cannot be sources go into summary.refused, so the final summary names them too.
  const std::vector<std::filesystem::path> sources = ImportSources(paths, summary.refused);
  ImportProgress progress;
  std::unique_ptr<QProgressDialog> dialog;
  // Up to kQuietImportFiles (3) sources import with no dialog and an empty progress callback; four
  // or more get the dialog, one step per source.
  if (sources.size() > kQuietImportFiles) {
    dialog = std::make_unique<QProgressDialog>(Q(kImportProgressText), Q("取消"), 0,
                                               static_cast<int>(sources.size()), window_);
    dialog->setObjectName("importProgress");
    dialog->setWindowTitle(Q("导入数据"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    // With auto close and auto reset off, reaching the maximum neither hides nor rewinds the
    // dialog; dialog.reset() closes it after ImportFiles returns.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // Sets the bar to the count done and names the next file while any remain. Processing events
    // keeps the Cancel button working, and returning false after a cancel stops the import.
    progress = [&](size_t done, size_t total) {
      dialog->setValue(static_cast<int>(done));
      if (done < total)
        dialog->setLabelText(Q(kImportProgressText) + "\n" +
                             QString::fromStdString(sources[done].filename().string()));
      QCoreApplication::processEvents();
      return !dialog->wasCanceled();
    };
  }
  // progress captures dialog and sources by reference, so it is only valid until the reset below.
  ImportFiles(root_, sources, {}, progress, summary);
  dialog.reset();
  // Imported fires only when something was written; the summary shows in every case, even when
  // every file was refused.
  if (!summary.imported.empty()) emit Imported();
  messages_.Show(SummaryText(summary, kListedRefusals));
}

bool ImportController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::DragEnter) {
    auto* drag = static_cast<QDragEnterEvent*>(event);
    // Drags without local paths are passed on unhandled.
    if (DroppedPaths(drag->mimeData()).empty()) return false;
    drag->acceptProposedAction();
    return true;
  }
  if (watched == window_ && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    std::vector<std::filesystem::path> paths = DroppedPaths(drop->mimeData());
    if (paths.empty()) return false;
    drop->acceptProposedAction();
    // The import opens dialogs: run it once the drag has ended, not inside its event.
    QTimer::singleShot(0, this, [this, paths = std::move(paths)] { Import(paths); });
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vorelin
