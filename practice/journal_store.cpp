/*
 * Keeps the practice journal in one SQLite file under the data root. Each public method opens its
 * own database, runs its statements and, through Checked, turns a failed step into a message
 * naming the action and the file. Writes run inside InTransaction, so a failure rolls every
 * statement back. WriteAccountRow is shared by SaveAccount and RecordTrade, so both store the
 * account the same way, and InsertEquityPoint is shared by RecordTrade and ResetAccount.
 * RecordTrade writes the screenshot before its transaction, so the picture's path can go into the
 * journal row.
 */
#include "practice/journal_store.h"

#include <cctype>

#include <system_error>

#include "common/data_root.h"
#include "common/format.h"
#include "common/guid.h"
#include "common/numbers.h"
#include "practice/sqlite_database.h"
#include "practice/time_text.h"

namespace vorelin {

// CreateIfMissing runs these four statements in this order inside one transaction. RecordTrade's
// insert binds all twenty Tradelog columns by position, so a change to that table's column order
// must be matched there.
const char* const kJournalSchema[4] = {
    R"(CREATE TABLE "property" ("SNo" TEXT,"sProperty" TEXT,"sUserName" TEXT,"sTime" TEXT,"SGuid" TEXT,PRIMARY KEY ("SGuid"));)",
    R"(CREATE TABLE "Tradelog" ("SNo" TEXT,"sStockName" TEXT,"sStockCode" TEXT,"sUserName" TEXT,"sfrequency" TEXT,"sTradeDirect" TEXT,"sDate" TEXT,"sQuantity" TEXT,"sPrice" TEXT,"sCommission" NUMERIC,"sTradeTurnover" TEXT,"sRemain" NUMERIC,"sProfit" NUMERIC,"sProfitRatio" TEXT,"sInterval" TEXT,"sTime" TEXT,"sReason" TEXT,"sPicPath" TEXT,"sGuid" TEXT,"sOther" TEXT,PRIMARY KEY ("sGuid"));)",
    R"(CREATE TABLE "TUser" ("sUserName" TEXT,"sPassWord" TEXT,"Zzc" TEXT,"ddcc" TEXT,"kdcc" TEXT,"ddccj" TEXT,"kdccj" TEXT,"kyzj" TEXT,"dqh" TEXT,"ksh" TEXT,"gpdm" TEXT,"sGuid" TEXT,PRIMARY KEY ("sGuid")); )",
    R"(CREATE TABLE "TBankStock" ("sUserName" TEXT,"sMoneyAccount" TEXT,"Sjyfx" TEXT,"syhye" TEXT,"sTime" TEXT,"sGuid" TEXT,PRIMARY KEY ("sGuid")); )",
};

namespace {

// The account row keeps the data file's path ("gpdm"), written on Windows with "\": the
// account's stock is that file's name without ".TXT".
std::string StockCodeOfSavedFile(const std::string& saved) {
  // Either separator ends the folder part. For example "C:\data\DayData\600000.TXT" gives the name
  // "600000.TXT"; its dot is at 6 and 10 - 6 == 4, so ".TXT" is cut, leaving "600000".
  const size_t slash = saved.find_last_of("/\\");
  std::string name = slash == std::string::npos ? saved : saved.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // Only a dot followed by exactly three characters is tested, in any case, so "a.txt" loses its
  // extension but "a.text" and "a.csv" keep theirs.
  if (dot != std::string::npos && name.size() - dot == 4) {
    std::string ext = name.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".TXT") name.resize(dot);
  }
  return name;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Every number is stored as text with four decimals, so 10000 is written as "10000.0000" and a row
// index of 120 as "120.0000".
std::string Money(double value) { return Format("%.4f", value); }

std::string User(std::string_view user) { return std::string(user); }

constexpr const char* kInsertEquity = R"(INSERT INTO "property" VALUES (?,?,?,?,?);)";

// The equity point: SNo counts every user's points just before the insert.
bool InsertEquityPoint(SqliteDatabase& db, std::string_view user, double assets,
                       std::string& error) {
  // The count covers all users' rows, not only this user's, so with five points already stored the
  // new one gets SNo "5".
  long long sno = 0;
  if (!db.CountRows("select * from property", sno, error)) return false;
  return db.Execute(kInsertEquity,
                    {std::to_string(sno), Money(assets), User(user),
                     LocalTimeText("%Y%m%d%H%M%S"), RowGuid()},
                    error);
}

// Runs `body` inside one transaction: committed when it succeeds, rolled back otherwise.
template <typename Body>
bool InTransaction(SqliteDatabase& db, std::string& error, Body body) {
  // A failed Begin returns without a rollback, since nothing was started. When the body or the
  // commit fails, `error` keeps the reason they set, and the rollback does not overwrite it.
  if (!db.Begin(error)) return false;
  if (!body() || !db.Commit(error)) {
    db.Rollback();
    return false;
  }
  return true;
}

// The account row: updated, or inserted for a user without one.
bool WriteAccountRow(SqliteDatabase& db, std::string_view user, const TGpAcount& account,
                     const Tstock& base, std::string& error) {
  // The order matches ?1 to ?9 in both statements; the user is ?9, used in the update's where
  // clause and as sUserName in the insert, which appends the row guid as ?10.
  const std::vector<std::string> values = {
      Money(account.Cash),     Money(account.LongQty),  Money(account.ShortQty),
      Money(account.LongCost), Money(account.ShortCost), Money(base.CurrentRow),
      base.FileName,           Money(base.StartRow),    User(user)};
  if (!db.Execute("update Tuser set kyzj=?1, ddcc=?2,kdcc=?3,ddccj=?4,kdccj=?5,dqh=?6,"
                  "gpdm=?7,ksh=?8 where susername=?9;",
                  values, error))
    return false;
  // When no row was changed the user has no account row yet, so one is inserted with the same
  // values.
  if (db.Changes() > 0) return true;
  std::vector<std::string> row = values;
  row.push_back(RowGuid());
  return db.Execute(R"(INSERT INTO "TUser" ("kyzj","ddcc","kdcc","ddccj","kdccj","dqh",)"
                    R"("gpdm","ksh","sUserName","sGuid") VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10);)",
                    row, error);
}

// On error file_size sets `ec` and returns the largest unsigned value, which is above zero, so the
// final `!ec` check is what rejects that case.
bool NonEmptyFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 &&
         !ec;
}

// The chart's picture at `jpg`, written beside it first and renamed into place, so a full
// disk leaves no picture rather than a broken one. False with the reason.
bool WritePicture(const ScreenshotWriter& screenshot, const std::filesystem::path& jpg,
                  std::string& reason) {
  std::error_code ec;
  // A failure here is ignored; an unwritable folder shows up as the screenshot failing below.
  std::filesystem::create_directories(jpg.parent_path(), ec);
  // The writer picks the format by the extension, so the temporary name keeps ".jpg".
  const std::filesystem::path part = jpg.parent_path() / (jpg.stem().string() + ".part.jpg");
  if (!screenshot) {
    reason = "没有可截取的图表";
    return false;
  }
  // Whatever the writer left is removed, so no half-written temporary file stays beside the
  // pictures.
  if (!screenshot(part) || !NonEmptyFile(part)) {
    std::filesystem::remove(part, ec);
    reason = "无法写入图片文件（磁盘已满或目录不可写）";
    return false;
  }
  std::filesystem::rename(part, jpg, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    reason = "无法把图片文件移到位（目录不可写）";
    return false;
  }
  return true;
}

}  // namespace

// For example "D:\x\DayData\a.TXT" gives the folder "DayData", compared with kDayDataFolder in
// lower case, so the result is 1. With slash at 0 the second search would start at slash - 1 and
// wrap around, so it starts at 0 instead; the search then finds position 0 itself, which `before
// >= slash` treats as no earlier separator, giving an empty folder and no result.
std::optional<int> SavedDataPeriod(const std::string& saved_path) {
  const size_t slash = saved_path.find_last_of("/\\");
  if (slash == std::string::npos) return std::nullopt;
  const size_t before = saved_path.find_last_of("/\\", slash == 0 ? 0 : slash - 1);
  const size_t start = before == std::string::npos || before >= slash ? 0 : before + 1;
  const std::string folder = Lower(saved_path.substr(start, slash - start));
  if (folder == Lower(kDayDataFolder)) return 1;
  if (folder == Lower(kMinDataFolder)) return 0;
  return std::nullopt;
}

// On success `error` is left as it was. On failure the reason is wrapped, for example
// "保存账户失败：<path>（reason）".
bool JournalStore::Checked(bool ok, const char* action, std::string& error) const {
  if (!ok) error = std::string(action) + "失败：" + DatabasePath().string() + "（" + error + "）";
  return ok;
}

bool JournalStore::CreateIfMissing(std::string& error) const {
  std::error_code ec;
  // A file that already exists is never checked against the schema. An error while testing counts
  // as missing, so creation is tried.
  if (std::filesystem::exists(DatabasePath(), ec)) return true;
  SqliteDatabase db;
  if (!db.Open(DatabasePath(), true, error)) return Checked(false, "创建交易数据库", error);
  bool ok = InTransaction(db, error, [&] {
    for (const char* statement : kJournalSchema)
      if (!db.Execute(statement, {}, error)) return false;
    return true;
  });
  // A file left with only part of the schema is deleted, so the next call starts again from
  // nothing.
  if (!ok) std::filesystem::remove(DatabasePath(), ec);
  return Checked(ok, "创建交易数据库", error);
}

bool JournalStore::UserNames(std::vector<std::string>& names, std::string& error) const {
  SqliteDatabase db;
  QueryResult rows;
  if (!Checked(db.Open(DatabasePath(), false, error) &&
                   db.Query("select * from TUser", {}, rows, error),
               "读取用户列表", error))
    return false;
  names.clear();
  for (size_t i = 0; i < rows.rows.size(); ++i) names.push_back(rows.Value(i, "susername"));
  return true;
}

bool JournalStore::LoadAccount(std::string_view user, TGpAcount& account, Tstock& base,
                               bool& found, std::string& error) const {
  SqliteDatabase db;
  QueryResult rows;
  if (!Checked(db.Open(DatabasePath(), false, error) &&
                   db.Query("select * from TUser where( sUsername=?1)", {User(user)}, rows, error),
               "读取账户", error))
    return false;
  // When no row is found, `base` is left as the caller passed it, and the call still returns true.
  found = !rows.rows.empty();
  if (!found) {
    account.Reset(10000);
    return true;
  }
  auto number = [&](const char* column) { return ParseDecimalOr(rows.Value(0, column)); };
  account.Cash = number("kyzj");
  account.LongQty = number("ddcc");
  account.ShortQty = number("kdcc");
  account.LongCost = number("ddccj");
  account.ShortCost = number("kdccj");
  // The row indices were saved through Money as decimals, so they are parsed back and truncated:
  // "120.0000" gives 120.
  base.StartRow = TruncToInt(number("ksh"));
  base.SetCurrentRow(TruncToInt(number("dqh")));
  base.FileName = rows.Value(0, "gpdm");
  // The stock code is not a column of its own; it comes from the saved data file's name.
  account.StockCode = StockCodeOfSavedFile(base.FileName);
  return true;
}

bool JournalStore::SaveAccount(std::string_view user, const TGpAcount& account,
                               const Tstock& base, std::string& error) const {
  SqliteDatabase db;
  return Checked(db.Open(DatabasePath(), false, error) &&
                     InTransaction(db, error,
                                   [&] { return WriteAccountRow(db, user, account, base, error); }),
                 "保存账户", error);
}

bool JournalStore::RecordTrade(const TradeEntry& trade, const TGpAcount& account,
                               const Tstock& base, const ScreenshotWriter& screenshot,
                               RecordedTrade& recorded, std::string& error) const {
  // One guid names the picture file, and that name goes into the row's sPicPath.
  const std::string pic = RowGuid();
  const std::filesystem::path jpg = root_ / kLogFolder / (pic + ".jpg");
  RecordedTrade result;
  std::string reason;
  result.picture_written = WritePicture(screenshot, jpg, reason);
  if (result.picture_written)
    result.picture_path = std::string(kLogFolder) + "\\" + pic + ".jpg";
  else
    result.picture_error = kPictureNotSavedMessage + jpg.string() + "（" + reason + "）";

  // Any direction containing "买" counts as a buy; kSellDirection does not contain it.
  const bool is_buy = trade.direction.find("买") != std::string::npos;
  SqliteDatabase db;
  const bool ok = db.Open(DatabasePath(), false, error) && InTransaction(db, error, [&] {
    long long sno = 0;
    if (!db.CountRows("select * from Tradelog", sno, error)) return false;
    // Values follow the Tradelog columns in order. The stock code fills both the name and the code
    // columns, sfrequency is empty, and a buy stores profit "0". The last column holds the stamp
    // duty, or the marker "备用" that ReadStatistics counts as zero.
    const std::vector<std::string> row = {
        std::to_string(sno),
        trade.stock_code,
        trade.stock_code,
        trade.user,
        "",
        trade.direction,
        std::to_string(trade.date),
        trade.quantity_text,
        Money(account.Price),
        // Stamp duty is charged with the commission; the spare column keeps it apart.
        Money(account.Commission + account.StampDuty),
        Money(account.LastAmount),
        Money(account.Cash),
        is_buy ? std::string("0") : Money(account.ProfitLoss),
        "0",
        "0",
        LocalTimeText("%Y%m%d %H%M%S"),
        trade.reason,
        result.picture_path,
        RowGuid(),
        account.StampDuty > 0 ? Money(account.StampDuty) : std::string("备用"),
    };
    if (!db.Execute(R"(INSERT INTO "Tradelog" VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,)"
                    R"(?13,?14,?15,?16,?17,?18,?19,?20);)",
                    row, error))
      return false;
    // An equity point is written only for a sale that leaves no long shares, and it carries the
    // account's total assets.
    if (!is_buy && account.LongQty == 0) {
      if (!InsertEquityPoint(db, trade.user, account.TotalAssets, error)) return false;
      result.equity_point_written = true;
    }
    return WriteAccountRow(db, trade.user, account, base, error);
  });
  // When the transaction failed, the picture is removed too. If it was never written, the removal
  // fails quietly into `ec`. `recorded` is assigned only on success.
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(jpg, ec);
    return Checked(false, "写入交易记录", error);
  }
  recorded = result;
  return true;
}

// The user's TUser row is left as it is. The new point's SNo counts only the rows that remain
// after the deletes, so it can be lower than numbers already used.
bool JournalStore::ResetAccount(std::string_view user, double cash, std::string& error) const {
  SqliteDatabase db;
  return Checked(db.Open(DatabasePath(), false, error) && InTransaction(db, error, [&] {
    return db.Execute("delete from property where sUsername=?1", {User(user)}, error) &&
           db.Execute("delete from Tradelog where sUsername=?1", {User(user)}, error) &&
           db.Execute("delete from TBankStock where sUsername=?1", {User(user)}, error) &&
           InsertEquityPoint(db, user, cash, error);
  }), "账户初始化", error);
}

bool JournalStore::ReadJournal(std::string_view user, QueryResult& rows,
                               std::string& error) const {
  SqliteDatabase db;
  return Checked(db.Open(DatabasePath(), false, error) &&
                     db.Query("select * from Tradelog where sUsername=?1;", {User(user)}, rows,
                              error),
                 "读取交易日志", error);
}

bool JournalStore::ReadStatistics(std::string_view user, JournalStatistics& stats,
                                  std::string& error) const {
  SqliteDatabase db;
  QueryResult rows;
  // jyl is the total profit less the total commission. sumstamp adds up every sOther value except
  // the "备用" marker, which counts as zero.
  if (!Checked(db.Open(DatabasePath(), false, error) &&
      db.Query("  SELECT Sum(Tradelog.sProfit) AS sump,  Sum(Tradelog.sCommission  ) AS sumcom,"
                "(Sum(Tradelog.sProfit)-Sum(Tradelog.sCommission))  AS jyl,"
                "Max(Tradelog.sProfit) AS maxp, Min(Tradelog.sProfit) AS minp,"
                "Sum(CASE WHEN sOther<>'备用' THEN CAST(sOther AS REAL) ELSE 0 END) AS sumstamp "
                "FROM Tradelog "
                "where sUsername=?1;",
                {User(user)}, rows, error), "读取交易统计", error))
    return false;
  stats = {rows.Value(0, "sump"), rows.Value(0, "sumcom"), rows.Value(0, "jyl"),
           rows.Value(0, "maxp"), rows.Value(0, "minp"), rows.Value(0, "sumstamp")};
  return true;
}

bool JournalStore::LastBuyDate(std::string_view user, std::string_view code, int& date,
                               std::string& error) const {
  SqliteDatabase db;
  QueryResult rows;
  // Only rows whose direction is exactly kBuyDirection match, and rowid desc with limit 1 takes
  // the most recently inserted of them.
  if (!Checked(db.Open(DatabasePath(), false, error) &&
                   db.Query("select sDate from Tradelog where sUsername=?1 and sStockCode=?2 "
                            "and sTradeDirect=?3 order by rowid desc limit 1;",
                            {User(user), std::string(code), kBuyDirection}, rows, error),
               "读取交易日志", error))
    return false;
  // A value that is not a number also gives 0.
  date = rows.rows.empty() ? 0 : ParseIntOr(rows.Value(0, "sDate"), 0);
  return true;
}

// SNo is a TEXT column, so "10" sorts before "9".
bool JournalStore::ReadEquity(std::string_view user, QueryResult& rows, std::string& error) const {
  SqliteDatabase db;
  return Checked(db.Open(DatabasePath(), false, error) &&
                     db.Query("select * from property where sUsername=?1 order by sNo;",
                              {User(user)}, rows, error),
                 "读取资金曲线", error);
}

}  // namespace vorelin
