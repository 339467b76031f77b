cmake_minimum_required(VERSION 3.25)
# Rules of the sources that the compiler cannot check, run as a test:
#  - paths become text only through utf8Name and text becomes a path only
#    through pathFromUtf8: on Windows path::string() and path(std::string)
#    go through the ANSI code page, and a Chinese name is lost;
#  - only the platform files hold code for one system (#ifdef _WIN32).
# Run: cmake -DSOURCE_DIR=<src> -P source_rules.cmake
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
set(platform_files
  core/io/os_posix.cpp core/io/os_windows.cpp
  cli/platform_posix.cpp cli/platform_windows.cpp
  app/platform_posix.cpp app/platform_windows.cpp)
set(faults "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
  if(name STREQUAL "core/common/file_names.h")
    continue()
  endif()
  file(STRINGS "${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "(\\.|->)string\\(\\)")
      string(APPEND faults "${name}:${number}: path.string() (use utf8Name)\n")
    endif()
    # A path made from anything but a literal or another path (the
    # platform files make them from the system's wide strings).
    if(line MATCHES "filesystem::path\\(([^)\"&]+)\\)" AND NOT CMAKE_MATCH_1 MATCHES "^ *$"
       AND NOT name IN_LIST platform_files)
      string(APPEND faults "${name}:${number}: path made from text (use pathFromUtf8)\n")
    endif()
    if(line MATCHES "_WIN32" AND NOT name IN_LIST platform_files)
      string(APPEND faults "${name}:${number}: code for one system outside its platform file\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
