# The release archive, made by CPack (tools/release.sh runs it):
# orlent-<version>-win64.zip with orlent.exe and the two tools stripped of
# their debug information, the skin, a short README for Windows users and the
# licence, and SHA256SUMS beside it. The debug information stays in
# release/debug of the build folder, and each program names its file there
# in a debug link, so a debugger finds it; it is never shipped.

set(_release ${PROJECT_BINARY_DIR}/release)
set(_release_programs)
set(_release_debug)
foreach(_program orlent orlent-calc orlent-http-get)
  set(_out ${_release}/bin/${_program}.exe)
  set(_debug ${_release}/debug/${_program}.exe.debug)
  add_custom_command(OUTPUT ${_out} ${_debug}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_release}/bin ${_release}/debug
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${_program}> ${_debug}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${_debug} $<TARGET_FILE:${_program}> ${_out}
    DEPENDS ${_program}
    COMMENT "Stripping ${_program}.exe for the release archive"
    VERBATIM)
  list(APPEND _release_programs ${_out})
  list(APPEND _release_debug ${_debug})
endforeach()

# Notepad on older Windows wants CRLF line ends; the README starts with a
# byte-order mark so it reads the Chinese button names as UTF-8.
configure_file(${PROJECT_SOURCE_DIR}/docs/README-windows.txt.in ${_release}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${_release}/LICENSE @ONLY NEWLINE_STYLE CRLF)
add_custom_target(release_files ALL DEPENDS ${_release_programs} ${_release_debug} default_skin)

install(PROGRAMS ${_release_programs} DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/tools/default.skn ${_release}/README.txt ${_release}/LICENSE DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME orlent)
set(CPACK_PACKAGE_VENDOR "${ORLENT_MAKER_NAME}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME orlent-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ReleaseChecksums.cmake)
include(CPack)
