# Files as C++ byte arrays. Each symbol becomes `extern const unsigned char symbol[]` and `symbol_size`.
#   include()d: embed_files(OUTPUT out.cpp ENTRIES symbol=path ...), regenerated when a file changes
#   script mode: cmake -DOUTPUT=out.cpp -DENTRIES="symbol=path|..." -P embed.cmake
include_guard(GLOBAL)
set(EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# embed_definition(VAR symbol hex): appends the definitions of symbol[] and symbol_size holding the
# bytes that hex spells (two lowercase digits a byte) to VAR.
function(embed_definition var symbol hex)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REPEAT "0x..," 24 line)  # CMake's expressions have no {n}
  string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
  set(text "${${var}}extern const unsigned char ${symbol}[] = {\n${bytes}0};\n")
  string(APPEND text "extern const uint32_t ${symbol}_size = ${size};\n\n")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# embed_write(OUTPUT body): the generated file, touched only when its text changes.
function(embed_write output body)
  file(WRITE "${output}.tmp" "// Generated from stored data; do not edit.\n#include <cstdint>\n\n${body}")
  file(COPY_FILE "${output}.tmp" "${output}" ONLY_IF_DIFFERENT)
  file(REMOVE "${output}.tmp")
endfunction()

function(embed_files)
  cmake_parse_arguments(E "" "OUTPUT" "ENTRIES" ${ARGN})
  set(depends)
  foreach(entry IN LISTS E_ENTRIES)
    string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
    list(APPEND depends "${path}")
  endforeach()
  string(REPLACE ";" "|" entries "${E_ENTRIES}")
  add_custom_command(
    OUTPUT "${E_OUTPUT}"
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${E_OUTPUT}" "-DENTRIES=${entries}" -P "${EMBED_SCRIPT}"
    DEPENDS ${depends} "${EMBED_SCRIPT}"
    COMMENT "Embedding ${E_OUTPUT}"
    VERBATIM)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  set(body)
  string(REPLACE "|" ";" ENTRIES "${ENTRIES}")
  foreach(entry IN LISTS ENTRIES)
    string(REGEX MATCH "^([A-Za-z_][A-Za-z0-9_]*)=(.*)$" _ "${entry}")
    set(symbol "${CMAKE_MATCH_1}")
    file(READ "${CMAKE_MATCH_2}" hex HEX)
    embed_definition(body ${symbol} "${hex}")
  endforeach()
  embed_write("${OUTPUT}" "${body}")
endif()
