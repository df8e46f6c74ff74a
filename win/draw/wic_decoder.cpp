#include "win/draw/wic_decoder.h"

#include <wincodec.h>
#include <wrl/client.h>

#include "core/canvas/draw_status.h"

namespace velta {

using Microsoft::WRL::ComPtr;

namespace {

constexpr UINT kMaxSide = 16384;

}  // namespace

Result<Surface> WicPictureDecoder::decode(std::span<const std::uint8_t> bytes) noexcept {
  if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) return draw_error(kHrInvalidArg, "decode picture");
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
  if (FAILED(hr)) return draw_error(std::uint32_t(hr), "WIC factory");
  ComPtr<IWICStream> stream;
  if (FAILED(hr = factory->CreateStream(&stream))) return draw_error(std::uint32_t(hr), "WIC stream");
  // The stream only reads the bytes.
  if (FAILED(hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), DWORD(bytes.size()))))
    return draw_error(std::uint32_t(hr), "WIC stream memory");
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(hr = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)))
    return draw_error(std::uint32_t(hr), "WIC decoder");
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(hr = decoder->GetFrame(0, &frame))) return draw_error(std::uint32_t(hr), "WIC frame");
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(hr = factory->CreateFormatConverter(&converter))) return draw_error(std::uint32_t(hr), "WIC converter");
  if (FAILED(hr = converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                        0.0, WICBitmapPaletteTypeCustom)))
    return draw_error(std::uint32_t(hr), "WIC convert");
  UINT w = 0, h = 0;
  if (FAILED(hr = converter->GetSize(&w, &h))) return draw_error(std::uint32_t(hr), "WIC size");
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return draw_error(kHrInvalidArg, "WIC size");
  try {
    Surface out(static_cast<int>(w), static_cast<int>(h));
    hr = converter->CopyPixels(nullptr, w * 4, w * h * 4, reinterpret_cast<BYTE*>(out.pixels().data));
    if (FAILED(hr)) return draw_error(std::uint32_t(hr), "WIC pixels");
    return out;
  } catch (...) {
    return draw_error(kHrOutOfMemory, "decode picture");
  }
}

}  // namespace velta
