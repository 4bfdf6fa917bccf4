# cmake -DZIP=<zip> -DFILES=<built files> -DSOURCE=<source folder> -P PackWindowsZip.cmake
# Packs the built files, README.md and LICENSE into one folder named like the
# zip, inside the zip.
get_filename_component(name ${ZIP} NAME_WLE)
get_filename_component(folder ${ZIP} DIRECTORY)
set(staging ${folder}/${name})
file(REMOVE_RECURSE ${staging} ${ZIP})
file(MAKE_DIRECTORY ${staging})
file(COPY ${FILES} ${SOURCE}/README.md ${SOURCE}/LICENSE DESTINATION ${staging})
# Entries named from the folder down, as people expect to unpack them.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${name}
                WORKING_DIRECTORY ${folder} COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Packed ${ZIP}")
