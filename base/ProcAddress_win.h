#pragma once
// A function of a loaded module found by name, typed from its own
// declaration (`decltype(&::Name)`), so the call needs no cast; a module or
// a name that is not there gives null.

#include <windows.h>

namespace orlent {

template <typename Fn>
Fn ProcAddressOf(HMODULE module, const char* name)
{
    // The untyped address goes through the one function-pointer type that
    // converts to any other without a warning.
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name))) : nullptr;
}

} // namespace orlent
