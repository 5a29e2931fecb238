# Builds the Debian package as a packager does, `dpkg-buildpackage -us -uc -b` with the
# debian/ folder, in a copy of the sources (the build writes beside and into the tree it
# builds), then checks what apt will see and what lintian says of it.
# Arguments: SOURCE_DIR, OUT (emptied first), DPKG_DEB, LINTIAN.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUT})
set(tree ${OUT}/tarvex)
file(MAKE_DIRECTORY ${tree})
# The checkout's files, without its build folders or what an earlier package build left.
file(GLOB entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(entry IN LISTS entries)
    if(NOT entry MATCHES "^(build.*|obj-.*|\\..*)$")
        file(COPY ${SOURCE_DIR}/${entry} DESTINATION ${tree}
            REGEX "/debian/(tarvex|\\.debhelper|files|[^/]*substvars|debhelper-build-stamp)$"
            EXCLUDE)
    endif()
endforeach()

include(ProcessorCount)
ProcessorCount(jobs)
execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_OPTIONS=parallel=${jobs}
                        dpkg-buildpackage -us -uc -b
    WORKING_DIRECTORY ${tree} RESULT_VARIABLE result OUTPUT_FILE ${OUT}/build.log
    ERROR_FILE ${OUT}/build.log)
if(NOT result EQUAL 0)
    file(READ ${OUT}/build.log log)
    string(LENGTH "${log}" length)
    math(EXPR start "${length} - 4000")
    if(start LESS 0)
        set(start 0)
    endif()
    string(SUBSTRING "${log}" ${start} -1 tail)
    message(FATAL_ERROR "dpkg-buildpackage failed:\n${tail}")
endif()
file(GLOB debs ${OUT}/tarvex_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package in ${OUT}, found: ${debs}")
endif()
get_filename_component(name ${debs} NAME)
if(NOT name MATCHES "^tarvex_[0-9.]+_[a-z0-9]+\\.deb$")
    message(FATAL_ERROR "the package is not named as Debian names it: ${name}")
endif()

execute_process(COMMAND ${DPKG_DEB} --field ${debs} Package Depends Recommends
    OUTPUT_VARIABLE fields RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot read ${debs}")
endif()
message(STATUS "${fields}")
# The libraries come from the linked binary (Debian 13 names some with a t64 suffix); the
# fonts are named by hand.
foreach(dependency libqt6widgets6 libqt6gui6 "libqt6core6(t64)?" libqt6printsupport6
        libfontconfig1 libc6 fonts-liberation fonts-dejavu-core qt6-translations-l10n)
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
        usr/share/man/man1/tarvex.1.gz
        usr/share/doc/tarvex/changelog.gz
        usr/share/doc/tarvex/copyright)
    if(NOT contents MATCHES " \\./${path}\n")
        message(FATAL_ERROR "not in the package: ${path}")
    endif()
endforeach()

# What Debian's own checker says: no error and no warning (information is shown).
execute_process(COMMAND ${LINTIAN} --display-info ${debs}
    OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE result)
message(STATUS "lintian: ${said}")
if(said MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "lintian has errors or warnings:\n${said}")
endif()
