#pragma once
// The few UI Automation client interfaces the desktop-icon scanner calls, declared here because the
// MinGW-w64 headers lack them (and their uiautomation.h does not compile as C++). Each is a plain COM
// object: a pointer to a table of functions in the order of the interface's C binding. Slots the
// scanner does not call are named but typed as untyped pointers; the slots it calls, the tables' sizes
// and the identifiers are checked at compile time against lists written from the documentation
// (tests/win/documented_interfaces.h).
#include <windows.h>
#include <unknwn.h>

namespace velta::uia {

// {ff48dba4-60ef-4201-aa87-54103eef594e}
inline constexpr CLSID kClsidCUIAutomation = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
// {30cbe57d-d9d0-452a-ab13-7ac5ac4825ee}
inline constexpr IID kIidIUIAutomation = {
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};

// TreeScope_Children
inline constexpr int kTreeScopeChildren = 2;

using Slot = void*;  // a method the scanner never calls

struct Condition;
struct Element;
struct ElementArray;
struct Automation;

struct UnknownSlots {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(void* self, REFIID riid, void** object);
  ULONG(STDMETHODCALLTYPE* AddRef)(void* self);
  ULONG(STDMETHODCALLTYPE* Release)(void* self);
};

// IUIAutomationCondition adds nothing the scanner uses.
struct ConditionVtbl {
  UnknownSlots unknown;
};
struct Condition {
  const ConditionVtbl* vtbl;
};

struct ElementArrayVtbl {
  UnknownSlots unknown;
  HRESULT(STDMETHODCALLTYPE* get_Length)(ElementArray* self, int* length);                      // 3
  HRESULT(STDMETHODCALLTYPE* GetElement)(ElementArray* self, int index, Element** element);  // 4
};
struct ElementArray {
  const ElementArrayVtbl* vtbl;
};

struct ElementVtbl {
  UnknownSlots unknown;
  Slot SetFocus;                                                                        // 3
  Slot GetRuntimeId;                                                                    // 4
  Slot FindFirst;                                                                       // 5
  HRESULT(STDMETHODCALLTYPE* FindAll)(Element* self, int scope, Condition* condition,  // 6
                                      ElementArray** found);
  Slot FindFirstBuildCache;              // 7
  Slot FindAllBuildCache;                // 8
  Slot BuildUpdatedCache;                // 9
  Slot GetCurrentPropertyValue;          // 10
  Slot GetCurrentPropertyValueEx;        // 11
  Slot GetCachedPropertyValue;           // 12
  Slot GetCachedPropertyValueEx;         // 13
  Slot GetCurrentPatternAs;              // 14
  Slot GetCachedPatternAs;               // 15
  Slot GetCurrentPattern;                // 16
  Slot GetCachedPattern;                 // 17
  Slot GetCachedParent;                  // 18
  Slot GetCachedChildren;                // 19
  Slot get_CurrentProcessId;             // 20
  Slot get_CurrentControlType;           // 21
  Slot get_CurrentLocalizedControlType;  // 22
  Slot get_CurrentName;                  // 23
  Slot get_CurrentAcceleratorKey;        // 24
  Slot get_CurrentAccessKey;             // 25
  Slot get_CurrentHasKeyboardFocus;      // 26
  Slot get_CurrentIsKeyboardFocusable;   // 27
  Slot get_CurrentIsEnabled;             // 28
  Slot get_CurrentAutomationId;          // 29
  Slot get_CurrentClassName;             // 30
  Slot get_CurrentHelpText;              // 31
  Slot get_CurrentCulture;               // 32
  Slot get_CurrentIsControlElement;      // 33
  Slot get_CurrentIsContentElement;      // 34
  Slot get_CurrentIsPassword;            // 35
  Slot get_CurrentNativeWindowHandle;    // 36
  Slot get_CurrentItemType;              // 37
  Slot get_CurrentIsOffscreen;           // 38
  Slot get_CurrentOrientation;           // 39
  Slot get_CurrentFrameworkId;           // 40
  Slot get_CurrentIsRequiredForForm;     // 41
  Slot get_CurrentItemStatus;            // 42
  HRESULT(STDMETHODCALLTYPE* get_CurrentBoundingRectangle)(Element* self, RECT* rect);  // 43
  // Later slots are never reached through this table.
};
struct Element {
  const ElementVtbl* vtbl;
};

struct AutomationVtbl {
  UnknownSlots unknown;
  Slot CompareElements;                                                                    // 3
  Slot CompareRuntimeIds;                                                                  // 4
  Slot GetRootElement;                                                                     // 5
  HRESULT(STDMETHODCALLTYPE* ElementFromHandle)(Automation* self, void* window, Element** element);  // 6
  Slot ElementFromPoint;             // 7
  Slot GetFocusedElement;            // 8
  Slot GetRootElementBuildCache;     // 9
  Slot ElementFromHandleBuildCache;  // 10
  Slot ElementFromPointBuildCache;   // 11
  Slot GetFocusedElementBuildCache;  // 12
  Slot CreateTreeWalker;             // 13
  Slot get_ControlViewWalker;        // 14
  Slot get_ContentViewWalker;        // 15
  Slot get_RawViewWalker;            // 16
  Slot get_RawViewCondition;         // 17
  Slot get_ControlViewCondition;     // 18
  Slot get_ContentViewCondition;     // 19
  Slot CreateCacheRequest;           // 20
  HRESULT(STDMETHODCALLTYPE* CreateTrueCondition)(Automation* self, Condition** condition);  // 21
  // Later slots are never reached through this table.
};
struct Automation {
  const AutomationVtbl* vtbl;
};

// Releases any of these objects.
template <class T>
void release(T*& object) {
  if (object) object->vtbl->unknown.Release(object);
  object = nullptr;
}

}  // namespace velta::uia
