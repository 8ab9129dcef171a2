# vyr_shipped_databases(<target> <model> <source folder> <output folder>)
# Files named edit-*.sql make VyrEdit.db, data-*.sql VyrData.db, run-*.sql
# VyrRun.db and system-*.sql System.db (the workgroup file), each set run in
# file-name order by vyr_makedb. A set without files makes no database.
# VyrEdit.db then gets its byte map and run tables from vyr_rebuildmap, which
# copies the run tables into VyrRun.db; both take their names only then.
function(vyr_shipped_databases target model src out)
  set(outputs)
  set(fronts)
  foreach(pair "edit;VyrEdit.db" "data;VyrData.db" "run;VyrRun.db" "system;System.db")
    list(GET pair 0 prefix)
    list(GET pair 1 name)
    file(GLOB files CONFIGURE_DEPENDS ${src}/${prefix}-*.sql)
    if(NOT files)
      continue()
    endif()
    list(SORT files)
    if(prefix STREQUAL "edit" OR prefix STREQUAL "run")
      set(${prefix}_files ${files})
      list(APPEND fronts ${name})
      continue()
    endif()
    add_custom_command(
      OUTPUT ${out}/${name}
      COMMAND vyr_makedb ${out}/${name} ${files}
      DEPENDS vyr_makedb ${files}
      COMMENT "Shipped database ${out}/${name}"
      VERBATIM)
    list(APPEND outputs ${out}/${name})
  endforeach()
  if(edit_files)
    set(commands COMMAND vyr_makedb ${out}/VyrEdit.db.part-map ${edit_files})
    set(runs)
    if(run_files)
      list(APPEND commands COMMAND vyr_makedb ${out}/VyrRun.db.part-map ${run_files})
      set(runs ${out}/VyrRun.db.part-map)
    endif()
    list(APPEND commands COMMAND vyr_rebuildmap ${model} ${out}/VyrEdit.db.part-map ${runs})
    foreach(name ${fronts})
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E rename ${out}/${name}.part-map ${out}/${name})
      list(APPEND outputs ${out}/${name})
    endforeach()
    list(TRANSFORM fronts PREPEND ${out}/ OUTPUT_VARIABLE front_outputs)
    add_custom_command(
      OUTPUT ${front_outputs}
      ${commands}
      DEPENDS vyr_makedb vyr_rebuildmap ${edit_files} ${run_files}
      COMMENT "Shipped front databases of ${model} with the rebuilt memory map"
      VERBATIM)
  endif()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
