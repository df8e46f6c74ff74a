// tobbo_art: draws Tobbo's sprite sheet, writes its atlas description and draws the program icon.
//   tobbo_art <assets folder> [review folder]
// The review folder, when given, receives contact sheets for looking at the art (not committed).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "animations.h"
#include "icon.h"
#include "output.h"
#include "rig.h"

using namespace art;

namespace {

// Below the water line the swimming cells fade into the water.
void submerge(cairo_surface_t* cell, double line) {
  // Cairo may still hold unfinished drawing for this surface, so it is flushed before the pixels
  // are edited directly and marked dirty afterwards; otherwise the edits could be lost or
  // overwritten.
  cairo_surface_flush(cell);
  unsigned char* data = cairo_image_surface_get_data(cell);
  const int stride = cairo_image_surface_get_stride(cell);
  const Rgb water = hex(0x4f9bd8);
  for (int y = static_cast<int>(line); y < kCellH; ++y) {
    const double depth = (y - line) / (kCellH - line);
    const double keep = 0.42 - 0.22 * depth, tint = 0.55 + 0.2 * depth;
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < kCellW; ++x) {
      const std::uint32_t px = row[x];
      const double a = (px >> 24) / 255.0;
      // An empty pixel has no colour to recover and would divide by zero below; skipping it also
      // keeps the water tint on what was drawn.
      if (a == 0) continue;
      const double r = ((px >> 16) & 255) / 255.0 / a, g = ((px >> 8) & 255) / 255.0 / a,
                   b = (px & 255) / 255.0 / a;
      // Cairo stores colour already multiplied by alpha. The mix needs the plain colour, so alpha
      // is divided out above and the new alpha multiplied back in here.
      const double na = a * keep;
      const double nr = (r + (water.r - r) * tint) * na, ng = (g + (water.g - g) * tint) * na,
                   nb = (b + (water.b - b) * tint) * na;
      row[x] = (static_cast<std::uint32_t>(na * 255 + 0.5) << 24) | (static_cast<std::uint32_t>(nr * 255 + 0.5) << 16) |
               (static_cast<std::uint32_t>(ng * 255 + 0.5) << 8) | static_cast<std::uint32_t>(nb * 255 + 0.5);
    }
  }
  cairo_surface_mark_dirty(cell);
}

// Ripples where he meets the water.
void ripples(cairo_t* cr, double line, double centre) {
  for (int s = -1; s <= 1; s += 2) {
    for (int k = 0; k < 2; ++k) {
      // One inner and one outer arc on each side, 31 and 38 pixels from the centre. The outer one
      // is narrower, 6 pixels against 8, and fainter, 0.70 against 0.95.
      const double x = centre + s * (31 + k * 7);
      cairo_new_path(cr);
      cairo_move_to(cr, x - 4 + k, line - 0.8);
      cairo_curve_to(cr, x - 2, line - 2.4, x + 2, line - 2.4, x + 4 - k, line - 0.8);
      cairo_set_line_width(cr, 1.4);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      set(cr, hex(0x9fd6fb), 0.95 - 0.25 * k);
      cairo_stroke(cr);
    }
  }
}

// Carries the finished sheet and, by cell number, the joints of each drawn cell. The sheet is a
// raw cairo reference that main releases; cells without a draw function have no entry in heads.
struct Drawn {
  cairo_surface_t* sheet = nullptr;
  std::map<int, Joints> heads;
};

// Each cell is painted on a surface of its own and then copied to its place, so a shape that
// overshoots is cut at the cell's edge instead of spilling into a neighbour, and submerge can edit
// one cell alone.
Drawn draw_sheet() {
  Drawn d;
  // Room for eight rows: a cell number of 8 * kColumns or more would land below the sheet.
  d.sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCellW * kColumns, kCellH * 8);
  cairo_t* sheet_cr = cairo_create(d.sheet);
  const std::vector<Cell> all = cells();
  for (int i = 0; i < kCells; ++i) {
    if (!all[i].draw) continue;
    cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCellW, kCellH);
    cairo_t* cr = cairo_create(cell);
    // Swimming cells stay unclipped because submerge needs the part under the line to fade it.
    if (!all[i].swims) {
      // Nothing reaches below the ground: props that rest on it end exactly at the feet line.
      cairo_rectangle(cr, 0, 0, kCellW, all[i].feet_line);
      cairo_clip(cr);
    }
    all[i].draw(cr);
    // Read straight after the draw, since the next draw_tobbo call overwrites the shared record.
    d.heads[i] = last_drawn_joints();
    cairo_destroy(cr);
    if (all[i].swims) {
      submerge(cell, all[i].feet_line);
      cairo_t* cr2 = cairo_create(cell);
      ripples(cr2, all[i].feet_line, d.heads[i].hip.x + 2);
      cairo_destroy(cr2);
    }
    cairo_set_source_surface(sheet_cr, cell, (i % kColumns) * kCellW, (i / kColumns) * kCellH);
    cairo_paint(sheet_cr);
    cairo_surface_destroy(cell);
  }
  cairo_destroy(sheet_cr);
  return d;
}

// Formats a TOML array: 3 and 4 become [3, 4], and an empty list becomes [].
std::string cell_list(const std::vector<int>& v) {
  std::ostringstream o;
  o << "[";
  for (size_t i = 0; i < v.size(); ++i) o << (i ? ", " : "") << v[i];
  o << "]";
  return o.str();
}

std::string atlas_description() {
  std::ostringstream o;
  // The unused cells named at the end of this header are fixed text, so giving one of them to an
  // animation means editing that sentence as well.
  o << "# Atlas do Tobbo: como a folha de sprites atlas.png está dividida e quais células cada animação usa.\n"
       "# Gerado por tools/tobbo_art junto com a folha; para mudar, edite o gerador e rode-o de novo.\n"
       "#\n"
       "# celula  = [largura, altura] de cada célula, em pixels da folha.\n"
       "# colunas = células por linha; a célula n fica na coluna n % colunas e na linha n / colunas.\n"
       "# celulas = quantas células existem; toda célula citada abaixo tem de ser menor que isso.\n"
       "\n"
       "celula = [" << kCellW << ", " << kCellH << "]\n"
       "colunas = " << kColumns << "\n"
       "celulas = " << kCells << "\n"
       "\n"
       "# Uma tabela por animação, com o nome que o programa usa. Chaves:\n"
       "#   entrada    = células tocadas uma vez ao começar, parado na borda da tela (opcional).\n"
       "#   ciclo      = células repetidas enquanto ele anda (obrigatório, não pode ficar vazio).\n"
       "#   saida      = células tocadas uma vez ao chegar na outra borda, parado (opcional).\n"
       "#   velocidade = pixels por segundo com escala 1 enquanto anda no ciclo (maior que zero).\n"
       "#   pes        = pixels da célula entre a borda de baixo e a linha dos pés (de 0 à altura).\n"
       "#   limpa      = true quando a travessia limpa o acúmulo por onde ele passa.\n"
       "# As células 0, 8 a 11, 46 e 49 não são usadas por nenhuma animação.\n";
  o << "\n[animacoes]\n";
  for (const Animation& a : animations()) {
    o << "\n# " << a.what << "\n";
    // The name goes in as a bare TOML key, so it must keep to letters, digits, underscores and
    // hyphens; the description above must stay on one line to remain a comment.
    o << "[animacoes." << a.name << "]\n";
    if (!a.entrada.empty()) o << "entrada = " << cell_list(a.entrada) << "\n";
    o << "ciclo = " << cell_list(a.ciclo) << "\n";
    if (!a.saida.empty()) o << "saida = " << cell_list(a.saida) << "\n";
    o << "velocidade = " << a.velocidade << "\n";
    o << "pes = " << a.pes << "\n";
    o << "limpa = " << (a.limpa ? "true" : "false") << "\n";
  }
  return o.str();
}

// --- Review sheets -----------------------------------------------------------------------------

// The renderer's winter hat anchors (cell pixels), so the review can show the hat on each cell.
Pt hat_anchor(int cell) {
  // Cells listed here win over the ranges below. What neither covers, such as 0, 8 to 11, 46 and
  // 49, gets the default at the end. The table is built once, on the first call.
  static const std::map<int, Pt> per_cell = {
      {24, {47.4, 25}}, {25, {54.2, 29}}, {26, {54.9, 29}}, {27, {54, 28}},   {28, {52.8, 27}},
      {29, {49.4, 27}}, {30, {72, 20}},   {31, {43.3, 20}}, {32, {35.1, 22}}, {33, {44.9, 19}},
      {34, {46.8, 18}}, {35, {59.1, 27}}, {36, {55.9, 21}}, {37, {54, 22}},   {38, {52.9, 27}},
      {39, {57.9, 20}}, {40, {53.6, 30}}, {41, {57, 27}},   {42, {59.6, 27}}, {43, {61.1, 29}},
      {44, {57.4, 26}}, {45, {60.1, 27}}, {47, {41.2, 30}}, {48, {48, 21}},   {50, {49.6, 29}},
      {51, {52.5, 26}}, {52, {51, 26}},   {53, {58.2, 28}}, {54, {60, 27}},   {55, {58.2, 28}},
      {56, {54.7, 25}}, {57, {45.2, 24}}};
  if (auto it = per_cell.find(cell); it != per_cell.end()) return it->second;
  if (cell >= 1 && cell <= 7) return {57, 25};
  if (cell >= 12 && cell <= 17) return {51, 18};
  if (cell >= 18 && cell <= 23) return {67, 19};
  if (cell >= 58 && cell <= 63) return {46.6, 16};
  if (cell >= 64 && cell <= 68) return {57.3, 16};
  if (cell >= 69 && cell <= 74) return {44.5, 16};
  return {54, 24};
}

void tri(cairo_t* cr, Pt a, Pt b, Pt c, Rgb col, double alpha = 1) {
  cairo_new_path(cr);
  poly_path(cr, {a, b, c});
  set(cr, col, alpha);
  cairo_fill(cr);
}

// The winter hat as the renderer draws it, in cell pixels.
void draw_hat(cairo_t* cr, Pt an) {
  const double ax = an.x, ay = an.y;
  tri(cr, {ax - 18.5, ay - 1.5}, {ax + 16.5, ay - 1.5}, {ax - 1.5, ay - 19.5}, {0.88, 0.12, 0.16});
  tri(cr, {ax - 18.5, ay - 1.5}, {ax - 1.5, ay - 19.5}, {ax - 20, ay - 11.5}, {0.64, 0.07, 0.11});
  tri(cr, {ax - 1.5, ay - 19.5}, {ax - 10.5, ay - 7.5}, {ax - 20, ay - 11.5}, {0.88, 0.12, 0.16});
  tri(cr, {ax - 5, ay - 4}, {ax + 9, ay - 4}, {ax - 1, ay - 16.5}, {0.96, 0.31, 0.34}, 0.9);
  for (int j = 0; j < 8; ++j) {
    const double u = ax - 16.8 + j / 7.0 * 32.2;
    const double v = ay - 1.4 + std::min(std::abs(j / 7.0 - 0.5) * 1.4, 1.0) * 0.8;
    cairo_new_path(cr);
    // A slightly larger grey circle one pixel lower leaves a shaded rim under the white one, and
    // separates it from the puff drawn before.
    circle_path(cr, {u, v + 1}, 4.1);
    set(cr, {0.82, 0.86, 0.93}, 0.98);
    cairo_fill(cr);
    cairo_new_path(cr);
    circle_path(cr, {u, v}, 3.8);
    set(cr, {0.99, 0.99, 1.0});
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  circle_path(cr, {ax - 20, ay - 11.5 + 0.8}, 4.5);
  set(cr, {0.82, 0.86, 0.93});
  cairo_fill(cr);
  cairo_new_path(cr);
  circle_path(cr, {ax - 20, ay - 11.5}, 4.2);
  set(cr, {0.99, 0.99, 1.0});
  cairo_fill(cr);
}

void label(cairo_t* cr, double x, double y, const std::string& text, Rgb c, double size = 11) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  set(cr, c);
  // The position is the left end of the baseline, which is why callers add 12 or 13 to a cell's
  // top.
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

void write_surface(cairo_surface_t* s, const std::string& path) { cairo_surface_write_to_png(s, path.c_str()); }

void contact_sheet(cairo_surface_t* sheet, const std::map<int, Joints>& heads, const std::string& dir) {
  const double k = 2.0;
  const int W = static_cast<int>(kCellW * k * kColumns), H = static_cast<int>(kCellH * k * 8);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(out);
  const std::vector<Cell> all = cells();
  for (int i = 0; i < 80; ++i) {
    // Adding the row number shifts the shading by one in every row; with an even column count the
    // cell number alone would give vertical stripes.
    const double x0 = (i % kColumns) * kCellW * k, y0 = (i / kColumns) * kCellH * k;
    set(cr, ((i + i / kColumns) % 2) ? hex(0x3a4152) : hex(0x6b7385));
    cairo_rectangle(cr, x0, y0, kCellW * k, kCellH * k);
    cairo_fill(cr);
    if (i < kCells && all[i].draw) {
      set(cr, hex(0xff4040), 0.7);
      cairo_rectangle(cr, x0, y0 + all[i].feet_line * k, kCellW * k, 1);
      cairo_fill(cr);
    }
  }
  cairo_save(cr);
  cairo_scale(cr, k, k);
  cairo_set_source_surface(cr, sheet, 0, 0);
  // The filter belongs to the current source, so it must be set after the source; nearest keeps
  // the enlarged pixels sharp.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  for (int i = 0; i < kCells; ++i) {
    const double x0 = (i % kColumns) * kCellW * k, y0 = (i / kColumns) * kCellH * k;
    label(cr, x0 + 4, y0 + 13, std::to_string(i), hex(0xffffff));
    if (auto it = heads.find(i); it != heads.end()) {
      Pt an = hat_anchor(i);
      set(cr, hex(0x40ff80));
      // Green marks the hat anchor and yellow the top of the drawn head. The scaling was undone
      // above, so cell positions are multiplied by k here.
      cairo_arc(cr, x0 + an.x * k, y0 + an.y * k, 2.5, 0, 2 * kPi);
      cairo_fill(cr);
      set(cr, hex(0xffff40));
      cairo_arc(cr, x0 + it->second.head_top.x * k, y0 + it->second.head_top.y * k, 2.5, 0, 2 * kPi);
      cairo_fill(cr);
    }
  }
  cairo_destroy(cr);
  write_surface(out, dir + "/contact.png");
  cairo_surface_destroy(out);
}

// Every animation at its on-screen size (72 px tall), facing right and mirrored, on a dark and a light
// ground, with and without the winter hat.
void strips(cairo_surface_t* sheet, const std::string& dir) {
  const double k = 72.0 / kCellH;
  const double cw = kCellW * k;
  const auto anims = animations();
  const int rows = static_cast<int>(anims.size());
  // Each half is 13 cells wide, so an animation's entrada, ciclo and saida together must not
  // exceed 13 cells. Every animation takes four rows of 80 pixels.
  const int W = static_cast<int>(cw * 13 * 2 + 30), H = rows * 4 * 80 + 20;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(out);
  set(cr, hex(0x161a26));
  cairo_paint(cr);
  for (int r = 0; r < rows; ++r) {
    std::vector<int> seq = anims[r].entrada;
    seq.insert(seq.end(), anims[r].ciclo.begin(), anims[r].ciclo.end());
    seq.insert(seq.end(), anims[r].saida.begin(), anims[r].saida.end());
    for (int variant = 0; variant < 4; ++variant) {
      const bool light = variant % 2 == 1, hat = variant >= 2;
      const double y0 = 10 + (r * 4 + variant) * 80;
      set(cr, light ? hex(0xe9edf3) : hex(0x1e2433));
      cairo_rectangle(cr, 0, y0, W, 78);
      cairo_fill(cr);
      for (int m = 0; m < 2; ++m)
        for (size_t s = 0; s < seq.size(); ++s) {
          const int cell = seq[s];
          const double x = m * (cw * 13 + 30) + s * cw;
          cairo_save(cr);
          cairo_translate(cr, x + (m ? cw : 0), y0 + 2);
          // A negative x scale mirrors the cell about its left edge; the extra cw in the
          // translation brings it back into its own slot.
          cairo_scale(cr, m ? -k : k, k);
          cairo_rectangle(cr, 0, 0, kCellW, kCellH);
          cairo_clip(cr);
          // The whole sheet is the source, shifted so this cell's corner meets the origin; the
          // clip hides its neighbours and trims the hat too.
          cairo_set_source_surface(cr, sheet, -(cell % kColumns) * kCellW, -(cell / kColumns) * kCellH);
          cairo_paint(cr);
          if (hat) draw_hat(cr, hat_anchor(cell));
          cairo_restore(cr);
        }
      label(cr, 4, y0 + 12, anims[r].name, light ? hex(0x303040) : hex(0xc0c8d8), 9);
    }
  }
  cairo_destroy(cr);
  write_surface(out, dir + "/strips.png");
  cairo_surface_destroy(out);
}

// The sheet as the renderer recolours it for the bluish and golden snow palettes: near-white pixels
// take the tint scaled by their luminance.
void tinted(const Image& sheet, const std::string& dir) {
  const double tints[2][3] = {{0.80, 0.91, 1.0}, {0.99, 0.90, 0.62}};
  for (int t = 0; t < 2; ++t) {
    Image img = sheet;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
      std::uint8_t* p = &img.rgba[i];
      if (p[3] == 0) continue;
      // Only pale, nearly neutral pixels pass: (220, 228, 248) does with a blue-red gap of 28,
      // while a blue of 249 fails. Alpha is left alone.
      const bool near_white = p[0] > 217 && p[1] > 223 && p[2] > 229 && p[2] - p[0] <= 28;
      if (!near_white) continue;
      const double l = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
      // Pure white has luminance 1 and turns into (204, 232, 255) with the bluish tint; greyer
      // pixels come out darker in proportion.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::min(255.0, std::round(tints[t][c] * l * 255)));
    }
    write_file(dir + (t ? "/tinted_gold.png" : "/tinted_blue.png"), encode_png(img));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tobbo_art <assets folder> [review folder]\n");
    return 2;
  }
  const std::string assets = argv[1];
  Drawn d = draw_sheet();
  // write_file creates no folders, so tobbo and icon must already exist under the assets folder.
  bool ok = write_file(assets + "/tobbo/atlas.png", encode_png(image_from_surface(d.sheet)));
  // The write comes first in the condition, so an earlier failed file does not stop the later
  // ones.
  ok = write_text(assets + "/tobbo/atlas.toml", atlas_description()) && ok;
  ok = write_file(assets + "/icon/velta.png", encode_png(draw_icon(32))) && ok;
  std::vector<Image> sizes;
  for (int s : {16, 24, 32, 48, 256}) sizes.push_back(draw_icon(s));
  ok = write_file(assets + "/icon/velta.ico", encode_ico(sizes)) && ok;
  if (argc >= 3) {
    const std::string review = argv[2];
    contact_sheet(d.sheet, d.heads, review);
    tinted(image_from_surface(d.sheet), review);
    strips(d.sheet, review);
    write_file(review + "/icon256.png", encode_png(draw_icon(256)));
    // dy and dx compare the head top with a point 6.5 above and 0.7 left of the anchor: a head top
    // at y 18 with an anchor at y 25 gives dy -0.5.
    for (const auto& [cell, j] : d.heads) {
      const Pt an = hat_anchor(cell);
      std::printf("cell %2d head top (%5.1f, %5.1f)  hat anchor (%5.1f, %5.1f)  dy %+5.1f dx %+5.1f\n", cell,
                  j.head_top.x, j.head_top.y, an.x, an.y, j.head_top.y - (an.y - 6.5), j.head_top.x - (an.x - 0.7));
    }
  }
  cairo_surface_destroy(d.sheet);
  if (!ok) std::fprintf(stderr, "tobbo_art: could not write into %s\n", assets.c_str());
  return ok ? 0 : 1;
}
