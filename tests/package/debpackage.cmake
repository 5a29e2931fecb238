# Builds the Debian package with cpack and checks what apt will see: the package's name,
# version and dependencies, and that it carries everything the desktop and the licence need.
# Arguments: BUILD_DIR, OUT (emptied first), DPKG_DEB.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND cpack -G DEB -B ${OUT} --config ${BUILD_DIR}/CPackConfig.cmake
    WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed: ${output}")
endif()
file(GLOB debs ${OUT}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package in ${OUT}, found: ${debs}")
endif()
get_filename_component(name ${debs} NAME)
if(NOT name MATCHES "^tarvex_[0-9.]+_[a-z0-9]+\\.deb$")
    message(FATAL_ERROR "the package is not named as Debian names it: ${name}")
endif()

execute_process(COMMAND ${DPKG_DEB} --field ${debs} Package Depends
    OUTPUT_VARIABLE fields RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot read ${debs}")
endif()
message(STATUS "${fields}")
# The libraries come from the linked binary; the fonts are named by hand.
foreach(dependency libqt6widgets6 libqt6gui6 libqt6core6 libqt6printsupport6 libfontconfig1 libc6
        fonts-liberation fonts-dejavu-core)
    if(NOT fields MATCHES "(: |, )${dependency}( |,|\n|$)")
        message(FATAL_ERROR "the package does not depend on ${dependency}")
    endif()
endforeach()
# Built on Qt's public API alone, the package installs beside any Qt 6 update: no pin to the
# exact Qt build it was made with.
if(fields MATCHES "qt6-base-(private-)?abi")
    message(FATAL_ERROR "the package is pinned to one Qt build: ${fields}")
endif()

execute_process(COMMAND ${DPKG_DEB} --contents ${debs} OUTPUT_VARIABLE contents)
set(id org.tarvex.Tarvex)
foreach(path
        usr/bin/tarvex
        usr/share/applications/${id}.desktop
        usr/share/metainfo/${id}.metainfo.xml
        usr/share/icons/hicolor/scalable/apps/${id}.svg
        usr/share/icons/hicolor/48x48/apps/${id}.png
        usr/share/icons/hicolor/128x128/apps/${id}.png
        usr/share/icons/hicolor/256x256/apps/${id}.png
        usr/share/doc/tarvex/copyright)
    if(NOT contents MATCHES " \\./${path}\n")
        message(FATAL_ERROR "not in the package: ${path}")
    endif()
endforeach()
