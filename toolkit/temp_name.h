// The one platform-specific step of moving an open file aside: giving the
// file on disk a fresh name that no other file has, without a window in
// which someone else could take that name first.
#pragma once

#include <cstddef>

// Renames the file at `oldPath` to a new unique name in the same directory
// (the first `dirLength` characters of `oldPath`, its directory part with the
// separator) and writes the new path into `out`, which holds `capacity`
// bytes. Returns false when the composed path does not fit or no unique name
// could be taken; the file is then still at `oldPath`.
bool RenameToUniqueName(const char* oldPath, std::size_t dirLength, char* out,
                        std::size_t capacity);
