# Fails when the desktop program itself needs a library that only later work
# uses: the sound output (Qt Multimedia) and the print and page setup dialogs
# (Qt Print Support) come with the alert library, loaded on the first alert;
# the network (Qt Network, Qt WebSockets) and the iCalendar text (libical)
# come with the network library, loaded on first use. The two libraries must
# still carry them.
#   cmake -DPROGRAM=Bidlark -DALERT_LIBRARY=libnxTRAYALRTCTL.so -DNETWORK_LIBRARY=libbidlarknet.so
#         -P check_start_libraries.cmake
function(needed_libraries file out)
    execute_process(COMMAND readelf -d ${file} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "readelf cannot read ${file}")
    endif()
    string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]+\\]" entries "${dynamic}")
    set(names "")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" name "${entry}")
        list(APPEND names ${name})
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

set(later "libQt6Multimedia\\.|libQt6PrintSupport\\.|libQt6Network\\.|libQt6WebSockets\\.|libical\\.")
needed_libraries(${PROGRAM} program)
set(bad ${program})
list(FILTER bad INCLUDE REGEX "${later}")
if(bad)
    message(FATAL_ERROR "${PROGRAM} needs at start what it uses only later: ${bad}")
endif()
# Each library and what it must carry (names' beginnings).
function(carries file)
    needed_libraries(${file} needed)
    foreach(library IN LISTS ARGN)
        set(found ${needed})
        list(FILTER found INCLUDE REGEX "^${library}\\.")
        if(NOT found)
            message(FATAL_ERROR "${file} does not carry ${library}")
        endif()
    endforeach()
endfunction()
if(ALERT_LIBRARY)
    carries(${ALERT_LIBRARY} libQt6Multimedia libQt6PrintSupport)
endif()
if(NETWORK_LIBRARY)
    carries(${NETWORK_LIBRARY} libQt6Network libQt6WebSockets libical)
endif()
message(STATUS "${PROGRAM} needs: ${program}")
