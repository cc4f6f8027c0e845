// Whether a map's file name names a procedural map, which has no image to
// convert, look up or draw: the conversion skips such maps and `check`
// does not look for their files.
#pragma once

// True when the name's extension, as a Windows path is split, is ".sxp" in
// any letter case.
bool IsProceduralMapName(const char* fileName);
