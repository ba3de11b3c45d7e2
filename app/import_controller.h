// '系统' → '导入数据…' and files or folders dropped on the main window: the users' exports
// imported into the data folders, with a progress dialog that can cancel when there are
// more than a few files, and one summary at the end.
#pragma once

#include <QObject>
#include <QWidget>
#include <filesystem>
#include <vector>

#include "common/message_sink.h"

namespace vorelin {

inline constexpr const char* kImportDataCaption = "导入数据…";
inline constexpr const char* kImportChoiceText = "要导入哪些数据？可以选择若干个文件，或者一个文件夹里的全部文件。";
inline constexpr const char* kImportFilesButton = "选择文件…";
inline constexpr const char* kImportFolderButton = "选择文件夹…";
inline constexpr const char* kImportProgressText = "正在导入数据…";
// More files than this show the progress dialog.
inline constexpr size_t kQuietImportFiles = 3;
// Refused files the summary box lists by name, so it fits the screen; the rest are counted.
inline constexpr size_t kListedRefusals = 12;

class ImportController final : public QObject {
  Q_OBJECT

 public:
  // Watches `window` for drops of files and folders.
  ImportController(std::filesystem::path root, MessageSink& messages, QWidget* window);

  // The menu command: files or a folder chosen in a dialog, then imported.
  void ImportClick();
  // Imports the files and folders and shows the summary.
  void Import(const std::vector<std::filesystem::path>& paths);

 signals:
  // Stocks were written: the directory in memory is to be read again.
  void Imported();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::filesystem::path root_;
  MessageSink& messages_;
  QWidget* window_;
};

}  // namespace vorelin
