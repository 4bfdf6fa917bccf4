# cmake -DZIP=<zip> -DFILES=<built files> -DSOURCE=<source folder> -P PackWindowsZip.cmake
# Packs the built files, README.md and LICENSE into one folder named like the
# zip, inside the zip.
get_filename_component(name ${ZIP} NAME_WLE)
get_filename_component(folder ${ZIP} DIRECTORY)
set(staging ${folder}/${name})
file(REMOVE_RECURSE ${staging} ${ZIP})
file(MAKE_DIRECTORY ${staging})
file(COPY ${FILES} ${SOURCE}/README.md DESTINATION ${staging})
# The licence comes with the install work; until it is in the tree the zip
# goes without it, and says so here.
if(EXISTS ${SOURCE}/LICENSE)
  file(COPY ${SOURCE}/LICENSE DESTINATION ${staging})
else()
  message(WARNING "No LICENSE in ${SOURCE}: ${name}.zip is packed without a licence.")
endif()
# Entries named from the folder down, as people expect to unpack them.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${name}
                WORKING_DIRECTORY ${folder} COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Packed ${ZIP}")
