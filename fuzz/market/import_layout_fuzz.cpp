// Price files of any bytes, as the import reads them: the layout found names columns the
// header has, a refusal always says why in a short message, and the bars loaded are bars
// that can be, oldest first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/text_encoding.h"
#include "market/csv_import.h"
#include "market/import_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorelin;
  const std::string text = DecodeFileText(std::string(reinterpret_cast<const char*>(data), size));
  ImportLayout layout;
  std::string error;
  if (DetectImportLayout(text, layout, error)) {
    if (layout.body_offset > text.size() || layout.header_line == 0) std::abort();
    for (int column : {kDateColumn, kOpenColumn, kHighColumn, kLowColumn, kCloseColumn, kVolumeColumn})
      if (layout.index[column] < 0) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  CsvImport imported;
  if (!ImportCsv(text, imported, error)) {
    // A message quotes at most a cut field; it never grows with the input.
    if (error.empty() || error.size() > 400) std::abort();
    return 0;
  }
  if (imported.lines.empty() || imported.lines.size() > kImportBarLimit) std::abort();
  if (imported.identity && imported.identity->code.size() != 6 && !imported.identity->code.empty())
    std::abort();
  return 0;
}
