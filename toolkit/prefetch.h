// A hint that memory will soon be read, so that waiting for it overlaps
// other work. It never faults, so an address that is only a guess (a record
// that probably lies at a known stride) is fine; it changes no result.
#pragma once

#include <cstdint>

inline void PrefetchAddress(std::uintptr_t address) {
#if defined(__GNUC__)
  __builtin_prefetch(reinterpret_cast<const void*>(address));
#else
  (void)address;
#endif
}

inline void Prefetch(const void* address) {
  PrefetchAddress(reinterpret_cast<std::uintptr_t>(address));
}
