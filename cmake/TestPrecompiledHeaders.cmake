# Precompiled headers shared by the widget tests: GoogleTest, GoogleMock and the Qt
# headers they all include, compiled once in a small object library and reused by every
# widget test, which saves most of the header parsing of a test source. A test's own
# includes stay complete: the header set only speeds the build, it is never relied on.

# Qt's test library without the per-target test folder macros it would add (the tests do
# not look for test data by folder); with them no two targets could share one header set.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
add_library(scrivora_qttest INTERFACE)
target_include_directories(scrivora_qttest SYSTEM INTERFACE
  $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(scrivora_qttest INTERFACE QT_TESTLIB_LIB)
target_link_libraries(scrivora_qttest INTERFACE $<TARGET_FILE:Qt6::Test> Qt6::Widgets)

add_library(scrivora_qt_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_stub.cpp)
target_link_libraries(scrivora_qt_test_pch PRIVATE scrivora_options GTest::gtest GTest::gmock scrivora_qttest)
target_precompile_headers(scrivora_qt_test_pch PRIVATE
  <gtest/gtest.h> <gmock/gmock.h> <QApplication> <QWidget> <QTest> <QTemporaryDir>)
