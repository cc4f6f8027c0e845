// Counted lists of fixed-shape elements (points, pairs, faces, words,
// longs) written straight from a decoded record's array into the output.
// Most bytes of a scene's dump are these lists, and the texts around each
// element are the same throughout a list, so they are made once for its
// depth and copied; the numbers go through the writer's own formatting. The
// bytes are those that the writer makes for the same values one by one.
#pragma once

#include <cstdint>

#include "toolkit/codec/registry.h"
#include "writer/json_writer.h"

// Writes `key` and the list as the next member of the writer's current
// object. False, with nothing written, when the list is nested too deep for
// its element texts to fit in one reserve of the output: then the caller
// writes it value by value.
bool WriteElementList(JsonWriter& json, const char* key, ElementType element, const void* elements,
                      uint32_t count);
