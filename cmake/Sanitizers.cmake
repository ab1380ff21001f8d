# SPDX-License-Identifier: GPL-3.0-or-later
# One sanitizer choice for the whole build, so that tools that cannot run together
# (ThreadSanitizer with AddressSanitizer) cannot be asked for together. Applies to
# every target, since a sanitizer must see all the code of a program.
set(VARNET_SANITIZER "" CACHE STRING
    "Sanitizer for the whole build: empty for none, 'address' (with undefined behaviour) or 'thread'")
set_property(CACHE VARNET_SANITIZER PROPERTY STRINGS "" address thread)

if(VARNET_SANITIZER STREQUAL "address")
  set(varnet_sanitizer_flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(VARNET_SANITIZER STREQUAL "thread")
  set(varnet_sanitizer_flags -fsanitize=thread)
elseif(NOT VARNET_SANITIZER STREQUAL "")
  message(FATAL_ERROR "VARNET_SANITIZER is '${VARNET_SANITIZER}'; use an empty value, 'address' or 'thread'.")
endif()

if(varnet_sanitizer_flags)
  if(MSVC OR WIN32)
    message(FATAL_ERROR "VARNET_SANITIZER is for GCC and Clang builds on Linux and macOS.")
  endif()
  add_compile_options(${varnet_sanitizer_flags})
  add_link_options(${varnet_sanitizer_flags})
endif()
