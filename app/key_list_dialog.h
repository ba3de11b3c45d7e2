// F1: every key of the trainer in one window, so trading by keys can be learned at the desk.
#pragma once

#include <QDialog>
#include <QTableWidget>

namespace vorelin {

inline constexpr const char* kKeyListCaption = "快捷键";

struct KeyListEntry {
  const char* key;
  const char* action;
};

// The keys of the chart page, the side panel and the window, in the order a trainee meets them.
inline constexpr KeyListEntry kTrainerKeys[] = {
    {"回车", "下一K线（十字光标停在K线上时：打开该日分时图）"},
    {"Backspace", "上一K线"},
    {"F2", "买入"},
    {"F3", "卖出"},
    {"+ / -", "播放加快 / 减慢（播放间隔减少或增加0.1秒）"},
    {"Alt+P", "播放 / 暂停"},
    {"Alt+R", "随机训练"},
    {"F5", "分时图与K线图切换"},
    {"空格", "分时图中暂停 / 继续逐分钟回放"},
    {"↑ / ↓", "K线放大 / 缩小"},
    {"← / →", "十字光标左移 / 右移"},
    {"Alt+1 … Alt+0", "一个至十个指标窗口"},
    {"F1", "本快捷键列表"},
};

class KeyListDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit KeyListDialog(QWidget* parent = nullptr);

  QTableWidget* tblKeys;
};

}  // namespace vorelin
