#include "icon.h"

#include "rig.h"

namespace art {

Image draw_icon(int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  Image img = image_from_surface(s);
  cairo_surface_destroy(s);
  return img;
}

}  // namespace art
