// Exports as users have them, one small fixture per layout: each is read into the data-file
// lines and the stock it names, and bad input is refused with a short message, early.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/format.h"
#include "market/stock_import.h"
#include "support/temp_folder.h"

namespace vorelin {
namespace {

namespace fs = std::filesystem;

fs::path Fixture(const char* name) { return fs::path(VORELIN_TEST_DATA) / "import" / name; }

TEST(ImportLayouts, EachLayoutGivesItsBarsAndStock) {
  struct Case {
    const char* file;
    bool minute;
    std::vector<std::string> lines;
    const char* code;  // from a code column or title line; empty when the file has none
    const char* name;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"tdx_day_gbk.txt",  // GBK, title line, tab-separated padded header, source note
       false,
       {"20240102,6.6,6.68,6.57,6.64,187839168,283011", "20240103,6.63,6.66,6.59,6.63,159173472,240142"},
       "600000", "浦发银行", {"第5行：不是K线，已略去"}},
      {"163_utf8_bom.csv",  // BOM, extra columns, quoted code column, newest first, suspension
       false,
       {"20240103,9.19,9.22,9.1,9.21,715000000,780000", "20240104,9.19,9.25,9.11,9.23,968823341,1052541"},
       "000001", "平安银行", {"第4行：停牌，没有成交，已略去"}},
      {"sz000002.txt",  // aligned columns, no amount column
       false,
       {"20240102,10,10.5,9.9,10.2,1224000,120000", "20240103,10.2,10.4,10.1,10.3,1009400,98000"},
       "", "", {}},
      {"600519.SS.csv",  // English header with Adj Close, which is not the close
       false, {"20240102,1700,1710,1680,1685.01,5417307150,3215000"}, "", "", {}},
      {"SH#601398.txt",  // GBK minute bars, semicolons, units after the column names
       true,
       {"20240102,0931,5.01,5.03,5,5.02,602400,1200", "20240102,0932,5.02,5.02,5.01,5.01,400800,800"},
       "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CsvImport out;
    std::string error;
    ASSERT_TRUE(ReadPriceFile(Fixture(c.file), out, error)) << error;
    EXPECT_EQ(out.minute, c.minute);
    EXPECT_EQ(out.lines, c.lines);
    EXPECT_EQ(out.identity ? out.identity->code : "", c.code);
    EXPECT_EQ(out.identity ? out.identity->name : "", c.name);
    EXPECT_EQ(out.notes, c.notes);
  }
}

TEST(ImportLayouts, CodesAndMarketsFromMarks) {
  struct Case {
    const char* text;
    const char* code;
    int market;  // -1: no mark
  };
  const Case cases[] = {
      {"SH#600000.txt", "600000", 1}, {"sz000002.csv", "000002", 0},
      {"600519.SS.csv", "600519", 1}, {"000001.SH", "000001", 1},
      {"'000001", "000001", -1},      {"SZ_300750 宁德时代", "300750", 0},
      {"1234567.txt", "", -1},        {"hs600000", "600000", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<StockIdentity> found = FindStockCode(c.text);
    EXPECT_EQ(found ? found->code : "", c.code);
    EXPECT_EQ(found && found->market ? *found->market : -1, c.market);
  }
  const std::optional<StockIdentity> title = ParseTitleLine("SZ#000651 格力电器 日线 不复权");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->code, "000651");
  EXPECT_EQ(title->name, "格力电器");
  EXPECT_FALSE(ParseTitleLine("2024-06-01 导出"));
}

TEST(ImportLayouts, RemarksOnlyAfterTheLastBar) {
  const std::string header = "日期,开盘,最高,最低,收盘,成交量\n";
  CsvImport out;
  std::string error;
  EXPECT_FALSE(ImportCsv(header + "数据来源:某网站\n2024-01-02,1,1,1,1,1\n", out, error));
  EXPECT_EQ(error, "第2行：“数据来源:某网站”不是日期（须为YYYY-MM-DD、YYYY/MM/DD或YYYYMMDD）");
  // A date-shaped field that is no date is a bad bar, even on the last line.
  EXPECT_FALSE(ImportCsv(header + "2024-01-02,1,1,1,1,1\n2024-13-01,1,1,1,1,1\n", out, error));
  EXPECT_EQ(error, "第3行：“2024-13-01”不是日期（须为YYYY-MM-DD、YYYY/MM/DD或YYYYMMDD）");
  EXPECT_FALSE(ImportCsv("标题\n" + header + "\n本文件没有K线\n", out, error));
  EXPECT_EQ(error, "第4行：“本文件没有K线”不是日期（须为YYYY-MM-DD、YYYY/MM/DD或YYYYMMDD）");
  EXPECT_FALSE(ImportCsv("日期,开盘,最高,最低,收盘\n", out, error));
  EXPECT_EQ(error, "第1行：表头没有“成交量”列");
  EXPECT_FALSE(ImportCsv("a,b\n1,2\n", out, error));
  EXPECT_EQ(error, "文件开头没有表头（须有日期、开盘、最高、最低、收盘、成交量各列）");
}

TEST(ImportLayouts, QuotedFieldsAreCut) {
  const std::string huge(200'000, 'x');
  CsvImport out;
  std::string error;
  EXPECT_FALSE(ImportCsv("Date,Open,High,Low,Close,Volume\n2024-01-02,1," + huge + ",1,1,1\n", out, error));
  EXPECT_EQ(error, "第2行：最高“" + std::string(kQuotedFieldLimit, 'x') + "…”不是数字");
  // Cut on a character boundary: three-byte characters, 40 is not a multiple of 3.
  std::string chinese;
  for (int i = 0; i < 14; ++i) chinese += "价";
  std::string six;
  for (int i = 0; i < 6; ++i) six += "价";
  EXPECT_EQ(QuoteField(std::string(20, ' ') + chinese), "“" + std::string(20, ' ') + six + "…”");
}

// A file far larger than anything read whole (a sparse 2 GB tail): refused for its bars
// or its first bytes before the rest is read, not for its size.
TEST(ImportLayouts, BadFilesAreRefusedEarly) {
  TempFolder dir;
  const fs::path many = dir.Path() / "many.csv";
  {
    std::ofstream out(many, std::ios::binary);
    out << "Date,Time,Open,High,Low,Close,Volume\n";
    for (size_t i = 0; i <= kImportBarLimit + 500; ++i) {
      const size_t day = i / 1440, minute = i % 1440;
      out << Format("2024%02zu%02zu,%02zu:%02zu,10,11,9,10,1\n", 1 + day / 28, 1 + day % 28,
                    minute / 60, minute % 60);
    }
  }
  fs::resize_file(many, std::uintmax_t{2} << 30);
  CsvImport out;
  std::string error;
  EXPECT_FALSE(ReadPriceFile(many, out, error));
  EXPECT_EQ(error, "第100000行：超过99998根K线，一个数据文件最多99998根");

  const fs::path binary = dir.Path() / "picture.png";
  std::ofstream(binary, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  fs::resize_file(binary, std::uintmax_t{2} << 30);
  EXPECT_FALSE(ReadPriceFile(binary, out, error));
  EXPECT_EQ(error, "不是文本文件");
  std::ofstream(binary, std::ios::binary | std::ios::trunc) << "\xFF\xFE" << std::string("D\0a\0", 4);
  EXPECT_FALSE(ReadPriceFile(binary, out, error));
  EXPECT_EQ(error, "是UTF-16编码的文本，请另存为UTF-8或GBK编码后再导入");
}

}  // namespace
}  // namespace vorelin
