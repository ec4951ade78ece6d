# lintora_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [GUI] [NOSANITIZE] [TIMEOUT s] [ENV k=v])
#   Builds one GoogleTest executable and registers its cases with ctest. GUI tests get a
#   QApplication (offscreen unless QT_QPA_PLATFORM is set), others a QCoreApplication.
#   Every test runs with its own temporary HOME and XDG folders (see tests/common/test_main.cpp).
function(lintora_add_test name)
  cmake_parse_arguments(T "GUI;NOSANITIZE" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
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
  # Folders whose code works on bytes set LINTORA_TEST_SANITIZE: their tests also run under ASan/UBSan.
  if(LINTORA_TEST_SANITIZE AND NOT T_NOSANITIZE)
    list(APPEND _labels sanitize)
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
  # Discovery runs just before the tests, never at build time: a GUI test main may need a display.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${_props})
endfunction()
