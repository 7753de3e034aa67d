# Included once by the tests and by the benchmarks (whichever comes first defines the targets).
if(TARGET serverfixture)
  return()
endif()

# A private Firebird server for the server modes, started by the process that needs it. It runs
# the installed Firebird server with its installed plugins and messages.
find_program(VELMO_FIREBIRD_SERVER NAMES firebird PATHS /usr/sbin NO_DEFAULT_PATH)
set(VELMO_FIREBIRD_HOME /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/firebird/3.0)
add_library(serverfixture STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PrivateFbServer.h ${CMAKE_CURRENT_LIST_DIR}/PrivateFbServer.cpp)
target_include_directories(serverfixture PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(serverfixture PUBLIC engine_core PRIVATE Qt6::Network)
target_compile_definitions(serverfixture PRIVATE VELMO_FIREBIRD_SERVER="${VELMO_FIREBIRD_SERVER}"
  VELMO_FIREBIRD_HOME="${VELMO_FIREBIRD_HOME}" VELMO_ISQL="${ISQL_FB}" VELMO_TEMPLATE_DB="${VELMO_TEMPLATE_DB}")
add_dependencies(serverfixture databases)
velmo_target(serverfixture)

# Clients approving, un-approving, editing and deleting deliveries of two orders at once, with
# the invariants checked at the end.
add_library(deliverysoak STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DeliverySoak.h ${CMAKE_CURRENT_LIST_DIR}/DeliverySoak.cpp)
target_include_directories(deliverysoak PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(deliverysoak PUBLIC engine_documents)
velmo_target(deliverysoak)
