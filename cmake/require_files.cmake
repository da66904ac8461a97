# cmake -DFILES="a|b|c" -P require_files.cmake: fails with one line naming the first
# missing file, and how the default data is made.
string(REPLACE "|" ";" FILE_LIST "${FILES}")
foreach(file ${FILE_LIST})
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "missing ${file}: make the default data with `cmake --build build --target data` "
                        "(or point QUENVARRA_WINDOWS_DATA_DIR at a folder with the three files)")
  endif()
endforeach()
