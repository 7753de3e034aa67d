# Builds the template account set and the account-set registry from schema/*.sql
# with isql-fb (embedded engine, no server needed). Rebuilt whenever a .sql file changes.
find_program(ISQL_FB NAMES isql-fb isql-fb3 REQUIRED)

set(VELMO_TEMPLATE_DB ${VELMO_DATA_DIR}/Template.FDB)
set(VELMO_REGISTRY_DB ${VELMO_DATA_DIR}/MUTILDB.FDB)

function(velmo_database output sql)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DISQL=${ISQL_FB} -DSQL=${sql} -DOUT=${output}
            -P ${PROJECT_SOURCE_DIR}/cmake/CreateDatabase.cmake
    DEPENDS ${sql} ${PROJECT_SOURCE_DIR}/cmake/CreateDatabase.cmake
    COMMENT "Creating ${output}"
    VERBATIM)
endfunction()

velmo_database(${VELMO_TEMPLATE_DB} ${PROJECT_SOURCE_DIR}/schema/template.sql)
velmo_database(${VELMO_REGISTRY_DB} ${PROJECT_SOURCE_DIR}/schema/registry.sql)
add_custom_target(databases ALL DEPENDS ${VELMO_TEMPLATE_DB} ${VELMO_REGISTRY_DB})
