// The display language on POSIX systems (the native build, used by tests and tools): English.
#include "core/text/language.h"

namespace velta {

Language os_default_language() { return Language::En; }

}  // namespace velta
