// Importing as a user does, from the command line and below it: each file's data file and
// winbase.dat entry are written together or not at all, a bad file never stops the rest,
// and a code is never cut to another stock's.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/text_file.h"
#include "market/stock_directory.h"
#include "market/stock_import.h"
#include "support/temp_folder.h"

namespace vorelin {
namespace {

namespace fs = std::filesystem;

const char* const kCsv = "Date,Open,High,Low,Close,Volume\n2024-01-02,10,11,9,10.5,100\n";

fs::path Fixture(const char* name) { return fs::path(VORELIN_TEST_DATA) / "import" / name; }

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(Csv(), std::ios::binary) << kCsv;
    StockDirectory directory;
    TStockDirEntry entry;
    ASSERT_TRUE(entry.SetCode("600001"));
    entry.SetName("原名");
    entry.SetMarket(1);
    ASSERT_TRUE(directory.Upsert(entry));
    ASSERT_TRUE(directory.Save(Winbase()));
    winbase_before_ = Bytes(Winbase());
  }
  fs::path Root() const { return dir_.Path(); }
  fs::path Csv() const { return dir_.Path() / "in.csv"; }
  fs::path Winbase() const { return dir_.Path() / "winbase.dat"; }
  static std::string Bytes(const fs::path& path) {
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
  }
  ImportOptions Code(const std::string& code) const {
    ImportOptions options;
    options.code = code;
    return options;
  }
  // Runs the built tool; its exit status, with stdout in `out` and stderr in `err`.
  int Tool(const std::string& args, std::string& err, std::string* out = nullptr) const {
    const fs::path err_path = dir_.Path() / "stderr.txt";
    const fs::path out_path = dir_.Path() / "stdout.txt";
    const std::string command = std::string(VORELIN_BIN_DIR) + "/vorelin-import --root " +
                                Root().string() + " " + args + " >" + out_path.string() + " 2>" +
                                err_path.string();
    const int status = std::system(command.c_str());
    err = Bytes(err_path);
    if (out) *out = Bytes(out_path);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempFolder dir_;
  std::string winbase_before_;
};

TEST_F(ImportTest, WritesTheDataFileAndTheDirectory) {
  ImportOptions options = Code("000002");
  options.name = "万科A";
  ImportedStock stock;
  std::string error;
  ASSERT_TRUE(StockImporter(Root()).ImportFile(Csv(), options, stock, error)) << error;
  EXPECT_EQ(stock.bars, 1u);
  EXPECT_TRUE(stock.added);
  EXPECT_EQ(stock.target, Root() / "DayData" / "000002.TXT");
  EXPECT_EQ(Bytes(stock.target), "20240102,10,11,9,10.5,1050,100\r\n");
  StockDirectory directory;
  ASSERT_TRUE(directory.Load(Winbase()));
  ASSERT_EQ(directory.Entries().size(), 2u);
  EXPECT_EQ(directory.FindByCode("000002")->Name(), "万科A");
  EXPECT_EQ(directory.FindByCode("000002")->Market(), 0);
}

// Without --code the stock comes from the file: a code column, a title line or the file
// name with its market mark. A stock already in the directory keeps its name unless the
// file gives one.
TEST_F(ImportTest, StocksComeFromTheFiles) {
  struct Case {
    fs::path source;
    const char* code;
    const char* name;
    int market;
    const char* folder;
  };
  fs::copy_file(Fixture("600519.SS.csv"), Root() / "sh000003.csv");
  fs::copy_file(Fixture("600519.SS.csv"), Root() / "600001.csv");
  const Case cases[] = {
      {Fixture("tdx_day_gbk.txt"), "600000", "浦发银行", 1, "DayData"},
      {Fixture("163_utf8_bom.csv"), "000001", "平安银行", 0, "DayData"},
      {Fixture("sz000002.txt"), "000002", "000002", 0, "DayData"},
      {Fixture("600519.SS.csv"), "600519", "600519", 1, "DayData"},
      {Fixture("SH#601398.txt"), "601398", "601398", 1, "MinData"},
      {Root() / "sh000003.csv", "000003", "000003", 1, "DayData"},
      {Root() / "600001.csv", "600001", "原名", 1, "DayData"},
  };
  StockImporter importer(Root());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.filename().string());
    ImportedStock stock;
    std::string error;
    ASSERT_TRUE(importer.ImportFile(c.source, {}, stock, error)) << error;
    EXPECT_EQ(stock.code, c.code);
    EXPECT_EQ(stock.name, c.name);
    EXPECT_EQ(stock.market, c.market);
    EXPECT_EQ(stock.target, Root() / c.folder / (std::string(c.code) + ".TXT"));
    StockDirectory directory;
    ASSERT_TRUE(directory.Load(Winbase()));
    const TStockDirEntry* entry = nullptr;
    for (const TStockDirEntry& e : directory.Entries())
      if (e.Code() == c.code && e.Market() == c.market) entry = &e;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name(), c.name);
  }
}

TEST_F(ImportTest, AFolderWithBadFilesImportsTheGoodOnes) {
  const fs::path folder = Root() / "exports";
  fs::create_directories(folder / "sub");
  for (const char* name : {"tdx_day_gbk.txt", "163_utf8_bom.csv", "sz000002.txt"})
    fs::copy_file(Fixture(name), folder / name);
  std::ofstream(folder / "600004.csv") << "Date,Open,High,Low,Close,Volume\n2024-01-02,10,9,11,10,1\n";
  std::ofstream(folder / "picture.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0", 10);
  std::ofstream(folder / "nocode.csv") << kCsv;
  std::ofstream(folder / ".hidden.csv") << kCsv;
  ImportSummary summary;
  const std::vector<fs::path> sources = ImportSources({folder, Root() / "missing"}, summary.refused);
  EXPECT_EQ(sources.size(), 6u);
  std::vector<size_t> calls;
  ImportFiles(Root(), sources, {}, [&](size_t done, size_t) { calls.push_back(done); return true; },
              summary);
  EXPECT_EQ(calls, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(summary.imported.size(), 3u);
  EXPECT_EQ(SummaryText(summary),
            "已导入3只股票（新增3只，更新0只）。\n未导入的文件（4个）：\n" +
                (Root() / "missing").string() + "：不存在\n" + (folder / "600004.csv").string() +
                "：第2行：最高9低于最低11\n" + (folder / "nocode.csv").string() +
                "：找不到股票代码：文件中没有代码列或以代码开头的标题行，文件名中也没有六位数字代码\n" +
                (folder / "picture.png").string() + "：不是文本文件");
  const std::string listed = SummaryText(summary, 2);
  EXPECT_EQ(listed.substr(listed.rfind('\n')), "\n……另有2个");
  StockDirectory directory;
  ASSERT_TRUE(directory.Load(Winbase()));
  EXPECT_EQ(directory.Entries().size(), 4u);
  EXPECT_FALSE(fs::exists(Root() / "DayData" / "600004.TXT"));

  // Again, cancelled after the first file: what was imported stays, and the summary says so.
  ImportSummary again;
  ImportFiles(Root(), sources, {}, [](size_t done, size_t) { return done < 1; }, again);
  EXPECT_TRUE(again.cancelled);
  EXPECT_EQ(SummaryText(again),
            "已导入1只股票（新增0只，更新1只）。\n导入已取消：已导入的股票保留，其余5个文件没有导入。");
}

// Data files are named by code alone: a file marked for the other market than the
// directory's stock of that code is refused rather than replacing that stock's data; without
// a mark the directory's market is taken.
TEST_F(ImportTest, ACodeOfTheOtherMarketKeepsTheStockItHas) {
  const std::string data_before = "20240101,1,1,1,1,1,1\r\n";
  fs::create_directories(Root() / "DayData");
  std::ofstream(Root() / "DayData" / "600001.TXT", std::ios::binary) << data_before;
  fs::copy_file(Fixture("600519.SS.csv"), Root() / "sz600001.csv");
  ImportedStock stock;
  std::string error;
  StockImporter importer(Root());
  EXPECT_FALSE(importer.ImportFile(Root() / "sz600001.csv", {}, stock, error));
  EXPECT_EQ(error, "代码600001已是上海市场的“原名”，两者的数据文件同名，没有导入");
  EXPECT_EQ(Bytes(Root() / "DayData" / "600001.TXT"), data_before);
  EXPECT_EQ(Bytes(Winbase()), winbase_before_);
  // The same stock under a name with no mark, and a default market (0 for a code starting
  // with 0) that the directory overrides.
  StockDirectory directory;
  ASSERT_TRUE(directory.Load(Winbase()));
  TStockDirEntry index;
  ASSERT_TRUE(index.SetCode("000300"));
  index.SetMarket(1);
  ASSERT_TRUE(directory.Upsert(index));
  ASSERT_TRUE(directory.Save(Winbase()));
  fs::copy_file(Fixture("600519.SS.csv"), Root() / "000300.csv");
  ASSERT_TRUE(StockImporter(Root()).ImportFile(Root() / "000300.csv", {}, stock, error)) << error;
  EXPECT_EQ(stock.market, 1);
}

// Each blocked write is found before anything is written: no data file without its
// directory entry, no directory entry without its data file.
TEST_F(ImportTest, NothingIsWrittenWhenEitherFileCannotBe) {
  struct Case {
    const char* name;
    std::string code;
    std::function<void()> block;
    std::string error;
  };
  const fs::path day_file = Root() / "DayData" / "600000.TXT";
  const Case cases[] = {
      {"code longer than six", "6000011", [] {},
       "股票代码不合法：6000011（代码表中的代码须为1到6位字母或数字）"},
      {"code with a dot", "60000.", [] {},
       "股票代码不合法：60000.（代码表中的代码须为1到6位字母或数字）"},
      {"CSV is a folder", "600000", [&] { fs::remove(Csv()); fs::create_directories(Csv()); },
       "文件：" + Csv().string() + "是文件夹，不是文件"},
      {"winbase.dat is a folder", "600000",
       [&] { fs::remove(Winbase()); fs::create_directories(Winbase() / "x"); },
       "文件：" + Winbase().string() + "是文件夹，不是文件"},
      {"data file is a folder", "600000", [&] { fs::create_directories(day_file); },
       "文件：" + day_file.string() + "是文件夹，不是文件"},
      {"DayData is a file", "600000",
       [&] { std::ofstream(Root() / "DayData") << "x"; },
       "无法创建文件夹：" + (Root() / "DayData").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.block();
    const std::string winbase = Bytes(Winbase());
    ImportedStock stock;
    std::string error;
    EXPECT_FALSE(StockImporter(Root()).ImportFile(Csv(), Code(c.code), stock, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(Bytes(Winbase()), winbase);
    EXPECT_FALSE(fs::is_regular_file(Root() / "DayData" / (c.code + ".TXT")));
    // Undo the block for the next case.
    for (const fs::path& p : {Csv(), Winbase(), Root() / "DayData"}) fs::remove_all(p);
    std::ofstream(Csv(), std::ios::binary) << kCsv;
    std::ofstream(Winbase(), std::ios::binary) << winbase_before_;
  }
}

// A failed write leaves the importer's directory as the file is, so the next stock does
// not carry an entry whose data file was never written.
TEST_F(ImportTest, AFailedWriteDoesNotLeakIntoTheNextStock) {
  StockImporter importer(Root());
  fs::create_directories(Root() / "DayData" / "600002.TXT");
  ImportedStock stock;
  std::string error;
  EXPECT_FALSE(importer.ImportFile(Csv(), Code("600002"), stock, error));
  ASSERT_TRUE(importer.ImportFile(Csv(), Code("600003"), stock, error)) << error;
  StockDirectory directory;
  ASSERT_TRUE(directory.Load(Winbase()));
  EXPECT_EQ(directory.FindByCode("600002"), nullptr);
  EXPECT_NE(directory.FindByCode("600003"), nullptr);
}

TEST_F(ImportTest, TheToolPrintsOneSummary) {
  std::string err, out;
  EXPECT_EQ(Tool(Fixture("tdx_day_gbk.txt").string() + " " + Fixture("sz000002.txt").string() + " " +
                     (Root() / "nope").string(),
                 err, &out),
            1);
  EXPECT_EQ(out, "600000 浦发银行: 2 day bars written to " + (Root() / "DayData/600000.TXT").string() +
                     "\n000002 000002: 2 day bars written to " +
                     (Root() / "DayData/000002.TXT").string() +
                     "\n已导入2只股票（新增2只，更新0只）。\n未导入的文件（1个）：\n" +
                     (Root() / "nope").string() + "：不存在\n");
  EXPECT_EQ(err, "vorelin-import: " + Fixture("tdx_day_gbk.txt").string() + ": 第5行：不是K线，已略去\n");
  EXPECT_EQ(Tool("--code 600000 " + Fixture("sz000002.txt").string() + " " + Csv().string(), err), 2);
  EXPECT_EQ(err, "vorelin-import: --code and --name name one stock: give one file\n");
}

TEST_F(ImportTest, LongCodeLeavesTheOtherStockAlone) {
  std::string err, out;
  EXPECT_EQ(Tool("--code 6000011 --name EVIL " + Csv().string(), err, &out), 1);
  EXPECT_NE(out.find("股票代码不合法：6000011（代码表中的代码须为1到6位字母或数字）"), std::string::npos);
  EXPECT_EQ(Bytes(Winbase()), winbase_before_);
  EXPECT_FALSE(fs::exists(Root() / "DayData"));
}

TEST_F(ImportTest, RepeatedRowsAreNotedOnStderr) {
  std::ofstream(Csv(), std::ios::binary | std::ios::trunc)
      << kCsv << "2024-01-02,10,11,9,10.5,100\n";
  std::string err;
  EXPECT_EQ(Tool("--code 600000 " + Csv().string(), err), 0) << err;
  EXPECT_EQ(err, "vorelin-import: " + Csv().string() + ": 第3行：与第2行是同一根K线，已略去\n");
}

}  // namespace
}  // namespace vorelin
