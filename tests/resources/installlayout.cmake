# Installs the build into a scratch prefix and checks that a desktop finds the program
# there: the launcher entry, its icon in every size, and the software-centre metadata.
# Arguments: BUILD_DIR, STAGE, APPSTREAMCLI (optional).
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(id org.tarvex.Tarvex)
foreach(path
        bin/tarvex
        share/applications/${id}.desktop
        share/metainfo/${id}.metainfo.xml
        share/icons/hicolor/scalable/apps/${id}.svg
        share/icons/hicolor/48x48/apps/${id}.png
        share/icons/hicolor/128x128/apps/${id}.png
        share/icons/hicolor/256x256/apps/${id}.png)
    if(NOT EXISTS ${STAGE}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()

# The entry must name the installed program and icon, and the metadata the entry.
file(READ ${STAGE}/share/applications/${id}.desktop entry)
if(NOT entry MATCHES "\nExec=tarvex\n" OR NOT entry MATCHES "\nIcon=${id}\n")
    message(FATAL_ERROR "the desktop entry does not name the program and its icon")
endif()
file(READ ${STAGE}/share/metainfo/${id}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<launchable type=\"desktop-id\">${id}.desktop</launchable>")
    message(FATAL_ERROR "the metainfo does not launch the installed desktop entry")
endif()

if(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net ${STAGE}
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "appstreamcli validate-tree failed")
    endif()
endif()
file(REMOVE_RECURSE ${STAGE})
