/*
 * Adds test, upper-case, insert and import commands to the shared formula editor dialog in its
 * TFedit variant. Test runs the formula rather than only compiling it and reports the failing
 * line. Import parses an exported formula from a file or the clipboard and replaces the name,
 * description and text with it. OK checks the name and text, focuses the field at fault when the
 * check fails, and accepts only after CleanAndConfirm agrees.
 */
#include "app/formula_editor.h"

#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QMenu>

#include "common/text_file.h"
#include "formula_library/external_import.h"
#include "formula_library/formula_test_run.h"

namespace vorelin {

TFedit::TFedit(MessageSink& messages, QWidget* parent)
    : FormulaEditorDialog(EditorVariant::kTFedit, messages, parent) {
  setObjectName("Fedit");
  btnTest = AddButton("btnTest", "测试");
  btnUpper = AddButton("btnUpper", "转换成大写");
  btnInsertParam = AddButton("btnInsertParam", "插入参数");
  btnInsertColour = AddButton("btnInsertColour", "插入颜色");
  btnImport = AddButton("btnImport", "导入外部公式");
  chkAutoClose = new QCheckBox(QString::fromUtf8("自动关闭"), this);
  chkAutoClose->setObjectName("chkAutoClose");
  // The import reads a file or the clipboard: there is no other editor window to close.
  chkAutoClose->setEnabled(false);
  chkAutoClose->setToolTip(QString::fromUtf8("导入来自文件或剪贴板，没有需要关闭的外部编辑器"));
  ButtonRow()->addWidget(chkAutoClose);
  // OkClick, not a plain accept, becomes the OK action, so the name and text checks always run
  // first.
  FinishButtons([this] { OkClick(); });

  // The import button opens this menu of two sources instead of acting on click.
  auto* sources = new QMenu(btnImport);
  sources->setObjectName("pmImport");
  connect(sources->addAction(QString::fromUtf8("从文件导入...")), &QAction::triggered, this,
          &TFedit::ImportFromFile);
  connect(sources->addAction(QString::fromUtf8("从剪贴板导入")), &QAction::triggered, this,
          &TFedit::ImportFromClipboard);
  btnImport->setMenu(sources);

  connect(btnTest, &QPushButton::clicked, this, &TFedit::TestClick);
  connect(btnUpper, &QPushButton::clicked, this, &TFedit::UpperCaseClick);
  connect(btnInsertParam, &QPushButton::clicked, this, &TFedit::InsertParameterClick);
  connect(btnInsertColour, &QPushButton::clicked, this, &TFedit::InsertColourClick);
}

void TFedit::TestClick() {
  // Compiling alone passes formulas that fail as soon as the chart runs them.
  const TestRunResult result = RunFormulaTest(Text());
  ShowTestResult(TestRunText(result), !result.ok, result.errorLine);
}

// A parse error shows the parser's message and leaves the editor as it was. On success all four
// fields are emptied before the imported values go in, so nothing of the previous formula remains.
bool TFedit::ImportExported(const std::string& exported) {
  ExternalFormula source;
  std::string error;
  if (!ParseExternalFormula(exported, source, error)) {
    messages_.Show(error);
    return false;
  }
  const ImportedFormula imported = ImportExternalFormula(source);
  mmoText->clear();
  mmoMessage->clear();
  edtName->clear();
  edtDescription->clear();
  SetText(imported.text);
  edtDescription->setText(QString::fromStdString(imported.description));
  edtName->setText(QString::fromStdString(imported.name));
  return true;
}

void TFedit::ImportFromFile() {
  const QString file = QFileDialog::getOpenFileName(this, QString::fromUtf8("导入外部公式"), QString(),
                                                    QString::fromUtf8("公式文本 (*.txt);;所有文件 (*)"));
  if (file.isEmpty()) return;
  std::vector<std::string> lines;
  std::string error;
  if (!ReadTextLines(file.toStdString(), lines, &error)) {
    messages_.Show(error);
    return;
  }
  // The lines are joined back into one text for the same parser the clipboard path uses.
  ImportExported(JoinEditorLines(lines));
}

void TFedit::ImportFromClipboard() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  // With no clipboard the parser is given an empty text.
  ImportExported(clipboard != nullptr ? clipboard->text().toStdString() : std::string());
}

void TFedit::OkClick() {
  std::string message;
  EditorFocus focus = EditorFocus::kNone;
  if (!CheckTFeditOk(Name().toStdString(), Text(), message, focus)) {
    messages_.Show(message);
    (focus == EditorFocus::kName ? static_cast<QWidget*>(edtName) : mmoText)->setFocus();
    return;
  }
  // CleanAndConfirm can still decline, and the dialog then stays open.
  if (CleanAndConfirm()) accept();
}

}  // namespace vorelin
