# vyr_shipped_databases(<target> <source folder> <output folder>)
# Files named edit-*.sql make VyrEdit.db, data-*.sql VyrData.db, run-*.sql
# VyrRun.db and system-*.sql System.db (the workgroup file), each set run in
# file-name order by vyr_makedb. A set without files makes no database.
function(vyr_shipped_databases target src out)
  set(outputs)
  foreach(pair "edit;VyrEdit.db" "data;VyrData.db" "run;VyrRun.db" "system;System.db")
    list(GET pair 0 prefix)
    list(GET pair 1 name)
    file(GLOB files CONFIGURE_DEPENDS ${src}/${prefix}-*.sql)
    if(NOT files)
      continue()
    endif()
    list(SORT files)
    add_custom_command(
      OUTPUT ${out}/${name}
      COMMAND vyr_makedb ${out}/${name} ${files}
      DEPENDS vyr_makedb ${files}
      COMMENT "Shipped database ${out}/${name}"
      VERBATIM)
    list(APPEND outputs ${out}/${name})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
