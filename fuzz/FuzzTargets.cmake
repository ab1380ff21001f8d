# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz targets, one place for both builds of them: the libFuzzer programs (fuzz/)
# and the replay of their committed inputs in the test build (tests/). Target NAME has
# its entry point in NAME_fuzz.cpp and exercises the library varnet_fuzz_NAME_library.
set(varnet_fuzz_folder ${CMAKE_CURRENT_LIST_DIR})
set(varnet_fuzz_targets decoder cli setup model recording crsf sbus ibus)
set(varnet_fuzz_decoder_library varnet_serial)
set(varnet_fuzz_cli_library varnet_cli)
set(varnet_fuzz_setup_library varnet_setup)
set(varnet_fuzz_model_library varnet_setup)
set(varnet_fuzz_recording_library varnet_recording)
set(varnet_fuzz_crsf_library varnet_serial)
set(varnet_fuzz_sbus_library varnet_serial)
set(varnet_fuzz_ibus_library varnet_serial)

# The executable TARGET of fuzz target NAME; further arguments are more sources.
function(varnet_add_fuzz_executable target name)
  add_executable(${target} ${varnet_fuzz_folder}/${name}_fuzz.cpp ${ARGN})
  target_link_libraries(${target} PRIVATE ${varnet_fuzz_${name}_library})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  varnet_set_warnings(${target})
endfunction()
