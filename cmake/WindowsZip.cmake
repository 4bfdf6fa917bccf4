# The Windows download, ordwell-<version>-win64.zip or -win32.zip in the build
# folder, made by the target windows_zip (scripts/windows.sh): stripped copies
# of the files shipped below, the README for Windows users and the licence.

# The programs and the engine, side by side, so that each program finds the
# engine in its own folder.
set(ORDWELL_WINDOWS_SHIPPED ordwell-cli ordwell-engine)
if(TARGET ordwell)
  list(PREPEND ORDWELL_WINDOWS_SHIPPED ordwell)
endif()

# What Windows reads of each shipped file: the engine's version information
# (the programs carry theirs with their other resources); both programs are
# marked as fit for a terminal server's sessions, and the 32-bit ones as able
# to use more than 2 GiB of address space, where a 64-bit Windows gives it.
ordwell_windows_resources(ordwell-engine ${PROJECT_SOURCE_DIR}/resources/ordwell-engine.rc)
foreach(target IN LISTS ORDWELL_WINDOWS_SHIPPED)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE -Wl,--tsaware $<$<EQUAL:${CMAKE_SIZEOF_VOID_P},4>:-Wl,--large-address-aware>)
  endif()
endforeach()

# Their built files, for the zip and for the tests that check them.
set(ORDWELL_WINDOWS_SHIPPED_FILES)
foreach(target IN LISTS ORDWELL_WINDOWS_SHIPPED)
  list(APPEND ORDWELL_WINDOWS_SHIPPED_FILES $<TARGET_FILE:${target}>)
endforeach()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ORDWELL_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/ordwell-${PROJECT_VERSION}-win64.zip)
else()
  set(ORDWELL_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/ordwell-${PROJECT_VERSION}-win32.zip)
endif()
add_custom_target(windows_zip
  COMMAND ${CMAKE_COMMAND} -DZIP=${ORDWELL_WINDOWS_ZIP} "-DFILES=${ORDWELL_WINDOWS_SHIPPED_FILES}"
          -DSOURCE=${PROJECT_SOURCE_DIR} -DSTRIP=${CMAKE_STRIP} -P ${PROJECT_SOURCE_DIR}/cmake/PackWindowsZip.cmake
  DEPENDS ${ORDWELL_WINDOWS_SHIPPED}
  VERBATIM)
