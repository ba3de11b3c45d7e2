/*
 * Keeps a formula's usage notes as source lines that begin with '*'. NotesOf pulls the notes out
 * for display. SourceWithNotes replaces the old note lines with edited ones appended at the end.
 * SaveNotes stores the rebuilt text in the library row named by the destination, or otherwise in a
 * file under the data root, and then recompiles the pane from it. Writing comes before compiling,
 * so when the compile fails the text is already saved and `error` holds the interpreter's message.
 */
#include "formula_library/usage_notes.h"

#include "common/data_root.h"
#include "common/file_names.h"
#include "common/text_file.h"
#include "formula/function_table.h"
#include "formula/interpreter.h"
#include "formula/source.h"
#include "formula_library/editor_logic.h"
#include "formula_library/formula_store.h"

namespace vorelin {

bool IsNoteLine(std::string_view line) {
  const std::string_view trimmed = TrimControl(line);
  // Needs at least one character after the '*': a line that trims to just "*" stays an ordinary
  // source line.
  return trimmed.size() >= 2 && trimmed.front() == '*';
}

std::vector<std::string> NotesOf(const std::vector<std::string>& sourceLines) {
  std::vector<std::string> notes;
  for (const std::string& line : sourceLines) {
    if (IsNoteLine(line)) notes.emplace_back(TrimControl(line).substr(1));
  }
  return notes;
}

std::vector<std::string> SourceWithNotes(const std::vector<std::string>& sourceLines,
                                         std::string_view notes) {
  std::vector<std::string> lines;
  for (const std::string& line : sourceLines) {
    // Note lines are removed wherever they stood; the new notes all go after the remaining source.
    if (!IsNoteLine(line)) lines.push_back(line);
  }
  for (const std::string& note : SplitEditorLines(notes)) {
    const std::string_view trimmed = TrimControl(note);
    // Blank note lines are dropped; each kept note is trimmed and prefixed with '*'.
    if (!trimmed.empty()) lines.push_back("*" + std::string(trimmed));
  }
  return lines;
}

std::string NotesCaption(std::string_view fileName) {
  return std::string(fileName) + "指标用法";
}

std::filesystem::path NotesFilePath(const TGS& pane, const std::filesystem::path& root) {
  if (!pane.FileName().empty())
    return root / SafeFileName(std::filesystem::path(pane.FileName()).filename().string());
  // With no file name, the name is built from the short name, e.g. "ma" becomes "MA.Wfc".
  return root / SafeFileName(AsciiUpper(pane.ShortName()) + ".Wfc");
}

bool SaveNotes(TGS& pane, std::string_view notes, const NotesDestination& destination,
               std::string& error) {
  const std::string text = JoinEditorLines(SourceWithNotes(pane.SourceLines(), notes));
  // The library is used only when both a store and a name are given. A row that cannot be found is
  // reported as an error; no new row is created.
  if (destination.store != nullptr && !destination.libraryName.empty()) {
    FormulaRow row;
    bool found = false;
    if (!destination.store->Find(destination.libraryName, row, found, error)) return false;
    if (!found) {
      error = MissingLibraryFormulaMessage(destination.libraryName);
      return false;
    }
    row.text = text;
    if (!destination.store->Save(row, error)) return false;
    if (pane.CompileText(text)) return true;
  } else {
    const std::filesystem::path path = NotesFilePath(pane, destination.root);
    if (!WriteGbkText(path, text + "\r\n", &error)) return false;
    if (pane.CompileFile(path)) return true;
  }
  error = pane.ErrorText();
  return false;
}

}  // namespace vorelin
