// Reading and writing the "tick" files.
#include "market/intraday_file.h"

#include <system_error>

#include "common/byte_order.h"
#include "common/data_root.h"
#include "common/file_names.h"
#include "common/format.h"
#include "common/text_file.h"

namespace vorelin {
// The name is the code followed by the date plus ".bin", for example "60000020240305.bin", passed
// through SafeFileName.
std::filesystem::path IntradayFilePath(const std::filesystem::path& root, std::string_view code,
                                       int date) {
  return root / kTickFolder / SafeFileName(std::string(code) + std::to_string(date) + ".bin");
}

// Each point becomes a 2-byte minute, a 4-byte float price and a 4-byte volume, at the offsets the
// decoder reads: 0, 2 and 6.
std::string EncodeMinutePoints(const std::vector<TMinutePoint>& points) {
  std::string out;
  out.reserve(points.size() * kMinutePointSize);
  for (const TMinutePoint& p : points) {
    PutU16(out, p.minute);
    PutF32(out, p.price);
    PutU32(out, static_cast<uint32_t>(p.volume));
  }
  return out;
}

std::vector<TMinutePoint> DecodeMinutePointRecords(std::string_view bytes) {
  // Integer division drops any trailing bytes that do not fill a whole record.
  std::vector<TMinutePoint> points(bytes.size() / kMinutePointSize);
  for (size_t i = 0; i < points.size(); ++i) {
    const char* p = bytes.data() + i * kMinutePointSize;
    points[i].minute = GetU16(p);
    points[i].price = GetF32(p + 2);
    points[i].volume = static_cast<int32_t>(GetU32(p + 6));
  }
  return points;
}

bool ReadIntradayFile(const std::filesystem::path& path, std::vector<TMinutePoint>& points) {
  std::string bytes;
  // On a failed read, `points` is left as it was.
  if (!ReadFileBytes(path, bytes)) return false;
  points = DecodeMinutePointRecords(bytes);
  return true;
}

bool WriteIntradayFile(const std::filesystem::path& path, const std::vector<TMinutePoint>& points) {
  std::error_code ignored;
  // An error here is ignored; it shows up as a failed write.
  std::filesystem::create_directories(path.parent_path(), ignored);
  return WriteFileAtomically(path, EncodeMinutePoints(points));
}

std::string MinuteClockText(int index) {
  // Indexes 0–119 are the morning from 09:30 and 120 onward the afternoon from 13:00. For example,
  // 119 gives "1129", 120 gives "1300" and 239 gives "1459".
  int minutes = index < 120 ? 9 * 60 + 30 + index : 13 * 60 + (index - 120);
  return Format("%02d%02d", minutes / 60, minutes % 60);
}

}  // namespace vorelin
