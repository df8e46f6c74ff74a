#include "core/app/tour_record.h"

#include "core/settings/config_file.h"

namespace velta {

std::string tour_record_path() { return settings_file(kTourRecordFileName); }

bool tour_completed(const std::string& record_path, FileSystem& fs) {
  return fs.read_file(record_path).is_ok();
}

void mark_tour_completed(const std::string& record_path, FileSystem& fs) {
  (void)write_atomic(record_path, "1", fs);
}

}  // namespace velta
