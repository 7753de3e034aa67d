# cmake -DISQL=... -DSQL=schema.sql [-DEXTRA=data.sql] -DOUT=path/Name.FDB -P CreateDatabase.cmake
# Creates the database beside OUT under a temporary name, runs the schema script in it and only
# then moves it over OUT, so a failed script never leaves a half-built database behind.
get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
set(tmp_db ${OUT}.building)
set(tmp_sql ${OUT}.building.sql)
file(REMOVE ${tmp_db} ${tmp_sql})
file(WRITE ${tmp_sql}
"SET SQL DIALECT 3;
SET NAMES UTF8;
SET BAIL ON;
CREATE DATABASE '${tmp_db}' USER 'SYSDBA' PAGE_SIZE 16384 DEFAULT CHARACTER SET UNICODE_FSS;
INPUT '${SQL}';
COMMIT;
")
if(EXTRA)
  file(APPEND ${tmp_sql} "INPUT '${EXTRA}';\nCOMMIT;\n")
endif()
execute_process(COMMAND ${ISQL} -q -b -ch UTF8 -i ${tmp_sql}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE ${tmp_sql})
if(NOT rc EQUAL 0 OR NOT "${err}" STREQUAL "")
  file(REMOVE ${tmp_db})
  message(FATAL_ERROR "isql failed on ${SQL} (${rc}):\n${out}\n${err}")
endif()
file(RENAME ${tmp_db} ${OUT})
