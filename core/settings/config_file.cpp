#include "core/settings/config_file.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/platform/path.h"

namespace velta {
namespace {

constexpr std::string_view kAppFolderName = "Velta";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr int kMoveTries = 5;
constexpr std::uint32_t kMoveRetryMs = 50;
// Unique temporary names tried when "<target>.tmp" is taken before giving up.
constexpr int kUniqueNameTries = 64;
// A temporary file this old was left by a writer that crashed between writing and moving; a writer that
// is busy now has touched its own within the last few milliseconds.
constexpr std::uint64_t kStaleTemporarySeconds = 10 * 60;

std::atomic<const std::string*> g_override{nullptr};

// "<target>.<process>.<counter>.tmp": used while another writer (or a crash's leftover) holds the
// plain temporary name.
std::string unique_temp_path(const std::string& target) {
  static std::atomic<std::uint64_t> counter{0};
  std::string p = target;
  p += '.';
  p += std::to_string(process_id());
  p += '.';
  p += std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
  p += kTempSuffix;
  return p;
}

// Creates the temporary file exclusively, so no other writer can mix its bytes into ours. Gives the path
// that was written, or the error.
Result<std::string> write_temporary(const std::string& target, std::string_view bytes, FileSystem& fs) {
  std::string temp = target + std::string(kTempSuffix);
  Status s = fs.write_file(temp, bytes, true);
  for (int i = 0; !s && fs.already_exists(s.error()) && i < kUniqueNameTries; ++i) {
    temp = unique_temp_path(target);
    s = fs.write_file(temp, bytes, true);
  }
  if (s) return temp;
  // A failure other than "exists" came after (or instead of) creating a file of our own name: leave no
  // partial file behind.
  if (!fs.already_exists(s.error())) (void)fs.remove_file(temp);
  return s.error();
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a name in the target's folder is one of the writer's temporary names for that target:
// "<target>.tmp" or "<target>.<process>.<counter>.tmp".
bool is_temporary_of(std::string_view target_name, std::string_view name) {
  if (!name.starts_with(target_name) || !name.ends_with(kTempSuffix)) return false;
  name.remove_prefix(target_name.size());
  if (name == kTempSuffix) return true;
  name.remove_suffix(kTempSuffix.size());
  if (!name.starts_with('.')) return false;
  name.remove_prefix(1);
  const std::size_t dot = name.find('.');
  return dot != std::string_view::npos && all_digits(name.substr(0, dot)) && all_digits(name.substr(dot + 1));
}

// Removes the target's temporary files that crashed writers left behind; errors are ignored.
void remove_stale_temporaries(const std::string& target, FileSystem& fs) {
  const std::string folder = parent_path(target);
  const std::string target_name = file_name(target);
  Result<std::vector<std::string>> names = fs.list_folder(folder);
  if (!names) return;
  for (const std::string& name : *names) {
    if (!is_temporary_of(target_name, name)) continue;
    const std::string path = path_join(folder, name);
    const Result<std::uint64_t> age = fs.seconds_since_modified(path);
    if (age && *age > kStaleTemporarySeconds) (void)fs.remove_file(path);
  }
}

}  // namespace

bool set_config_override_path(std::string path) {
  auto* value = new std::string(std::move(path));
  const std::string* expected = nullptr;
  if (g_override.compare_exchange_strong(expected, value, std::memory_order_acq_rel)) return true;
  delete value;
  return false;
}

std::optional<std::string> config_override_path() {
  const std::string* p = g_override.load(std::memory_order_acquire);
  if (!p) return std::nullopt;
  return *p;
}

std::string config_path_for(const std::optional<std::string>& override_path,
                            const std::optional<std::string>& appdata) {
  if (override_path) return *override_path;
  const std::string folder = path_join(appdata ? *appdata : std::string(), kAppFolderName);
  return path_join(folder, kConfigFileName);
}

std::string config_path() { return config_path_for(config_override_path(), env_var("APPDATA")); }

std::string settings_dir() { return parent_path(config_path()); }

std::string settings_file(std::string_view name) { return path_join(settings_dir(), name); }

Status write_atomic(const std::string& target, std::string_view bytes, FileSystem& fs) {
  const std::string parent = parent_path(target);
  if (!parent.empty()) {
    Status s = fs.create_directories(parent);
    if (!s) return s;
  }
  Result<std::string> temp = write_temporary(target, bytes, fs);
  if (!temp) return temp.error();

  // A reader or a virus scanner holding the target open makes the move fail for a moment.
  Status moved;
  for (int attempt = 1;; ++attempt) {
    moved = fs.replace_file(*temp, target);
    if (moved) {
      remove_stale_temporaries(target, fs);
      return moved;
    }
    if (attempt == kMoveTries) break;
    fs.sleep_ms(kMoveRetryMs);
  }
  (void)fs.remove_file(*temp);
  return moved;
}

std::string utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Length and the permitted range of the second byte (this excludes overlong forms, surrogates and
    // values past U+10FFFF); every ill-formed maximal subpart becomes one U+FFFD.
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 1; k < len; ++k, ++j) {
      const unsigned char lo_k = k == 1 ? lo : 0x80, hi_k = k == 1 ? hi : 0xBF;
      if (j >= n || p[j] < lo_k || p[j] > hi_k) {
        ok = false;
        break;
      }
    }
    if (ok) {
      out.append(bytes.substr(i, j - i));
    } else {
      out += kReplacement;
    }
    i = j;
  }
  return out;
}

std::optional<std::string> read_config_text_at(const std::string& path, FileSystem& fs) {
  Result<std::string> bytes = fs.read_file(path);
  if (!bytes) return std::nullopt;
  return utf8_lossy(*bytes);
}

std::optional<std::string> read_config_text(FileSystem& fs) { return read_config_text_at(config_path(), fs); }

std::string config_toml_text(const OptionValues& values) {
  const auto keys = config_keys();
  const std::vector<ConfigEntry> rows = config_entries(values);
  std::string out;
  out.reserve(1400);
  std::string_view section;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // An automatic frame rate is the absence of the line.
    if (keys[i].kind == KeyKind::FrameRate && keys[i].get(values) == kAutomaticFps) continue;
    const ConfigEntry& row = rows[i];
    if (row.section != section) {
      if (!out.empty()) out += '\n';
      out += '[';
      out += row.section;
      out += "]\n";
      section = row.section;
    }
    out += row.key;
    out += " = ";
    out += row.value;
    out += '\n';
  }
  return out;
}

namespace {

// The loader's answer for a settings file that exists but cannot be read.
LoadedConfigFile unreadable_config_file() {
  LoadedConfigFile out{{default_options(), {}}, {}};
  ConfigWarning w;
  w.message = std::string(kUnreadableMessage);
  w.is_unreadable = true;
  out.config.warnings.push_back(std::move(w));
  return out;
}

}  // namespace

std::optional<LoadedConfigFile> load_or_create_config_at(const std::string& path, FileSystem& fs) {
  // Only a file that certainly does not exist is created: a file that merely cannot be queried or read
  // now may hold the user's settings.
  Result<PathKind> kind = fs.stat(path);
  if (!kind) return unreadable_config_file();
  if (*kind == PathKind::Missing && !write_atomic(path, config_toml_text(default_options()), fs))
    return std::nullopt;
  std::optional<std::string> text = read_config_text_at(path, fs);
  if (!text) return unreadable_config_file();
  LoadedConfig config = load_config(*text);
  return LoadedConfigFile{std::move(config), std::move(*text)};
}

std::optional<LoadedConfigFile> load_or_create_config(FileSystem& fs) {
  return load_or_create_config_at(config_path(), fs);
}

}  // namespace velta
