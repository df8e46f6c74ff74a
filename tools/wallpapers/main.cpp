// wallpapers: paints the twelve built-in wallpapers.
//   wallpapers <assets folder> [review folder]
// Tobbo's cameos come from <assets folder>/tobbo/atlas.png. The review folder, when given, gets a PNG
// contact sheet of all twelve (not committed).
#include <cstdio>
#include <string>

#include "paint.h"
#include "scenes.h"

using namespace wp;

namespace {
// Returns true only if the whole buffer was written and the close succeeded. The close comes first
// in the return expression, so the handle is released after a short write too, and a failure while
// flushing buffered bytes still counts.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: wallpapers <assets folder> [review folder]\n");
    return 2;
  }
  const std::string assets = argv[1];
  cairo_surface_t* sheet = cairo_image_surface_create_from_png((assets + "/tobbo/atlas.png").c_str());
  if (cairo_surface_status(sheet) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "wallpapers: cannot read %s/tobbo/atlas.png\n", assets.c_str());
    return 1;
  }
  const bool review = argc >= 3;
  cairo_surface_t* contact = nullptr;
  cairo_t* ccr = nullptr;
  if (review) {
    // Three columns by four rows of half-size pictures: 1376 / 2 * 3 by 768 / 2 * 4 gives 2064 x
    // 1536. More than twelve scenes would need another row.
    contact = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW / 2 * 3, kH / 2 * 4);
    ccr = cairo_create(contact);
  }
  bool ok = true;
  int index = 0;
  for (const Scene& s : scenes()) {
    cairo_surface_t* pic = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    cairo_t* cr = cairo_create(pic);
    set(cr, {0, 0, 0});
    cairo_paint(cr);
    s.paint(cr, sheet);
    cairo_destroy(cr);
    // Runs after the context is destroyed, since it edits the pixels directly. The index in the
    // seed gives each picture its own grain.
    finish(pic, 1000 + index, s.grain, 0.35);
    const auto jpeg = encode_jpeg(pic, 90);
    // The write stands left of &&, so one failed file does not stop the later ones from being
    // written.
    ok = write_file(assets + "/wallpapers/" + s.file, jpeg) && ok;
    std::printf("%-28s %7zu bytes\n", s.file.c_str(), jpeg.size());
    if (review) {
      cairo_save(ccr);
      // Index 7 falls in column 1, row 2, so its thumbnail starts at (688, 768).
      cairo_translate(ccr, (index % 3) * kW / 2, (index / 3) * kH / 2);
      cairo_scale(ccr, 0.5, 0.5);
      cairo_set_source_surface(ccr, pic, 0, 0);
      cairo_paint(ccr);
      cairo_restore(ccr);
      cairo_surface_write_to_png(pic, (std::string(argv[2]) + "/" + s.file + ".png").c_str());
    }
    cairo_surface_destroy(pic);
    ++index;
  }
  if (review) {
    cairo_destroy(ccr);
    cairo_surface_write_to_png(contact, (std::string(argv[2]) + "/wallpapers.png").c_str());
    cairo_surface_destroy(contact);
  }
  cairo_surface_destroy(sheet);
  if (!ok) std::fprintf(stderr, "wallpapers: could not write into %s/wallpapers\n", assets.c_str());
  return ok ? 0 : 1;
}
