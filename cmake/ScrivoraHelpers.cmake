# Shared build settings and helpers for every target of the project.

add_library(scrivora_options INTERFACE)
target_compile_options(scrivora_options INTERFACE -Wall -Wextra)
# Line tables only in the default build: backtraces and stepping by line stay, and the
# compile takes about a quarter less time than with full debug information.
target_compile_options(scrivora_options INTERFACE $<$<CONFIG:RelWithDebInfo>:-g1>)
if(SCRIVORA_SANITIZE)
  target_compile_options(scrivora_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(scrivora_options INTERFACE -fsanitize=address,undefined)
endif()
if(SCRIVORA_FUZZ)
  # Every library carries coverage instrumentation and the sanitizers, so that the fuzzer
  # is guided by the code under test and not only by the harness.
  target_compile_options(scrivora_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(scrivora_options INTERFACE -fsanitize=address,undefined)
endif()

# scrivora_library(NAME SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(scrivora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC scrivora_options ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# scrivora_test(NAME SOURCES ... LIBS ... [QT]): one GoogleTest executable, one CTest entry.
# QT runs it on the offscreen platform.
function(scrivora_test name)
  if(NOT SCRIVORA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_QT)
    # Every widget test builds against the same Qt definitions, so that it can reuse the
    # shared precompiled headers.
    list(TRANSFORM ARG_LIBS REPLACE "^Qt6::Test$" "scrivora_qttest")
    list(APPEND ARG_LIBS scrivora_qttest)
    target_precompile_headers(${name} REUSE_FROM scrivora_qt_test_pch)
  endif()
  target_link_libraries(${name} PRIVATE scrivora_options ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE -Winvalid-pch)  # says when the shared headers go unused
  if(NOT ARG_LIBS MATCHES "GTest::gtest_main")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set(env "SCRIVORA_PROGRAM_DIR=${SCRIVORA_PROGRAM_DIR}")
  if(ARG_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/qt-lsan.supp")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()

# scrivora_fuzzer(NAME SOURCES ... LIBS ... CORPUS dir)
# With SCRIVORA_FUZZ (clang) it builds a libFuzzer binary; always it builds a replay
# executable that runs LLVMFuzzerTestOneInput over every saved input of CORPUS, as a test.
function(scrivora_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(SCRIVORA_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE scrivora_options ${ARG_LIBS})
  endif()
  if(SCRIVORA_TESTS)
    add_executable(${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name}_replay PRIVATE scrivora_options ${ARG_LIBS})
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${ARG_CORPUS})
  endif()
endfunction()

# scrivora_desktop_test(NAME SOURCES ... LIBS ... [TIMEOUT S]): a GoogleTest executable with
# its own main, run on a private Xvfb display; its screenshots go to build/screenshots.
function(scrivora_desktop_test name)
  if(NOT SCRIVORA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE scrivora_options ${ARG_LIBS} GTest::gtest)
  find_program(XVFB_RUN xvfb-run REQUIRED)
  add_test(NAME ${name} COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:${name}>)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;SCRIVORA_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots")
endfunction()

# scrivora_benchmark(NAME SOURCES ... LIBS ...): Google Benchmark executable, not a test.
function(scrivora_benchmark name)
  if(NOT SCRIVORA_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE scrivora_options ${ARG_LIBS} benchmark::benchmark)
endfunction()
