# One configuration target that every Lintora target links.
add_library(lintora_common_cfg INTERFACE)
target_compile_features(lintora_common_cfg INTERFACE cxx_std_20)
target_compile_options(lintora_common_cfg INTERFACE -Wall -Wextra -pedantic)
# Our text is Windows-1251 bytes: every conversion between bytes and QString must name its code page.
target_compile_definitions(lintora_common_cfg INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  LINTORA_VERSION_TEXT="${PROJECT_VERSION}")
if(LINTORA_WERROR)
  target_compile_options(lintora_common_cfg INTERFACE -Werror)
endif()
if(LINTORA_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(lintora_common_cfg INTERFACE ${_san})
  target_link_options(lintora_common_cfg INTERFACE ${_san})
  target_compile_definitions(lintora_common_cfg INTERFACE LINTORA_SANITIZED=1)
endif()

# lintora_add_tool(<name> SOURCES ... [LIBS ...])
#   A build-time generator or hand-run tool in build/tools/ (sources in tools/).
function(lintora_add_tool name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${L_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  target_link_libraries(${name} PRIVATE ${L_LIBS} lintora_common_cfg)
endfunction()

# lintora_draw_picture(<tool> <out.jpg> <out.cpp> <comment>)
#   Runs a picture generator of tools/ at build time: it draws and encodes the picture and writes a
#   source embedding it, to be listed among the sources of the target that shows it.
function(lintora_draw_picture tool jpeg source comment)
  add_custom_command(
    OUTPUT ${jpeg} ${source}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:${tool}> ${jpeg} ${source}
    DEPENDS ${tool}
    COMMENT "${comment}")
endfunction()

# lintora_add_module(<name> MAP <version script> SOURCES ... [LIBS ...])
#   A run-time module in the program folder, opened by path: it exports only what its version
#   script names, leaves no symbol undefined and is never unloaded (the browser engine it carries
#   cannot be).
function(lintora_add_module name)
  cmake_parse_arguments(L "" "MAP" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES} ${L_MAP})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${LINTORA_PROGRAM_DIR}
    LINK_DEPENDS ${L_MAP})
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,-z,nodelete -Wl,--version-script=${L_MAP})
  target_link_libraries(${name} PRIVATE ${L_LIBS} lintora_common_cfg)
endfunction()
