#include "tests/win/d2d_offscreen.h"

#include <cstring>

namespace velta::testing {

using Microsoft::WRL::ComPtr;

std::unique_ptr<OffscreenD2D> OffscreenD2D::create(int w, int h, std::string& why) {
  auto o = std::make_unique<OffscreenD2D>();
  o->width = w;
  o->height = h;
  HRESULT hr = E_FAIL;
  for (D3D_DRIVER_TYPE type : {D3D_DRIVER_TYPE_HARDWARE, D3D_DRIVER_TYPE_WARP}) {
    hr = D3D11CreateDevice(nullptr, type, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr, 0, D3D11_SDK_VERSION,
                           &o->d3d, nullptr, nullptr);
    if (SUCCEEDED(hr)) break;
  }
  if (FAILED(hr)) return why = "D3D11CreateDevice", nullptr;
  ComPtr<IDXGIDevice> dxgi;
  if (FAILED(o->d3d.As(&dxgi))) return why = "IDXGIDevice", nullptr;
  if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory1), nullptr,
                               reinterpret_cast<void**>(o->factory.GetAddressOf()))))
    return why = "D2D1CreateFactory", nullptr;
  if (FAILED(o->factory->CreateDevice(dxgi.Get(), &o->device))) return why = "CreateDevice", nullptr;
  if (FAILED(o->device->CreateDeviceContext(D2D1_DEVICE_CONTEXT_OPTIONS_NONE, &o->context)))
    return why = "CreateDeviceContext", nullptr;
  const D2D1_PIXEL_FORMAT format{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED};
  const D2D1_BITMAP_PROPERTIES1 target_props{format, 96, 96, D2D1_BITMAP_OPTIONS_TARGET, nullptr};
  const D2D1_SIZE_U size{UINT32(w), UINT32(h)};
  if (FAILED(o->context->CreateBitmap(size, nullptr, 0, &target_props, &o->target)))
    return why = "CreateBitmap target", nullptr;
  const D2D1_BITMAP_PROPERTIES1 read_props{format, 96, 96,
                                           D2D1_BITMAP_OPTIONS_CPU_READ | D2D1_BITMAP_OPTIONS_CANNOT_DRAW, nullptr};
  if (FAILED(o->context->CreateBitmap(size, nullptr, 0, &read_props, &o->readback)))
    return why = "CreateBitmap readback", nullptr;
  o->context->SetTarget(o->target.Get());
  o->context->SetDpi(96, 96);
  if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                 reinterpret_cast<IUnknown**>(o->dwrite.GetAddressOf()))))
    o->dwrite = nullptr;
  return o;
}

Surface OffscreenD2D::read() {
  if (FAILED(readback->CopyFromBitmap(nullptr, target.Get(), nullptr))) return {};
  D2D1_MAPPED_RECT mapped{};
  if (FAILED(readback->Map(D2D1_MAP_OPTIONS_READ, &mapped))) return {};
  Surface s(width, height);
  for (int y = 0; y < height; ++y)
    std::memcpy(s.pixels().row(y), mapped.bits + std::size_t(y) * mapped.pitch, std::size_t(width) * 4);
  readback->Unmap();
  return s;
}

}  // namespace velta::testing
