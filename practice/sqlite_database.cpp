/*
 * Wraps one sqlite3 connection. Statement prepares a statement, binds text parameters from ?1 on,
 * and finalizes it when it goes out of scope; Execute, Query and CountRows each build one. Query
 * picks a read rule per column from its declared type, and for columns without one it uses the
 * storage type seen in the first row. Every failure goes through Failure, which records the result
 * code for ErrorCode and maps it to a Chinese reason with DatabaseReason. Begin, Commit and
 * Rollback are plain Execute calls.
 */
#include "practice/sqlite_database.h"

#include <sqlite3.h>

#include <cctype>

#include "common/format.h"

namespace vorelin {
namespace {

enum class ReadAs { kInteger, kNumber, kText, kByValue };

// The declared type is matched whole after upper-casing, so "BIGINT" or "DECIMAL(10,2)" read as
// text; a null declared type, as for an expression column, reads by value.
ReadAs ReadRuleFor(const char* declared) {
  if (!declared) return ReadAs::kByValue;
  std::string type;
  for (const char* p = declared; *p; ++p) type += static_cast<char>(std::toupper(*p));
  if (type == "INTEGER" || type == "INT" || type == "BOOLEAN") return ReadAs::kInteger;
  if (type == "NUMERIC" || type == "FLOAT" || type == "DOUBLE" || type == "REAL")
    return ReadAs::kNumber;
  return ReadAs::kText;
}

std::string TextOf(sqlite3_stmt* stmt, int i) {
  // The text is fetched before the byte count, so the count matches the text form and embedded
  // zero bytes are kept.
  const unsigned char* text = sqlite3_column_text(stmt, i);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<size_t>(sqlite3_column_bytes(stmt, i)))
              : std::string();
}

// A value read by its own storage type: integers as integer text, floats with two decimals.
std::string ByStorage(sqlite3_stmt* stmt, int i, int type) {
  switch (type) {
    // Used for NUMERIC-like columns, so a stored integer comes back as integer text and a stored
    // float as, e.g., "3.14".
    case SQLITE_INTEGER: return Format("%lld", static_cast<long long>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return Format("%.2f", sqlite3_column_double(stmt, i));
    case SQLITE_NULL: return {};
    default: return TextOf(stmt, i);
  }
}

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql) {
    // On a prepare failure stmt_ stays null, and callers check get() before use.
    sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  }
  // Finalizing a null statement does nothing.
  ~Statement() { sqlite3_finalize(stmt_); }
  sqlite3_stmt* get() const { return stmt_; }

  bool Bind(const std::vector<std::string>& params) {
    for (size_t i = 0; i < params.size(); ++i) {
      // SQLITE_TRANSIENT makes SQLite copy each text, so `params` need not outlive the step.
      if (sqlite3_bind_text(stmt_, static_cast<int>(i + 1), params[i].data(),
                            static_cast<int>(params[i].size()), SQLITE_TRANSIENT) != SQLITE_OK)
        return false;
    }
    return true;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

// Compares ASCII letters case-insensitively and returns the first matching column, or -1 when none
// matches.
int QueryResult::ColumnIndex(std::string_view name) const {
  for (size_t c = 0; c < columns.size(); ++c) {
    const std::string& col = columns[c];
    if (col.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < col.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(col[i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    if (same) return static_cast<int>(c);
  }
  return -1;
}

std::string QueryResult::Value(size_t row, std::string_view name) const {
  int c = ColumnIndex(name);
  // A missing column or a row past the end gives empty text rather than an error.
  if (c < 0 || row >= rows.size()) return {};
  return rows[row][static_cast<size_t>(c)];
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

std::string DatabaseReason(int code, const std::string& raw) {
  // Masking to the low byte maps extended codes to their primary code, e.g. an SQLITE_IOERR_*
  // variant to SQLITE_IOERR.
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "数据库正被其他程序使用，已锁定";
    case SQLITE_NOTADB: return "文件不是交易数据库";
    case SQLITE_CORRUPT: return "数据库文件已损坏";
    case SQLITE_FULL: return "磁盘已满";
    case SQLITE_READONLY: return "文件或目录只读，不能写入";
    case SQLITE_IOERR: return "读写文件出错";
    case SQLITE_CANTOPEN: return "文件不存在或无法打开";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "没有访问权限";
    case SQLITE_NOMEM: return "内存不足";
    case SQLITE_CONSTRAINT: return "数据库拒绝了这条记录（" + raw + "）";
    default: return "数据库出错（" + raw + "）";
  }
}

std::string SqliteDatabase::Failure(int code) {
  error_code_ = code;
  // Without a connection, SQLite's generic text for the code is used.
  return DatabaseReason(code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
}

bool SqliteDatabase::Open(const std::filesystem::path& path, bool create, std::string& error) {
  int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  // sqlite3_open_v2 may allocate a handle even when it fails, so it is closed and cleared before
  // returning.
  if (const int rc = sqlite3_open_v2(path.string().c_str(), &db_, flags, nullptr);
      rc != SQLITE_OK) {
    error = Failure(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  // Waits up to 2000 ms for another program's lock before a step fails with SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 2000);
  return true;
}

bool SqliteDatabase::Execute(std::string_view sql, const std::vector<std::string>& params,
                             std::string& error) {
  Statement stmt(db_, sql);
  if (!stmt.get() || !stmt.Bind(params)) {
    error = Failure(sqlite3_errcode(db_));
    return false;
  }
  int rc;
  // Any rows the statement returns are stepped through and discarded.
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    error = Failure(rc);
    return false;
  }
  return true;
}

bool SqliteDatabase::Query(std::string_view sql, const std::vector<std::string>& params,
                           QueryResult& result, std::string& error) {
  Statement stmt(db_, sql);
  if (!stmt.get() || !stmt.Bind(params)) {
    error = Failure(sqlite3_errcode(db_));
    return false;
  }
  QueryResult out;
  const int n = sqlite3_column_count(stmt.get());
  std::vector<ReadAs> rules;
  // Filled only while the first row is read; every later row of a by-value column follows that
  // first type, so a later float 2.5 under an integer first value reads as "2".
  std::vector<int> first_row_types;
  for (int i = 0; i < n; ++i) {
    out.columns.emplace_back(sqlite3_column_name(stmt.get(), i));
    rules.push_back(ReadRuleFor(sqlite3_column_decltype(stmt.get(), i)));
  }
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < n; ++i) {
      const int type = sqlite3_column_type(stmt.get(), i);
      if (out.rows.empty()) first_row_types.push_back(type);
      switch (rules[i]) {
        case ReadAs::kInteger:
          row.push_back(type == SQLITE_NULL ? std::string()
                                            : Format("%lld", static_cast<long long>(
                                                                 sqlite3_column_int64(stmt.get(), i))));
          break;
        case ReadAs::kNumber: row.push_back(ByStorage(stmt.get(), i, type)); break;
        case ReadAs::kText: row.push_back(TextOf(stmt.get(), i)); break;
        case ReadAs::kByValue: {
          const int first = first_row_types[i];
          if (type == SQLITE_NULL) row.emplace_back();
          else if (first == SQLITE_INTEGER)
            row.push_back(Format("%lld", static_cast<long long>(sqlite3_column_int64(stmt.get(), i))));
          else if (first == SQLITE_FLOAT)
            row.push_back(Format("%.2f", sqlite3_column_double(stmt.get(), i)));
          else
            row.push_back(TextOf(stmt.get(), i));
          break;
        }
      }
    }
    out.rows.push_back(std::move(row));
  }
  // A failure after some rows leaves `result` untouched.
  if (rc != SQLITE_DONE) {
    error = Failure(rc);
    return false;
  }
  result = std::move(out);
  return true;
}

// Counts by stepping every row, and takes no parameters.
bool SqliteDatabase::CountRows(std::string_view sql, long long& count, std::string& error) {
  Statement stmt(db_, sql);
  if (!stmt.get()) {
    error = Failure(sqlite3_errcode(db_));
    return false;
  }
  long long n = 0;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) ++n;
  if (rc != SQLITE_DONE) {
    error = Failure(rc);
    return false;
  }
  count = n;
  return true;
}

// This is SQLite's count for the connection's most recent completed INSERT, UPDATE or DELETE.
int SqliteDatabase::Changes() const { return sqlite3_changes(db_); }

void SqliteDatabase::Rollback() {
  std::string ignored;
  // The reason is dropped, but Failure still records the result code for ErrorCode.
  Execute("ROLLBACK", {}, ignored);
}

}  // namespace vorelin
