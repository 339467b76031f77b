# ebf_embed(<target> <namespace> NAME=FILE ...)
# Turns data files into byte arrays compiled into <target>, so the programs
# need no files beside them at run time. For each NAME the generated code
# defines `const unsigned char NAME_data[]` and `const std::size_t NAME_size`
# inside <namespace>.
set(EBF_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_script.cmake)

function(ebf_embed target namespace)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded.cpp)
  set(files)
  set(entries)
  foreach(entry IN LISTS ARGN)
    string(REGEX MATCH "^([A-Za-z_][A-Za-z0-9_]*)=(.+)$" _ ${entry})
    if(NOT CMAKE_MATCH_1)
      message(FATAL_ERROR "ebf_embed: bad entry ${entry}")
    endif()
    list(APPEND files ${CMAKE_MATCH_2})
    list(APPEND entries "${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
  endforeach()
  string(REPLACE ";" "|" joined "${entries}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DNAMESPACE=${namespace} "-DENTRIES=${joined}" -P ${EBF_EMBED_SCRIPT}
    DEPENDS ${files} ${EBF_EMBED_SCRIPT}
    COMMENT "Embedding data files into ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
