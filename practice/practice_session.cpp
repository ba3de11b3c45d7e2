/*
 * Ties one user's practice to a data root. The constructor wires the replay controller to the
 * journal, the stock directory and a settings-save hook. Start then loads in a fixed order:
 * journal, session lock, directory, folders, INI settings, saved account and stock, and only then
 * is the replay shown. Save writes the settings through UpdateConfigFile and the account through
 * the journal, and the replay also calls it through the hook whenever a base-period step leaves
 * the cursor at a multiple of ten. The results pages read the journal into lines, equity points
 * and statistics. The free functions turn a journal line's stored picture path into what the
 * picture window shows.
 */
#include "practice/practice_session.h"

#include <system_error>

#include "common/data_root.h"
#include "common/file_listing.h"
#include "common/ini_file.h"
#include "common/numbers.h"
#include "practice/config_file.h"

namespace vorelin {

// journal_ and replay_ are built from the root parameter. replay_ is declared after journal_ and
// directory_, so the pointers handed to it below refer to members that are already constructed.
PracticeSession::PracticeSession(std::filesystem::path root, std::string user, ChartPort& chart,
                                 MessageSink& messages, ScreenshotWriter screenshot)
    : root_(root),
      user_(std::move(user)),
      messages_(messages),
      journal_(root),
      replay_(root, chart, messages) {
  replay_.SetJournal(&journal_, user_, std::move(screenshot));
  replay_.SetStockDirectory(&directory_);
  ReplayHooks hooks;
  // The hook captures this, so the session must stay at its address while the replay can call it.
  hooks.save_settings = [this] { Save(); };
  replay_.SetHooks(std::move(hooks));
}

bool PracticeSession::ShowError(bool ok, const std::string& error) {
  // The error is shown only on failure, and ok is passed through, so calls read as if
  // (!ShowError(op(error), error)).
  if (!ok) messages_.Show(error);
  return ok;
}

std::string SessionBusyMessage(const std::string& user, const std::filesystem::path& root) {
  return "用户“" + user + "”已在另一个训练窗口中使用数据目录 " + root.string() +
         "：同一用户不能同时进行两场训练，请先关闭另一个窗口。";
}

bool PracticeSession::Start() {
  std::string error;
  if (!ShowError(journal_.CreateIfMissing(error), error)) return false;
  bool busy = false;
  // An empty user takes no lock and, below, loads no settings or account: only the journal, the
  // directory and the folders are prepared.
  if (!user_.empty() && !lock_.Acquire(root_, user_, busy, error)) {
    // busy tells another holder of the lock apart from a failure to take it.
    messages_.Show(busy ? SessionBusyMessage(user_, root_) : error);
    return false;
  }
  directory_.Load(root_ / "winbase.dat");
  std::error_code ec;
  // Folder creation errors are caught in ec and do not stop the start.
  for (const char* folder : {kLogFolder, kPicFolder, kDayDataFolder, kMinDataFolder,
                             kExportFolder, kTickFolder, kFenbiFolder})
    std::filesystem::create_directories(root_ / folder, ec);
  if (user_.empty()) return true;

  IniFile ini;
  // An unreadable settings file is reported but not fatal: the user's values come from whatever
  // ReadUserSettings makes of the keys it lacks.
  if (!ini.Load(ConfigPath(), &error))
    messages_.Show(kUnreadableSettingsMessage + ConfigPath().string() + "（" + error + "）");
  // A user the settings file does not know yet starts on day data, which the window shows,
  // when there is any; minute data otherwise.
  const bool new_user = !ini.HasKey(user_, kStockCodeKey);
  const bool day_data = new_user && !ListFiles(root_ / kDayDataFolder / "", "*.txt", true).empty();
  // Period is set before PickRandomStock so that the random default code comes from the day
  // folder. It is set again after ReadUserSettings, because that call replaces all of Boxes.
  if (day_data) replay_.Boxes.Period = 1;
  const std::string default_code = replay_.PickRandomStock();
  replay_.Boxes = ReadUserSettings(ini, user_, default_code);
  if (day_data) replay_.Boxes.Period = 1;
  replay_.Reasons().Read(ini, user_);
  replay_.SetPlaySpeed(replay_.Boxes.PlaySpeed);

  bool found = false;
  // found tells whether the journal held an account for the user; the first-session choice below
  // depends on it.
  if (!ShowError(journal_.LoadAccount(user_, replay_.Account(), replay_.Base(), found, error),
                 error))
    return false;
  // Shares held belong to the account's stock and the series they were bought on, whatever
  // code and period the settings name.
  const TGpAcount& account = replay_.Account();
  if (account.LongQty != 0 && !account.StockCode.empty()) {
    replay_.Boxes.StockCode = account.StockCode;
    // The period is applied only when the saved file name yields one; otherwise the settings'
    // period stays.
    if (const std::optional<int> period = SavedDataPeriod(replay_.Base().FileName))
      replay_.Boxes.Period = *period;
  }
  // ApplyStockCode also sets the fee rates from the now-final Boxes.
  replay_.ApplyStockCode(replay_.Boxes.StockCode);
  if (account.LongQty != 0) {
    int bought = 0;
    if (!ShowError(journal_.LastBuyDate(user_, account.StockCode, bought, error), error))
      return false;
    // The last buy's date lets a later sale keep at least that date, even in a data file that was
    // shortened since.
    replay_.SetPositionDate(bought);
  }
  // The first session opens like '随机训练', with history enough to read the chart.
  first_session_ = day_data && !found && replay_.LoadRandomWindow(kFirstSessionHistory);
  // A first session already revealed its window in LoadRandomWindow, so OpenStock is skipped. If
  // that load failed, OpenStock runs with the settings' code instead.
  if (first_session_) {
    started_ = true;
    return true;
  }
  replay_.OpenStock();
  started_ = true;
  return true;
}

bool PracticeSession::Save() {
  // SettingsToSave puts the account's open stock code in place of whatever the box holds.
  const UserSettings settings = replay_.SettingsToSave();
  const ReasonHistory& reasons = replay_.Reasons();
  const bool settings_saved = UpdateConfigFile(
      root_,
      [&](IniFile& ini, std::string* error) {
        // Settings and trade reasons are written to the same IniFile within one UpdateConfigFile
        // call, so that call reports a failure of either.
        return WriteUserSettings(ini, user_, settings, error) && reasons.Write(ini, user_, error);
      },
      messages_);
  // The account is saved even when the settings file refuses.
  std::string error;
  const bool account_saved =
      ShowError(journal_.SaveAccount(user_, replay_.Account(), replay_.Base(), error), error);
  return settings_saved && account_saved;
}

void PracticeSession::SaveSettingsClick() {
  if (Save()) messages_.Show(kSettingsSavedMessage);
}

bool PracticeSession::CapitalChanged(const std::string& text) {
  // Boxes takes the new capital even when the write fails, so the running session uses it while
  // the file keeps the old value.
  replay_.Boxes.InitialCapital = text;
  return UpdateConfigFile(
      root_, [&](IniFile& ini, std::string* error) { return WriteInitialCapital(ini, user_, text, error); },
      messages_);
}

bool PracticeSession::ResetAccount() {
  if (!messages_.Ask(kResetWarning)) return false;
  ReplayController& r = replay_;
  // Capital text that does not parse gives 10000.
  const double cash = ParseDecimalOr(r.Boxes.InitialCapital, 10000);
  r.Account().Reset(cash);
  r.QuantityBox.clear();
  r.ApplyStockCode(r.PickRandomStock());
  r.Boxes.StartRow = "1";
  std::error_code ec;
  const std::filesystem::path path = r.DataFilePath();
  // A random window loads only when the newly picked stock's data file exists.
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) r.LoadRandomWindow();
  std::string error;
  // The in-memory account is already reset when the journal is asked; a journal failure is shown
  // and returns false.
  if (!ShowError(journal_.ResetAccount(user_, cash, error), error)) return false;
  messages_.Show(kResetDoneMessage);
  return true;
}

bool PracticeSession::ConfirmClose() {
  if (!started_) return true;
  // holding picks the question that mentions an open position.
  const bool holding = replay_.Account().LongQty > 0;
  if (!messages_.Ask(holding ? kCloseWithPositionQuestion : kCloseQuestion)) return false;
  // Save's result is not checked: once the user agreed, the window closes, and any save error has
  // already been shown.
  Save();
  return true;
}

bool PracticeSession::JournalPage(std::vector<JournalLine>& lines, std::string& statistics) {
  QueryResult rows;
  std::string error;
  if (!ShowError(journal_.ReadJournal(user_, rows, error), error)) return false;
  lines = BuildJournalLines(rows);
  MaskNewestLines(lines, replay_.MaskedJournalRows());
  // With no lines, statistics is left untouched and the statistics queries are not made.
  if (lines.empty()) return true;
  JournalStatistics stats;
  QueryResult equity;
  if (!ShowError(journal_.ReadStatistics(user_, stats, error), error) ||
      !ShowError(journal_.ReadEquity(user_, equity, error), error))
    return false;
  // Capital text that does not parse gives 0 for the trader figures.
  const TraderStatistics extra =
      ComputeTraderStatistics(lines, BuildEquityPoints(equity),
                              ParseDecimalOr(replay_.Boxes.InitialCapital, 0),
                              replay_.Account().TotalAssets);
  UseRoundTripExtremes(stats, extra);
  // The journal statistics and the trader figures are joined by a CRLF line break.
  statistics = StatisticsText(lines.size(), stats) + "\r\n" + TraderStatisticsText(extra);
  return true;
}

bool PracticeSession::EquityPage(std::vector<EquityPoint>& points) {
  QueryResult rows;
  std::string error;
  if (!ShowError(journal_.ReadEquity(user_, rows, error), error)) return false;
  points = BuildEquityPoints(rows);
  return true;
}

bool PracticeSession::ExportClick() {
  std::vector<JournalLine> lines;
  std::string unused;
  // JournalPage has already shown any read error; its statistics text is not part of the export.
  if (!JournalPage(lines, unused)) return false;
  std::filesystem::path written;
  if (!ExportJournal(root_, user_, lines, written)) {
    messages_.Show("日志导出失败：" + (root_ / kExportFolder).string());
    return false;
  }
  messages_.Show(kExportedMessage + written.string());
  return true;
}

std::filesystem::path JournalPicturePath(const std::filesystem::path& root,
                                         const std::string& pic_path) {
  std::string relative = pic_path;
  // Backslashes become slashes, so a stored pic\a.bmp under root /data resolves to
  // /data/pic/a.bmp.
  for (char& c : relative)
    if (c == '\\') c = '/';
  return root / relative;
}

PictureWindowView LookupJournalPicture(const std::filesystem::path& root,
                                       const std::string& pic_path, const std::string& reason) {
  PictureWindowView view;
  // An empty reason or the default reason adds no reason line.
  if (!reason.empty() && reason != kDefaultReason) view.reason_line = "交易理由：" + reason;
  view.picture = JournalPicturePath(root, pic_path);
  std::error_code ec;
  // An empty stored path counts as missing; otherwise the file must exist as a regular file.
  view.found = !pic_path.empty() && std::filesystem::is_regular_file(view.picture, ec);
  // A found picture puts its full path in the caption; a missing one keeps the fixed window
  // caption.
  view.caption = view.found ? view.picture.string() : std::string(kPictureWindowCaption);
  return view;
}

}  // namespace vorelin
