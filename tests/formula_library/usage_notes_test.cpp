/*
 * Tests the usage-note helpers. Note lines in a formula's source start with '*', and their text is
 * listed without the star. Saving drops the old notes, appends the edited text as starred lines,
 * writes the result either to the formula's .Wfc file under the data root or to its row in the
 * formula store, and recompiles the pane from it. The save target is given as {root, store, name};
 * with a null store it goes to a file.
 */
#include "formula_library/usage_notes.h"

#include <gtest/gtest.h>

#include "common/text_file.h"
#include "formula/builtin_formulas.h"
#include "formula/interpreter.h"
#include "formula_library/editor_logic.h"
#include "formula_library/formula_store.h"
#include "formula_library/formula_test_run.h"
#include "support/temp_folder.h"

namespace vorelin {
namespace {

TEST(UsageNotes, NoteLinesAreStarredAndAtLeastTwoCharacters) {
  const std::vector<std::string> lines = {"A:C;", "*一", " *two ", "*", "#隐藏", "* "};
  // Spaces around a line are trimmed. "*" and "* " have no text after the star, "#隐藏" has no star
  // and "A:C;" is code, so only two notes remain.
  EXPECT_EQ(NotesOf(lines), (std::vector<std::string>{"一", "two"}));
  // The old notes go, while the other lines stay, even the starred ones too short to be notes.
  // Each non-blank edited line is trimmed and starred, and the blank middle line is skipped.
  EXPECT_EQ(SourceWithNotes(lines, "新\r\n\r\n  second  "),
            (std::vector<std::string>{"A:C;", "*", "#隐藏", "* ", "*新", "*second"}));
  EXPECT_EQ(NotesCaption("KDJ.Wfc"), "KDJ.Wfc指标用法");
}

TEST(UsageNotes, KdjShowsFiveAndSavingAfterDeletingTwoLeavesThree) {
  TempFolder root;
  TGS pane;
  LoadTestSample(pane);
  ASSERT_TRUE(pane.CompileText(BuiltinFormulas().TextOf("KDJ")));
  pane.SetFileName("KDJ.Wfc");
  const std::vector<std::string> notes = NotesOf(pane.SourceLines());
  ASSERT_EQ(notes.size(), 5u);
  EXPECT_EQ(notes[0].substr(0, 2), "1.");

  // Keeps notes 0, 2 and 4 of the five, so the saved file must end with exactly three starred
  // lines in that order.
  const std::string kept = notes[0] + "\r\n" + notes[2] + "\r\n" + notes[4];
  std::string error;
  ASSERT_TRUE(SaveNotes(pane, kept, {root.Path(), nullptr, ""}, error)) << error;
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines(root.Path() / "KDJ.Wfc", lines));
  ASSERT_GE(lines.size(), 3u);
  int starred = 0;
  for (const std::string& line : lines) starred += IsNoteLine(line);
  EXPECT_EQ(starred, 3);
  EXPECT_EQ(lines[lines.size() - 3], "*" + notes[0]);
  EXPECT_EQ(lines[lines.size() - 1], "*" + notes[4]);
  // The non-note source stays in place ahead of the new notes, so the first line is still the
  // TECHNAME line.
  EXPECT_EQ(lines[0], "TECHNAME:=KDJ;");
  EXPECT_EQ(pane.FileName(), (root.Path() / "KDJ.Wfc").string()) << "recompiled from the file";
  EXPECT_EQ(NotesOf(pane.SourceLines()).size(), 3u);
  EXPECT_NE(pane.FindSeries("k"), nullptr);
}

TEST(UsageNotes, FormulasWithoutFileNameSaveByTheirName) {
  TempFolder root;
  TGS pane;
  LoadTestSample(pane);
  ASSERT_TRUE(pane.CompileText("TECHNAME:=MINE;\r\nX:C;"));
  // Without a file name, the path is the TECHNAME value plus ".Wfc" directly under the root.
  EXPECT_EQ(NotesFilePath(pane, root.Path()), root.Path() / "MINE.Wfc");
  ASSERT_TRUE(pane.CompileText("TECHNAME:=../X;\r\nX:C;"));
  EXPECT_EQ(NotesFilePath(pane, root.Path()).parent_path(), root.Path()) << "a name is no path";
  // Only the last path component is used; "/etc/.." ends in "..", whose two dots become "__", and
  // a leading dot becomes '_'.
  for (const auto& [file, inside] : {std::pair<const char*, const char*>{"../../evil.Wfc", "evil.Wfc"},
                                     {"/etc/..", "__"},
                                     {".hidden.Wfc", "_hidden.Wfc"}}) {
    pane.SetFileName(file);
    EXPECT_EQ(NotesFilePath(pane, root.Path()), root.Path() / inside) << file;
  }
}

TEST(UsageNotes, LibraryFormulasSaveIntoTheirRow) {
  TempFolder root;
  const auto path = FormulaStore::PathIn(root.Path());
  std::string error;
  ASSERT_TRUE(FormulaStore::CreateWithDefaults(path, error));
  FormulaStore store;
  ASSERT_TRUE(store.Open(path, error));
  FormulaRow row;
  bool found = false;
  ASSERT_TRUE(store.Find("MYMA", row, found, error));
  TGS pane;
  LoadTestSample(pane);
  ASSERT_TRUE(pane.CompileText(row.text));
  // With a store and a row name, the notes go into that row's text; its category is unchanged and
  // no .Wfc file is written.
  ASSERT_TRUE(SaveNotes(pane, "新的用法", {root.Path(), &store, "MYMA"}, error)) << error;
  ASSERT_TRUE(store.Find("MYMA", row, found, error));
  const std::vector<std::string> lines = SplitEditorLines(row.text);
  EXPECT_EQ(lines.back(), "*新的用法");
  EXPECT_EQ(NotesOf(lines).size(), 1u);
  EXPECT_EQ(row.category, "常用");
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "MYMA.Wfc"));
  // A name missing from the store fails, and the error names it.
  EXPECT_FALSE(SaveNotes(pane, "x", {root.Path(), &store, "GONE"}, error));
  EXPECT_EQ(error, "公式库中没有公式:GONE");
}

}  // namespace
}  // namespace vorelin
