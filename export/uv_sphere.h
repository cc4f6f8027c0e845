// A UV sphere: rings of latitude and segments of longitude, with texture
// coordinates running once around (u) and from the top down (v).
#pragma once

#include "export/gltf_builder.h"

VertexArrays MakeUvSphere(float radius, int segments, int rings);
