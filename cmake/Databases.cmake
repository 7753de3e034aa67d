# Builds the template account set and the account-set registry from schema/*.sql with isql-fb
# (embedded engine, no server needed), again whenever a .sql file changes. The pristine copies
# live in <build>/databases (tests copy them); the program's data folder gets the template
# every time and the registry only when it has none, since the registry lists the account
# sets a user has made there.
find_program(ISQL_FB NAMES isql-fb isql-fb3 REQUIRED)

set(VELMO_PRISTINE_DIR ${CMAKE_BINARY_DIR}/databases)
set(VELMO_TEMPLATE_DB ${VELMO_PRISTINE_DIR}/Template.FDB)
set(VELMO_REGISTRY_DB ${VELMO_PRISTINE_DIR}/MUTILDB.FDB)

# The default print templates (reports/*.fr3) become statements loading them into REPORTS.
set(VELMO_REPORTS_SQL ${VELMO_PRISTINE_DIR}/reports.sql)
file(GLOB VELMO_REPORT_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/reports/*.fr3)
add_custom_command(
  OUTPUT ${VELMO_REPORTS_SQL}
  COMMAND ${CMAKE_COMMAND} -DDIR=${PROJECT_SOURCE_DIR}/reports -DOUT=${VELMO_REPORTS_SQL}
          -P ${PROJECT_SOURCE_DIR}/cmake/ReportsSql.cmake
  DEPENDS ${VELMO_REPORT_FILES} ${PROJECT_SOURCE_DIR}/reports/names.txt ${PROJECT_SOURCE_DIR}/cmake/ReportsSql.cmake
  COMMENT "Collecting the default print templates"
  VERBATIM)

# extra: a second script run after the schema (empty for none).
function(velmo_database output sql extra)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DISQL=${ISQL_FB} -DSQL=${sql} -DEXTRA=${extra} -DOUT=${output}
            -P ${PROJECT_SOURCE_DIR}/cmake/CreateDatabase.cmake
    DEPENDS ${sql} ${extra} ${PROJECT_SOURCE_DIR}/cmake/CreateDatabase.cmake
    COMMENT "Creating ${output}"
    VERBATIM)
endfunction()

velmo_database(${VELMO_TEMPLATE_DB} ${PROJECT_SOURCE_DIR}/schema/template.sql ${VELMO_REPORTS_SQL})
velmo_database(${VELMO_REGISTRY_DB} ${PROJECT_SOURCE_DIR}/schema/registry.sql "")

# Runs on every build (it only copies when needed), so a deleted data file comes back.
add_custom_target(databases ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMO_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELMO_TEMPLATE_DB} ${VELMO_DATA_DIR}/Template.FDB
  COMMAND ${CMAKE_COMMAND} -DSRC=${VELMO_REGISTRY_DB} -DDST=${VELMO_DATA_DIR}/MUTILDB.FDB
          -P ${PROJECT_SOURCE_DIR}/cmake/CopyIfMissing.cmake
  DEPENDS ${VELMO_TEMPLATE_DB} ${VELMO_REGISTRY_DB}
  COMMENT "Installing the template account set into ${VELMO_DATA_DIR}"
  VERBATIM)
