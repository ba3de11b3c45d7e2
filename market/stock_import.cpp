#include "market/stock_import.h"

#include <algorithm>
#include <system_error>

#include "common/data_root.h"
#include "common/file_listing.h"
#include "common/format.h"
#include "common/text_encoding.h"
#include "common/text_file.h"
#include "market/import_layout.h"
#include "market/stock_identity.h"

namespace vorelin {
namespace {

namespace fs = std::filesystem;

// Bytes looked at to tell text from other files.
constexpr size_t kSniffBytes = 8192;
// Line breaks read before a parse: every bar a data file can hold, its header and title,
// and room for remarks. A file longer than that is parsed from this much first, so one
// with too many bars is refused without reading the rest.
constexpr size_t kLineBudget = kImportBarLimit + kHeaderSearchLines + 256;

// Why the first bytes are no text the import reads, or empty.
std::string NotTextReason(std::string_view head) {
  if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF")
    return "是UTF-16编码的文本，请另存为UTF-8或GBK编码后再导入";
  size_t controls = 0;
  for (unsigned char c : head) {
    if (c == 0) return "不是文本文件";
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A) ++controls;
  }
  return controls * 100 > head.size() ? "不是文本文件" : std::string();
}

bool Parse(std::string_view bytes, CsvImport& out, std::string& error, bool* over_limit) {
  return ImportCsv(DecodeFileText(bytes), out, error, over_limit);
}

std::string DataFileText(const std::vector<std::string>& lines) {
  std::string text;
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace

size_t ImportSummary::Added() const {
  return static_cast<size_t>(
      std::count_if(imported.begin(), imported.end(), [](const ImportedStock& s) { return s.added; }));
}

size_t ImportSummary::Updated() const { return imported.size() - Added(); }

std::string SummaryText(const ImportSummary& summary, size_t listed) {
  std::string text = Format("已导入%zu只股票（新增%zu只，更新%zu只）。", summary.imported.size(),
                            summary.Added(), summary.Updated());
  if (summary.cancelled)
    text += Format("\n导入已取消：已导入的股票保留，其余%zu个文件没有导入。", summary.not_reached);
  if (!summary.refused.empty()) {
    text += Format("\n未导入的文件（%zu个）：", summary.refused.size());
    const size_t shown = std::min(listed, summary.refused.size());
    for (size_t i = 0; i < shown; ++i)
      text += "\n" + summary.refused[i].source.string() + "：" + summary.refused[i].reason;
    if (shown < summary.refused.size())
      text += Format("\n……另有%zu个", summary.refused.size() - shown);
  }
  return text;
}

std::vector<fs::path> ImportSources(const std::vector<fs::path>& paths,
                                    std::vector<RefusedFile>& refused) {
  std::vector<fs::path> sources;
  for (const fs::path& path : paths) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
      size_t found = 0;
      for (const fs::path& file : ListFiles(path, "*", false)) {
        if (file.filename().string().rfind('.', 0) == 0) continue;
        sources.push_back(file);
        ++found;
      }
      if (found == 0) refused.push_back({path, "文件夹里没有文件"});
    } else if (fs::is_regular_file(status)) {
      sources.push_back(path);
    } else if (fs::exists(status)) {
      refused.push_back({path, "不是文件"});
    } else {
      refused.push_back({path, "不存在"});
    }
  }
  return sources;
}

bool ReadPriceFile(const fs::path& source, CsvImport& out, std::string& error) {
  std::string bytes;
  bool complete = false;
  std::string not_text;
  size_t lf = 0, cr = 0;
  bool first = true;
  auto more = [&](std::string_view chunk) {
    if (first) {
      first = false;
      not_text = NotTextReason(chunk.substr(0, kSniffBytes));
      if (!not_text.empty()) return false;
    }
    lf += static_cast<size_t>(std::count(chunk.begin(), chunk.end(), '\n'));
    cr += static_cast<size_t>(std::count(chunk.begin(), chunk.end(), '\r'));
    return std::max(lf, cr) <= kLineBudget;
  };
  if (!ReadFilePrefix(source, bytes, more, complete, &error)) return false;
  if (!not_text.empty()) {
    error = not_text;
    return false;
  }
  if (complete) return Parse(bytes, out, error, nullptr);
  // Only the whole lines read so far; a refusal for too many bars stands, anything else
  // may change with the rest of the file.
  bytes.resize(bytes.find_last_of("\r\n") + 1);
  bool over_limit = false;
  if (!Parse(bytes, out, error, &over_limit) && over_limit) return false;
  if (!ReadFileBytes(source, bytes, &error)) return false;
  return Parse(bytes, out, error, nullptr);
}

bool StockImporter::LoadDirectory(std::string& error) {
  if (loaded_) return true;
  const fs::path winbase = root_ / "winbase.dat";
  std::error_code ec;
  // A missing file is an empty directory; anything else that cannot be read refuses the
  // import, which would otherwise replace it with a directory of the imported stocks.
  if (fs::exists(winbase, ec) || ec) {
    std::string bytes;
    if (!ReadFileBytes(winbase, bytes, &error)) return false;
    directory_.LoadBytes(bytes);
  }
  loaded_ = true;
  return true;
}

bool StockImporter::ImportFile(const fs::path& source, const ImportOptions& options,
                               ImportedStock& result, std::string& error) {
  CsvImport parsed;
  if (!ReadPriceFile(source, parsed, error)) return false;
  std::string code = options.code;
  std::optional<uint8_t> market = options.market;
  std::string name = options.name;
  StockIdentity found = parsed.identity.value_or(StockIdentity{});
  if (found.code.empty()) {
    if (std::optional<StockIdentity> by_name = FindStockCode(source.filename().string())) {
      found.code = by_name->code;
      found.market = by_name->market;
    }
  }
  if (code.empty()) {
    if (found.code.empty()) {
      error = "找不到股票代码：文件中没有代码列或以代码开头的标题行，文件名中也没有六位数字代码";
      return false;
    }
    code = found.code;
    if (!market) market = found.market;
  }
  if (name.empty() && found.code == code) name = found.name;
  if (!IsDirectoryCode(code)) {
    error = DirectoryCodeMessage(code);
    return false;
  }
  if (!LoadDirectory(error)) return false;
  // Data files are named by code alone: a stock of the same code in the other market would
  // lose its data to this file. Without a mark the directory's market is the better guess.
  const TStockDirEntry* existing = directory_.FindByCode(code);
  const uint8_t stock_market =
      market.value_or(existing ? existing->Market() : MarketOfCode(code));
  if (existing && existing->Market() != stock_market) {
    error = Format("代码%s已是%s的“%s”，两者的数据文件同名，没有导入", code.c_str(),
                   existing->Market() == kShanghaiMarket ? "上海市场" : "深圳市场",
                   existing->Name().c_str());
    return false;
  }

  TStockDirEntry entry;
  if (existing) entry = *existing;
  entry.SetCode(code);
  entry.SetMarket(stock_market);
  if (!name.empty() || entry.Name().empty()) entry.SetName(name.empty() ? code : name);

  const fs::path folder = root_ / (parsed.minute ? kMinDataFolder : kDayDataFolder);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    error = "无法创建文件夹：" + folder.string();
    return false;
  }
  const fs::path target = folder / (code + ".TXT");
  const bool added = !fs::exists(target, ec);
  std::vector<FileContents> files;
  files.push_back({target, DataFileText(parsed.lines)});
  const bool entry_changes = !existing || existing->bytes != entry.bytes;
  if (entry_changes) {
    if (!directory_.Upsert(entry, &error)) return false;
    files.push_back({root_ / "winbase.dat", directory_.Bytes()});
  }
  if (!WriteFilesAtomically(files, &error)) {
    loaded_ = false;  // the directory in memory has the entry the file did not get
    directory_ = StockDirectory();
    return false;
  }
  result.source = source;
  result.target = target;
  result.code = code;
  result.name = entry.Name();
  result.market = stock_market;
  result.bars = parsed.lines.size();
  result.minute = parsed.minute;
  result.added = added;
  result.notes = std::move(parsed.notes);
  return true;
}

void ImportFiles(const fs::path& root, const std::vector<fs::path>& sources,
                 const ImportOptions& options, const ImportProgress& progress,
                 ImportSummary& summary) {
  StockImporter importer(root);
  for (size_t i = 0; i < sources.size(); ++i) {
    if (progress && !progress(i, sources.size())) {
      summary.cancelled = true;
      summary.not_reached = sources.size() - i;
      return;
    }
    ImportedStock stock;
    std::string error;
    if (importer.ImportFile(sources[i], options, stock, error))
      summary.imported.push_back(std::move(stock));
    else
      summary.refused.push_back({sources[i], error});
  }
  if (progress) progress(sources.size(), sources.size());
}

}  // namespace vorelin
