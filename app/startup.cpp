/*
 * Startup steps that come before the main window: a display check, a data folder with default
 * formulas and sample bars, and a login link. The link's port comes from local_server_ when
 * EnsureRunning succeeds. LogIn then runs the login dialog over that link.
 */
#include "app/startup.h"

#include <cstdlib>
#include <system_error>

#include "app/login_dialog.h"
#include "common/data_root.h"
#include "common/ini_file.h"
#include "formula_library/formula_store.h"
#include "practice/multi_period.h"
#include "practice/settings.h"
#include "tools/vorelin-sample/sample_market.h"

namespace vorelin {

// Only presence is tested: any of the three, set and non-empty, counts as a display.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// `error` must be non-null. A failing multi-period formula is ignored, while a failing formula
// store stops here. Sample bars are written only when neither data folder exists.
bool PrepareDataRoot(const std::filesystem::path& root, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  if (!std::filesystem::is_directory(root, ec)) {
    *error = "无法创建数据目录：" + root.string();
    return false;
  }
  // A root that cannot take it still works: the small charts keep their built-in formula.
  WriteDefaultMultiPeriodFormula(root, nullptr);
  if (!FormulaStore::CreateWithDefaults(FormulaStore::PathIn(root), *error)) return false;
  if (std::filesystem::exists(root / kDayDataFolder, ec) ||
      std::filesystem::exists(root / kMinDataFolder, ec))
    return true;
  std::string why;
  if (WriteSampleMarket(root, why)) return true;
  *error = "无法写入示例行情：" + why;
  return false;
}

TrainerStartup::TrainerStartup(std::filesystem::path root, MessageSink& messages)
    : root_(std::move(root)), messages_(messages) {
  IniFile ini;
  ini.Load(root_ / kConfigFileName);
  const SystemSettings system = ReadSystemSettings(ini);
  std::string error;
  int port = system.LoginPort;
  // On failure the error is shown and the configured port kept; on success the port is whatever
  // local_server_ reports.
  if (local_server_.EnsureRunning(system.LoginHost, system.LoginPort, root_, &error)) {
    port = local_server_.Port();
    if (!local_server_.Notice().empty()) messages_.Show(local_server_.Notice());
  } else {
    messages_.Show(error);
  }
  LoginServerAddress address;
  address.host = system.LoginHost;
  address.fallback_ipv4 = system.LoginHost;
  address.port = port;
  link_ = std::make_unique<QtLoginLink>(address);
}

std::string TrainerStartup::LogIn() {
  TFrmLogin login(root_, *link_, messages_);
  // A cancelled dialog, or one with no user set, yields an empty name.
  if (login.exec() != QDialog::Accepted || !login.User().IsSet()) return {};
  return login.User().Name();
}

}  // namespace vorelin
