#include "core/draw/rest_texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/canvas/text_layout.h"
#include "core/draw/palettes/palettes.h"
#include "core/text/translate.h"

namespace velta {
namespace {

using Names7 = std::array<std::string_view, 7>;
using Names12 = std::array<std::string_view, 12>;

// How a language writes its date.
enum class DateForm : std::uint8_t {
  WeekdayCommaDayDeMonth,  // "Domingo, 1 de março"
  WeekdayCommaMonthDay,    // "Sunday, March 1"
  NumericJa,               // "3月1日 (日)"
  WeekdayCommaDayDotMonth, // "Sonntag, 1. März"
  WeekdayDayMonth,         // "Dimanche 1 mars"
  NumericKo,               // "3월 1일 (일)"
  NumericZh,               // "3月1日 星期日"
  WeekdayCommaDayMonth,    // "Domenica, 1 marzo"
  DayMonthWeekday,         // "1 Mart Pazar"
};

struct DateWords {
  DateForm form;
  Names7 weekdays;  // Sunday first
  Names12 months;   // empty for the numeric forms
};

// In catalogue order of the languages.
constexpr DateWords kDateWords[kLanguageCount] = {
    {DateForm::WeekdayCommaDayDeMonth,
     {"Domingo", "Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira", "Sexta-feira", "Sábado"},
     {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho", "agosto", "setembro", "outubro",
      "novembro", "dezembro"}},
    {DateForm::WeekdayCommaMonthDay,
     {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
     {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
      "November", "December"}},
    {DateForm::WeekdayCommaDayDeMonth,
     {"Domingo", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado"},
     {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre",
      "noviembre", "diciembre"}},
    {DateForm::NumericJa, {"日", "月", "火", "水", "木", "金", "土"}, {}},
    {DateForm::WeekdayCommaDayDotMonth,
     {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
     {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
      "Dezember"}},
    {DateForm::WeekdayDayMonth,
     {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"},
     {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre", "novembre",
      "décembre"}},
    {DateForm::NumericKo, {"일", "월", "화", "수", "목", "금", "토"}, {}},
    {DateForm::NumericZh, {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"}, {}},
    {DateForm::WeekdayCommaDayMonth,
     {"Domenica", "Lunedì", "Martedì", "Mercoledì", "Giovedì", "Venerdì", "Sabato"},
     {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre", "ottobre",
      "novembre", "dicembre"}},
    {DateForm::WeekdayCommaDayMonth,
     {"Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"},
     {"января", "февраля", "марта", "апреля", "мая", "июня", "июля", "августа", "сентября", "октября", "ноября",
      "декабря"}},
    {DateForm::WeekdayCommaDayMonth,
     {"Niedziela", "Poniedziałek", "Wtorek", "Środa", "Czwartek", "Piątek", "Sobota"},
     {"stycznia", "lutego", "marca", "kwietnia", "maja", "czerwca", "lipca", "sierpnia", "września",
      "października", "listopada", "grudnia"}},
    {DateForm::DayMonthWeekday,
     {"Pazar", "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi"},
     {"Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım",
      "Aralık"}},
    {DateForm::WeekdayDayMonth,
     {"Zondag", "Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "Zaterdag"},
     {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september", "oktober",
      "november", "december"}},
    {DateForm::WeekdayCommaDayMonth,
     {"Minggu", "Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu"},
     {"Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli", "Agustus", "September", "Oktober",
      "November", "Desember"}},
};

// Texts of the catalogue used here.
constexpr TextId kTextSoundByWeather = 88;  // 88..90: the weather, rain and snow sounds
constexpr TextId kTextRainLofi = 92;        // 92, 93: rain or snow with lo-fi
constexpr TextId kTextFirstTrack = 95;      // 95 + faixa_lofi: "Play all in sequence", the three tracks
constexpr TextId kTextHintReturn = 204;
constexpr TextId kTextHintUnlock = 205;
constexpr std::string_view kNote = "♪ ";
constexpr std::string_view kLofi = "Lo-fi";
constexpr std::string_view kDot = " · ";

void append_two_digits(std::string& out, int v) {
  out.push_back(char('0' + v / 10));
  out.push_back(char('0' + v % 10));
}

// A number of one or two digits (a day or a month), without a leading zero.
void append_number(std::string& out, int v) {
  if (v >= 10) out.push_back(char('0' + v / 10));
  out.push_back(char('0' + v % 10));
}

void write_clock(std::string& out, int hour, int minute) {
  out.clear();
  append_two_digits(out, std::clamp(hour, 0, 23));
  out.push_back(':');
  append_two_digits(out, std::clamp(minute, 0, 59));
}

void write_seconds(std::string& out, int second) {
  out.clear();
  out.push_back(':');
  append_two_digits(out, std::clamp(second, 0, 59));
}

void write_date(std::string& out, Language language, int weekday, int day, int month) {
  const DateWords& words = kDateWords[language_index(language)];
  const std::string_view w = words.weekdays[std::size_t(std::clamp(weekday, 0, 6))];
  const int d = std::clamp(day, 1, 31);
  const int m = std::clamp(month, 1, 12);
  const std::string_view name = words.months[std::size_t(m - 1)];
  out.clear();
  switch (words.form) {
    case DateForm::WeekdayCommaDayDeMonth:
      out.append(w).append(", ");
      append_number(out, d);
      out.append(" de ").append(name);
      break;
    case DateForm::WeekdayCommaMonthDay:
      out.append(w).append(", ").append(name).append(" ");
      append_number(out, d);
      break;
    case DateForm::NumericJa:
      append_number(out, m);
      out.append("月");
      append_number(out, d);
      out.append("日 (").append(w).append(")");
      break;
    case DateForm::WeekdayCommaDayDotMonth:
      out.append(w).append(", ");
      append_number(out, d);
      out.append(". ").append(name);
      break;
    case DateForm::WeekdayDayMonth:
      out.append(w).append(" ");
      append_number(out, d);
      out.append(" ").append(name);
      break;
    case DateForm::NumericKo:
      append_number(out, m);
      out.append("월 ");
      append_number(out, d);
      out.append("일 (").append(w).append(")");
      break;
    case DateForm::NumericZh:
      append_number(out, m);
      out.append("月");
      append_number(out, d);
      out.append("日 ").append(w);
      break;
    case DateForm::WeekdayCommaDayMonth:
      out.append(w).append(", ");
      append_number(out, d);
      out.append(" ").append(name);
      break;
    case DateForm::DayMonthWeekday:
      append_number(out, d);
      out.append(" ").append(name).append(" ").append(w);
      break;
  }
}

void write_now_playing(std::string& out, const OptionValues& settings, Language language) {
  out.clear();
  if (!settings.sound_on) return;
  const auto track = [&] {
    const auto index = std::min<unsigned>(unsigned(settings.lofi_track), 3);
    return translate(language, TextId(kTextFirstTrack + index));
  };
  switch (settings.sound_mode) {
    case SoundMode::Weather:
    case SoundMode::Rain:
    case SoundMode::Snow:
      out.append(kNote).append(translate(language, TextId(kTextSoundByWeather + unsigned(settings.sound_mode))));
      break;
    case SoundMode::Lofi: out.append(kNote).append(kLofi).append(kDot).append(track()); break;
    case SoundMode::RainLofi:
    case SoundMode::SnowLofi:
      out.append(kNote)
          .append(translate(language, TextId(kTextRainLofi + unsigned(settings.sound_mode) - unsigned(SoundMode::RainLofi))))
          .append(kDot)
          .append(track());
      break;
    default: break;
  }
}

// Colours of the column; the alpha is multiplied by the text opacity.
struct Ink {
  float r, g, b, a;
  Colour at(float v) const noexcept { return {r, g, b, a * v}; }
};
constexpr Ink kClockInk{0.97f, 0.98f, 1.0f, 0.96f};
constexpr Ink kDateInk{0.84f, 0.89f, 0.96f, 0.86f};
constexpr Ink kShadowInk{0.02f, 0.03f, 0.06f, 0.52f};
constexpr Ink kPadlockBodyInk{0.07f, 0.10f, 0.15f, 0.85f * 0.96f};
constexpr Ink kPillInk{0.05f, 0.07f, 0.12f, 0.68f};
constexpr Ink kHintBackInk{0.04f, 0.06f, 0.10f, 0.58f};
constexpr Ink kHintInk{0.85f, 0.90f, 0.97f, 0.84f};
Colour accent_at(Rgb accent, float a) noexcept { return {accent.r, accent.g, accent.b, a}; }

// The padlock with its top edge region around y: shackle, body and keyhole.
void draw_padlock(Canvas& canvas, float Q, float y, float P, Rgb accent, float v) noexcept {
  const float z = std::fmax(34 * P, 12);
  const float s = std::fmax(0.13f * z, 1.8f);
  const Colour line = kClockInk.at(v);
  const float a = 0.28f * z;
  const float cy = y - 0.14f * z;
  constexpr int kSegments = 16;
  Point previous{Q - a, cy};
  for (int j = 1; j <= kSegments; ++j) {
    const float t = float(j) * std::numbers::pi_v<float> / kSegments;
    const Point p{Q - a * std::cos(t), cy - a * std::sin(t)};
    canvas.draw_line(previous, p, s, line);
    previous = p;
  }
  canvas.draw_line({Q - a, cy}, {Q - a, y + 0.02f * z}, s, line);
  canvas.draw_line({Q + a, cy}, {Q + a, y + 0.02f * z}, s, line);
  const Rect body{Q - 0.42f * z, y - 0.02f * z, Q + 0.42f * z, y + 0.54f * z};
  canvas.fill_rounded_rect(body, 0.14f * z, 0.14f * z, kPadlockBodyInk.at(v));
  canvas.stroke_rounded_rect(body, 0.14f * z, 0.14f * z, std::fmax(0.08f * z, 1.4f), line);
  const float r = std::fmax(0.09f * z, 1.6f);
  canvas.fill_ellipse({Q, y + 0.24f * z}, r, r, accent_at(accent, 0.95f * v));
}

float code_point_count(std::string_view utf8) {
  try {
    return float(utf8_to_code_points(utf8).size());
  } catch (...) {
    return float(utf8.size());
  }
}

}  // namespace

std::string clock_text(int hour, int minute) {
  std::string out;
  write_clock(out, hour, minute);
  return out;
}

std::string seconds_text(int second) {
  std::string out;
  write_seconds(out, second);
  return out;
}

std::string date_text(Language language, int weekday, int day, int month) {
  std::string out;
  write_date(out, language, weekday, day, month);
  return out;
}

std::string now_playing_text(const OptionValues& settings, Language language) {
  std::string out;
  write_now_playing(out, settings, language);
  return out;
}

std::string_view rest_hint_text(Language language, bool lock) {
  return translate(language, lock ? kTextHintUnlock : kTextHintReturn);
}

void update_rest_texts(RestTexts& t, const OptionValues& settings, const LocalTime& now, Language language, bool lock) {
  write_clock(t.clock, now.hour, now.minute);
  write_seconds(t.seconds, now.second);
  write_date(t.date, language, now.weekday, now.day, now.month);
  write_now_playing(t.pill, settings, language);
  t.hint.assign(rest_hint_text(language, lock));
}

RestTexts build_rest_texts(const OptionValues& settings, const LocalTime& now, Language language, bool lock) {
  RestTexts t;
  update_rest_texts(t, settings, now, language, lock);
  return t;
}

float rest_text_scale(float surface_height) noexcept {
  const float p = surface_height / 820;
  return p > 0.5f ? (p < 2 ? p : 2) : 0.5f;  // NaN gives the floor
}

void draw_centered_text(Canvas& canvas, std::string_view utf8, const TextStyle& style, float cx, float cy, float w,
                        float h, float scale, Colour colour) noexcept {
  if (utf8.empty()) return;
  const float g = std::fmax(scale, 0.25f);
  canvas.set_transform({g, 0, 0, g, cx * (1 - g), cy * (1 - g)});
  const Rect box{cx - 0.5f * w / g, cy - 0.5f * h / g, cx + 0.5f * w / g, cy + 0.5f * h / g};
  canvas.draw_text(utf8, style, box, colour);
  canvas.set_transform(Transform::identity());
}

void draw_rest_texts(Canvas& canvas, const FrameScene& f) noexcept {
  if (!f.rest || !f.settings || !(f.text_opacity > 0.02f) || !(f.width >= 160) || !(f.height >= 160)) return;
  const RestTexts& texts = *f.rest;
  const float v = std::fmin(f.text_opacity, 1.0f);
  const float W = f.width, H = f.height;
  const float P = rest_text_scale(H);
  const float Q = W / 2;
  const Rgb accent = backdrop_colours(*f.settings).accent;
  const bool large = canvas.has_text(kTextLarge);
  const bool medium = canvas.has_text(kTextMedium);
  const bool small = canvas.has_text(kTextSmall);
  float y = 0.23f * H;

  if (f.lock) {
    draw_padlock(canvas, Q, y, P, accent, v);
    y += 56 * P;
  }

  if (f.clock_shown) {
    if (large) {
      const float c = y + 42 * P;
      draw_centered_text(canvas, texts.clock, kTextLarge, Q + 2 * P, c + 3 * P, 0.8f * W, 140 * P, P, kShadowInk.at(v));
      draw_centered_text(canvas, texts.clock, kTextLarge, Q, c, 0.8f * W, 140 * P, P, kClockInk.at(v));
      if (W >= 480 && medium) {
        // The seconds pulse: |cos 2.4 t| swings between 0.55 and 1 of their alpha, about every 1.3 s.
        const float pulse = 0.55f + 0.45f * float(std::fabs(std::cos(2.4 * f.time)));
        const Colour seconds{kDateInk.r, kDateInk.g, kDateInk.b, pulse * kDateInk.a * v};
        draw_centered_text(canvas, texts.seconds, kTextMedium, Q + 178 * P, c + 22 * P, 96 * P, 36 * P, 0.92f * P,
                           seconds);
      }
      y += 108 * P;
    }
    if (medium) {
      draw_centered_text(canvas, texts.date, kTextMedium, Q + 1, y + 2, 0.85f * W, 36 * P, P, kShadowInk.at(v));
      draw_centered_text(canvas, texts.date, kTextMedium, Q, y, 0.85f * W, 36 * P, P, kDateInk.at(v));
      y += 46 * P;
    }
  }

  if (!texts.pill.empty()) {
    const float n = code_point_count(texts.pill);
    const float pw = std::fmin(0.82f * W, (9.8f * n + 44) * P);
    const float c = y + 8 * P;
    const Rect pill{Q - pw / 2, c - 17 * P, Q + pw / 2, c + 17 * P};
    canvas.fill_rounded_rect(pill, 17 * P, 17 * P, kPillInk.at(v));
    canvas.stroke_rounded_rect(pill, 17 * P, 17 * P, 1.2f * P, accent_at(accent, 0.55f * v));
    if (small) draw_centered_text(canvas, texts.pill, kTextSmall, Q, c, pw - 12 * P, 34 * P, P, accent_at(accent, 0.95f * v));
  }

  const float n = code_point_count(texts.hint);
  const float hw = std::fmin(0.86f * W, (8.4f * n + 44) * P);
  const float hy = 0.89f * H;
  canvas.fill_rounded_rect({Q - hw / 2, hy - 15 * P, Q + hw / 2, hy + 15 * P}, 15 * P, 15 * P, kHintBackInk.at(v));
  if (small) draw_centered_text(canvas, texts.hint, kTextSmall, Q, hy, hw - 12 * P, 30 * P, P, kHintInk.at(v));
}

}  // namespace velta
