# cmake -DSRC=<manual source> -DDST=<installed manual> -P PruneManual.cmake
# Removes installed manual files whose source is gone, so no stale page or picture lingers.
file(GLOB_RECURSE installed RELATIVE ${DST} ${DST}/*)
foreach(file IN LISTS installed)
  if(NOT EXISTS ${SRC}/${file})
    file(REMOVE ${DST}/${file})
  endif()
endforeach()
