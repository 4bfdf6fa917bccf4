# Where an installed Ordwell puts its files: the GNU folders, with the engine
# where the programs look for it.

# The documentation folder is named like the program, in lower case, unless
# the cache names another.
if(NOT CMAKE_INSTALL_DOCDIR)
  set(CMAKE_INSTALL_DOCDIR share/doc/ordwell)
endif()
include(GNUInstallDirs)
# The program looks for its engine in lib/ordwell beside its own folder, so the
# engine goes there, wherever the programs go. It is the program's private
# module, not a library for others, so the library folder (lib/<triplet> on
# Debian) does not apply.
cmake_path(SET ORDWELL_INSTALL_ENGINEDIR NORMALIZE "${CMAKE_INSTALL_BINDIR}/../lib/ordwell")

# ordwell_install_program(<target> MANUAL <page.1> [ANSWERS_VERSION]): installs a
# program and its manual page. The installed-tree test checks both, and starts
# the program with --version when it answers that.
function(ordwell_install_program target)
  cmake_parse_arguments(ARG "ANSWERS_VERSION" "MANUAL" "" ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${ARG_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 RENAME ${target}.1)
  set_property(GLOBAL APPEND PROPERTY ORDWELL_INSTALLED_PROGRAMS ${target})
  if(ARG_ANSWERS_VERSION)
    set_property(GLOBAL APPEND PROPERTY ORDWELL_VERSION_PROGRAMS ${target})
  endif()
endfunction()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
