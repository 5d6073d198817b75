# Configures and builds the program in a fresh tree where GoogleTest cannot be found: the program
# must build all the same, and the tree must say that its tests are skipped and hold none.
#   cmake -DSOURCE=dir -DTREE=dir -DTOOLCHAIN=file -DGENERATOR=name -P build_without_gtest.cmake
file(REMOVE_RECURSE "${TREE}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${TREE}" -G "${GENERATOR}" "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}"
          "-DDIRSWITCH_GTEST_SOURCE=${TREE}/no-googletest" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(failed)
  message(FATAL_ERROR "configure without GoogleTest failed:\n${out}")
endif()
if(NOT out MATCHES "GoogleTest not found: the tests are skipped")
  message(FATAL_ERROR "configure did not say that the tests are skipped:\n${out}")
endif()

execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --show-only WORKING_DIRECTORY "${TREE}" OUTPUT_VARIABLE tests)
if(NOT tests MATCHES "Total Tests: 0")
  message(FATAL_ERROR "a tree without GoogleTest still has tests:\n${tests}")
endif()

cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(COMMAND ${CMAKE_COMMAND} --build "${TREE}" --target dirswitch -j ${jobs}
  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(failed OR NOT EXISTS "${TREE}/app/dirswitch.exe")
  message(FATAL_ERROR "the program did not build without GoogleTest:\n${out}")
endif()
