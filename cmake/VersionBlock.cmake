# vextron_add_version_block(<target> <description> [VERSION <major.minor.release.build>] [PRERELEASE])
#
# Compiles a version block into <target>: the file version (the project
# version unless VERSION is given; missing parts are 0), the file flags
# (pre-release when PRERELEASE is given or VEXTRON_PRERELEASE is on) and the
# description, in the section ".vextron_version" that platform::readFileVersion
# reads back from the program's file. Layout in src/platform/VersionInfo.h.

option(VEXTRON_PRERELEASE "Mark the programs' file versions as pre-release (beta)" OFF)
set(VEXTRON_VERSION_BLOCK_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/VersionBlock.cpp.in)

# Appends the two little-endian bytes of a 16-bit number to a list of C bytes.
function(_vextron_append_word16 list value)
  if(NOT value MATCHES "^[0-9]+$" OR value GREATER 65535)
    message(FATAL_ERROR "vextron_add_version_block: version part '${value}' is not a number from 0 to 65535")
  endif()
  math(EXPR low "${value} & 255" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR high "(${value} >> 8) & 255" OUTPUT_FORMAT HEXADECIMAL)
  set(${list} ${${list}} ${low} ${high} PARENT_SCOPE)
endfunction()

function(vextron_add_version_block target description)
  cmake_parse_arguments(ARG "PRERELEASE" "VERSION" "" ${ARGN})
  if(NOT DEFINED ARG_VERSION)
    set(ARG_VERSION ${PROJECT_VERSION})
  endif()
  string(REPLACE "." ";" parts "${ARG_VERSION}")
  list(LENGTH parts count)
  if(count GREATER 4)
    message(FATAL_ERROR "vextron_add_version_block: version '${ARG_VERSION}' has more than four parts")
  endif()
  while(count LESS 4)
    list(APPEND parts 0)
    math(EXPR count "${count} + 1")
  endwhile()

  # "VXVB", layout number 1
  set(bytes 0x56 0x58 0x56 0x42)
  _vextron_append_word16(bytes 1)
  foreach(part IN LISTS parts)
    _vextron_append_word16(bytes ${part})
  endforeach()
  if(ARG_PRERELEASE OR VEXTRON_PRERELEASE)
    _vextron_append_word16(bytes 2)
  else()
    _vextron_append_word16(bytes 0)
  endif()
  _vextron_append_word16(bytes 0)

  # The description as UTF-8 bytes, read back as hexadecimal so that no
  # character needs escaping, then a zero byte.
  set(description_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_VersionDescription.txt)
  file(WRITE ${description_file} "${description}")
  file(READ ${description_file} description_hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1;" description_bytes "${description_hex}")
  list(APPEND bytes ${description_bytes} 0x00)

  list(JOIN bytes ", " VEXTRON_VERSION_BLOCK_BYTES)
  set(VEXTRON_VERSION_BLOCK_TARGET ${target})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_VersionBlock.cpp)
  configure_file(${VEXTRON_VERSION_BLOCK_TEMPLATE} ${source} @ONLY)
  target_sources(${target} PRIVATE ${source})
endfunction()
