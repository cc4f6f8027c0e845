// The library page: one static HTML document that shows every swatch with
// its index, its name and the values of its host material and maps. No
// script and nothing from the network: the values of a swatch appear when it
// has the focus (Tab moves from swatch to swatch) or the pointer.
#pragma once

#include <string>
#include <vector>

#include "preview/swatch_material.h"

// The file name of swatch i's image beside the page.
std::string SwatchImageName(std::size_t i);

// The page for the materials of one library; `title` names the library.
std::string LibraryPageHtml(const std::string& title, const std::vector<SwatchMaterial>& materials,
                            int swatchSize);
