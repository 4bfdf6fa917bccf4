# cmake -DZIP=<zip> -DFILES=<built files> -DSOURCE=<source folder> -DSTRIP=<strip> -P PackWindowsZip.cmake
# Packs stripped copies of the built files, the README for Windows users
# (README.txt) and LICENSE into one folder named like the zip, inside the zip,
# and leaves that folder beside it.
# The same built files give the same bytes: every time in the files' headers
# and in the zip is SOURCE_DATE_EPOCH, the last commit's time unless it is
# set, and the entries come in one order with fixed permissions and no owner.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  execute_process(COMMAND git -C ${SOURCE} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No time for the files: set SOURCE_DATE_EPOCH, or pack from a git checkout")
endif()

get_filename_component(name ${ZIP} NAME_WLE)
get_filename_component(folder ${ZIP} DIRECTORY)
set(staging ${folder}/${name})
file(REMOVE_RECURSE ${staging} ${ZIP})
file(MAKE_DIRECTORY ${staging})

set(entries)
foreach(file IN LISTS FILES)
  get_filename_component(base ${file} NAME)
  # Strip writes the time into the file's header.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                          ${STRIP} --strip-all -o ${staging}/${base} ${file}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD ${staging}/${base} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                            WORLD_READ WORLD_EXECUTE)
  list(APPEND entries ${name}/${base})
endforeach()
# The README for Windows users, with the line ends that every Notepad shows.
file(READ ${SOURCE}/resources/README-windows.txt readme)
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${staging}/README.txt "${readme}")
file(COPY_FILE ${SOURCE}/LICENSE ${staging}/LICENSE)
foreach(document README.txt LICENSE)
  file(CHMOD ${staging}/${document} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND entries ${name}/${document})
endforeach()
list(SORT entries)

execute_process(COMMAND touch -d @${epoch} ${staging} ${entries} WORKING_DIRECTORY ${folder}
                COMMAND_ERROR_IS_FATAL ANY)
# Without the extra fields of owner and access times; times in UTC.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -X -D -q ${ZIP} ${entries}
                WORKING_DIRECTORY ${folder} COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Packed ${ZIP}")
