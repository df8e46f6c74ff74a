#pragma once
// Rest mode's column of texts: what it says (the clock, the date in the display language, the sound that
// plays, the hint how to leave) and how it is laid out and drawn over the backdrop as the frame's last
// layer: a padlock when the rest ends with a lock, the large clock with its pulsing seconds, the date, a
// pill with the sound and a hint pill at the bottom.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/canvas/canvas.h"
#include "core/draw/frame_scene.h"
#include "core/settings/options.h"
#include "core/text/language.h"

namespace velta {

// The local wall-clock time as the system gives it. Fields out of range are clamped where they are used.
struct LocalTime {
  int year = 2000;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 0;  // 0 Sunday .. 6 Saturday
  int hour = 0;     // 0..23
  int minute = 0;   // 0..59
  int second = 0;   // 0..59

  friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

// "14:05": hour and minute, two digits each.
std::string clock_text(int hour, int minute);
// ":09".
std::string seconds_text(int second);
// The weekday, day and month in the language's own order and words ("Sunday, March 1"; "3月1日 (日)").
std::string date_text(Language language, int weekday, int day, int month);
// "♪ " and the sound that plays (the lo-fi modes with their track); empty while the sound is off.
std::string now_playing_text(const OptionValues& settings, Language language);
// How to leave: by moving the mouse or clicking, or, when the rest ends with a lock, by a key.
std::string_view rest_hint_text(Language language, bool lock);

// Every text of the column for this moment.
RestTexts build_rest_texts(const OptionValues& settings, const LocalTime& now, Language language, bool lock);
// The same, written into texts kept from frame to frame: no allocation once their room suffices.
void update_rest_texts(RestTexts& texts, const OptionValues& settings, const LocalTime& now, Language language,
                       bool lock);

// The column's unit: the surface height over 820, kept to 0.5..2.
float rest_text_scale(float surface_height) noexcept;

// One text centred on (cx, cy) in a box of w x h on screen, its font `scale` times the style's size (at
// least a quarter): drawn under a uniform scale about the centre, the transform identity afterwards.
void draw_centered_text(Canvas& canvas, std::string_view utf8, const TextStyle& style, float cx, float cy, float w,
                        float h, float scale, Colour colour) noexcept;

// The rest texts layer: nothing without texts, at a text opacity of 0.02 or less, or on a surface smaller
// than 160 x 160. A text style the canvas cannot draw leaves out what needs it.
void draw_rest_texts(Canvas& canvas, const FrameScene& frame) noexcept;

}  // namespace velta
