# SPDX-License-Identifier: GPL-3.0-or-later
# Run by ctest with cmake -P: builds the .deb with cpack into WORK_DIR, checks its
# control fields and contents, unpacks it there and runs both programs from it.
# Everything it writes stays in WORK_DIR, which each run starts afresh.
#   CPACK, DPKG, DPKG_DEB  the tools
#   UPDATE_MIME_DATABASE   optional: shared-mime-info's tool, to read the file type
#   CPACK_CONFIG           the build tree's CPackConfig.cmake
#   WORK_DIR               a folder of the build tree for the package and its unpacked files
#   VERSION                the project version the package must carry

foreach(input CPACK DPKG DPKG_DEB CPACK_CONFIG WORK_DIR VERSION)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "check_package.cmake needs -D${input}=...")
  endif()
endforeach()

# Runs a command; stops the test with its output unless it exits 0. The standard
# output goes to the variable named by OUT.
function(run_checked what out)
  execute_process(COMMAND ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}): ${ARGN}\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

function(expect_match what regex text)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "${what}: expected to match '${regex}', got:\n${text}")
  endif()
endfunction()

# The version as a regular expression: its dots are dots.
string(REPLACE "." "\\." version_pattern "${VERSION}")

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

run_checked("cpack" ignored ${CPACK} --config ${CPACK_CONFIG} -G DEB -B ${WORK_DIR})
file(GLOB debs ${WORK_DIR}/*.deb)
list(LENGTH debs deb_count)
if(NOT deb_count EQUAL 1)
  message(FATAL_ERROR "cpack should make one .deb in ${WORK_DIR}, made: ${debs}")
endif()
get_filename_component(deb_name ${debs} NAME)
expect_match("package file name" "^varnet-analyser_${version_pattern}_[a-z0-9]+\\.deb$" "${deb_name}")

run_checked("dpkg-deb -f" fields ${DPKG_DEB} -f ${debs} Package Version Section Maintainer Depends)
expect_match("package name" "Package: varnet-analyser\n" "${fields}")
expect_match("package version" "Version: ${version_pattern}\n" "${fields}")
expect_match("package section" "Section: electronics\n" "${fields}")
expect_match("package maintainer" "Maintainer: [^\n]+<[^\n]+@[^\n]+>\n" "${fields}")
# dpkg-shlibdeps found the libraries the programs link.
expect_match("package dependencies" "Depends: [^\n]*libc6[^\n]*" "${fields}")
expect_match("package dependencies" "Depends: [^\n]*libqt6widgets6[^\n]*" "${fields}")
expect_match("package dependencies" "Depends: [^\n]*libqt6serialport6[^\n]*" "${fields}")
if(WITH_JOYSTICK)
  expect_match("package dependencies" "Depends: [^\n]*libsdl2-2\\.0-0[^\n]*" "${fields}")
endif()

set(root ${WORK_DIR}/root)
run_checked("dpkg -x" ignored ${DPKG} -x ${debs} ${root})
foreach(file
    usr/bin/varnet
    usr/bin/varnet-analyser
    usr/share/varnet/HelpE.txt
    usr/share/applications/varnet-analyser.desktop
    usr/share/mime/packages/varnet-analyser.xml
    usr/share/icons/hicolor/scalable/apps/varnet-analyser.svg
    usr/share/icons/hicolor/256x256/apps/varnet-analyser.png)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "the package lacks ${file}")
  endif()
endforeach()
file(READ ${root}/usr/share/applications/varnet-analyser.desktop entry)
expect_match("desktop entry" "\nName=Varnet signal analyser\n" "${entry}")
# The file manager hands over the setup or model file that was opened.
expect_match("desktop entry" "\nExec=varnet-analyser %f\n" "${entry}")
expect_match("desktop entry" "\nIcon=varnet-analyser\n" "${entry}")
expect_match("desktop entry" "\nMimeType=application/x-vservo;application/x-vmodel;\n" "${entry}")
file(READ ${root}/usr/share/mime/packages/varnet-analyser.xml mime)
expect_match("file type" "<mime-type type=\"application/x-vservo\">" "${mime}")
expect_match("file type" "<glob pattern=\"\\*\\.vservo\"/>" "${mime}")
expect_match("file type" "<mime-type type=\"application/x-vmodel\">" "${mime}")
expect_match("file type" "<glob pattern=\"\\*\\.vmodel\"/>" "${mime}")
if(UPDATE_MIME_DATABASE)
  # The database the tool builds from the package's description alone maps the
  # extension to the type, as a file manager will.
  set(mime_root ${WORK_DIR}/mime)
  file(COPY ${root}/usr/share/mime/packages DESTINATION ${mime_root})
  run_checked("update-mime-database" ignored ${UPDATE_MIME_DATABASE} ${mime_root})
  file(READ ${mime_root}/globs2 globs)
  expect_match("file type database" "\n[0-9]+:application/x-vservo:\\*\\.vservo\n" "${globs}")
  expect_match("file type database" "\n[0-9]+:application/x-vmodel:\\*\\.vmodel\n" "${globs}")
endif()

# The sweep runs from 45 to 135 degrees in steps of 0.1: a header and 901 rows.
run_checked("varnet linkage --sweep" sweep ${root}/usr/bin/varnet linkage --sweep)
expect_match("sweep header" "^servo_angle,status," "${sweep}")
expect_match("first sweep row" "\n45,ok,[^\n]+\n" "${sweep}")
string(REGEX MATCHALL "\n" newlines "${sweep}")
list(LENGTH newlines line_count)
if(NOT line_count EQUAL 902)
  message(FATAL_ERROR "varnet linkage --sweep printed ${line_count} lines, expected a header and 901 rows")
endif()

run_checked("varnet-analyser --version" version ${root}/usr/bin/varnet-analyser --version)
expect_match("analyser version" "^varnet-analyser ${version_pattern}\n$" "${version}")
