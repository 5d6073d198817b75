# embed_files(OUTPUT out.cpp ENTRIES symbol=path ...): byte arrays regenerated when a file changes.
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
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${E_OUTPUT}" "-DENTRIES=${entries}" -P "${PROJECT_SOURCE_DIR}/cmake/embed.cmake"
    DEPENDS ${depends} "${PROJECT_SOURCE_DIR}/cmake/embed.cmake"
    COMMENT "Embedding ${E_OUTPUT}"
    VERBATIM)
endfunction()
