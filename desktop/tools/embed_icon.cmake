# cmake -DIN=icon.png -DOUT=icon_png.cpp -P embed_icon.cmake: writes the C++ source that stores
# the window icon's PNG file whole in the program.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
if(size EQUAL 0)
  message(FATAL_ERROR "embed_icon: ${IN} is empty")
endif()
# Twenty bytes a line, each as 0xNN.
string(REPEAT "[0-9a-f]" 40 line)
string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUT}.tmp"
  "// Written by the build from the icon's SVG source: the window icon, a 256 by 256 PNG file.\n"
  "#include \"entry/entry.h\"\n\n"
  "namespace veltra {\n\n"
  "namespace {\n\n"
  "const unsigned char ICON_PNG[${size}] = {\n${bytes}};\n\n"
  "}  // namespace\n\n"
  "std::span<const unsigned char> icon_png() { return ICON_PNG; }\n\n"
  "}  // namespace veltra\n")
file(RENAME "${OUT}.tmp" "${OUT}")
