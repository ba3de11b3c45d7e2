/*
 * Finds the manual in its installed place or the build tree and shows it as Markdown in a text
 * browser. FindManual tries the place beside the program first and the build tree second, and
 * MissingManualMessage names both when neither exists. The window loads the file with its folder
 * as the search path for pictures, then shrinks any picture wider than kPictureWidth.
 */
#include "app/help_window.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>
#include <system_error>

namespace vorelin {
namespace {

// Built relative to the program folder, so the manual sits in a share tree beside it; lexical
// normalising later removes the "..".
std::filesystem::path InstalledManual(const std::filesystem::path& program_folder) {
  return program_folder / ".." / "share" / "vorelin" / "manual" / "README.md";
}

std::filesystem::path BuildTreeManual() {
  // The folder is fixed at compile time by the VORELIN_BUILD_MANUAL_DIR macro.
  return std::filesystem::path(VORELIN_BUILD_MANUAL_DIR) / "README.md";
}

// Screenshots are wider than the window: drawn at their own size they would need a sideways
// scroll to read each line of text beside them.
void FitPicturesToWidth(QTextDocument& document, int width) {
  // Walks every fragment of every block; only image fragments wider than the limit are changed.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      QTextImageFormat image = fragment.fragment().charFormat().toImageFormat();
      if (!image.isValid()) continue;
      const QImage picture =
          document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
      if (picture.isNull() || picture.width() <= width) continue;
      image.setWidth(width);
      // Height scales with the width to keep the shape: a 1680×1000 picture drawn at 840 becomes
      // 840×500.
      image.setHeight(picture.height() * static_cast<double>(width) / picture.width());
      // The new format must be set on the document through a cursor spanning exactly the image
      // fragment; changing the copied format alone leaves the document as it was.
      QTextCursor cursor(&document);
      cursor.setPosition(fragment.fragment().position());
      cursor.setPosition(fragment.fragment().position() + fragment.fragment().length(),
                         QTextCursor::KeepAnchor);
      cursor.setCharFormat(image);
    }
  }
}

}  // namespace

std::filesystem::path FindManual(const std::filesystem::path& program_folder) {
  std::error_code ec;
  for (const std::filesystem::path& candidate : {InstalledManual(program_folder), BuildTreeManual()})
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.lexically_normal();
  return {};
}

std::string MissingManualMessage(const std::filesystem::path& program_folder) {
  return "找不到使用说明：" + InstalledManual(program_folder).lexically_normal().string() + "、" +
         BuildTreeManual().string();
}

HelpWindow::HelpWindow(const std::filesystem::path& readme, QWidget* parent) : QDialog(parent) {
  setObjectName("frmHelp");
  setWindowTitle(QString::fromUtf8(kHelpWindowCaption));
  txtManual = new QTextBrowser;
  txtManual->setObjectName("txtManual");
  // Links to other places open outside; the manual's own anchors stay here.
  txtManual->setOpenExternalLinks(true);
  // The readme's own folder is the search path so its relative picture links resolve.
  txtManual->setSearchPaths({QString::fromStdString(readme.parent_path().string())});
  txtManual->setSource(QUrl::fromLocalFile(QString::fromStdString(readme.string())),
                       QTextDocument::MarkdownResource);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(txtManual);
  resize(900, 680);
  // Runs after setSource, once the pictures are loaded as document resources.
  FitPicturesToWidth(*txtManual->document(), kPictureWidth);
}

}  // namespace vorelin
