# Writes a C++ source that holds the bytes of a file as an array:
#   cmake -DINPUT=font.ttf -DOUTPUT=font_data.cpp -DNAME=kFontData -P embed_file.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n#include <cstdint>\n"
     "extern const uint8_t ${NAME}[];\nextern const std::size_t ${NAME}Size;\n"
     "const uint8_t ${NAME}[] = {\n${bytes}};\nconst std::size_t ${NAME}Size = ${size};\n")
