/*
 * Tests JournalStore against a real SQLite file under a temporary root. The fixture creates the
 * schema in SetUp, applies each trade to a TGpAcount with fixed rates, then records it with
 * RecordTrade through a screenshot writer that logs the path it is handed. Results are read back
 * through a separate connection (Raw) and by listing the log directory. The tests cover the exact
 * schema text, how each column is formatted, that a failed trade leaves no row, account change or
 * picture, that a failed picture still journals, account save and load, per-user reset, and a
 * missing file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/format.h"
#include "practice/journal_store.h"
#include "practice/sqlite_database.h"
#include "temp_root.h"

namespace vorelin {
namespace {

namespace fs = std::filesystem;

class JournalStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // ASSERT inside SetUp stops the test before its body runs, so no test works on a store without
    // tables.
    ASSERT_TRUE(store_.CreateIfMissing(error)) << error;
    // With these rates a buy of 1000 pays 1000 × 0.0025 = 2.5 and a sale of 1250 pays 1250 × 0.005
    // = 6.25, the figures checked below.
    account_.BuyRate = 0.0025;
    account_.SellRate = 0.005;
  }

  // Raw query on the file, bypassing the read-back rule.
  QueryResult Raw(const std::string& sql) {
    // Each call opens its own connection, which closes on return, so it sees only what the store
    // has committed. Failures are EXPECTs, so a failed query returns empty rows and the test goes
    // on.
    SqliteDatabase db;
    QueryResult rows;
    std::string error;
    EXPECT_TRUE(db.Open(store_.DatabasePath(), false, error)) << error;
    EXPECT_TRUE(db.Query(sql, {}, rows, error)) << error;
    return rows;
  }

  // The caller must already have applied the trade to account_, since RecordTrade is handed the
  // account as it stands. Stock code and date are fixed, so rows differ only by user, direction
  // and quantity.
  RecordedTrade Trade(const std::string& user, const char* direction, const std::string& qty) {
    TradeEntry entry{user, "600000", direction, 20240105, qty, ""};
    RecordedTrade recorded;
    std::string error;
    EXPECT_TRUE(store_.RecordTrade(entry, account_, base_, screenshot_, recorded, error)) << error;
    return recorded;
  }

  // Every file left in log\ (pictures and temporary files alike).
  std::vector<std::string> LogFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code overload, a missing log directory yields no entries instead of throwing,
    // so "no picture" holds even when the directory was never made.
    for (const auto& entry : fs::directory_iterator(root_.path() / "log", ec))
      names.push_back(entry.path().filename().string());
    return names;
  }

  testing::TempRoot root_;
  // Members initialise in declaration order, so root_ exists before store_ is built on its path;
  // moving store_ above root_ would hand it a path not yet set.
  JournalStore store_{root_.path()};
  TGpAcount account_;
  Tstock base_;
  std::vector<fs::path> shots_;
  // The writer records each path before writing four bytes, so tests can check the temporary name
  // RecordTrade asks for and not just the final file.
  ScreenshotWriter screenshot_ = [this](const fs::path& jpg) {
    shots_.push_back(jpg);
    std::ofstream(jpg, std::ios::binary) << "jpeg";
    return true;
  };
};

TEST_F(JournalStoreTest, SchemaIsCreatedExactlyOnce) {
  const QueryResult master = Raw("select name, sql from sqlite_master where type='table' order by rowid");
  ASSERT_EQ(master.rows.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    std::string created = kJournalSchema[i];
    // When a statement has no ';', rfind gives npos and substr keeps the whole string.
    created = created.substr(0, created.rfind(';'));  // SQLite keeps the statement without ";"
    EXPECT_EQ(master.rows[i][1], created);
  }
  EXPECT_EQ(master.rows[0][1],
            R"(CREATE TABLE "property" ("SNo" TEXT,"sProperty" TEXT,"sUserName" TEXT,"sTime" TEXT,"SGuid" TEXT,PRIMARY KEY ("SGuid")))");
  // SQLite stores the statement text as given, so the trailing space of entries 2 and 3 is part of
  // what the loop above compares.
  EXPECT_EQ(std::string(kJournalSchema[2]).back(), ' ');
  EXPECT_EQ(std::string(kJournalSchema[3]).back(), ' ');
  std::string error;
  EXPECT_TRUE(store_.CreateIfMissing(error));  // an existing file is left alone
  // A second CreateIfMissing on the existing file must add no table; the count stays at the four
  // of the schema.
  EXPECT_EQ(Raw("select count(*) as n from sqlite_master where type='table'").Value(0, "n"), "4");
}

TEST_F(JournalStoreTest, BuyAndSaleWriteTheirColumns) {
  account_.Mark(10);
  ASSERT_TRUE(account_.Buy(10, 100));  // gross 1000, commission 2.5, cash 8997.5
  const RecordedTrade buy = Trade("张三", kBuyDirection, "100");
  account_.Mark(12.5);
  ASSERT_TRUE(account_.Sell(12.5, 100));  // gross 1250, commission 6.25, profit 250
  const RecordedTrade sale = Trade("张三", kSellDirection, "100");

  // The pictures: "log\" + the 31-character identifier + ".jpg", written before the row
  // under a temporary name and renamed into place.
  EXPECT_TRUE(testing::HasShape(buy.picture_path, "log\\XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXX.jpg"))
      << buy.picture_path;
  EXPECT_NE(buy.picture_path, sale.picture_path);
  ASSERT_EQ(shots_.size(), 2u);
  // Skips the four characters of "log\" and takes the 31-character identifier shared by the final
  // and temporary names.
  const std::string id = buy.picture_path.substr(4, 31);
  EXPECT_EQ(shots_[0], root_.path() / "log" / (id + ".part.jpg"));
  EXPECT_TRUE(fs::is_regular_file(root_.path() / "log" / (id + ".jpg")));
  // Only the two final pictures remain, so each .part.jpg was renamed, not left beside a copy.
  EXPECT_EQ(LogFiles().size(), 2u);
  EXPECT_TRUE(buy.picture_written);
  // Only the sale that empties the position writes a property row; the partial-sale test below
  // shows a sale leaving shares writes none.
  EXPECT_FALSE(buy.equity_point_written);
  EXPECT_TRUE(sale.equity_point_written);

  // typeof shows sCommission is stored as a real, not as the text the store formats elsewhere.
  const QueryResult raw = Raw("select *, typeof(sCommission) as tc from Tradelog order by SNo");
  ASSERT_EQ(raw.rows.size(), 2u);
  struct Expect { const char* column; const char* buy; const char* sale; };
  // Turnover adds commission on a buy (1000 + 2.5 = 1002.5) and subtracts it on a sale (1250 −
  // 6.25 = 1243.75). sRemain after the sale is 8997.5 + 1243.75 = 10241.25, the equity recorded in
  // property.
  const Expect kColumns[] = {
      {"SNo", "0", "1"},
      {"sStockName", "600000", "600000"},
      {"sStockCode", "600000", "600000"},
      {"sUserName", "张三", "张三"},
      {"sfrequency", "", ""},
      {"sTradeDirect", "证券买入", "证券卖出"},
      {"sDate", "20240105", "20240105"},
      {"sQuantity", "100", "100"},
      {"sPrice", "10.0000", "12.5000"},
      {"sTradeTurnover", "1002.5000", "1243.7500"},
      {"sProfitRatio", "0", "0"},
      {"sInterval", "0", "0"},
      {"sReason", "", ""},
      {"sOther", "备用", "备用"},
      // NUMERIC columns come back with two decimals, or as integers when integral.
      {"sCommission", "2.50", "6.25"},
      {"sRemain", "8997.50", "10241.25"},
      {"sProfit", "0", "250"},
      {"tc", "real", "real"},
  };
  for (const Expect& e : kColumns) {
    SCOPED_TRACE(e.column);
    EXPECT_EQ(raw.Value(0, e.column), e.buy);
    EXPECT_EQ(raw.Value(1, e.column), e.sale);
  }
  EXPECT_EQ(raw.Value(0, "sPicPath"), buy.picture_path);
  EXPECT_EQ(raw.Value(0, "sguid").size(), 31u);
  EXPECT_NE(raw.Value(0, "sGuid"), raw.Value(1, "sGuid"));
  // The trade time has a space between date and time, while the property time checked below has
  // none.
  EXPECT_TRUE(testing::HasShape(raw.Value(0, "sTime"), "99999999 999999"));

  const QueryResult equity = Raw("select * from property");
  ASSERT_EQ(equity.rows.size(), 1u);
  EXPECT_EQ(equity.Value(0, "SNo"), "0");
  EXPECT_EQ(equity.Value(0, "sProperty"), "10241.2500");
  EXPECT_EQ(equity.Value(0, "susername"), "张三");
  EXPECT_TRUE(testing::HasShape(equity.Value(0, "sTime"), "99999999999999"));
  EXPECT_EQ(equity.Value(0, "SGuid").size(), 31u);
}

TEST_F(JournalStoreTest, PartialSaleWritesNoEquityPoint) {
  account_.Mark(10);
  // Buying 200 and selling 100 leaves 100 shares, so the sale is partial.
  ASSERT_TRUE(account_.Buy(10, 200));
  Trade("u", kBuyDirection, "200");
  ASSERT_TRUE(account_.Sell(11, 100));
  EXPECT_FALSE(Trade("u", kSellDirection, "100").equity_point_written);
  EXPECT_EQ(Raw("select count(*) as n from property").Value(0, "n"), "0");
}

TEST_F(JournalStoreTest, TradeRowsAreOneTransaction) {
  account_.Mark(10);
  ASSERT_TRUE(account_.Buy(10, 100));
  // Buy and sell are both applied first, so the recorded sale finds the position flat and tries
  // the property insert that will fail.
  ASSERT_TRUE(account_.Sell(10, 100));
  {
    SqliteDatabase db;
    std::string error;
    ASSERT_TRUE(db.Open(store_.DatabasePath(), false, error));
    // The braces close this connection before the trade, so it holds no lock on the file.
    ASSERT_TRUE(db.Execute("drop table property", {}, error));  // the equity insert will fail
  }
  TradeEntry entry{"u", "600000", kSellDirection, 20240105, "100", ""};
  RecordedTrade recorded;
  std::string error;
  EXPECT_FALSE(store_.RecordTrade(entry, account_, base_, screenshot_, recorded, error));
  EXPECT_NE(error.find("property"), std::string::npos) << error;
  // The Tradelog row is inserted in the same transaction as the failed property insert, so it must
  // be rolled back with it.
  EXPECT_EQ(Raw("select count(*) as n from Tradelog").Value(0, "n"), "0");
  EXPECT_TRUE(LogFiles().empty());  // no picture of a trade that was not recorded
}

TEST_F(JournalStoreTest, TheAccountRowIsWrittenWithEveryTrade) {
  base_.FileName = (root_.path() / "DayData" / "600000.TXT").string();
  base_.StartRow = 3;
  base_.SetCurrentRow(12);
  account_.Mark(10);
  ASSERT_TRUE(account_.Buy(10, 300));
  Trade("张三", kBuyDirection, "300");
  QueryResult user = Raw("select * from TUser");
  ASSERT_EQ(user.rows.size(), 1u);
  // TUser numbers are written with four decimals, hence the comparison through Format("%.4f").
  EXPECT_EQ(user.Value(0, "kyzj"), Format("%.4f", account_.Cash));
  EXPECT_EQ(user.Value(0, "ddcc"), "300.0000");
  EXPECT_EQ(user.Value(0, "ddccj"), "10.0000");
  // dqh holds the current row 12 and ksh the start row 3, each formatted like the money columns.
  EXPECT_EQ(user.Value(0, "dqh"), "12.0000");
  EXPECT_EQ(user.Value(0, "ksh"), "3.0000");
  EXPECT_EQ(user.Value(0, "gpdm"), base_.FileName);
  ASSERT_TRUE(account_.Sell(11, 300));
  Trade("张三", kSellDirection, "300");
  user = Raw("select * from TUser");
  EXPECT_EQ(user.Value(0, "ddcc"), "0.0000");
  EXPECT_EQ(user.Value(0, "kyzj"), Format("%.4f", account_.Cash));
  EXPECT_EQ(Raw("select * from Tradelog").rows.size(), 2u);
}

// Faults injected into the file: in each, nothing of the trade is kept (no row, no
// equity point, the account row as it was, no picture) and the message says, in Chinese,
// what failed, which file and why.
TEST_F(JournalStoreTest, AFailedTradeLeavesNothingBehind) {
  struct Fault {
    const char* name;
    const char* setup;      // run on a second connection before the trade
    bool hold_lock;         // the second connection keeps a write transaction open
    const char* reason;     // part of the message
  };
  const Fault kFaults[] = {
      {"trigger refuses the trade row",
       "CREATE TRIGGER no_trade BEFORE INSERT ON Tradelog BEGIN SELECT RAISE(ABORT,'quota'); END;",
       false, "数据库拒绝了这条记录"},
      {"trigger refuses the account row after the trade row",
       "CREATE TRIGGER no_account BEFORE UPDATE ON TUser BEGIN SELECT RAISE(ABORT,'quota'); END;",
       false, "数据库拒绝了这条记录"},
      {"another program holds the file locked", "", true, "数据库正被其他程序使用，已锁定"},
  };
  base_.FileName = "DayData/600000.TXT";
  std::string error;
  // Saving first gives TUser a row, which the update trigger needs to fire and which each fault
  // must leave as it was.
  ASSERT_TRUE(store_.SaveAccount("张三", account_, base_, error)) << error;
  const QueryResult user_before = Raw("select * from TUser");
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    SqliteDatabase other;
    ASSERT_TRUE(other.Open(store_.DatabasePath(), false, error));
    if (*fault.setup) {
      ASSERT_TRUE(other.Execute(fault.setup, {}, error)) << error;
    }
    if (fault.hold_lock) {
      // An open write transaction on the second connection makes the store's write fail with the
      // lock message.
      ASSERT_TRUE(other.Begin(error)) << error;
    }

    // A copy is traded, so every fault starts from the same saved account and account_ is never
    // changed.
    TGpAcount account = account_;
    account.Mark(10);
    ASSERT_TRUE(account.Buy(10, 100));
    TradeEntry entry{"张三", "600000", kBuyDirection, 20240105, "100", ""};
    RecordedTrade recorded;
    EXPECT_FALSE(store_.RecordTrade(entry, account, base_, screenshot_, recorded, error));
    // rfind at position 0 is a starts-with test: the message opens with the failure and the file's
    // path, then the bracketed reason.
    EXPECT_EQ(error.rfind("写入交易记录失败：" + store_.DatabasePath().string() + "（", 0), 0u)
        << error;
    EXPECT_NE(error.find(fault.reason), std::string::npos) << error;
    // The lock is released and the triggers dropped before Raw reads, so the checks can read the
    // file and the next fault starts from the bare schema; drop errors are ignored because only
    // one trigger exists at a time.
    if (fault.hold_lock) other.Rollback();
    for (const char* trigger : {"no_trade", "no_account"})
      other.Execute(std::string("DROP TRIGGER IF EXISTS ") + trigger, {}, error);
    EXPECT_EQ(Raw("select count(*) as n from Tradelog").Value(0, "n"), "0");
    // Comparing every column of the row shows the trade's account write was rolled back too.
    EXPECT_EQ(Raw("select * from TUser").rows, user_before.rows);
    EXPECT_TRUE(LogFiles().empty());
  }
}

// A writer that fails like a full disk: nothing, or an empty file, where the picture goes.
TEST_F(JournalStoreTest, APictureThatCannotBeWrittenLeavesARowWithoutPath) {
  // Three ways a picture goes wrong: failure, success with an empty file, and failure after a
  // partial write. Each must leave the row recorded without a path.
  const std::vector<std::pair<const char*, ScreenshotWriter>> kWriters = {
      {"writer fails", [](const fs::path&) { return false; }},
      {"writer leaves an empty file",
       [](const fs::path& jpg) {
         std::ofstream(jpg, std::ios::binary);
         return true;
       }},
      {"writer fails half way",
       [](const fs::path& jpg) {
         std::ofstream(jpg, std::ios::binary) << "jp";
         return false;
       }},
  };
  account_.Mark(10);
  for (const auto& [name, writer] : kWriters) {
    SCOPED_TRACE(name);
    // One share per writer, so the loop leaves exactly three Tradelog rows.
    ASSERT_TRUE(account_.Buy(10, 1));
    TradeEntry entry{"u", "600000", kBuyDirection, 20240105, "1", ""};
    RecordedTrade recorded;
    std::string error;
    ASSERT_TRUE(store_.RecordTrade(entry, account_, base_, writer, recorded, error)) << error;
    EXPECT_FALSE(recorded.picture_written);
    EXPECT_EQ(recorded.picture_path, "");
    EXPECT_EQ(recorded.picture_error.rfind("截图未保存：" + (root_.path() / "log").string(), 0), 0u)
        << recorded.picture_error;
    // Empty or partial files are removed too, so nothing is left under log\.
    EXPECT_TRUE(LogFiles().empty());
  }
  const QueryResult rows = Raw("select sPicPath from Tradelog");
  ASSERT_EQ(rows.rows.size(), 3u);
  for (const auto& row : rows.rows) EXPECT_EQ(row[0], "");
}

TEST_F(JournalStoreTest, MissingScreenshotStillJournals) {
  account_.Mark(10);
  ASSERT_TRUE(account_.Buy(10, 100));
  TradeEntry entry{"u", "600000", kBuyDirection, 20240105, "100", ""};
  RecordedTrade recorded;
  std::string error;
  // A writer that fails only costs the picture; RecordTrade still succeeds and the row is written.
  ASSERT_TRUE(store_.RecordTrade(entry, account_, base_, [](const fs::path&) { return false; },
                                 recorded, error));
  EXPECT_FALSE(recorded.picture_written);
  EXPECT_EQ(Raw("select count(*) as n from Tradelog").Value(0, "n"), "1");
}

TEST_F(JournalStoreTest, ResetDeletesOnlyTheUsersRowsAndWritesTheNewCash) {
  account_.Mark(10);
  // Each buy and sale round trip empties the position, so the loop writes three property rows: a,
  // b, a.
  for (const char* user : {"a", "b", "a"}) {
    ASSERT_TRUE(account_.Buy(10, 100));
    Trade(user, kBuyDirection, "100");
    ASSERT_TRUE(account_.Sell(10, 100));
    Trade(user, kSellDirection, "100");
  }
  std::string error;
  // The new cash becomes a's equity point, written with four decimals as 100000.0000.
  ASSERT_TRUE(store_.ResetAccount("a", 100000, error)) << error;
  EXPECT_EQ(Raw("select count(*) as n from Tradelog where sUserName='a'").Value(0, "n"), "0");
  EXPECT_EQ(Raw("select count(*) as n from Tradelog where sUserName='b'").Value(0, "n"), "2");
  const QueryResult points = Raw("select * from property order by rowid");
  ASSERT_EQ(points.rows.size(), 2u);
  // SNo counts every user's rows, so after deleting it repeats a number already in use.
  EXPECT_EQ(points.Value(0, "susername"), "b");
  EXPECT_EQ(points.Value(0, "SNo"), "1");
  EXPECT_EQ(points.Value(1, "susername"), "a");
  EXPECT_EQ(points.Value(1, "SNo"), "1");
  EXPECT_EQ(points.Value(1, "sProperty"), "100000.0000");
}

TEST_F(JournalStoreTest, AccountSavedForANewUserSurvivesARestart) {
  // The name holds double quotes and a column name, so any text built around it as SQL would break
  // or hit the wrong column.
  const std::string user = R"(O"Brien "sProperty")";  // quotes must not break anything
  TGpAcount loaded;
  Tstock base;
  bool found = true;
  std::string error;
  // A non-default value set beforehand shows that LoadAccount sets Cash to 10000 when the user has
  // no row.
  loaded.Cash = 1;
  ASSERT_TRUE(store_.LoadAccount(user, loaded, base, found, error)) << error;
  EXPECT_FALSE(found);
  EXPECT_EQ(loaded.Cash, 10000);

  account_.Cash = 1234.5;
  account_.LongQty = 300;
  account_.LongCost = 9.87654;
  account_.ShortQty = 1;
  account_.ShortCost = 2;
  Tstock saved;
  saved.FileName = "/data/DayData/600000.TXT";
  saved.StartRow = 4;
  saved.SetCurrentRow(17);
  ASSERT_TRUE(store_.SaveAccount(user, account_, saved, error)) << error;
  account_.Cash = 999;
  ASSERT_TRUE(store_.SaveAccount(user, account_, saved, error)) << error;  // updates the row
  // The second save finds the row by user name and updates it, so the table still has one row.
  EXPECT_EQ(Raw("select count(*) as n from TUser").Value(0, "n"), "1");
  EXPECT_EQ(Raw("select * from TUser").Value(0, "dqh"), "17.0000");

  ASSERT_TRUE(store_.LoadAccount(user, loaded, base, found, error)) << error;
  EXPECT_TRUE(found);
  EXPECT_EQ(loaded.Cash, 999);
  EXPECT_EQ(loaded.LongQty, 300);
  // Costs are stored with four decimals, so 9.87654 comes back as 9.8765.
  EXPECT_DOUBLE_EQ(loaded.LongCost, 9.8765);
  EXPECT_EQ(loaded.ShortQty, 1);
  EXPECT_EQ(loaded.ShortCost, 2);
  EXPECT_EQ(base.StartRow, 4);
  EXPECT_EQ(base.CurrentRow, 17);
  // The row keeps the data file's path; the account's stock is the file's code.
  EXPECT_EQ(Raw("select * from TUser").Value(0, "gpdm"), "/data/DayData/600000.TXT");
  // The code is the file name's stem, for a path with slashes here and with backslashes below.
  EXPECT_EQ(loaded.StockCode, "600000");
  saved.FileName = "C:\\gp\\DayData\\000002.txt";
  ASSERT_TRUE(store_.SaveAccount(user, account_, saved, error)) << error;
  ASSERT_TRUE(store_.LoadAccount(user, loaded, base, found, error)) << error;
  EXPECT_EQ(loaded.StockCode, "000002");
  std::vector<std::string> names;
  ASSERT_TRUE(store_.UserNames(names, error));
  EXPECT_EQ(names, std::vector<std::string>{user});

  account_.Mark(10);
  ASSERT_TRUE(account_.Buy(10, 10));
  // ReadJournal must return the trade under the same quoted name.
  Trade(user, kBuyDirection, "10");
  QueryResult journal;
  ASSERT_TRUE(store_.ReadJournal(user, journal, error)) << error;
  ASSERT_EQ(journal.rows.size(), 1u);
  EXPECT_EQ(journal.Value(0, "sUserName"), user);
}

TEST_F(JournalStoreTest, MissingFileIsAnErrorNotANewEmptyFile) {
  testing::TempRoot elsewhere;
  // The store points into a directory that does not exist, so nothing can open the file by
  // accident.
  JournalStore store(elsewhere.path() / "none");
  QueryResult rows;
  std::string error;
  EXPECT_FALSE(store.ReadJournal("u", rows, error));
  EXPECT_EQ(error, "读取交易日志失败：" + store.DatabasePath().string() + "（文件不存在或无法打开）");
  // Reading must not create the database as a side effect.
  EXPECT_FALSE(fs::exists(store.DatabasePath()));
}

}  // namespace
}  // namespace vorelin
