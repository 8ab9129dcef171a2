# cmake -DSOURCE_DIR=<root> -DROOMS=<room;room;...> -P CheckRoomOrder.cmake
#
# Fails on an include that goes up. The rooms of vyr/ (ROOMS, lowest
# first) may include their own room and the rooms below it; vyr/ includes
# no model folder (taldo/, merin/, which sit above every room); codec/,
# platform/ and sim/ include nothing of vyr/ or the model folders.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOMS)
  message(FATAL_ERROR "No rooms given")
endif()

set(faults 0)
set(checked 0)
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/vyr/*.h ${SOURCE_DIR}/vyr/*.cpp
     ${SOURCE_DIR}/codec/*.h ${SOURCE_DIR}/codec/*.cpp ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
     ${SOURCE_DIR}/sim/*.h ${SOURCE_DIR}/sim/*.cpp)
foreach(rel IN LISTS files)
  set(own -1)
  if(rel MATCHES "^vyr/([^/]+)/")
    list(FIND ROOMS ${CMAKE_MATCH_1} own)
    if(own EQUAL -1)
      message(SEND_ERROR "${rel}: vyr/${CMAKE_MATCH_1} is no room of the order (${ROOMS})")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${SOURCE_DIR}/${rel} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(inc ${CMAKE_MATCH_1})
    set(why "")
    if(inc MATCHES "^(taldo|merin)/")
      set(why "a model folder sits above every shared file")
    elseif(own EQUAL -1 AND inc MATCHES "^vyr/")
      set(why "codec/, platform/ and sim/ know nothing of the application")
    elseif(inc MATCHES "^vyr/([^/]+)/")
      list(FIND ROOMS ${CMAKE_MATCH_1} theirs)
      if(theirs GREATER own)
        set(why "vyr/${CMAKE_MATCH_1} lies above this file's room")
      endif()
    endif()
    if(why)
      message(SEND_ERROR "${rel}: includes ${inc}: ${why} (rooms from the lowest: ${ROOMS})")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "No files found in ${SOURCE_DIR}")
endif()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the order of the rooms")
endif()
message(STATUS "${checked} files include only their own room and those below it")
