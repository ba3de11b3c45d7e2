// Importing users' price files into the data folders: each file becomes one stock's data
// file and directory entry, written together or not at all; a folder's files are imported
// one by one, and a bad file never stops the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "market/csv_import.h"
#include "market/stock_directory.h"

namespace vorelin {

// What the user says about the stock, over what the file says.
struct ImportOptions {
  std::string code;               // empty: from the file (code column, title line, file name)
  std::string name;               // empty: from the file, else the directory's, else the code
  std::optional<uint8_t> market;  // none: from a market mark, else from the code
};

struct ImportedStock {
  std::filesystem::path source;
  std::filesystem::path target;  // the data file written
  std::string code;
  std::string name;
  uint8_t market = 0;
  size_t bars = 0;
  bool minute = false;
  bool added = false;              // no data file of this code was there before
  std::vector<std::string> notes;  // rows left out, "第N行：…"
};

struct RefusedFile {
  std::filesystem::path source;
  std::string reason;
};

struct ImportSummary {
  std::vector<ImportedStock> imported;
  std::vector<RefusedFile> refused;
  bool cancelled = false;
  size_t not_reached = 0;  // files left when cancelled

  size_t Added() const;
  size_t Updated() const;
};

// The summary for the user: the stocks imported (new, updated), a cancel, and the refused
// files with their reasons, the first `listed` of them by name and the rest counted.
std::string SummaryText(const ImportSummary& summary, size_t listed = SIZE_MAX);

// The files that `paths` stand for: a file as it is, a folder's files (not its subfolders
// or hidden files) sorted by name. Paths that are neither, and empty folders, go to
// `refused`.
std::vector<std::filesystem::path> ImportSources(const std::vector<std::filesystem::path>& paths,
                                                 std::vector<RefusedFile>& refused);

// Reads and parses one price file. A file that is not text is refused from its first
// bytes, and a file with more bars than a data file holds is refused after reading just
// past the limit. False with the reason in `error`.
bool ReadPriceFile(const std::filesystem::path& source, CsvImport& out, std::string& error);

class StockImporter {
 public:
  explicit StockImporter(std::filesystem::path root) : root_(std::move(root)) {}

  // Imports one file into DayData/CODE.TXT or MinData/CODE.TXT and its entry in
  // winbase.dat. The data file is renamed into place before the directory, so a crash
  // between the two leaves a data file whose entry is old or missing (the stock shows its
  // code until imported again), never an entry without its file. False with the reason
  // (nothing written) when the file is refused or either file cannot be written.
  bool ImportFile(const std::filesystem::path& source, const ImportOptions& options,
                  ImportedStock& result, std::string& error);

 private:
  bool LoadDirectory(std::string& error);

  std::filesystem::path root_;
  StockDirectory directory_;
  bool loaded_ = false;
};

// Called before each file with the files done and the total; false cancels the rest.
using ImportProgress = std::function<bool(size_t done, size_t total)>;

// Imports each source on its own into `summary`.
void ImportFiles(const std::filesystem::path& root,
                 const std::vector<std::filesystem::path>& sources, const ImportOptions& options,
                 const ImportProgress& progress, ImportSummary& summary);

}  // namespace vorelin
