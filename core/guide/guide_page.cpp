#include "core/guide/guide_page.h"

#include "core/guide/base64.h"
#include "core/guide/code_points.h"
#include "core/guide/guide_state.h"
#include "core/platform/path.h"
#include "core/settings/config_file.h"
#include "core/util/embedded.h"

namespace velta {
namespace {

constexpr std::string_view kIconAsset = "icon/velta.png";
constexpr std::string_view kAtlasAsset = "tobbo/atlas.png";

std::string png_data_url(std::string_view asset) {
  return "data:image/png;base64," + base64_encode(embedded_file(asset));
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  std::size_t at = text.find(from);
  if (at == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 4 * to.size());
  std::size_t start = 0;
  for (; at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out += to;
    start = at + from.size();
  }
  out.append(text, start);
  return out;
}

std::string_view embedded_page() {
  const auto bytes = embedded_file(kGuidePageAsset);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// Built once under the static-initialisation guard and never freed: the guide server's request threads
// may still read them while the process ends.
const std::string& guide_icon_data_url() {
  static const std::string* url = new std::string(png_data_url(kIconAsset));
  return *url;
}

const std::string& guide_atlas_data_url() {
  static const std::string* url = new std::string(png_data_url(kAtlasAsset));
  return *url;
}

std::string fill_guide_page(std::string_view page, std::string_view state_json, std::string_view icon_url,
                            std::string_view atlas_url) {
  std::string out(page);
  if (const std::size_t at = out.find(kGuideInitMarker); at != std::string::npos)
    out.replace(at, kGuideInitMarker.size(), "window.__VELTA_INIT__ = " + std::string(state_json) + ";");
  out = replace_all(std::move(out), kGuideIconPlaceholder, icon_url);
  return replace_all(std::move(out), kGuideAtlasPlaceholder, atlas_url);
}

std::string guide_html(const OptionValues& options, std::uint8_t language) {
  return fill_guide_page(embedded_page(), guide_state_json(options, language), guide_icon_data_url(),
                         guide_atlas_data_url());
}

std::string guide_state_script(std::string_view state_json) {
  return "window.__veltaApplyExternalState && window.__veltaApplyExternalState(" + std::string(state_json) +
         ");\n";
}

std::string guide_page_path(std::string_view settings_folder) {
  return path_join(path_join(settings_folder, kGuideFolder), kGuidePageFile);
}

Status export_guide_page(const OptionValues& options, std::uint8_t language, FileSystem& fs) {
  return export_guide_page_to(settings_dir(), options, language, fs);
}

Status export_guide_page_to(std::string_view settings_folder, const OptionValues& options, std::uint8_t language,
                            FileSystem& fs) {
  if (settings_folder.empty()) return Status::ok();
  const std::string folder = path_join(settings_folder, kGuideFolder);
  if (Status s = fs.create_directories(folder); !s) return s;
  if (Status s = write_atomic(path_join(folder, kGuidePageFile), guide_html(options, language), fs); !s)
    return s;
  return write_atomic(path_join(folder, kGuideStateFile), guide_state_script(guide_state_json(options, language)),
                      fs);
}

std::optional<std::string> guide_file_address(std::string_view settings_folder) {
  if (settings_folder.empty()) return std::nullopt;
  const std::string path = utf8_lossy(guide_page_path(settings_folder));
  for (char32_t c : code_points(path))
    if (is_control_character(c)) return std::nullopt;
  // Backslashes become slashes; the three characters a browser would read as an escape, a query or a
  // fragment are escaped, so that the address names the file whatever the folder is called.
  std::string address = "file:///";
  for (char c : path) {
    switch (c) {
      case '\\': address += '/'; break;
      case '%': address += "%25"; break;
      case '#': address += "%23"; break;
      case '?': address += "%3F"; break;
      default: address += c;
    }
  }
  return address;
}

}  // namespace velta
