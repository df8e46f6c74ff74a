#pragma once
// One frame of one monitor, drawn layer by layer onto a canvas in a fixed order:
//   backdrop (rest mode) - rain and snow sprites - lightning - koi, jellyfish, songbirds - leaves -
//   shooting stars - taskbar pile - ledge piles and drips - debris - decorations - wire editor -
//   neon fish - mascot and hat - butterflies, kitten - sparks and snowballs - rest texts.
// The canvas's owner begins the frame before `draw_frame` and ends and presents it afterwards; what
// survives from frame to frame (the atlases, the backdrop picture, the sprite list's capacity) lives in
// the `FrameResources` the owner keeps with its surface.
#include <cstdint>
#include <span>

#include "core/canvas/canvas.h"
#include "core/canvas/picture_decoder.h"
#include "core/draw/frame_scene.h"
#include "core/draw/piles/pile_drawing.h"
#include "core/draw/weather/particle_atlas.h"
#include "core/platform/fs.h"
#include "core/util/result.h"

namespace velta {

// The drawing objects of one surface that outlive a frame. Every image belongs to the canvas it was made
// on: a surface that changes canvas makes its resources again.
struct FrameResources {
  ParticleAtlas particle_atlas;  // made with `build_particle_atlas` before the first frame
  SpriteList sprites;            // refilled every frame, keeping its capacity

  Image backdrop;                                   // the decoded rest-mode picture
  std::uint8_t backdrop_index = kNoBackdrop;        // whose picture `backdrop` is
  std::uint8_t failed_backdrop_index = kNoBackdrop;  // the index last tried, success or not

  PileShapeCache pile_shape;  // the taskbar pile's paths, remade when the pile changes

  Image mascot_atlas;            // absent until loaded
  std::uint8_t mascot_tint = 0;  // the paleta_neve index the mascot atlas was made with

  // Services the owner sets: how pictures are decoded and files read, and the mascot sheet's PNG bytes
  // (the embedded "tobbo/atlas.png"). Without a decoder no picture is loaded.
  PictureDecoder* decoder = nullptr;
  FileSystem* fs = nullptr;
  std::span<const std::uint8_t> mascot_sheet;
};

// Makes sure the resources hold a mascot atlas made with the tint (a paleta_neve index). The tint is
// recorded before decoding, so a failing tint is not tried again by every frame.
[[nodiscard]] Status load_mascot_atlas(Canvas& canvas, FrameResources& resources, std::uint8_t tint) noexcept;

// Drops the mascot atlas.
void release_mascot_atlas(FrameResources& resources) noexcept;

// The part of a w x h picture that covers a W x H surface keeping its middle: a picture wider than the
// surface loses equal bands left and right, any other equal bands at top and bottom.
Rect backdrop_source_rect(float picture_width, float picture_height, float surface_width,
                          float surface_height) noexcept;

// Draws the frame after clearing the surface to transparent. The result is the failure to hand the
// sprites to the canvas, if any (drawing goes on; the frame is then not to be presented); the owner
// reports it before its own end-of-frame failure.
[[nodiscard]] Status draw_frame(Canvas& canvas, FrameResources& resources, const FrameScene& scene) noexcept;

}  // namespace velta
