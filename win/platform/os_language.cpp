// The user's Windows display language.
#include <windows.h>

#include "core/text/language.h"

namespace velta {

Language os_default_language() { return language_from_langid(GetUserDefaultUILanguage()); }

}  // namespace velta
