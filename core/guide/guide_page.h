#pragma once
// The guide page: the embedded HTML document with its first state and its two pictures filled in, and its
// export with a state script into the folder "tutorial" of the settings folder, so that a page opened
// from disk can follow later changes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/fs.h"
#include "core/settings/options.h"
#include "core/util/result.h"

namespace velta {

// The page below assets/.
inline constexpr std::string_view kGuidePageAsset = "guide/tutorial.html";
// What the page holds to be filled in.
inline constexpr std::string_view kGuideInitMarker =
    "window.__VELTA_INIT__ = window.__VELTA_INIT__ || {\"lang\":\"pt\"};";
inline constexpr std::string_view kGuideIconPlaceholder = "{{VELTA_ICON_URI}}";
inline constexpr std::string_view kGuideAtlasPlaceholder = "{{TOBBO_ATLAS_URI}}";
// The exported files: a folder of the settings folder and two files in it.
inline constexpr std::string_view kGuideFolder = "tutorial";
inline constexpr std::string_view kGuidePageFile = "tutorial.html";
inline constexpr std::string_view kGuideStateFile = "velta-state.js";

// "data:image/png;base64," and the embedded program icon, or mascot atlas; each built once per process.
const std::string& guide_icon_data_url();
const std::string& guide_atlas_data_url();

// A page text with the state and pictures filled in: the first init marker replaced by
// "window.__VELTA_INIT__ = " + state + ";", then every icon placeholder and every atlas placeholder
// replaced by the given addresses. A page without the marker keeps no state line.
std::string fill_guide_page(std::string_view page, std::string_view state_json, std::string_view icon_url,
                            std::string_view atlas_url);
// The embedded page filled with the state of these options and language code index.
std::string guide_html(const OptionValues& options, std::uint8_t language);

// What "velta-state.js" holds for a state: a call of the page's state hook, then a line feed.
std::string guide_state_script(std::string_view state_json);

// Writes "tutorial.html" and "velta-state.js" into the guide folder of the settings folder (made with any
// missing parents) through write_atomic. Without a settings folder nothing is written and the result is
// success; otherwise the error of the first step that failed.
Status export_guide_page(const OptionValues& options, std::uint8_t language, FileSystem& fs = real_fs());
// The same into a given settings folder (the empty text: no settings folder).
Status export_guide_page_to(std::string_view settings_folder, const OptionValues& options, std::uint8_t language,
                            FileSystem& fs = real_fs());

// The exported page's path for a settings folder.
std::string guide_page_path(std::string_view settings_folder);
// The "file:///" address of the exported page with forward slashes ("%", "#" and "?" escaped); nothing
// without a settings folder or when the path holds a control character.
std::optional<std::string> guide_file_address(std::string_view settings_folder);

}  // namespace velta
