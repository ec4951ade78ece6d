# lintora_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [GUI] [XSERVER] [NOSANITIZE] [TIMEOUT s]
#                  [ENV k=v] [LOCK resource])
#   Builds one GoogleTest executable and registers its cases with ctest. GUI tests get a
#   QApplication (offscreen unless QT_QPA_PLATFORM is set), others a QCoreApplication.
#   XSERVER (or ENV QT_QPA_PLATFORM=xcb) runs the test on a real X server and labels it "xserver",
#   so `ctest -LE xserver` picks the offscreen ones. Test-local headers are included by their path
#   from the test folder of the CMakeLists.txt ("display/videopanel_testkit.h").
#   Every test runs with its own temporary HOME and XDG folders (see tests/common/test_main.cpp).
#   Tests with the same LOCK never run at the same time.
function(lintora_add_test name)
  cmake_parse_arguments(T "GUI;XSERVER;NOSANITIZE" "TIMEOUT;LOCK" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(T_XSERVER)
    set(T_GUI ON)
    if(NOT T_ENV)
      set(T_ENV QT_QPA_PLATFORM=xcb)
    endif()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  if(T_GUI)
    target_link_libraries(${name} PRIVATE lintora_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE lintora_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} lintora_common_cfg GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    LINTORA_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    LINTORA_PROGRAM_DIR="${LINTORA_PROGRAM_DIR}"
    LINTORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(_labels ${T_LABELS})
  if(NOT _labels)
    set(_labels unit)
  endif()
  if(T_XSERVER OR "${T_ENV}" STREQUAL "QT_QPA_PLATFORM=xcb")
    list(APPEND _labels xserver)
  endif()
  # Folders whose code works on bytes set LINTORA_TEST_SANITIZE: their tests also run under ASan/UBSan,
  # and the sanitizer build builds only those (target lintora_sanitize_tests).
  if(LINTORA_TEST_SANITIZE AND NOT T_NOSANITIZE)
    list(APPEND _labels sanitize)
    set_property(GLOBAL APPEND PROPERTY LINTORA_SANITIZE_TESTS ${name})
  endif()
  # gtest_discover_tests loses list separators in PROPERTIES, so each test gets one label made of
  # its labels joined by "_" (ctest label filters are regular expressions), and at most one
  # environment entry.
  string(JOIN "_" _label ${_labels})
  list(LENGTH T_ENV _envCount)
  if(_envCount GREATER 1)
    message(FATAL_ERROR "lintora_add_test(${name}): at most one ENV entry")
  endif()
  set(_props TIMEOUT ${T_TIMEOUT} LABELS ${_label})
  if(_envCount EQUAL 1)
    list(APPEND _props ENVIRONMENT "${T_ENV}")
  endif()
  if(T_LOCK)
    list(APPEND _props RESOURCE_LOCK ${T_LOCK})
  endif()
  # Discovery runs just before the tests, never at build time: a GUI test main may need a display.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${_props})
endfunction()

# lintora_add_bench(<name> SOURCES ... [LIBS ...] [SCREENSHOTS])
#   A benchmark in build/bench/: built with the tests, run by hand, prints its figures.
function(lintora_add_bench name)
  cmake_parse_arguments(B "SCREENSHOTS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${B_LIBS} lintora_common_cfg)
  if(B_SCREENSHOTS)
    target_compile_definitions(${name} PRIVATE LINTORA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  endif()
endfunction()
