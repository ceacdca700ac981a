# pm_add_resources(target table_file): compiles a program's resource table
# (strings and BMP images; the format is described in platform/tools/pm_rc.cpp)
# into generated source that becomes part of target and registers the
# resources with the platform layer at start-up.
function(pm_add_resources target table)
  get_filename_component(table_path ${table} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND pm_rc ${table_path} ${out} ${out}.d
    DEPENDS pm_rc ${table_path}
    DEPFILE ${out}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  set_source_files_properties(${out} PROPERTIES INCLUDE_DIRECTORIES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../platform)
endfunction()
