# Writes a C++ source that registers every .cur, .ico and .bmp file of resources/ as an
# embedded resource of the program: the file's base name, upper-cased, is the resource name
# ("idc_hand_open.cur" is the cursor "IDC_HAND_OPEN"), and an all-digit base name is the number
# ("20001.ico" is the icon 20001).
#   cmake -DOUTPUT=<source> -DRESOURCE_DIR=<folder> -P embed_resources.cmake
file(GLOB files "${RESOURCE_DIR}/*.cur" "${RESOURCE_DIR}/*.ico" "${RESOURCE_DIR}/*.bmp")
list(SORT files)
set(arrays "")
set(calls "")
set(index 0)
foreach(path IN LISTS files)
  get_filename_component(stem "${path}" NAME_WE)
  get_filename_component(ext "${path}" LAST_EXT)
  string(TOLOWER "${ext}" ext)
  if(ext STREQUAL ".cur")
    set(type IMAGE_CURSOR)
  elseif(ext STREQUAL ".ico")
    set(type IMAGE_ICON)
  else()
    set(type IMAGE_BITMAP)
  endif()
  string(TOUPPER "${stem}" name)
  if(name MATCHES "^[0-9]+$")
    set(name "#${name}")
  elseif(NOT name MATCHES "^[A-Z0-9_]+$")
    message(FATAL_ERROR "resource file name not usable as a resource name: ${path}")
  endif()
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  if(digits EQUAL 0)
    message(FATAL_ERROR "empty resource file: ${path}")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const uint8_t kResource${index}[] = {${bytes}};\n")
  string(APPEND calls "  RegisterEmbeddedResource(${type}, \"${name}\", kResource${index}, sizeof kResource${index});\n")
  math(EXPR index "${index} + 1")
endforeach()
set(text "// Made by the build from resources/ (tools/embed_resources.cmake); not to be edited.
#include <cstdint>

#include \"platform/embedded_resources.h\"
#include \"window/resource_library.h\"

namespace {
${arrays}}  // namespace

void RegisterEmbeddedResources() {
  using tavelo::platform::RegisterEmbeddedResource;
${calls}}
")
# Rewritten only when the text changes, so that nothing rebuilds without need.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
