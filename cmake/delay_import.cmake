# Makes a delay-load import library for one system DLL from the toolchain's own import library:
# the same functions, bound on first call instead of when the program is loaded.
#   cmake -DNM=... -DDLLTOOL=... -DIMPORT_LIBRARY=... -DDLL=winmm.dll -DOUTPUT=... [-DUNDERSCORED=ON]
#         -P delay_import.cmake
execute_process(COMMAND ${NM} --defined-only ${IMPORT_LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read ${IMPORT_LIBRARY}")
endif()
# Each function is a code symbol " T name"; i686 (UNDERSCORED) spells it _name or _name@bytes,
# which the .def file writes without the underscore.
string(REGEX MATCHALL " T [^\r\n]+" functions "${symbols}")
list(REMOVE_DUPLICATES functions)
set(def "LIBRARY ${DLL}\nEXPORTS\n")
foreach(function IN LISTS functions)
  string(REGEX REPLACE "^ T " "" function "${function}")
  if(UNDERSCORED)
    string(REGEX REPLACE "^_" "" function "${function}")
  endif()
  string(APPEND def "  ${function}\n")
endforeach()
if(NOT functions)
  message(FATAL_ERROR "no functions in ${IMPORT_LIBRARY}")
endif()
file(WRITE ${OUTPUT}.def "${def}")
execute_process(COMMAND ${DLLTOOL} --kill-at --def ${OUTPUT}.def --dllname ${DLL} --output-delaylib ${OUTPUT}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dlltool could not make ${OUTPUT}")
endif()
