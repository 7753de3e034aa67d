# Installs the operating manual (manual/: HTML pages, one style sheet, pictures) into
# <bin>/manual beside the program, which opens <program folder>/manual/index.html. One copy
# command per file, so a changed page is copied again and a deleted copy comes back; files
# removed from manual/ are removed from the installed copy.
set(VELMO_MANUAL_DIR ${CMAKE_BINARY_DIR}/bin/manual)
file(GLOB_RECURSE VELMO_MANUAL_FILES CONFIGURE_DEPENDS
  RELATIVE ${PROJECT_SOURCE_DIR}/manual
  ${PROJECT_SOURCE_DIR}/manual/*.html
  ${PROJECT_SOURCE_DIR}/manual/*.css
  ${PROJECT_SOURCE_DIR}/manual/*.png)

set(VELMO_MANUAL_OUTPUTS)
foreach(file IN LISTS VELMO_MANUAL_FILES)
  add_custom_command(
    OUTPUT ${VELMO_MANUAL_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/manual/${file} ${VELMO_MANUAL_DIR}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/manual/${file}
    VERBATIM)
  list(APPEND VELMO_MANUAL_OUTPUTS ${VELMO_MANUAL_DIR}/${file})
endforeach()

add_custom_target(manual ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/manual -DDST=${VELMO_MANUAL_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/PruneManual.cmake
  DEPENDS ${VELMO_MANUAL_OUTPUTS}
  COMMENT "Installing the operating manual into ${VELMO_MANUAL_DIR}")
