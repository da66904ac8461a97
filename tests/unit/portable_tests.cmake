# The unit tests of the portable code, run by the Linux build (tests/CMakeLists.txt) and
# the Windows one under Wine (tests/win32/CMakeLists.txt): one list, so a test added here
# runs on both.
set(PORTABLE_UNIT_TESTS
  branches_test.cpp
  cloud_skip_reference.cpp
  cloud_tree_test.cpp
  core_determinism_test.cpp
  gl_entry_table_test.cpp
  kernel_test.cpp
  knobs_test.cpp
  patterns_test.cpp
  random_test.cpp
  cloud_skip_test.cpp
  sample_clock_test.cpp
  show_clock_test.cpp
  script_frame_source_test.cpp
  script_overlays_test.cpp
  script_scene_test.cpp
  script_timeline_test.cpp
  surfaces_test.cpp
  swarm_test.cpp)
list(TRANSFORM PORTABLE_UNIT_TESTS PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
