// The library page: one static HTML document that shows every swatch with
// its index, its name and the values of its host material and maps, a
// section for each library. No script and nothing from the network: the
// values of a swatch appear when it has the focus (Tab moves from swatch to
// swatch) or the pointer, in a panel fixed inside the window. The page is
// made in pieces, in order, so that it can be written as the swatches are
// drawn: PageStart, then per library SectionStart, SwatchHtml for each
// swatch and SectionEnd, then PageEnd.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "preview/swatch_material.h"

// The file name of swatch i's image beside the page (i counts through
// every section).
std::string SwatchImageName(std::size_t i);

// `title` names the page: a library's name, or what several have in common.
std::string PageStart(const std::string& title);
// `problem`: what went wrong reading the library (it then shows the
// swatches read before), or empty.
std::string SectionStart(std::size_t section, const std::string& heading, std::size_t materials,
                         const std::string& problem = "");
std::string SwatchHtml(std::size_t i, const SwatchMaterial& material, int swatchSize);
std::string SectionEnd();
std::string PageEnd();

// The whole page for the materials of one library.
std::string LibraryPageHtml(const std::string& title, const std::vector<SwatchMaterial>& materials,
                            int swatchSize);
