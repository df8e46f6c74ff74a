#pragma once
// The record of a completed welcome tour: the file "onboarding_concluido" in the settings folder. Its
// presence is the record (the tour writes "1"); a file that is missing or cannot be read counts as not
// completed. Kept beside the settings, a "--config" folder has a record of its own.
#include <string>
#include <string_view>

#include "core/platform/fs.h"

namespace velta {

inline constexpr std::string_view kTourRecordFileName = "onboarding_concluido";

// The record's path in this process's settings folder.
std::string tour_record_path();

bool tour_completed(const std::string& record_path, FileSystem& fs = real_fs());
// Errors are ignored: the tour then simply shows again at the next start.
void mark_tour_completed(const std::string& record_path, FileSystem& fs = real_fs());

inline bool tour_completed() { return tour_completed(tour_record_path()); }
inline void mark_tour_completed() { mark_tour_completed(tour_record_path()); }

}  // namespace velta
