# What `cmake --install` puts where: the tool, the host library (with the
# system stand-in it uses off Windows), the plug-in module, the toolkit's
# static libraries and headers with a CMake package config (find_package(mli)
# gives mli::toolkit and mli::materials), and off Windows the manual page and
# the bash completion. Paths follow GNUInstallDirs.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(MLI_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/mli)

# The tool finds the libraries and the module from its own place.
if(NOT WIN32)
  file(RELATIVE_PATH MLI_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(mli PROPERTIES INSTALL_RPATH "$ORIGIN/${MLI_BIN_TO_LIB}")
  set_target_properties(mli_host PROPERTIES INSTALL_RPATH "$ORIGIN")
  set_target_properties(mli_plugin PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  install(TARGETS mli_system_standin LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

install(TARGETS mli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS mli_host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS mli_plugin LIBRARY DESTINATION ${MLI_PLUGIN_INSTALL_DIR})

# The toolkit for other projects.
set_target_properties(mli_toolkit PROPERTIES EXPORT_NAME toolkit)
set_target_properties(mli_materials PROPERTIES EXPORT_NAME materials)
if(MLI_SANITIZE)
  # Code built with the sanitizers links only with their run-time libraries.
  target_link_options(mli_toolkit INTERFACE -fsanitize=address,undefined)
endif()
install(TARGETS mli_toolkit mli_materials EXPORT mliTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(dir toolkit toolkit/codec materials)
  file(GLOB headers ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mli/${dir})
endforeach()
install(EXPORT mliTargets NAMESPACE mli:: DESTINATION ${MLI_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/mliConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/mliConfig.cmake
                              INSTALL_DESTINATION ${MLI_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/mliConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/mliConfig.cmake ${CMAKE_BINARY_DIR}/mliConfigVersion.cmake
        DESTINATION ${MLI_INSTALL_CMAKEDIR})

if(WIN32)
  return()
endif()

# The manual page, made from its scdoc source.
find_program(MLI_SCDOC scdoc REQUIRED)
set(MLI_MAN_SOURCE ${PROJECT_SOURCE_DIR}/tools/mli/mli.1.scd)
set(MLI_MAN_PAGE ${CMAKE_BINARY_DIR}/man/mli.1)
add_custom_command(
  OUTPUT ${MLI_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -DSCDOC=${MLI_SCDOC} -DINPUT=${MLI_MAN_SOURCE} -DOUTPUT=${MLI_MAN_PAGE}
          -P ${CMAKE_CURRENT_LIST_DIR}/scdoc.cmake
  DEPENDS ${MLI_MAN_SOURCE} ${CMAKE_CURRENT_LIST_DIR}/scdoc.cmake
  COMMENT "Writing the manual page of mli")
add_custom_target(mli_man ALL DEPENDS ${MLI_MAN_PAGE})
# Building the tool alone (as scripts/run-sample.sh does) makes everything
# `cmake --install` takes, the manual page too.
add_dependencies(mli mli_man)
install(FILES ${MLI_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/tools/mli/mli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME mli)
