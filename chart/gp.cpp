// The chart control: creation, properties, feeding data and loading formulas.
#include "chart/gp.h"

#include <algorithm>

#include "chart/quote_blocks.h"
#include "common/file_names.h"

namespace vorelin {

namespace {
// Stands in for the window of a chart drawn offscreen: no focus, no dialogs, nothing shown.
ChartHost& WindowlessHost() {
  // Only ShowBuffer is overridden, and as a no-op, so a finished repaint of an offscreen chart is
  // dropped rather than shown.
  struct Windowless final : ChartHost {
    void ShowBuffer(const Canvas&) override {}
  };
  // One function-local static serves every chart built without a host, and it lives until program
  // exit, so host_ may point at it from any TGP.
  static Windowless host;
  return host;
}
}  // namespace

// A null host falls back to the windowless one, so host_ is never null afterwards. Each pane
// factory call gets the first pane of its group as its argument, or null for that first pane
// itself.
TGP::TGP(int width, int height, CanvasFactory canvases, PaneFormulaFactory formulas,
         const IndicatorLibrary& library, ChartHost* host)
    : width_(width), height_(height), canvases_(std::move(canvases)), library_(library),
      host_(host != nullptr ? host : &WindowlessHost()),
      blocks_(std::make_unique<ChartBlocks>()), previous_width_(width) {
  // fs_panes_[0] must exist before fs_panes_[1] is made, because its pointer is the second call's
  // argument.
  fs_panes_[0] = formulas(nullptr);
  fs_panes_[1] = formulas(fs_panes_[0].get());
  // Only the two time-sharing panes opt out here; SetQuanStyle later applies its adjustment
  // through panes_[0].
  for (auto& pane : fs_panes_) pane->ExcludeFromAdjustment();
  panes_[0] = formulas(nullptr);
  // Every k-line pane after the first receives panes_[0], so the price pane has to be created
  // before this loop.
  for (int i = 1; i < kPaneCount; ++i) panes_[static_cast<size_t>(i)] = formulas(panes_[0].get());

  // The time-sharing price pane has a right axis. The volume pane below it has no title and
  // carries the bottom axis.
  PaneFlags& fs_price = fs_flags_[0];
  fs_price.price_pane = true;
  fs_price.right_axis = true;
  PaneFlags& fs_volume = fs_flags_[1];
  fs_volume.title = false;
  fs_volume.right_axis = true;
  fs_volume.bottom_axis = true;
  // Every k-line pane starts on the daily period, both in its flags and in its formula's period
  // code; SetZhouQi later changes the two together.
  for (int i = 0; i < kPaneCount; ++i) {
    PaneFlags& flags = kline_flags_[static_cast<size_t>(i)];
    flags.time_sharing = false;
    flags.period = TWeekStyle::wsDay;
    panes_[static_cast<size_t>(i)]->SetPeriodCode(static_cast<int>(TWeekStyle::wsDay));
  }
  // Pane 0 is the price pane: right axis only, and it starts with the selection mark. The bottom
  // axis starts on pane 2.
  kline_flags_[0].price_pane = true;
  kline_flags_[0].left_axis = false;
  kline_flags_[0].right_axis = true;
  kline_flags_[0].selected = true;
  kline_flags_[2].bottom_axis = true;
  // Week holds the period's display name. SetZhouQi replaces it, and ClearData empties it.
  Week = PeriodName(TWeekStyle::wsDay);
  // All panes share the single ChartBlocks owned by blocks_. ClearData resets it in place, so
  // these pointers stay valid.
  for (auto& pane : fs_panes_) pane->AttachBlocks(blocks_.get());
  for (auto& pane : panes_) pane->AttachBlocks(blocks_.get());

  // The first three tab names are fixed, and the names from library category 1 follow them.
  // Library indicators therefore begin at tab index 3.
  tab_names_ = {"指标", "全部", "高级"};
  for (const std::string& name : library_.Names(1)) tab_names_.push_back(name);
  // The menu is built once, from the tab list as it stands at this point.
  menu_ = BuildChartMenu(tab_names_);

  // An empty text leaves the pane without a formula. The compile result is ignored and the file
  // name is set either way. Unlike LoadIndicator, nothing is reported to OnError and nothing is
  // marked dirty.
  auto load = [this](PaneFormula& pane, const std::string& name) {
    const std::string text = library_.FormulaText(name);
    if (text.empty()) return;
    pane.CompileText(text);  // without data the run fails quietly; the program stays
    pane.SetFileName(SafeFileName(name + ".Wfc"));
  };
  load(*fs_panes_[0], "Fs");
  load(*fs_panes_[1], "fsvol");
  load(*panes_[0], "MA");
  load(*panes_[1], "vol");
  // Pane i takes tab i+1. For example, pane 2 gets tab 3, the first library name, and pane 3 gets
  // tab 4. Panes beyond the end of the list keep no formula.
  for (int i = 2; i < kPaneCount; ++i) {
    const size_t tab = static_cast<size_t>(i) + 1;
    if (tab < tab_names_.size()) load(*panes_[static_cast<size_t>(i)], tab_names_[tab]);
  }
}

TGP::~TGP() = default;

void TGP::MarkDirty() {
  // The old state is read before dirty_ is set, so only a clean-to-dirty change asks the host to
  // repaint.
  const bool was_dirty = dirty_;
  dirty_ = true;
  // While the update lock is held, only dirty_ records the change. EndUpdate releases the lock and
  // paints once if anything changed.
  if (update_lock_) return;
  // The view moves as if each change had been painted at once (an append shows the newest
  // bars even when a resize came before it); only the drawing waits for the host.
  SettleLayout();
  // One request per clean-to-dirty change: the host paints once for everything after it.
  if (!was_dirty) host_->RequestRepaint();
}

// Without an OnError handler the pane's error text is dropped.
void TGP::ReportError(PaneFormula& pane) {
  if (OnError) OnError(pane.ErrorText());
}

// Hidden k-line panes beyond tech_windows_ are included, so a pane shown later already carries the
// setting. Both time-sharing panes are included as well.
void TGP::ForAllFlags(const std::function<void(PaneFlags&)>& change) {
  for (PaneFlags& flags : kline_flags_) change(flags);
  for (PaneFlags& flags : fs_flags_) change(flags);
}

// Only the first tech_windows_ panes run. SetTechWindows runs the others when it shows them.
void TGP::RerunShownPanes() {
  for (int i = 0; i < tech_windows_; ++i) {
    PaneFormula& pane = *panes_[static_cast<size_t>(i)];
    if (!pane.Run()) ReportError(pane);
  }
}

void TGP::RerunTimeSharing() {
  for (auto& pane : fs_panes_) {
    if (!pane->Run()) ReportError(*pane);
  }
}

void TGP::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  // A zero height for the time-sharing price pane means the panes have not been split yet. With
  // fewer than two tech windows, the price pane then takes the whole height.
  if (fs_heights_[0] == 0) {
    DefaultSplit();
    if (tech_windows_ < 2) fs_heights_[0] = height_;
  } else {
    ProportionalRefit();
    // Example: heights of 300 and 100 resized to 600 give a ratio of 1.5, so the panes become 450
    // and 150. The max keeps the divisor at least 1.
    const double ratio = static_cast<double>(height_) / std::max(fs_heights_[0] + fs_heights_[1], 1);
    fs_heights_[0] = static_cast<int>(fs_heights_[0] * ratio);
    // The volume pane takes the remainder, so the two heights always add up to height_ despite
    // truncation.
    fs_heights_[1] = height_ - fs_heights_[0];
  }
  MarkDirty();
}

void TGP::SetTechWindows(int value) {
  // Accepts 1 … kPaneCount and ignores an unchanged count. The old selection mark and the old last
  // pane's bottom axis are cleared before the count changes.
  if (value > kPaneCount || value < 1 || value == tech_windows_) return;
  kline_flags_[static_cast<size_t>(selected_)].selected = false;
  kline_flags_[static_cast<size_t>(tech_windows_ - 1)].bottom_axis = false;
  // Panes newly shown run their formulas now, because RerunShownPanes skipped them while they were
  // hidden.
  for (int i = tech_windows_; i < value; ++i) {
    PaneFormula& pane = *panes_[static_cast<size_t>(i)];
    if (!pane.Run()) ReportError(pane);
  }
  tech_windows_ = value;
  if (show_bottom_) kline_flags_[static_cast<size_t>(value - 1)].bottom_axis = true;
  // When the count shrinks below the selected pane, the selection moves to the new last pane.
  if (selected_ > value - 1) selected_ = value - 1;
  kline_flags_[static_cast<size_t>(selected_)].selected = true;
  DefaultSplit();
  MarkDirty();
}

void TGP::SetLeftBar(int value) {
  // Accepts 1 … BarCount()-1 only. AddValue and SetSeries write left_bar_ directly, outside this
  // range.
  if (value <= 0 || value >= panes_[0]->BarCount()) return;
  left_bar_ = value;
  MarkDirty();
}

void TGP::SetScale(int value) {
  if (value <= 1) return;
  scale_ = value;
  MarkDirty();
}

// SetPrevClose writes the same value into every flag set, so reading pane 0 is enough.
double TGP::PrevClose() const { return kline_flags_[0].prev_close; }

void TGP::SetPrevClose(double value) {
  ForAllFlags([value](PaneFlags& f) { f.prev_close = value; });
  MarkDirty();
}

// SetHigh sets every pane, but the menu can toggle a single pane. The answer therefore comes from
// the selected pane of the view on show.
bool TGP::High() const {
  return show_fs_ ? fs_flags_[static_cast<size_t>(fs_selected_)].high_definition
                  : kline_flags_[static_cast<size_t>(selected_)].high_definition;
}

void TGP::SetHigh(bool value) {
  ForAllFlags([value](PaneFlags& f) { f.high_definition = value; });
  MarkDirty();
}

void TGP::SetZhouQi(TWeekStyle value) {
  Week = PeriodName(value);
  ForAllFlags([value](PaneFlags& f) { f.period = value; });
  for (auto& pane : panes_) pane->SetPeriodCode(static_cast<int>(value));
  for (auto& pane : fs_panes_) pane->SetPeriodCode(static_cast<int>(value));
  MarkDirty();
}

void TGP::SetQuanStyle(TQuanStyle value) {
  // Only k-line flags change, and the adjustment goes to panes_[0]. Then all k-line panes rerun,
  // hidden ones included, unlike RerunShownPanes. In the time-sharing view, SetShowFs switches
  // back to the k-line view and does the marking.
  for (PaneFlags& f : kline_flags_) f.quan = value;
  panes_[0]->SetAdjustment(static_cast<int>(value));
  for (auto& pane : panes_) {
    if (!pane->Run()) ReportError(*pane);
  }
  if (show_fs_) {
    SetShowFs(false);
  } else {
    MarkDirty();
  }
}

void TGP::SetShowFs(bool value) {
  show_fs_ = value;
  host_->SetPointer(PointerShape::kDefault);
  // The info window's height follows the view, but only while the window is open.
  if (info_shown_) host_->SetInfoWindowHeight(value ? 115 : 215);
  MarkDirty();
}

void TGP::SetShowCursor(bool value) {
  if (!value) {
    if (info_shown_) host_->HideInfoWindow();
    info_shown_ = false;
    // {-1,-1} is the position with no cursor; repaint passes -1 to the panes for it.
    cursor_ = {-1, -1};
  } else if (!info_shown_) {
    ShowInfoWindow(false);
  }
  ForAllFlags([value](PaneFlags& f) { f.cursor = value; });
  MarkDirty();
}

void TGP::SetShowTab(bool value) {
  // The early return avoids another ProportionalRefit, which truncates the pane heights each time
  // it runs.
  if (value == show_tab_) return;
  show_tab_ = value;
  ProportionalRefit();
  MarkDirty();
}

void TGP::SetShowTop(bool value) {
  show_top_ = value;
  kline_flags_[0].title = value;
  fs_flags_[0].title = value;
  MarkDirty();
}

void TGP::SetShowBottom(bool value) {
  show_bottom_ = value;
  // The bottom axis belongs to the last shown k-line pane and to the time-sharing volume pane.
  kline_flags_[static_cast<size_t>(tech_windows_ - 1)].bottom_axis = value;
  fs_flags_[1].bottom_axis = value;
  MarkDirty();
}

void TGP::SetShowLeft(bool value) {
  show_left_ = value;
  // Only the shown panes change. A pane shown later by SetTechWindows keeps its earlier value.
  for (int i = 0; i < tech_windows_; ++i) kline_flags_[static_cast<size_t>(i)].left_axis = value;
  MarkDirty();
}

void TGP::SetShowRight(bool value) {
  show_right_ = value;
  for (int i = 0; i < tech_windows_; ++i) kline_flags_[static_cast<size_t>(i)].right_axis = value;
  MarkDirty();
}

void TGP::SetShowBoard(bool value) {
  show_board_ = value;
  MarkDirty();
}

void TGP::SetBoradWidth(int value) {
  board_width_ = value;
  MarkDirty();
}

void TGP::SetShowHighLow(bool value) {
  ForAllFlags([value](PaneFlags& f) { f.high_low = value; });
  MarkDirty();
}

void TGP::SetShowBar3d(bool value) {
  ForAllFlags([value](PaneFlags& f) { f.bar3d = value; });
  MarkDirty();
}

void TGP::SetShowCurWindow(bool value) {
  ForAllFlags([value](PaneFlags& f) { f.highlight_selected = value; });
  MarkDirty();
}

void TGP::SetZiXuan(bool value) {
  zixuan_ = value;
  MarkDirty();
}

void TGP::SetKStyle(TKStyple value) {
  ForAllFlags([value](PaneFlags& f) { f.kstyle = value; });
  MarkDirty();
}

void TGP::SetLineColor(Colour value) {
  ForAllFlags([value](PaneFlags& f) { f.frame_colour = value; });
  MarkDirty();
}

void TGP::SetFillColor(Colour value) {
  style_.fill_colour = value;
  MarkDirty();
}

void TGP::SetFillStyle(BackStyle value) {
  style_.fill_style = value;
  MarkDirty();
}

void TGP::SetColor(Colour value) {
  style_.background = value;
  MarkDirty();
}

void TGP::SetChartFont(const Font& font) {
  style_.font = font;
  MarkDirty();
}

void TGP::SetFsAll(bool value) {
  // Only the time-sharing price pane takes this setting, whereas SetFsFull sets both time-sharing
  // panes.
  fs_flags_[0].fs_all = value;
  MarkDirty();
}

void TGP::SetFsFull(bool value) {
  fs_flags_[0].fs_full = value;
  fs_flags_[1].fs_full = value;
  MarkDirty();
}

void TGP::SetPR10(bool value) {
  fs_flags_[0].pr10 = value;
  MarkDirty();
}

void TGP::SetFsRow(int value) {
  for (PaneFlags& f : fs_flags_) f.fs_row = value;
  MarkDirty();
}

void TGP::SetFsCol(int value) {
  for (PaneFlags& f : fs_flags_) f.fs_col = value;
  MarkDirty();
}

void TGP::SelectPane(int index) {
  // Only a shown pane can be selected. Out-of-range indices are ignored.
  if (index < 0 || index >= tech_windows_) return;
  kline_flags_[static_cast<size_t>(selected_)].selected = false;
  selected_ = index;
  kline_flags_[static_cast<size_t>(selected_)].selected = true;
  MarkDirty();
}

void TGP::AddValue(const std::string& name, bool append, bool recalculate, double value) {
  // Raw values go to panes_[0] only. With recalculate set, left_bar_ moves to BarCount()+1 and the
  // shown panes rerun. The repaint waits if the time-sharing view is on show.
  panes_[0]->PushRawValue(name, value, append);
  if (!recalculate) return;
  left_bar_ = panes_[0]->BarCount() + 1;
  RerunShownPanes();
  if (!show_fs_) MarkDirty();
}

void TGP::AppendBar(double date, double time, double open, double high, double low, double close,
                    double amount, double vol) {
  // Only the last call, for vol, recalculates. The panes therefore run once per bar, after all
  // eight fields are in, and vol must stay last.
  AddValue("date", true, false, date);
  AddValue("time", true, false, time);
  AddValue("high", true, false, high);
  AddValue("low", true, false, low);
  AddValue("open", true, false, open);
  AddValue("close", true, false, close);
  AddValue("Amount", true, false, amount);
  AddValue("vol", true, true, vol);
}

void TGP::AddFsValue(const std::string& name, bool append, bool recalculate, double value) {
  // Only fs_panes_[0] takes raw values. Recalculating reruns both time-sharing panes and leaves
  // left_bar_ alone.
  fs_panes_[0]->PushRawValue(name, value, append);
  if (!recalculate) return;
  RerunTimeSharing();
  if (show_fs_) MarkDirty();
}

void TGP::AppendTick(double time, double close, double amount, double vol) {
  // As in AppendBar, only the vol push triggers the rerun.
  AddFsValue("time", true, false, time);
  AddFsValue("close", true, false, close);
  AddFsValue("amount", true, false, amount);
  AddFsValue("vol", true, true, vol);
}

void TGP::SetSeries(const std::string& name, const std::vector<double>& values, bool recalculate) {
  panes_[0]->SetRawSeries(name, values);
  if (!recalculate) return;
  // left_bar_ moves only when it is 0, as after ClearData, so a later series keeps the current
  // view position.
  if (left_bar_ == 0) left_bar_ = panes_[0]->BarCount() + 1;
  RerunShownPanes();
  if (!show_fs_) MarkDirty();
}

void TGP::ClearData() {
  *blocks_ = ChartBlocks{};
  board_trades_.clear();
  StkName.clear();
  StkLabel.clear();
  Week.clear();
  left_bar_ = 0;
  for (auto& pane : panes_) pane->ClearData();
  for (auto& pane : fs_panes_) pane->ClearData();
  // The blocks stay attached so that DYNAINFO and FINANCE keep working for the next stock.
  for (auto& pane : panes_) pane->AttachBlocks(blocks_.get());
  for (auto& pane : fs_panes_) pane->AttachBlocks(blocks_.get());
  ForAllFlags([](PaneFlags& f) { f.prev_close = kNoValue; });
  // The old mark is cleared first; otherwise two panes would show as selected. Selection moves to
  // pane 1 when more than one pane is shown, otherwise to pane 0.
  kline_flags_[static_cast<size_t>(selected_)].selected = false;
  selected_ = tech_windows_ > 1 ? 1 : 0;
  kline_flags_[static_cast<size_t>(selected_)].selected = true;
  previous_scale_ = scale_;
  MarkDirty();
}

void TGP::EndUpdate() {
  update_lock_ = false;
  PaintIfDirty();
}

bool TGP::LoadIndicator(PaneFormula& pane, const std::string& name) {
  // A name with no library text returns false and reports nothing. A compile failure goes to
  // OnError, and the file name is set only on success.
  const std::string text = library_.FormulaText(name);
  if (text.empty()) return false;
  const bool ok = pane.CompileText(text);
  if (ok) {
    pane.SetFileName(SafeFileName(name + ".Wfc"));
    MarkDirty();
  } else {
    ReportError(pane);
  }
  return ok;
}

bool TGP::LoadPaneFormula(int index, const std::string& file_name) {
  // Indices 0 … kPaneCount-1 pick a k-line pane, -1 the time-sharing price pane and -2 its volume
  // pane. Any other index returns false. The chart is marked dirty even when the compile fails,
  // and no error is reported.
  PaneFormula* pane = nullptr;
  if (index >= 0 && index < kPaneCount) pane = panes_[static_cast<size_t>(index)].get();
  if (index == -1) pane = fs_panes_[0].get();
  if (index == -2) pane = fs_panes_[1].get();
  if (pane == nullptr) return false;
  const bool ok = pane->CompileFile(file_name);
  MarkDirty();
  return ok;
}

bool TGP::RunInCurrentPane(const std::string& text) {
  // The text compiles into the selected pane of the view on show. The result is true whatever the
  // compile did; a failure reaches the caller only through OnError.
  PaneFormula& pane = show_fs_ ? *fs_panes_[static_cast<size_t>(fs_selected_)]
                               : *panes_[static_cast<size_t>(selected_)];
  if (pane.CompileText(text)) {
    MarkDirty();
  } else {
    ReportError(pane);
  }
  return true;
}

float TGP::GetLastValue(const std::string& name) {
  // A missing or empty series yields kNoValue, converted to float.
  const SeriesView series = panes_[0]->ResolveSeries(name);
  if (!series || series.count == 0) return static_cast<float>(kNoValue);
  return static_cast<float>(series[series.count - 1]);
}

void TGP::RestoreDefaultIndicators() {
  // Each default is loaded and reported on its own, so one failure does not stop the others.
  LoadIndicator(*fs_panes_[0], "FS");
  LoadIndicator(*fs_panes_[1], "FSVOL");
  LoadIndicator(*panes_[0], "MA");
  LoadIndicator(*panes_[1], "Vol");
  for (int i = 2; i < kPaneCount; ++i) {
    const size_t tab = static_cast<size_t>(i) + 1;
    if (tab < tab_names_.size()) LoadIndicator(*panes_[static_cast<size_t>(i)], tab_names_[tab]);
  }
  MarkDirty();
}

void TGP::RemoveCurrentPane() {
  const int n = tech_windows_;
  // Nothing happens in the time-sharing view, with a single pane, or when the price pane 0 is
  // selected.
  if (show_fs_ || n < 2 || selected_ < 1) return;
  const auto first = static_cast<size_t>(selected_);
  const auto last = static_cast<size_t>(n);
  // The selected pane moves to slot n-1, and the panes after it move up one. For example, with n =
  // 4 and pane 1 selected, [0,1,2,3] becomes [0,2,3,1]. The removed pane stays hidden in slot 3
  // with its formula.
  std::rotate(panes_.begin() + static_cast<long>(first), panes_.begin() + static_cast<long>(first) + 1,
              panes_.begin() + static_cast<long>(last));
  // The flags rotate in step, so each pane keeps its own flags, and FlagsOf still pairs them by
  // index.
  std::rotate(kline_flags_.begin() + static_cast<long>(first), kline_flags_.begin() + static_cast<long>(first) + 1,
              kline_flags_.begin() + static_cast<long>(last));
  for (PaneFlags& f : kline_flags_) f.selected = false;
  tech_windows_ = n - 1;
  // The flags of the pane now hidden in the old last slot lose the bottom axis.
  kline_flags_[last - 1].bottom_axis = false;
  if (show_bottom_) kline_flags_[static_cast<size_t>(tech_windows_ - 1)].bottom_axis = true;
  // The selection index stays put, so it now points at the pane that followed the removed one. It
  // is clamped when the removed pane was the last.
  if (selected_ > tech_windows_ - 1) selected_ = tech_windows_ - 1;
  kline_flags_[static_cast<size_t>(selected_)].selected = true;
  heights_[0] = 0;
  MarkDirty();
}

void TGP::SetQuote(const TStockDirEntry& record) {
  // The record is copied into the shared blocks, and DeriveQuoteBlocks fills the rest from it, so
  // every attached pane sees the new quote.
  blocks_->stock_record = record;
  DeriveQuoteBlocks(*blocks_);
  MarkDirty();
}

}  // namespace vorelin
