# SPDX-License-Identifier: GPL-2.0-or-later
# qir_add_node_tests(PROGRAM): in the browser build, the Qt Test programs
# that qir_add_qtest gathered, linked into one PROGRAM that Node.js runs (a
# WebAssembly link takes minutes; one link serves them all). Each test's
# main is renamed after the test, and PROGRAM's main runs them one after
# another with the same arguments, as ctest runs the Linux programs.
function(qir_add_node_tests program)
  get_property(tests GLOBAL PROPERTY QIR_NODE_TESTS)
  set(sources)
  set(libs)
  set(QIR_NODE_TEST_DECLS)
  set(QIR_NODE_TEST_TABLE)
  foreach(test ${tests})
    get_property(dir GLOBAL PROPERTY QIR_NODE_TEST_${test}_DIR)
    get_property(test_sources GLOBAL PROPERTY QIR_NODE_TEST_${test}_SOURCES)
    get_property(test_libs GLOBAL PROPERTY QIR_NODE_TEST_${test}_LIBS)
    foreach(source ${test_sources})
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
      list(APPEND sources ${source})
      if(source MATCHES "\\.cpp$")
        set_source_files_properties(${source} PROPERTIES COMPILE_DEFINITIONS main=qir_node_test_${test})
      endif()
    endforeach()
    list(APPEND libs ${test_libs})
    string(APPEND QIR_NODE_TEST_DECLS "int qir_node_test_${test}(int argc, char *argv[]);\n")
    string(APPEND QIR_NODE_TEST_TABLE "    {\"${test}\", qir_node_test_${test}},\n")
  endforeach()
  list(REMOVE_DUPLICATES libs)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/NodeTestsMain.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/${program}_main.cpp @ONLY)
  add_executable(${program} ${CMAKE_CURRENT_BINARY_DIR}/${program}_main.cpp ${sources})
  target_link_libraries(${program} PRIVATE Qt6::Test ${libs})
  target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  target_compile_definitions(${program} PRIVATE QIR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  qir_web_program(${program})
  # Linked for a quick link rather than size; main's return ends the run.
  target_link_options(${program} PRIVATE -O1 "SHELL:-s EXIT_RUNTIME=1")
  add_test(NAME ${program} COMMAND node ${PROJECT_SOURCE_DIR}/tests/web/node_run.js $<TARGET_FILE:${program}>)
endfunction()
