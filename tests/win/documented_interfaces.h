#pragma once
// The interfaces Velta declares by hand (win/draw/d2d_sprite_batch.h, win/geometry/uia_client.h,
// win/wallpaper/wallpaper_win.h), written out once as Microsoft documents them and apart from those
// declarations: every method of each interface and of each interface it inherits, in the order of the
// interface's table (its C binding), and the identifiers as the documentation prints them. The tests
// compare the declarations with these lists at compile time, so a slot or an identifier typed wrong in
// a declaration fails the build.
//
// Where the order comes from: Microsoft's documentation of each interface's binary layout, the `_Vtbl`
// pages of its Windows API documentation for Rust (microsoft.github.io/windows-docs-rs), which list a
// table's entries in order and count them ("54 fields" for ID2D1RenderTarget: its base and 53
// methods), with the Windows metadata bindings those pages document for the tables they cut short;
// the interface pages of the Windows API documentation for what each interface inherits; the
// Windows Runtime documentation for the class names. Microsoft Learn's own method tables are
// alphabetical and are no source for the order.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velta::testing::documented {

using Methods = std::span<const std::string_view>;

struct Interface {
  std::string_view name;
  const Interface* base;         // the interface it inherits; null for IUnknown
  Methods methods;               // the methods it adds, in table order
  std::size_t documented_count;  // how many the documentation says it adds
};

constexpr std::size_t kNoSlot = ~std::size_t{0};

// Entries of the whole table: the bases' and its own.
constexpr std::size_t slot_count(const Interface& i) {
  return (i.base ? slot_count(*i.base) : 0) + i.methods.size();
}

// The table entry of a method the interface adds itself (never one of a base's, so that a name two of
// them declare, like DrawGdiMetafile, is not taken for the other); kNoSlot when it adds none so named.
constexpr std::size_t slot(const Interface& i, std::string_view method) {
  const std::size_t first = i.base ? slot_count(*i.base) : 0;
  for (std::size_t k = 0; k < i.methods.size(); ++k)
    if (i.methods[k] == method) return first + k;
  return kNoSlot;
}

// Whether a declared table puts the method at `offset` (offsetof the member that calls it).
constexpr bool at(std::size_t offset, const Interface& i, std::string_view method) {
  const std::size_t s = slot(i, method);
  return s != kNoSlot && offset == s * sizeof(void*);
}

// Whether a declared table of `size` bytes holds the whole interface, no more and no less.
constexpr bool whole(std::size_t size, const Interface& i) { return size == slot_count(i) * sizeof(void*); }

// Whether a declared table of `size` bytes ends right after `method` (a table cut after the last
// method Velta calls).
constexpr bool ends_after(std::size_t size, const Interface& i, std::string_view method) {
  const std::size_t s = slot(i, method);
  return s != kNoSlot && size == (s + 1) * sizeof(void*);
}

// A list is sound when it has the documented number of methods and no name twice.
constexpr bool sound(const Interface& i) {
  if (i.methods.size() != i.documented_count) return false;
  for (std::size_t a = 0; a < i.methods.size(); ++a)
    for (std::size_t b = a + 1; b < i.methods.size(); ++b)
      if (i.methods[a] == i.methods[b]) return false;
  return !i.base || sound(*i.base);
}

// --- COM and the Windows Runtime -------------------------------------------------------------------

inline constexpr std::string_view kUnknownMethods[] = {"QueryInterface", "AddRef", "Release"};
inline constexpr Interface kUnknown{"IUnknown", nullptr, kUnknownMethods, 3};

inline constexpr std::string_view kInspectableMethods[] = {"GetIids", "GetRuntimeClassName", "GetTrustLevel"};
inline constexpr Interface kInspectable{"IInspectable", &kUnknown, kInspectableMethods, 3};

// --- Direct2D ----------------------------------------------------------------------------------------

inline constexpr std::string_view kResourceMethods[] = {"GetFactory"};
inline constexpr Interface kResource{"ID2D1Resource", &kUnknown, kResourceMethods, 1};

inline constexpr std::string_view kRenderTargetMethods[] = {
    "CreateBitmap",
    "CreateBitmapFromWicBitmap",
    "CreateSharedBitmap",
    "CreateBitmapBrush",
    "CreateSolidColorBrush",
    "CreateGradientStopCollection",
    "CreateLinearGradientBrush",
    "CreateRadialGradientBrush",
    "CreateCompatibleRenderTarget",
    "CreateLayer",
    "CreateMesh",
    "DrawLine",
    "DrawRectangle",
    "FillRectangle",
    "DrawRoundedRectangle",
    "FillRoundedRectangle",
    "DrawEllipse",
    "FillEllipse",
    "DrawGeometry",
    "FillGeometry",
    "FillMesh",
    "FillOpacityMask",
    "DrawBitmap",
    "DrawText",
    "DrawTextLayout",
    "DrawGlyphRun",
    "SetTransform",
    "GetTransform",
    "SetAntialiasMode",
    "GetAntialiasMode",
    "SetTextAntialiasMode",
    "GetTextAntialiasMode",
    "SetTextRenderingParams",
    "GetTextRenderingParams",
    "SetTags",
    "GetTags",
    "PushLayer",
    "PopLayer",
    "Flush",
    "SaveDrawingState",
    "RestoreDrawingState",
    "PushAxisAlignedClip",
    "PopAxisAlignedClip",
    "Clear",
    "BeginDraw",
    "EndDraw",
    "GetPixelFormat",
    "SetDpi",
    "GetDpi",
    "GetSize",
    "GetPixelSize",
    "GetMaximumBitmapSize",
    "IsSupported",
};
inline constexpr Interface kRenderTarget{"ID2D1RenderTarget", &kResource, kRenderTargetMethods, 53};

inline constexpr std::string_view kDeviceContextMethods[] = {
    "CreateBitmap",
    "CreateBitmapFromWicBitmap",
    "CreateColorContext",
    "CreateColorContextFromFilename",
    "CreateColorContextFromWicColorContext",
    "CreateBitmapFromDxgiSurface",
    "CreateEffect",
    "CreateGradientStopCollection",
    "CreateImageBrush",
    "CreateBitmapBrush",
    "CreateCommandList",
    "IsDxgiFormatSupported",
    "IsBufferPrecisionSupported",
    "GetImageLocalBounds",
    "GetImageWorldBounds",
    "GetGlyphRunWorldBounds",
    "GetDevice",
    "SetTarget",
    "GetTarget",
    "SetRenderingControls",
    "GetRenderingControls",
    "SetPrimitiveBlend",
    "GetPrimitiveBlend",
    "SetUnitMode",
    "GetUnitMode",
    "DrawGlyphRun",
    "DrawImage",
    "DrawGdiMetafile",
    "DrawBitmap",
    "PushLayer",
    "InvalidateEffectInputRectangle",
    "GetEffectInvalidRectangleCount",
    "GetEffectInvalidRectangles",
    "GetEffectRequiredInputRectangles",
    "FillOpacityMask",
};
inline constexpr Interface kDeviceContext{"ID2D1DeviceContext", &kRenderTarget, kDeviceContextMethods, 35};

inline constexpr std::string_view kDeviceContext1Methods[] = {
    "CreateFilledGeometryRealization",
    "CreateStrokedGeometryRealization",
    "DrawGeometryRealization",
};
inline constexpr Interface kDeviceContext1{"ID2D1DeviceContext1", &kDeviceContext, kDeviceContext1Methods, 3};

inline constexpr std::string_view kDeviceContext2Methods[] = {
    "CreateInk",
    "CreateInkStyle",
    "CreateGradientMesh",
    "CreateImageSourceFromWic",
    "CreateLookupTable3D",
    "CreateImageSourceFromDxgi",
    "GetGradientMeshWorldBounds",
    "DrawInk",
    "DrawGradientMesh",
    "DrawGdiMetafile",
    "CreateTransformedImageSource",
};
inline constexpr Interface kDeviceContext2{"ID2D1DeviceContext2", &kDeviceContext1, kDeviceContext2Methods, 11};

inline constexpr std::string_view kDeviceContext3Methods[] = {"CreateSpriteBatch", "DrawSpriteBatch"};
inline constexpr Interface kDeviceContext3{"ID2D1DeviceContext3", &kDeviceContext2, kDeviceContext3Methods, 2};

inline constexpr std::string_view kSpriteBatchMethods[] = {
    "AddSprites", "SetSprites", "GetSprites", "GetSpriteCount", "Clear",
};
inline constexpr Interface kSpriteBatch{"ID2D1SpriteBatch", &kResource, kSpriteBatchMethods, 5};

// --- UI Automation -----------------------------------------------------------------------------------

inline constexpr std::string_view kAutomationMethods[] = {
    "CompareElements",
    "CompareRuntimeIds",
    "GetRootElement",
    "ElementFromHandle",
    "ElementFromPoint",
    "GetFocusedElement",
    "GetRootElementBuildCache",
    "ElementFromHandleBuildCache",
    "ElementFromPointBuildCache",
    "GetFocusedElementBuildCache",
    "CreateTreeWalker",
    "get_ControlViewWalker",
    "get_ContentViewWalker",
    "get_RawViewWalker",
    "get_RawViewCondition",
    "get_ControlViewCondition",
    "get_ContentViewCondition",
    "CreateCacheRequest",
    "CreateTrueCondition",
    "CreateFalseCondition",
    "CreatePropertyCondition",
    "CreatePropertyConditionEx",
    "CreateAndCondition",
    "CreateAndConditionFromArray",
    "CreateAndConditionFromNativeArray",
    "CreateOrCondition",
    "CreateOrConditionFromArray",
    "CreateOrConditionFromNativeArray",
    "CreateNotCondition",
    "AddAutomationEventHandler",
    "RemoveAutomationEventHandler",
    "AddPropertyChangedEventHandlerNativeArray",
    "AddPropertyChangedEventHandler",
    "RemovePropertyChangedEventHandler",
    "AddStructureChangedEventHandler",
    "RemoveStructureChangedEventHandler",
    "AddFocusChangedEventHandler",
    "RemoveFocusChangedEventHandler",
    "RemoveAllEventHandlers",
    "IntNativeArrayToSafeArray",
    "IntSafeArrayToNativeArray",
    "RectToVariant",
    "VariantToRect",
    "SafeArrayToRectNativeArray",
    "CreateProxyFactoryEntry",
    "get_ProxyFactoryMapping",
    "GetPropertyProgrammaticName",
    "GetPatternProgrammaticName",
    "PollForPotentialSupportedPatterns",
    "PollForPotentialSupportedProperties",
    "CheckNotSupported",
    "get_ReservedNotSupportedValue",
    "get_ReservedMixedAttributeValue",
    "ElementFromIAccessible",
    "ElementFromIAccessibleBuildCache",
};
inline constexpr Interface kAutomation{"IUIAutomation", &kUnknown, kAutomationMethods, 55};

inline constexpr std::string_view kElementMethods[] = {
    "SetFocus",
    "GetRuntimeId",
    "FindFirst",
    "FindAll",
    "FindFirstBuildCache",
    "FindAllBuildCache",
    "BuildUpdatedCache",
    "GetCurrentPropertyValue",
    "GetCurrentPropertyValueEx",
    "GetCachedPropertyValue",
    "GetCachedPropertyValueEx",
    "GetCurrentPatternAs",
    "GetCachedPatternAs",
    "GetCurrentPattern",
    "GetCachedPattern",
    "GetCachedParent",
    "GetCachedChildren",
    "get_CurrentProcessId",
    "get_CurrentControlType",
    "get_CurrentLocalizedControlType",
    "get_CurrentName",
    "get_CurrentAcceleratorKey",
    "get_CurrentAccessKey",
    "get_CurrentHasKeyboardFocus",
    "get_CurrentIsKeyboardFocusable",
    "get_CurrentIsEnabled",
    "get_CurrentAutomationId",
    "get_CurrentClassName",
    "get_CurrentHelpText",
    "get_CurrentCulture",
    "get_CurrentIsControlElement",
    "get_CurrentIsContentElement",
    "get_CurrentIsPassword",
    "get_CurrentNativeWindowHandle",
    "get_CurrentItemType",
    "get_CurrentIsOffscreen",
    "get_CurrentOrientation",
    "get_CurrentFrameworkId",
    "get_CurrentIsRequiredForForm",
    "get_CurrentItemStatus",
    "get_CurrentBoundingRectangle",
    "get_CurrentLabeledBy",
    "get_CurrentAriaRole",
    "get_CurrentAriaProperties",
    "get_CurrentIsDataValidForForm",
    "get_CurrentControllerFor",
    "get_CurrentDescribedBy",
    "get_CurrentFlowsTo",
    "get_CurrentProviderDescription",
    "get_CachedProcessId",
    "get_CachedControlType",
    "get_CachedLocalizedControlType",
    "get_CachedName",
    "get_CachedAcceleratorKey",
    "get_CachedAccessKey",
    "get_CachedHasKeyboardFocus",
    "get_CachedIsKeyboardFocusable",
    "get_CachedIsEnabled",
    "get_CachedAutomationId",
    "get_CachedClassName",
    "get_CachedHelpText",
    "get_CachedCulture",
    "get_CachedIsControlElement",
    "get_CachedIsContentElement",
    "get_CachedIsPassword",
    "get_CachedNativeWindowHandle",
    "get_CachedItemType",
    "get_CachedIsOffscreen",
    "get_CachedOrientation",
    "get_CachedFrameworkId",
    "get_CachedIsRequiredForForm",
    "get_CachedItemStatus",
    "get_CachedBoundingRectangle",
    "get_CachedLabeledBy",
    "get_CachedAriaRole",
    "get_CachedAriaProperties",
    "get_CachedIsDataValidForForm",
    "get_CachedControllerFor",
    "get_CachedDescribedBy",
    "get_CachedFlowsTo",
    "get_CachedProviderDescription",
    "GetClickablePoint",
};
inline constexpr Interface kElement{"IUIAutomationElement", &kUnknown, kElementMethods, 82};

inline constexpr std::string_view kElementArrayMethods[] = {"get_Length", "GetElement"};
inline constexpr Interface kElementArray{"IUIAutomationElementArray", &kUnknown, kElementArrayMethods, 2};

// IUIAutomationCondition adds no method of its own.
inline constexpr Interface kCondition{"IUIAutomationCondition", &kUnknown, {}, 0};

// --- Windows Runtime: the lock-screen image ---------------------------------------------------------

inline constexpr std::string_view kStorageFileStaticsMethods[] = {
    "GetFileFromPathAsync",           "GetFileFromApplicationUriAsync",
    "CreateStreamedFileAsync",        "ReplaceWithStreamedFileAsync",
    "CreateStreamedFileFromUriAsync", "ReplaceWithStreamedFileFromUriAsync",
};
inline constexpr Interface kStorageFileStatics{"Windows.Storage.IStorageFileStatics", &kInspectable,
                                               kStorageFileStaticsMethods, 6};

inline constexpr std::string_view kLockScreenStaticsMethods[] = {
    "get_OriginalImageFile", "GetImageStream", "SetImageFileAsync", "SetImageStreamAsync",
};
inline constexpr Interface kLockScreenStatics{"Windows.System.UserProfile.ILockScreenStatics", &kInspectable,
                                              kLockScreenStaticsMethods, 4};

// IAsyncOperation<TResult> and IAsyncAction share the shape of their tables.
inline constexpr std::string_view kAsyncOperationMethods[] = {"put_Completed", "get_Completed", "GetResults"};
inline constexpr Interface kAsyncOperation{"Windows.Foundation.IAsyncOperation`1", &kInspectable,
                                           kAsyncOperationMethods, 3};
inline constexpr std::string_view kAsyncActionMethods[] = {"put_Completed", "get_Completed", "GetResults"};
inline constexpr Interface kAsyncAction{"Windows.Foundation.IAsyncAction", &kInspectable, kAsyncActionMethods, 3};

inline constexpr std::string_view kStorageFileClass = "Windows.Storage.StorageFile";
inline constexpr std::string_view kLockScreenClass = "Windows.System.UserProfile.LockScreen";

// --- Identifiers, in their registry form ------------------------------------------------------------

inline constexpr std::string_view kIidDeviceContext3 = "235a7496-8351-414c-bcd4-6672ab2d8e00";
inline constexpr std::string_view kIidSpriteBatch = "4dc583bf-3a10-438a-8722-e9765224f1f1";
inline constexpr std::string_view kClsidCUIAutomation = "ff48dba4-60ef-4201-aa87-54103eef594e";
inline constexpr std::string_view kIidIUIAutomation = "30cbe57d-d9d0-452a-ab13-7ac5ac4825ee";
inline constexpr std::string_view kIidStorageFileStatics = "5984c710-daf2-43c8-8bb4-a4d3eacfd03f";
inline constexpr std::string_view kIidLockScreenStatics = "3ee9d3ad-b607-40ae-b426-7631d9821269";
inline constexpr std::string_view kClsidMMDeviceEnumerator = "bcde0395-e52f-467c-8e3d-c4579291692e";
inline constexpr std::string_view kGuidAcDcPowerSource = "5d3e9a59-e9d5-4b00-a6bd-ff34ff516548";
inline constexpr std::string_view kGuidConsoleDisplayState = "6fe69556-704a-47a0-8f24-c28d936fda47";

// A GUID's four fields, read from its registry form ("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx").
struct GuidFields {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};
  bool valid = false;
};

constexpr int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr GuidFields parse_guid(std::string_view text) {
  GuidFields g;
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return g;
  std::uint8_t bytes[16] = {};
  std::size_t n = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (k == 8 || k == 13 || k == 18 || k == 23) continue;
    const int d = hex_digit(text[k]);
    if (d < 0) return g;
    bytes[n / 2] = static_cast<std::uint8_t>(bytes[n / 2] << 4 | d);
    ++n;
  }
  g.data1 = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
  g.data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  g.data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int k = 0; k < 8; ++k) g.data4[k] = bytes[8 + k];
  g.valid = true;
  return g;
}

// Whether a declared GUID (any type with Data1..Data4) is the documented one.
template <class Guid>
constexpr bool same_guid(const Guid& declared, std::string_view documented) {
  const GuidFields g = parse_guid(documented);
  if (!g.valid || declared.Data1 != g.data1 || declared.Data2 != g.data2 || declared.Data3 != g.data3) return false;
  for (int k = 0; k < 8; ++k)
    if (declared.Data4[k] != g.data4[k]) return false;
  return true;
}

// Whether a declared wide class name is the documented one.
template <std::size_t N>
constexpr bool same_text(const wchar_t (&declared)[N], std::string_view documented) {
  if (N != documented.size() + 1 || declared[N - 1] != 0) return false;
  for (std::size_t k = 0; k < documented.size(); ++k)
    if (declared[k] != static_cast<wchar_t>(documented[k])) return false;
  return true;
}

static_assert(sound(kDeviceContext3) && sound(kSpriteBatch) && sound(kAutomation) && sound(kElement) &&
              sound(kElementArray) && sound(kCondition) && sound(kStorageFileStatics) &&
              sound(kLockScreenStatics) && sound(kAsyncOperation) && sound(kAsyncAction));

}  // namespace velta::testing::documented
