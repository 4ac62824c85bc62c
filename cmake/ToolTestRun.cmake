# run(EXPECT_RC ARGS...): runs ${TOOL} with ARGS, fails the test unless it exits with
# EXPECT_RC, and leaves its output in `out` and `err` for the caller's checks.
function(run expect_rc)
  execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expect_rc)
    get_filename_component(tool_name ${TOOL} NAME)
    message(FATAL_ERROR "${tool_name} ${ARGN}: exit ${rc}, expected ${expect_rc}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()
