# `zip`: quenvarra-windows.zip with the show, the tuning program, the default data and a
# short README, ready to unpack and run on Windows. The data comes from the Linux build's
# `data` target (its generator runs on Linux): make it first with
# `cmake --build build --target data`.
set(QUENVARRA_WINDOWS_DATA_DIR ${CMAKE_SOURCE_DIR}/build/data CACHE PATH
    "Folder with Pellimoor.mp3, bunny.tga and TEX.tga to pack into the Windows zip")
set(ZIP_STAGE ${CMAKE_BINARY_DIR}/zip/quenvarra)
set(ZIP_FILE ${CMAKE_BINARY_DIR}/quenvarra-windows.zip)
set(ZIP_DATA
  ${QUENVARRA_WINDOWS_DATA_DIR}/Pellimoor.mp3
  ${QUENVARRA_WINDOWS_DATA_DIR}/bunny.tga
  ${QUENVARRA_WINDOWS_DATA_DIR}/TEX.tga)
string(REPLACE ";" "|" ZIP_DATA_LIST "${ZIP_DATA}")
add_custom_command(
  OUTPUT ${ZIP_FILE}
  COMMAND ${CMAKE_COMMAND} -DFILES=${ZIP_DATA_LIST} -P ${CMAKE_SOURCE_DIR}/cmake/require_files.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZIP_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quenvarra> $<TARGET_FILE:quenvarra-tune>
          ${ZIP_DATA} ${ZIP_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/cmake/windows_zip_readme.txt ${ZIP_STAGE}/README.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${ZIP_FILE} --format=zip quenvarra
  DEPENDS quenvarra quenvarra-tune ${ZIP_DATA} ${CMAKE_SOURCE_DIR}/cmake/windows_zip_readme.txt
  COMMENT "Packing ${ZIP_FILE}"
  VERBATIM)
add_custom_target(zip DEPENDS ${ZIP_FILE})
