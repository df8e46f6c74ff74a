#pragma once
// Direct2D sprite batches, declared here because the MinGW headers lack ID2D1DeviceContext1..3 and
// ID2D1SpriteBatch. The vtables follow the interfaces' C binding, one named slot per method (the
// ones we never call stay untyped); tests/win checks at compile time every slot we call, each table's
// size and the IIDs against lists written from the documentation (tests/win/documented_interfaces.h).
// Objects are reached only through QueryInterface with the IIDs below.
#include <d2d1_1.h>

#include <cstddef>

namespace velta::d2d {

// {235a7496-8351-414c-bcd4-6672ab2d8e00}
inline constexpr GUID kIidDeviceContext3 = {0x235a7496, 0x8351, 0x414c, {0xbc, 0xd4, 0x66, 0x72, 0xab, 0x2d, 0x8e, 0x00}};
// {4dc583bf-3a10-438a-8722-e9765224f1f1}
inline constexpr GUID kIidSpriteBatch = {0x4dc583bf, 0x3a10, 0x438a, {0x87, 0x22, 0xe9, 0x76, 0x52, 0x24, 0xf1, 0xf1}};

// Slots of ID2D1DeviceContext and everything below it: IUnknown (3), ID2D1Resource (1),
// ID2D1RenderTarget (53) and ID2D1DeviceContext (35).
inline constexpr std::size_t kDeviceContextSlots = 92;

struct SpriteBatch;
struct DeviceContext3;

struct SpriteBatchVtbl {
  // IUnknown
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(SpriteBatch* self, REFIID iid, void** out);
  ULONG(STDMETHODCALLTYPE* AddRef)(SpriteBatch* self);
  ULONG(STDMETHODCALLTYPE* Release)(SpriteBatch* self);
  // ID2D1Resource
  void* GetFactory;
  // ID2D1SpriteBatch
  HRESULT(STDMETHODCALLTYPE* AddSprites)(SpriteBatch* self, UINT32 count, const D2D1_RECT_F* destinations,
                                         const D2D1_RECT_U* sources, const D2D1_COLOR_F* colours,
                                         const D2D1_MATRIX_3X2_F* transforms, UINT32 destination_stride,
                                         UINT32 source_stride, UINT32 colour_stride, UINT32 transform_stride);
  void* SetSprites;
  void* GetSprites;
  UINT32(STDMETHODCALLTYPE* GetSpriteCount)(SpriteBatch* self);
  void(STDMETHODCALLTYPE* Clear)(SpriteBatch* self);
};

struct SpriteBatch {
  const SpriteBatchVtbl* vtbl;
};

struct DeviceContext3Vtbl {
  void* device_context[kDeviceContextSlots];
  // ID2D1DeviceContext1
  void* CreateFilledGeometryRealization;
  void* CreateStrokedGeometryRealization;
  void* DrawGeometryRealization;
  // ID2D1DeviceContext2
  void* CreateInk;
  void* CreateInkStyle;
  void* CreateGradientMesh;
  void* CreateImageSourceFromWic;
  void* CreateLookupTable3D;
  void* CreateImageSourceFromDxgi;
  void* GetGradientMeshWorldBounds;
  void* DrawInk;
  void* DrawGradientMesh;
  void* DrawGdiMetafile2;
  void* CreateTransformedImageSource;
  // ID2D1DeviceContext3
  HRESULT(STDMETHODCALLTYPE* CreateSpriteBatch)(DeviceContext3* self, SpriteBatch** batch);
  void(STDMETHODCALLTYPE* DrawSpriteBatch)(DeviceContext3* self, SpriteBatch* batch, UINT32 start, UINT32 count,
                                           ID2D1Bitmap* bitmap, D2D1_BITMAP_INTERPOLATION_MODE interpolation,
                                           UINT32 sprite_options);
};

struct DeviceContext3 {
  const DeviceContext3Vtbl* vtbl;
};

// Both begin with IUnknown, so they are released through it.
inline void release(SpriteBatch* p) noexcept {
  if (p) reinterpret_cast<IUnknown*>(p)->Release();
}
inline void release(DeviceContext3* p) noexcept {
  if (p) reinterpret_cast<IUnknown*>(p)->Release();
}

}  // namespace velta::d2d
