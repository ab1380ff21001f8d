# SPDX-License-Identifier: GPL-3.0-or-later
# One place for the warning set of our own targets; third-party code is left alone.
function(varnet_set_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  endif()
endfunction()
