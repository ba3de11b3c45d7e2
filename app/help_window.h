// '使用说明': the manual (the README shipped with the program) rendered in a window of the
// trainer, with its pictures; no outside viewer is needed.
#pragma once

#include <QDialog>
#include <QTextBrowser>
#include <filesystem>
#include <string>

namespace vorelin {

inline constexpr const char* kHelpWindowCaption = "使用说明";
// The widest a picture of the manual is drawn: the window's width less its margins and scroll bar.
inline constexpr int kPictureWidth = 840;

// The manual's README.md: `<program folder>/../share/vorelin/manual/` as installed, else the
// build tree's copy; empty when neither exists.
std::filesystem::path FindManual(const std::filesystem::path& program_folder);

// "找不到使用说明：" + the places looked in.
std::string MissingManualMessage(const std::filesystem::path& program_folder);

class HelpWindow final : public QDialog {
  Q_OBJECT

 public:
  HelpWindow(const std::filesystem::path& readme, QWidget* parent = nullptr);

  QTextBrowser* txtManual;
};

}  // namespace vorelin
