# The software-centre metadata claims no more than the launcher entry does: the program
# it provides is the one the entry starts, and the file types it says it opens are those
# the entry takes (the program takes no file argument, so the entry names none).
# Arguments: DESKTOP, METAINFO.
cmake_minimum_required(VERSION 3.25)
file(READ ${DESKTOP} desktop)
file(READ ${METAINFO} metainfo)

string(REGEX MATCH "\nExec=([^ \n]+)([^\n]*)" exec "${desktop}")
set(program ${CMAKE_MATCH_1})
set(arguments ${CMAKE_MATCH_2})
string(REGEX MATCH "\nMimeType=([^\n]*)" mime "${desktop}")
string(REPLACE ";" " " entry_types "${CMAKE_MATCH_1}")
separate_arguments(entry_types)
list(SORT entry_types)

string(REGEX MATCHALL "<binary>[^<]*</binary>" binaries "${metainfo}")
string(REGEX REPLACE "</?binary>" "" binaries "${binaries}")
string(REGEX MATCHALL "<mediatype>[^<]*</mediatype>" claimed "${metainfo}")
string(REGEX REPLACE "</?mediatype>" "" claimed "${claimed}")
list(SORT claimed)

set(faults)
if(NOT binaries STREQUAL program)
    list(APPEND faults "the metainfo provides '${binaries}', the entry starts '${program}'")
endif()
if(NOT claimed STREQUAL entry_types)
    list(JOIN claimed ", " claimed)
    list(JOIN entry_types ", " entry_types)
    list(APPEND faults "the metainfo claims the types '${claimed}', the entry takes '${entry_types}'")
endif()
if(entry_types AND NOT arguments MATCHES "%[fFuU]")
    list(APPEND faults "the entry names file types but passes the program no file")
endif()
if(faults)
    list(JOIN faults "\n" text)
    message(FATAL_ERROR "${text}")
endif()
