#include "core/sim/mascot/snowballs.h"

#include <algorithm>
#include <cmath>

namespace velta {
namespace {

constexpr float kMaxDragSpeed = 1600;

// The sparkle that matches the weather.
std::uint8_t weather_spark(WeatherKind w) {
  switch (w) {
    case WeatherKind::Snow: return kSparkFlake;
    case WeatherKind::Autumn: return kSparkLeaf;
    case WeatherKind::Starfall: return kSparkGold;
    default: return kSparkDrop;
  }
}

// Speed along the direction from (x, y) to the target; distances below 1 count as 1.
void aim(Snowball& b, float tx, float ty, float speed) {
  const float dx = tx - b.x;
  const float dy = ty - b.y;
  const float d = std::max(std::sqrt(dx * dx + dy * dy), 1.0f);
  b.vx = dx / d * speed;
  b.vy = dy / d * speed;
}

bool overlaps(float x, float y, float half, const HitBox& box) {
  return x + half > box.left && x - half < box.left + box.width && y + half > box.top &&
         y - half < box.top + box.height;
}

// Scoops snow from the pile under a press: true when some column lost snow.
bool scoop(Accumulation& pile, float x, float scale) {
  const float column = 8 * pile.scale;
  bool any = false;
  for (std::size_t i = 0; i < pile.heights.size(); ++i) {
    const float centre = (static_cast<float>(i) + 0.5f) * column;
    float& h = pile.heights[i];
    if (std::fabs(centre - x) <= 22 * scale && h >= 3 * scale) {
      h = std::max(0.0f, h - 5 * scale);
      any = true;
    }
  }
  return any;
}

}  // namespace

bool has_pending_snowball(std::span<const Snowball> snowballs) {
  return std::any_of(snowballs.begin(), snowballs.end(), [](const Snowball& b) { return b.state == kSnowballHeld; });
}

void launch_pending_snowballs(std::vector<Snowball>& snowballs, float release_x, float release_y, float taskbar_top,
                              const TobboWalk& walk, float scale) {
  const std::optional<HitBox> box = mascot_hit_box(walk, taskbar_top);
  // The held ones move to the end, each group keeping its order, and are thrown there.
  const auto first = std::stable_partition(snowballs.begin(), snowballs.end(),
                                           [](const Snowball& b) { return b.state != kSnowballHeld; });
  for (auto it = first; it != snowballs.end(); ++it) {
    Snowball& b = *it;
    if (b.vx * b.vx + b.vy * b.vy <= 9000) {  // not a flick: aim it
      if (box) {
        aim(b, box->left + 0.5f * box->width, box->top + 0.4f * box->height, 760 * scale);
        b.vy -= 140 * scale;
      } else {
        const float dx = release_x - b.x;
        const float dy = release_y - b.y;
        if (dx * dx + dy * dy <= 64) {
          b.vx = 0;
          b.vy = -520 * scale;
        } else {
          aim(b, release_x, release_y, 700 * scale);
          b.vy -= 120 * scale;
        }
      }
    }
    b.state = kSnowballThrown;
    b.size = 9 * scale;
  }
}

ThrowStep step_thrown_item(Snowball& b, const ThrowContext& c) {
  ThrowStep out;
  switch (b.state) {
    case kSnowballThrown:
      b.x += c.dt * b.vx;
      b.y += c.dt * b.vy;
      b.vy += 420 * c.scale * c.dt;
      if (c.mascot && overlaps(b.x, b.y, b.size, *c.mascot)) {
        out.hit = true;
        out.stays = false;
      } else {
        out.stays = b.x >= -60 && b.x <= c.monitor_width + 60 && b.y <= c.taskbar_top + 12;
      }
      break;
    case kSnowballPuff:
      b.x += c.dt * b.vx;
      b.y += c.dt * b.vy;
      b.size += 1.45f * c.dt;
      if (b.size >= 1) {
        out.burst = true;
        out.stays = false;
      }
      break;
    default:  // held: it follows the pointer
      break;
  }
  return out;
}

PointerPress handle_mascot_pointer(PointerEffects& e, SparkList& sparks, TobboWalk& walk, Accumulation& pile,
                                   const PointerScene& scene, const PointerInput& in, double raw_dt,
                                   bool interactive) {
  const bool pressed = in.left_down && !e.button_was_down;
  PointerPress press{pressed, false};
  const bool held = in.left_down && e.button_was_down;
  const bool released = !in.left_down && e.button_was_down;
  const float s = scene.scale;

  if (pressed && interactive) {
    e.grab_valid = true;
    e.grab_x = in.x;
    e.grab_y = in.y;
    const std::optional<HitBox> box = mascot_hit_box(walk, scene.taskbar_top);
    if (has_pending_snowball(e.snowballs)) {
      launch_pending_snowballs(e.snowballs, in.x, in.y, scene.taskbar_top, walk, s);
      press.taken = true;
    } else if (box && box->contains(in.x, in.y)) {
      press.taken = true;
      tobbo_hop(walk, 300);
      const AnimationKind next = poked_animation(walk.kind, scene.weather);
      if (next != walk.kind) {
        walk.kind = next;
        walk.phase = kPhaseCycle;
        walk.frame_index = 0;
        walk.frame_timer = 0;
      }
      const float x = box->left + 0.5f * box->width;
      const float y = box->top + 0.35f * box->height;
      spark_burst(sparks, x, y, kSparkHeart, 4, s);
      spark_burst(sparks, x, y, kSparkGold, 4, s);
      spark_burst(sparks, x, y, weather_spark(scene.weather), 6, s);
      e.poked = true;
    } else if (scene.weather == WeatherKind::Snow && pile.fill > 0 && pile.kind == kPileSnow &&
               in.y >= scene.taskbar_top - 38 * s && in.y <= scene.taskbar_top + 10 * s) {
      if (scoop(pile, in.x, s)) {
        press.taken = true;
        ++pile.revision;
        e.snowballs.push_back(Snowball{kSnowballHeld, in.x, in.y, 0, 0, 0});
        spark_burst(sparks, in.x, in.y, kSparkFlake, 5, s);
        e.scooped = true;
      }
    }
  } else if (held && interactive && has_pending_snowball(e.snowballs)) {
    e.grab_valid = true;
    e.grab_x = in.x;
    e.grab_y = in.y;
    const float f = raw_dt > 0.001 ? static_cast<float>(1.0 / raw_dt) : 60.0f;
    for (Snowball& b : e.snowballs) {
      if (b.state != kSnowballHeld) continue;
      b.vx = std::clamp((in.x - b.x) * f, -kMaxDragSpeed, kMaxDragSpeed);
      b.vy = std::clamp((in.y - b.y) * f, -kMaxDragSpeed, kMaxDragSpeed);
      b.x = in.x;
      b.y = in.y;
    }
  } else if (released && interactive && has_pending_snowball(e.snowballs)) {
    launch_pending_snowballs(e.snowballs, in.x, in.y, scene.taskbar_top, walk, s);
  }
  e.button_was_down = in.left_down;
  return press;
}

PointerSounds step_pointer_effects(PointerEffects& e, SparkList& sparks, TobboWalk& walk, const PointerFrame& f) {
  PointerSounds sounds;
  const float s = f.scale;
  step_sparks(sparks, f.dt, s);

  ThrowContext c;
  c.dt = f.dt;
  c.scale = s;
  c.mascot = mascot_hit_box(walk, f.taskbar_top);
  c.taskbar_top = f.taskbar_top;
  c.monitor_width = f.width;
  std::optional<Snowball> hit;    // the last of the frame counts
  std::optional<Snowball> burst;
  std::erase_if(e.snowballs, [&](Snowball& b) {
    const ThrowStep step = step_thrown_item(b, c);
    if (step.hit) hit = b;
    if (step.burst) burst = b;
    return !step.stays;
  });

  if (hit) {
    tobbo_hop(walk, 330);
    spark_burst(sparks, hit->x, hit->y, kSparkFlake, 10, s);
    spark_burst(sparks, hit->x, hit->y, kSparkGold, 5, s);
    const float tx = e.grab_valid ? e.grab_x : f.width / 2;
    const float ty = e.grab_valid ? e.grab_y : 0.45f * f.height;
    e.snowballs.push_back(Snowball{kSnowballPuff, hit->x, hit->y, (tx - hit->x) * 1.35f, (ty - hit->y) * 1.35f, 0});
    sounds.hit = true;
  }
  if (burst) {
    spark_burst(sparks, burst->x, burst->y, kSparkFlake, 12, s);
    sounds.burst = true;
  }
  sounds.scooped = e.scooped;
  sounds.poked = e.poked;
  e.scooped = false;
  e.poked = false;
  return sounds;
}

}  // namespace velta
