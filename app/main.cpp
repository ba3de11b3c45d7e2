// vorelin [--root DIR]: the trainer. Logs the user in, then opens the main window on the
// data root, which is filled with the sample market when it is empty.
#include <QApplication>
#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "app/qt_message_sink.h"
#include "app/qt_translations.h"
#include "app/startup.h"
#include "common/data_root.h"
#include "common/program_options.h"

namespace {

constexpr const char* kUsage =
    "usage: vorelin [--root DIR]\n"
    "The stock trading trainer. DIR is the data root (default $VORELIN_ROOT, else\n"
    "$XDG_DATA_HOME/vorelin, else ~/.local/share/vorelin); an empty one gets the sample market.\n";

// The icons installed beside the program: <prefix>/bin/vorelin finds them under
// <prefix>/share/icons/hicolor, in a package and in the build folder alike.
QIcon InstalledIcon() {
  QIcon icon;
  QDirIterator pngs(QCoreApplication::applicationDirPath() + "/../share/icons/hicolor", {"vorelin.png"},
                    QDir::Files, QDirIterator::Subdirectories);
  while (pngs.hasNext()) icon.addFile(pngs.next());
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (vorelin::AnswerHelpOrVersion(argc, argv, "vorelin", kUsage)) return 0;
  if (!vorelin::HasDisplay()) {
    std::fprintf(stderr, "vorelin: 没有图形显示（DISPLAY 未设置）；无显示器时请用 xvfb-run ./run.sh 启动。\n");
    return 1;
  }
  QApplication app(argc, argv);
  vorelin::InstallQtChineseTranslations(app);
  QApplication::setApplicationName(QString::fromUtf8(vorelin::kApplicationTitle));
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8(vorelin::kApplicationTitle));
  // The window manager matches the windows to the desktop entry by this name.
  QGuiApplication::setDesktopFileName("vorelin");
  QApplication::setWindowIcon(InstalledIcon());
  const std::filesystem::path root = vorelin::ResolveDataRoot(vorelin::FindRootOption(argc, argv));
  vorelin::QtMessageSink messages;
  std::string error;
  if (!vorelin::PrepareDataRoot(root, &error)) {
    messages.Show(error);
    return 1;
  }
  vorelin::TrainerStartup startup(root, messages);
  const std::string user = startup.LogIn();
  if (user.empty()) return 0;
  vorelin::TForm1 window(root, user, messages);
  window.AttachLoginLink(startup.Link());
  messages.SetParent(&window);
  window.FitToScreen();
  window.show();
  return app.exec();
}
