// Placeholder until the keyframe records exist: material libraries have no
// keyframe data, so the pass has nothing to do for them.
#include "toolkit/node_names.h"

#include "toolkit/errors.h"

void ResolveNodeNames(Chunk* root) {
  if (root == nullptr) PushError(ERR_INVALID_ARG);
}
