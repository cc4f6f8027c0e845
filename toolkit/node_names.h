// The keyframe node-name pass run at the end of every load: parent node
// numbers become PARENT_REFERENCE chunks holding the parent's name.
#pragma once

#include "toolkit/chunk.h"

void ResolveNodeNames(Chunk* root);
