# Runs the tests of a Windows cross build under Wine: each test program is one
# CTest test, started through wine64 in a Wine prefix of the build's own that
# the test wine_prefix makes anew first.
find_program(ORDWELL_WINE64 wine64 PATHS /usr/lib/wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ORDWELL_WINE64})
set(ORDWELL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(ORDWELL_WINE_ENVIRONMENT WINEPREFIX=${ORDWELL_WINE_PREFIX} WINEDEBUG=-all)
# Wine shows the host's root folder as drive Z:, so a host path is reached
# under Windows as Z: followed by it.
set(ORDWELL_TEST_HOST_ROOT "Z:")

add_test(NAME wine_prefix COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/new-prefix.sh ${ORDWELL_WINE64}
                                  ${ORDWELL_WINE_PREFIX})
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
# Ends the server that wine_prefix started; nothing to do when it is gone.
get_filename_component(ORDWELL_WINE_FOLDER ${ORDWELL_WINE64} DIRECTORY)
add_test(NAME wine_server_stop COMMAND bash -c "\"$0\" -k || true" ${ORDWELL_WINE_FOLDER}/wineserver)
set_tests_properties(wine_server_stop PROPERTIES
  ENVIRONMENT "${ORDWELL_WINE_ENVIRONMENT}" FIXTURES_CLEANUP wine TIMEOUT 60)

# ordwell_wine_test(<target> <corpus filter> <console>): the GoogleTest
# program under Wine, as ordwell_gtest registers it: its cases that the filter
# selects as <target>_corpus with the label corpus, the others as <target>,
# pointed at a corpus that does not exist. When console is true each run has a
# console, which Wine gives a program only when its standard input is a
# terminal.
function(ordwell_wine_test target corpus console)
  set(program ${target})
  if(console)
    set(program bash ${PROJECT_SOURCE_DIR}/tests/windows/in-console.sh ${ORDWELL_WINE64} $<TARGET_FILE:${target}>)
  endif()
  if(corpus)
    add_test(NAME ${target}_corpus COMMAND ${program} --gtest_filter=${corpus})
    set_tests_properties(${target}_corpus PROPERTIES
      LABELS corpus ENVIRONMENT "${ORDWELL_WINE_ENVIRONMENT}" FIXTURES_REQUIRED wine TIMEOUT 900)
    add_test(NAME ${target} COMMAND ${program} --gtest_filter=-${corpus})
  else()
    add_test(NAME ${target} COMMAND ${program})
  endif()
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "${ORDWELL_WINE_ENVIRONMENT};${ORDWELL_WITHOUT_CORPUS}" FIXTURES_REQUIRED wine TIMEOUT 900)
endfunction()
