# Installs the build into a fresh prefix and checks what a desktop needs: the executables
# linked from bin/, the program folder's files, a valid desktop entry and the icons; then
# runs an installed tool through its link and installs again over a changed notebook.
# Arguments: BUILD (build folder), WORK (scratch folder), VALIDATE (desktop-file-validate),
# PROGRAM_DIR (the program folder below the prefix).
cmake_policy(VERSION 3.25)
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()
function(expect_file path)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

set(desktop ${prefix}/share/applications/scrivora.desktop)
expect_file(${desktop})
run(${VALIDATE} ${desktop})
if(NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
file(STRINGS ${desktop} entry)
foreach(line "Exec=scrivora" "Icon=scrivora")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "${desktop} lacks ${line}")
  endif()
endforeach()

expect_file(${prefix}/share/icons/hicolor/scalable/apps/scrivora.svg)
foreach(size 16 32 48 128 256)
  set(png ${prefix}/share/icons/hicolor/${size}x${size}/apps/scrivora.png)
  expect_file(${png})
  # The picture's width and height as the PNG header gives them.
  file(READ ${png} header OFFSET 16 LIMIT 8 HEX)
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex_size}" 2 -1 digits)
  string(LENGTH "${digits}" n)
  math(EXPR pad "8 - ${n}")
  string(REPEAT "0" ${pad} zeros)
  string(TOLOWER "${zeros}${digits}${zeros}${digits}" expected)
  if(NOT header STREQUAL expected)
    message(FATAL_ERROR "${png} is not ${size}x${size}: ${header}")
  endif()
endforeach()

set(program ${prefix}/${PROGRAM_DIR})
foreach(name scrivora scrivora-notebook scrivora-doc tome sqlserver.txt oracle.txt data.lic notebook.mdb
             notebook.xdb "默认数据库.ini")
  expect_file(${program}/${name})
endforeach()
foreach(tool scrivora scrivora-notebook scrivora-doc tome)
  file(REAL_PATH ${prefix}/bin/${tool} target)
  file(REAL_PATH ${program}/${tool} expected)
  if(NOT target STREQUAL expected)
    message(FATAL_ERROR "bin/${tool} leads to ${target}, not ${expected}")
  endif()
endforeach()

# The installed tool runs through its link; a second install keeps the notebook in use.
run(${prefix}/bin/scrivora-notebook set-key ${program}/notebook.mdb 3 "installed notebook")
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
run(${prefix}/bin/scrivora-notebook get-key ${program}/notebook.mdb 3)
if(NOT out MATCHES "^installed notebook\n?$")
  message(FATAL_ERROR "the second install replaced the notebook: key 3 is '${out}'")
endif()
