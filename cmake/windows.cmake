# Settings of the 32-bit Windows cross build, included by the root list
# before any folder: header-only packages and GoogleTest from the host's
# Debian copies, every program and DLL in one folder (so each finds the host
# DLL beside it), and the tests run through Wine in a prefix and an X server
# of their own, started once for the whole test run.

# Header-only packages: their Debian headers are usable as they are, but
# the host's /usr/include must not reach the cross compiler's search path.
# A search root of their own holds just them, so find_path in any folder
# finds them as on a native build.
set(MLI_HOST_ROOT ${CMAKE_BINARY_DIR}/host-root)
set(MLI_HOST_HEADERS ${MLI_HOST_ROOT}/usr/include)
file(MAKE_DIRECTORY ${MLI_HOST_HEADERS})
foreach(header_dir nlohmann CLI stb rapidjson)
  if(NOT EXISTS ${MLI_HOST_HEADERS}/${header_dir} AND EXISTS /usr/include/${header_dir})
    file(CREATE_LINK /usr/include/${header_dir} ${MLI_HOST_HEADERS}/${header_dir} SYMBOLIC)
  endif()
endforeach()
list(APPEND CMAKE_FIND_ROOT_PATH ${MLI_HOST_ROOT})
# find_package(NAME) in the folders finds these stand-in package files.
foreach(package_target nlohmann_json:nlohmann_json CLI11:CLI11)
  string(REPLACE ":" ";" parts ${package_target})
  list(GET parts 0 package)
  list(GET parts 1 target)
  set(config_dir ${CMAKE_BINARY_DIR}/host-packages/${package})
  file(WRITE ${config_dir}/${package}Config.cmake
       "if(NOT TARGET ${package}::${target})\n"
       "  add_library(${package}::${target} INTERFACE IMPORTED GLOBAL)\n"
       "  set_target_properties(${package}::${target} PROPERTIES\n"
       "    INTERFACE_INCLUDE_DIRECTORIES ${MLI_HOST_HEADERS})\n"
       "endif()\n")
  file(WRITE ${config_dir}/${package}ConfigVersion.cmake
       "set(PACKAGE_VERSION 99)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
  set(${package}_DIR ${config_dir} CACHE PATH "" FORCE)
endforeach()

# GoogleTest built from the sources Debian ships, with this toolchain.
set(MLI_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# DLLs keep their plain names: mli_host.dll, mli_plugin.dll.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")

# Every test program runs through the Wine wrapper, which uses the session
# (prefix, X server, wineserver) that the windows.session fixture starts.
set(MLI_WINE_STATE ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${MLI_WINE_STATE})

# ctest starts the session before the first test and stops it after the
# last; a test program run by hand starts it on first use.
file(WRITE ${CMAKE_BINARY_DIR}/CTestCustom.cmake
     "set(CTEST_CUSTOM_PRE_TEST \"${PROJECT_SOURCE_DIR}/scripts/wine-session.sh start ${MLI_WINE_STATE}\")\n"
     "set(CTEST_CUSTOM_POST_TEST \"${PROJECT_SOURCE_DIR}/scripts/wine-session.sh stop ${MLI_WINE_STATE}\")\n")

# mli_install_windows(): called once every folder is read. `cmake --install`
# gives one folder to copy as it is: the DLLs, mli.exe and a note; the
# runtime is linked in. A test installs it and runs the installed mli.exe.
function(mli_install_windows)
  set(files)
  foreach(target mli mli_host mli_system_user mli_plugin)
    if(TARGET ${target})
      list(APPEND files $<TARGET_FILE:${target}>)
    endif()
  endforeach()
  install(PROGRAMS ${files} DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/windows-install-note.txt DESTINATION .
          RENAME README.txt)
  if(BUILD_TESTING AND TARGET mli AND TARGET mli_plugin)
    add_test(NAME windows.install_folder
             COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
                     -DPREFIX=${CMAKE_BINARY_DIR}/install-check
                     "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                     -DSAMPLE=${PROJECT_SOURCE_DIR}/examples/sample.mli -P
                     ${PROJECT_SOURCE_DIR}/cmake/check_install.cmake)
    # Its import shows the dialog: it takes its turn on the desktop.
    set_tests_properties(windows.install_folder PROPERTIES RESOURCE_LOCK mli_desktop)
  endif()
endfunction()
