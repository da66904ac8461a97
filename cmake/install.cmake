# Installing and packaging on Linux:
#   cmake --install build --prefix P   the show, its clipboard helper and the tools in P/bin,
#                                      the default data in P/share/quenvarra, a menu entry,
#                                      its icon and the manual pages
#   cmake --build build --target package   quenvarra_<version>_amd64.deb (CPack)
include(GNUInstallDirs)

# The tools' --version: the project's version, with git describe's when built from a clone.
set(QUENVARRA_VERSION_TEXT ${PROJECT_VERSION})
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --always --dirty
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE git_describe
    RESULT_VARIABLE git_status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(git_status EQUAL 0 AND git_describe)
    set(QUENVARRA_VERSION_TEXT "${PROJECT_VERSION} (git ${git_describe})")
  endif()
endif()
foreach(tool quenvarra-capture quenvarra-tune)
  if(TARGET ${tool})
    target_compile_definitions(${tool} PRIVATE QUENVARRA_VERSION="${QUENVARRA_VERSION_TEXT}")
  endif()
endforeach()

# The show finds its clipboard helper in its own folder, so both go to bin.
install(TARGETS quenvarra quenvarra_clipboard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(tool quenvarra-capture quenvarra-tune)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The default data is made by the data target (not part of the default build): make it
# when missing, then install it.
set(QUENVARRA_DATA_FILES
  ${CMAKE_BINARY_DIR}/data/Pellimoor.mp3 ${CMAKE_BINARY_DIR}/data/bunny.tga
  ${CMAKE_BINARY_DIR}/data/TEX.tga)
install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\" --target data
  RESULT_VARIABLE data_status)
if(NOT data_status EQUAL 0)
  message(FATAL_ERROR \"could not make the default data (the data target)\")
endif()")
install(FILES ${QUENVARRA_DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/quenvarra)

# The menu entry starts the show in the data folder, where it finds its files as it does
# in build/data. The prefix is known only at install time (--prefix), so the entry is
# written then.
install(CODE "
set(QUENVARRA_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quenvarra\")
set(QUENVARRA_DATA \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/quenvarra\")
set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/quenvarra.desktop\")
message(STATUS \"Installing: \${entry}\")
configure_file(\"${CMAKE_SOURCE_DIR}/share/quenvarra.desktop.in\" \"\${entry}\" @ONLY)
")
install(FILES share/quenvarra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages, compressed as Debian has them: the show's is written by hand, the capture
# tool's is generated from its option table by quenvarra-capture-man.
set(man_dir ${CMAKE_BINARY_DIR}/man)
set(man_pages ${man_dir}/quenvarra.6.gz)
add_custom_command(OUTPUT ${man_dir}/quenvarra.6.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/share/quenvarra.6 > ${man_dir}/quenvarra.6.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/share/quenvarra.6)
if(TARGET quenvarra-capture-man)
  add_custom_command(OUTPUT ${man_dir}/quenvarra-capture.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND quenvarra-capture-man ${man_dir}/quenvarra-capture.1 "${PROJECT_VERSION}"
    COMMAND gzip -9n -f ${man_dir}/quenvarra-capture.1
    DEPENDS quenvarra-capture-man)
  list(APPEND man_pages ${man_dir}/quenvarra-capture.1.gz)
  install(FILES ${man_dir}/quenvarra-capture.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_dir}/quenvarra.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package: what cmake --install puts under /usr, its library dependencies found
# by dpkg-shlibdeps. DESTDIR staging keeps CMAKE_INSTALL_PREFIX at /usr for the menu entry.
configure_file(share/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND gzip -9n -f -k ${CMAKE_BINARY_DIR}/doc/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog)
add_custom_target(package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES share/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_GENERATOR DEB)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_NAME quenvarra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quenvarra developers <quenvarra@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running real-time audiovisual show")
set(CPACK_PACKAGE_DESCRIPTION
  "A borderless window with an OpenGL 3.3 core context plays the soundtrack and,\n\
locked to its clock, renders 198 seconds of glowing additive particles. MIDI\n\
knobs tune the colours live. quenvarra-capture renders the show offscreen into\n\
frames, a video with the soundtrack or a contact sheet.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ffmpeg")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
include(CPack)
